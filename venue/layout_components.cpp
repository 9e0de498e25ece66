/*
 * Turns the type name and JSON settings of a layout component into a builder that adds the
 * component to a node. The function from VenueLayoutComponents hands each request to a shared
 * Resolver, which parses the text and picks a handler by type name. Checking and loading happen at
 * that point; the returned builder captures finished values, so it can run for many nodes without
 * reading JSON again. A handler that fails sets error and returns an empty builder. Parsed
 * skeletons stay in the Resolver's map, shared by builders that name the same file.
 */
#include "venue/layout_components.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "kit/scattered_particles_move.h"
#include "platform/engine/animator.h"
#include "platform/engine/particles.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/widget_graphic.h"
#include "venue/boss_figure.h"

namespace OrvelGame {

namespace {

using Json = nlohmann::ordered_json;  // keeps the clips in document order

// The settings of one component: an object whose keys are all known.
bool Settings(const Json& j, std::initializer_list<const char*> known, std::string& error) {
    // Text that failed to parse is caught here as well, since the discarded value the parser
    // returns is not an object. With an empty known list only {} passes, which is how Flight and
    // Boss refuse settings.
    if (!j.is_object()) {
        error = "settings are an object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = false;
        for (const char* k : known) found = found || it.key() == k;
        if (!found) {
            error = fmt::format("unknown key \"{0}\"", it.key());
            return false;
        }
    }
    return true;
}

// An optional number of at least 0 under key; false with error when it is there and bad.
bool Number(const Json& j, const char* key, float& out, std::string& error) {
    // An absent key leaves out as it was, so the caller's starting value is the default: without
    // "Duration" a particle system keeps 1.0. Zero passes; a negative value such as -0.5 is
    // refused.
    if (!j.contains(key)) return true;
    if (!j[key].is_number() || !std::isfinite(j[key].get<double>()) || j[key].get<double>() < 0.0) {
        error = fmt::format("\"{0}\" is a number of 0 or more", key);
        return false;
    }
    out = j[key].get<float>();
    return true;
}

class Resolver {
public:
    explicit Resolver(const Framework::AssetStore* store) : store_(store) {}

    Engine::ComponentBuilder operator()(std::string_view type, std::string_view text, std::string& error) {
        // The false argument turns off exceptions, so malformed text comes back as a discarded
        // value and is reported through error like other bad settings.
        const Json j = Json::parse(text, nullptr, false);
        if (type == "Skeleton") return Skeleton(j, error);
        if (type == "Particles") return Particles(j, error);
        if (type == "Image") return Image(j, error);
        if (type == "Animator") return Animator(j, error);
        if (type == "Flight") return Flight(j, error);
        if (type == "RecruitBoss") return Boss<RecruitBoss>(j, error);
        if (type == "IdleBoss") return Boss<IdleBoss>(j, error);
        if (type == "DrinkBoss") return Boss<DrinkBoss>(j, error);
        if (type == "TheatreBoss") return Boss<TheatreBoss>(j, error);
        error = fmt::format("unknown component type \"{0}\"", type);
        return {};
    }

private:
    Engine::ComponentBuilder Skeleton(const Json& j, std::string& error) {
        if (!Settings(j, {"Data"}, error)) return {};
        // The key is tested before j["Data"] is read, because operator[] on a const object needs
        // the key to exist. Load adds the folder and ".json" itself, so "Facility" passes while
        // "Facility.json" or a name with a slash is refused.
        if (!j.contains("Data") || !j["Data"].is_string() || j["Data"].get<std::string>().empty() ||
            j["Data"].get<std::string>().find_first_of("/\\.") != std::string::npos) {
            error = "\"Data\" names a skeleton file (a plain name)";
            return {};
        }
        std::shared_ptr<const Engine::SkeletonData> data;
        // With a store the load is part of the checking, so a missing or bad file fails here and
        // not when a node is built.
        if (store_ != nullptr && !(data = Load(j["Data"].get<std::string>(), error))) return {};
        // The builder keeps its own reference to the data, which can therefore outlive the
        // Resolver.
        return [data](Engine::SceneObject& o) {
            auto& figure = o.AddComponent<Engine::SkeletonAnimation>();
            if (data) figure.Initialize(data);
        };
    }

    std::shared_ptr<const Engine::SkeletonData> Load(const std::string& name, std::string& error) {
        // Only successful loads are kept, so a name that failed is read again at its next request.
        if (auto it = skeletons_.find(name); it != skeletons_.end()) return it->second;
        const std::string path = fmt::format("Assets/GameMain/Skeletons/{0}.json", name);
        const std::optional<std::string> text = store_->ReadText(path, error);
        std::optional<Engine::SkeletonData> data = text ? Engine::ParseSkeletonData(name, *text, error) : std::nullopt;
        if (!data) {
            error = fmt::format("{0}: {1}", path, error);
            return nullptr;
        }
        auto shared = std::make_shared<const Engine::SkeletonData>(std::move(*data));
        skeletons_.emplace(name, shared);
        return shared;
    }

