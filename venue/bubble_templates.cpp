/*
 * Turns a JSON document into entity templates for speech bubbles. LoadAndRegister reads the text
 * and passes it to Parse, which checks the values and fills a BubbleTemplates; Register then hands
 * the resource component one builder per listed name. A builder adds an emoji sprite, a world text
 * and two tween animations to the root it is given. Parsing finishes before the first
 * registration, so a document that is refused leaves no template half set up.
 */
#include "venue/bubble_templates.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "kit/asset_utility.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/tween_animation.h"
#include "platform/framework/resource_component.h"
#include "venue/bubble.h"

namespace OrvelGame {

namespace {
constexpr float kPopFrom = 0.6f;  // of full size, where the in-tween starts
}  // namespace

std::optional<BubbleTemplates> BubbleTemplates::Parse(std::string_view json, std::string& error) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the check
    // below turns into an error text.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    // Checks and reads one number of an object. A missing section arrives as null and fails the
    // is_object test, so it gives the same message as a missing key; out is written only on
    // success.
    const auto number = [&](const nlohmann::json& o, const char* key, float& out) {
        if (!o.is_object() || !o.contains(key) || !o[key].is_number() || o[key].get<float>() < 0.0f) {
            error = fmt::format("{0}: \"{1}\" must be a number of 0 or more", kAsset, key);
            return false;
        }
        out = o[key].get<float>();
        return true;
    };
    if (doc.is_discarded() || !doc.is_object()) {
        error = fmt::format("{0} is not a JSON object", kAsset);
        return std::nullopt;
    }
    BubbleTemplates t;
    if (!doc.contains("Templates") || !doc["Templates"].is_array()) {
        error = fmt::format("{0}: \"Templates\" must be a list of names", kAsset);
        return std::nullopt;
    }
    for (const auto& name : doc["Templates"]) {
        if (!name.is_string()) {
            error = fmt::format("{0}: \"Templates\" must be a list of names", kAsset);
            return std::nullopt;
        }
        t.Templates.push_back(name.get<std::string>());
    }
    // A missing key yields null, which fails the array test below.
    const auto& size = doc.value("EmojiSize", nlohmann::json());
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number()) {
        error = fmt::format("{0}: \"EmojiSize\" must be [width, height]", kAsset);
        return std::nullopt;
    }
    t.EmojiSize = {size[0].get<float>(), size[1].get<float>()};
    const nlohmann::json none;
    // The chain stops at the first bad number, so error names that one.
    if (!number(doc, "TextSize", t.TextSize) || !number(doc.value("Bubble_In", none), "Duration", t.InDuration) ||
        !number(doc.value("Bubble_Out", none), "Delay", t.OutDelay) ||
        !number(doc.value("Bubble_Out", none), "Duration", t.OutDuration))
        return std::nullopt;
    return t;
}

void BubbleTemplates::Register(Framework::ResourceComponent& resource, Engine::TweenEngine& tweens) const {
    for (const std::string& name : Templates) {
        // The builder holds a copy of the values because the BubbleTemplates in LoadAndRegister is
        // gone once that call returns.
        resource.RegisterTemplate(OrvelKit::AssetUtility::GetEntityAsset(name), [t = *this, &tweens](Engine::SceneObject& root) {
            Engine::SceneObject::Create("Emoji", &root).AddComponent<Engine::SpriteRenderer>().SetSize(t.EmojiSize);
            Engine::SceneObject::Create("Text", &root).AddComponent<Engine::WorldText>().SetSize(t.TextSize);
            root.AddComponent<Engine::TweenAnimation>(Bubble::kInTween, [t, &tweens](Engine::SceneObject& o) {
                // The start size is set on each play, since the out-tween leaves the object at
                // scale 0.
                o.GetTransform().SetLocalScale(Engine::Vector3(kPopFrom));
                // A bare pointer keeps the callback small (no allocation a play): the
                // tween targets o's transform, so it dies uncompleted once o is destroyed.
                return tweens.Scale(o.GetTransform(), Engine::Vector3(1.0f), t.InDuration).OnComplete([bubble = &o] {
                    if (auto* out = Engine::TweenAnimation::Find(*bubble, Bubble::kOutTween)) out->DORestart();
                });
            });
            root.AddComponent<Engine::TweenAnimation>(Bubble::kOutTween, [t, &tweens](Engine::SceneObject& o) {
                return tweens.Scale(o.GetTransform(), Engine::Vector3(0.0f), t.OutDuration).SetDelay(t.OutDelay);
            });
        });
    }
}

bool BubbleTemplates::LoadAndRegister(Framework::ResourceComponent& resource, Engine::TweenEngine& tweens) {
    std::string error;
    const std::optional<std::string> text = resource.Store().ReadText(kAsset, error);
    // When reading fails Parse is skipped, so error still holds the message from ReadText for the
    // log line below.
    std::optional<BubbleTemplates> t = text ? Parse(*text, error) : std::nullopt;
    if (!t) {
        Engine::Log::Error("{0}; no bubble templates are registered.", error);
        return false;
    }
    t->Register(resource, tweens);
    return true;
}

}  // namespace OrvelGame