    static Engine::ComponentBuilder Particles(const Json& j, std::string& error) {
        if (!Settings(j, {"Duration", "Lifetime", "Burst", "Rate", "Loop"}, error)) return {};
        float duration = 1.0f, lifetime = 1.0f, burst = 0.0f, rate = 0.0f;
        if (!Number(j, "Duration", duration, error) || !Number(j, "Lifetime", lifetime, error) ||
            !Number(j, "Burst", burst, error) || !Number(j, "Rate", rate, error))
            return {};
        // The integer test looks at the JSON type, so 5.0 is refused though 5 passes. The upper
        // bound also keeps the cast to int in the builder within range.
        if (j.contains("Burst") && (!j["Burst"].is_number_integer() || burst > 1000.0f)) {
            error = "\"Burst\" is a whole number from 0 to 1000";
            return {};
        }
        if (j.contains("Loop") && !j["Loop"].is_boolean()) {
            error = "\"Loop\" is true or false";
            return {};
        }
        const bool loop = j.value("Loop", false);
        return [=](Engine::SceneObject& o) {
            auto& p = o.AddComponent<Engine::ParticleSystem>();
            p.SetDuration(duration);
            p.SetStartLifetime(lifetime);
            p.SetBurstCount(static_cast<int>(burst));
            p.SetEmissionRate(rate);
            p.SetLoop(loop);
        };
    }

    // A resource flight: the particles of the node fly into a target (after "Particles").
    static Engine::ComponentBuilder Flight(const Json& j, std::string& error) {
        if (!Settings(j, {}, error)) return {};
        return [](Engine::SceneObject& o) { o.AddComponent<OrvelKit::ScatteredParticlesMove>(); };
    }

    static Engine::ComponentBuilder Image(const Json& j, std::string& error) {
        using Fill = Framework::Image::FillMethod;
        if (!Settings(j, {"Fill", "Amount"}, error)) return {};
        static const std::pair<const char*, Fill> kFills[] = {{"Horizontal", Fill::Horizontal}, {"Vertical", Fill::Vertical},
                                                              {"Radial90", Fill::Radial90},     {"Radial180", Fill::Radial180},
                                                              {"Radial360", Fill::Radial360}};
        // Stays empty when the key is absent, and the image then keeps its own type. When the key
        // is there, an empty value after the loop means that it was no string or matched no name;
        // the match is case-sensitive.
        std::optional<Fill> fill;
        if (j.contains("Fill")) {
            for (const auto& [name, method] : kFills)
                if (j["Fill"].is_string() && j["Fill"].get<std::string>() == name) fill = method;
            if (!fill) {
                error = "\"Fill\" is Horizontal, Vertical, Radial90, Radial180 or Radial360";
                return {};
            }
        }
        float amount = 1.0f;
        if (!Number(j, "Amount", amount, error)) return {};
        // Number has refused values below 0, so only the upper end is left to check.
        if (amount > 1.0f) {
            error = "\"Amount\" is from 0 to 1";
            return {};
        }
        return [fill, amount](Engine::SceneObject& o) {
            auto& image = o.AddComponent<Framework::Image>();
            if (fill) {
                image.SetType(Framework::Image::Type::Filled);
                image.SetFillMethod(*fill);
            }
            image.SetFillAmount(amount);
        };
    }

    static Engine::ComponentBuilder Animator(const Json& j, std::string& error) {
        if (!Settings(j, {"Clips"}, error)) return {};
        if (!j.contains("Clips") || !j["Clips"].is_object() || j["Clips"].empty()) {
            error = "\"Clips\" maps clip names to their lengths";
            return {};
        }
        // One controller shared by every instance, as an asset's is.
        std::vector<std::shared_ptr<Engine::AnimationClip>> clips;
        // The clips are gathered in document order, which has to be kept because the first one
        // becomes the default.
        for (auto it = j["Clips"].begin(); it != j["Clips"].end(); ++it) {
            const Json& length = it.value();
            if (!length.is_number() || !std::isfinite(length.get<double>()) || !(length.get<double>() > 0.0)) {
                error = fmt::format("clip \"{0}\": a length above 0", it.key());
                return {};
            }
            clips.push_back(std::make_shared<Engine::AnimationClip>(it.key(), length.get<float>()));
        }
        auto controller = std::make_shared<Engine::AnimatorController>(std::move(clips));
        return [controller](Engine::SceneObject& o) { o.AddComponent<Engine::Animator>().SetController(controller); };
    }

    // A boss figure takes the skeleton of its node when enabled, so "Skeleton"
    // comes before it in the node's components.
    template <class Figure>
    static Engine::ComponentBuilder Boss(const Json& j, std::string& error) {
        if (!Settings(j, {}, error)) return {};
        return [](Engine::SceneObject& o) { o.AddComponent<Figure>(); };
    }

    // Borrowed and possibly null; it has to stay alive for as long as new skeletons can be
    // requested.
    const Framework::AssetStore* store_;
    std::map<std::string, std::shared_ptr<const Engine::SkeletonData>> skeletons_;
};

}  // namespace

Engine::ComponentResolver VenueLayoutComponents(const Framework::AssetStore* store) {
    // Copies of the returned function share this one Resolver and with it the skeleton map; with a
    // Resolver of its own, each copy would load the files again.
    return [resolver = std::make_shared<Resolver>(store)](std::string_view type, std::string_view settings, std::string& error) {
        return (*resolver)(type, settings, error);
    };
}

}  // namespace OrvelGame
