/*
 * Turns the battle layout's JSON into scene templates and registers them. Parse hands a Resolver
 * to the scene layout parser; for a component the resolver checks the settings at once and returns
 * a builder that adds the component later, so bad settings fail the load and not a spawn. The
 * parsed layout is then held against the list in Templates, which names the parts and components
 * the battle code relies on. RegisterLayout gives the resource component one build function per
 * template path, all sharing the one layout. The helpers report failure by false or an empty
 * builder, with the reason left in error.
 */
#include "battle/battle_layout.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "battle/battle_constant.h"
#include "battle/battle_effect_text.h"
#include "battle/battle_hp_bar.h"
#include "kit/asset_utility.h"
#include "platform/engine/canvas.h"
#include "platform/engine/log.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/tween.h"
#include "platform/engine/tween_animation.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/widget_graphic.h"
#include "venue/equip_part.h"
#include "venue/equip_visual_component.h"
#include "venue/layout_components.h"

namespace OrvelGame::Battle {

namespace {

using Json = nlohmann::json;
using Req = Engine::LayoutRequirement;

std::string Entity(std::string_view name) { return OrvelKit::AssetUtility::GetEntityAsset(name); }

// The highest slot type "Slots" may name. The number is checked against it before the cast to
// EquipType, so 0 or 9 fails the load.
constexpr int kEquipSlotTypes = 8;

// Refuses settings that are no object or hold a key outside keys, so a misspelt optional key is an
// error and not a silent default: {"Durration": 1} on a Fade fails. Call it first: the helpers
// below look settings up by key and need an object.
bool Known(const Json& j, std::initializer_list<const char*> keys, std::string& error) {
    if (!j.is_object()) {
        error = "settings are an object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = false;
        for (const char* k : keys) found = found || it.key() == k;
        if (!found) {
            error = fmt::format("unknown key \"{0}\"", it.key());
            return false;
        }
    }
    return true;
}

// For a required key: absent, not a string and "" all fail, and out is then left as it was. The
// type is tested before get, which throws on a mismatch.
bool Text(const Json& j, const char* key, std::string& out, std::string& error) {
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty()) {
        error = fmt::format("\"{0}\" is a text", key);
        return false;
    }
    out = j[key].get<std::string>();
    return true;
}

// For an optional key: when it is absent the answer is true and out keeps the caller's default, so
// set that before the call. Zero and negatives fail, and the negated comparison refuses NaN as
// well.
bool Positive(const Json& j, const char* key, float& out, std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number() || !std::isfinite(j[key].get<double>()) || !(j[key].get<double>() > 0.0)) {
        error = fmt::format("\"{0}\" is a number above 0", key);
        return false;
    }
    out = j[key].get<float>();
    return true;
}

// "Sprite": "collection/name", split at the last slash.
bool SpriteName(const Json& j, std::pair<std::string, std::string>& out, std::string& error) {
    std::string full;
    // The order matters: Text refuses an empty string, so front and back have a character to read.
    // Whatever failed, the error is replaced by the form wanted.
    if (!Text(j, "Sprite", full, error) || full.find('/') == std::string::npos || full.front() == '/' || full.back() == '/') {
        error = "\"Sprite\" is \"collection/name\"";
        return false;
    }
    // "Battle/UI/Bar" gives the collection "Battle/UI" and the name "Bar". Neither half is empty,
    // as the slash is neither the first nor the last character.
    const std::size_t slash = full.rfind('/');
    out = {full.substr(0, slash), full.substr(slash + 1)};
    return true;
}

// "Size": [width, height], both above 0.
bool Size(const Json& j, Engine::Vector2& out, std::string& error) {
    // Required, unlike the keys Positive reads. The shape and the number types are tested ahead of
    // the get calls that depend on them.
    if (!j.contains("Size") || !j["Size"].is_array() || j["Size"].size() != 2 || !j["Size"][0].is_number() ||
        !j["Size"][1].is_number() || !(j["Size"][0].get<double>() > 0.0) || !(j["Size"][1].get<double>() > 0.0) ||
        !std::isfinite(j["Size"][0].get<double>()) || !std::isfinite(j["Size"][1].get<double>())) {
        error = "\"Size\" is [width, height], both above 0";
        return false;
    }
    out = {j["Size"][0].get<float>(), j["Size"][1].get<float>()};
    return true;
}

// Makes the component builders for one layout. A builder captures copies of the checked values,
// since the parsed settings are gone by the time a template is built. Both pointers are borrowed,
// and the tween engine's goes on into the fade builders, so the engine has to outlive the
// templates registered from this layout.
class Resolver {
public:
    Resolver(const Framework::AssetStore* store, Engine::TweenEngine* tweens)
        : store_(store), tweens_(tweens), venue_(VenueLayoutComponents(store)) {}

    // An empty builder with error set means failure. Types not named here go to the venue's
    // resolver with their original text, so that resolver does its own parsing.
    Engine::ComponentBuilder operator()(std::string_view type, std::string_view text, std::string& error) {
        // With exceptions off, unreadable text gives a discarded value. That is no object, so
        // Known turns it into an ordinary error.
        const Json j = Json::parse(text, nullptr, false);
        if (type == "Renderer") {
            if (!Known(j, {}, error)) return {};
            return [](Engine::SceneObject& o) { o.AddComponent<Engine::Renderer>(); };
        }
        if (type == "EquipVisual") return EquipVisual(j, error);
        if (type == "EquipPart") return EquipPart(j, error);
        if (type == "WorldText") return WorldText(j, error);
        if (type == "Fade") return Fade(j, error);
        if (type == "WorldCanvas") return WorldCanvas(j, error);
        if (type == "Rect") return Rect(j, error);
        if (type == "Sprite") return Sprite(j, error);
        return venue_(type, text, error);
    }

private:
    static Engine::ComponentBuilder EquipVisual(const Json& j, std::string& error) {
        std::string skin, templ;
        if (!Known(j, {"Skin", "Template"}, error) || !Text(j, "Skin", skin, error) || !Text(j, "Template", templ, error)) return {};
        return [skin, templ](Engine::SceneObject& o) { o.AddComponent<EquipVisualComponent>(skin, templ); };
    }

    // The skeleton is read and parsed here, once per resolved component, and the parts built from
    // it share the result. Without a store the skeleton stays null while the other settings are
    // still checked.
    Engine::ComponentBuilder EquipPart(const Json& j, std::string& error) {
        std::string data, material;
        if (!Known(j, {"Data", "Material", "Slots"}, error) || !Text(j, "Data", data, error) || !Text(j, "Material", material, error))
            return {};
        if (!j.contains("Slots") || !j["Slots"].is_array()) {
            error = "\"Slots\" lists [type, slot, skin, attachment]";
            return {};
        }
        std::vector<EquipSlot> slots;
        for (const Json& s : j["Slots"]) {
            // Four entries with a type from 1 to 8: the size is tested before the entries are
            // indexed, and the integer test comes before the range test reads the number.
            if (!s.is_array() || s.size() != 4 || !s[0].is_number_integer() || s[0].get<int>() < 1 ||
                s[0].get<int>() > kEquipSlotTypes || !s[1].is_string() || !s[2].is_string() || !s[3].is_string()) {
                error = "a slot is [type 1 to 8, slot, skin, attachment]";
                return {};
            }
            slots.push_back({static_cast<EquipType>(s[0].get<int>()), s[1].get<std::string>(), s[2].get<std::string>(),
                             s[3].get<std::string>(), false});
        }
        std::shared_ptr<const Engine::SkeletonData> skeleton;
        if (store_ != nullptr) {
            const std::string path = fmt::format("Assets/GameMain/Skeletons/{0}.json", data);
            const std::optional<std::string> text = store_->ReadText(path, error);
            // A failed read and a failed parse both end in the same branch. error holds the reason
            // from whichever failed, and the path is put in front of it.
            std::optional<Engine::SkeletonData> parsed = text ? Engine::ParseSkeletonData(data, *text, error) : std::nullopt;
            if (!parsed) {
                error = fmt::format("{0}: {1}", path, error);
                return {};
            }
            skeleton = std::make_shared<const Engine::SkeletonData>(std::move(*parsed));
        }
        // The captured shared pointer keeps the skeleton data alive as long as the builder. The
        // slots are copied into each part, so a change to one part's slots does not reach the next
        // one built.
        return [skeleton, material, slots](Engine::SceneObject& o) {
            auto& parts = o.AddComponent<EquipPartComponent>();
            parts.SkeletonDataAsset = skeleton;
            parts.SourceMaterial = material;
            parts.EquipSlots = slots;
        };
    }

    // Both settings are optional: the text is 0.5 in size and opaque white unless told otherwise.
    // A "Color" that is not a string fails with the same message as an unreadable one.
    static Engine::ComponentBuilder WorldText(const Json& j, std::string& error) {
        if (!Known(j, {"Size", "Color"}, error)) return {};
        float size = 0.5f;
        if (!Positive(j, "Size", size, error)) return {};
        Engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
        if (j.contains("Color")) {
            const std::optional<Engine::Color> parsed =
                j["Color"].is_string() ? Framework::ParseHexColor(j["Color"].get<std::string>()) : std::nullopt;
            if (!parsed) {
                error = "\"Color\" is \"#rrggbb\" or \"#rrggbbaa\"";
                return {};
            }
            color = *parsed;
        }
        return [size, color](Engine::SceneObject& o) {
            auto& text = o.AddComponent<Engine::WorldText>();
            text.SetSize(size);
            text.SetColor(color);
        };
    }

    // A canvas in the world: its rect of Size canvas units, each Scale units.
    static Engine::ComponentBuilder WorldCanvas(const Json& j, std::string& error) {
        Engine::Vector2 size{};
        if (!Known(j, {"Size", "Scale"}, error) || !Size(j, size, error)) return {};
        float scale = 1.0f;
        if (!Positive(j, "Scale", scale, error)) return {};
        // Size stays in canvas units and the node's scale brings it to world units: [200, 20] at
        // Scale 0.01 covers 2 by 0.2 units under an unscaled parent.
        return [size, scale](Engine::SceneObject& o) {
            o.AddComponent<Engine::Canvas>().SetRenderMode(Engine::RenderMode::WorldSpace);
            o.AddRectTransform().SetSize(size);
            o.GetTransform().SetLocalScale(Engine::Vector3(scale));
        };
    }

    // Stretched over the parent's rect less Inset canvas units a side; the
    // node's image (an "Image" before it) shows Sprite, a manifest name.
    static Engine::ComponentBuilder Rect(const Json& j, std::string& error) {
        if (!Known(j, {"Sprite", "Inset"}, error)) return {};
        std::pair<std::string, std::string> sprite;
        if (j.contains("Sprite") && !SpriteName(j, sprite, error)) return {};
        float inset = 0.0f;
        if (j.contains("Inset")) {
            // Positive does not fit here, because an inset of 0 is valid and is also the default.
            if (!j["Inset"].is_number() || !std::isfinite(j["Inset"].get<double>()) || j["Inset"].get<double>() < 0.0) {
                error = "\"Inset\" is a number of 0 or more";
                return {};
            }
            inset = j["Inset"].get<float>();
        }
        return [sprite, inset](Engine::SceneObject& o) {
            Engine::RectTransform& rect = o.AddRectTransform();
            rect.StretchOverParent();
            // On a stretched rect the size delta is added to the parent's size, so both sides'
            // insets come off together: an inset of 3 gives -6, and a parent 100 wide leaves 94.
            rect.SetSizeDelta(Engine::Vector2(-2.0f * inset));
            // An empty name means the settings had no "Sprite": SpriteName does not let one
            // through. The node's image then keeps what it has.
            if (sprite.second.empty()) return;
            // A node without an image at this point gets its rect and no sprite, with no error.
            // That is why "Image" has to come earlier in the node's components.
            if (auto* image = o.GetComponent<Framework::Image>()) image->SetSprite({sprite.first, sprite.second});
        };
    }

    // A sprite in the world, Size units, drawn at Order among the world's
    // sprites; "Flat" lays it on the ground (else it stands facing -z).
    static Engine::ComponentBuilder Sprite(const Json& j, std::string& error) {
        std::pair<std::string, std::string> sprite;
        Engine::Vector2 size{};
        if (!Known(j, {"Sprite", "Size", "Order", "Flat"}, error) || !SpriteName(j, sprite, error) || !Size(j, size, error)) return {};
        // The type tests for "Order" and "Flat" must come before the value calls below, which
        // supply defaults for absent keys but throw on a value of the wrong type.
        if (j.contains("Order") && !j["Order"].is_number_integer()) {
            error = "\"Order\" is a whole number";
            return {};
        }
        if (j.contains("Flat") && !j["Flat"].is_boolean()) {
            error = "\"Flat\" is true or false";
            return {};
        }
        const int order = j.value("Order", 0);
        const bool flat = j.value("Flat", false);
        return [sprite, size, order, flat](Engine::SceneObject& o) {
            auto& renderer = o.AddComponent<Engine::SpriteRenderer>();
            renderer.SetSprite(sprite.first, sprite.second);
            renderer.SetSize(size);
            renderer.SetSortingOrder(order);
            // A quarter turn about x takes the sprite from upright to lying on the ground.
            if (flat) o.GetTransform().SetLocalRotation(Engine::Euler({90.0f, 0.0f, 0.0f}));
        };
    }

    Engine::ComponentBuilder Fade(const Json& j, std::string& error) {
        if (!Known(j, {"Duration"}, error)) return {};
        float duration = 0.3f;  // seconds, scaled
        if (!Positive(j, "Duration", duration, error)) return {};
        // A local copy, so that the builder captures the pointer itself and not this resolver,
        // which it may outlive.
        Engine::TweenEngine* tweens = tweens_;
        return [tweens, duration](Engine::SceneObject& o) {
            Engine::TweenAnimation::Builder fade;
            // Without a tween engine the animation is still added under its name, with an empty
            // builder.
            if (tweens != nullptr)
                fade = [tweens, duration](Engine::SceneObject& target) {
                    auto* text = target.GetComponent<Engine::WorldText>();
                    // A node without a text gets an interval of the same length, so whoever waits
                    // for the fade waits equally long.
                    if (text == nullptr) return tweens->Interval(duration);
                    // The tween can outlive its text. The getter then answers 0 and the setter
                    // does nothing.
                    const Engine::Ref<Engine::WorldText> ref(text);
                    return tweens->To([ref] { return ref ? ref->GetColor().a : 0.0f; },
                                      [ref](float a) {
                                          if (!ref) return;
                                          // The colour is read afresh at each step and only its
                                          // alpha is replaced, so a colour change made during the
                                          // fade is kept.
                                          Engine::Color c = ref->GetColor();
                                          c.a = a;
                                          ref->SetColor(c);
                                      },
                                      0.0f, duration);
                };
            o.AddComponent<Engine::TweenAnimation>(BattleLayout::kFadeTween, std::move(fade));
        };
    }

    const Framework::AssetStore* store_;
    Engine::TweenEngine* tweens_;
    Engine::ComponentResolver venue_;
};

// What the battle code needs of one template: the parts that must exist and the components certain
// parts must carry. An empty part name stands for the root.
struct Template {
    std::string path;
    std::vector<Req> requirements;
    std::vector<std::pair<std::string, std::string>> carries;  // (part, component type)
};

// The list Parse checks against. When battle code starts to look up another part or component, add
// it here so that a layout without it fails at load.
std::vector<Template> Templates() {
    std::vector<Template> all;
    all.push_back({Entity("Scene/Scene_Battle"),
                   {{BattleConstant::RolePosition}, {BattleConstant::EnemyPosition}, {BattleConstant::CameraPosition}},
                   {}});
    all.push_back({Entity("Battle/BattleRole"),
                   {{BattleConstant::HpPosition}},
                   {{"", "Skeleton"}, {"", "Renderer"}, {"", "EquipVisual"}, {"", "EquipPart"}}});
    // One template per enemy entity id, numbered from 1 with both ends counted: ids 5 to 7 would
    // ask for Monster1, Monster2 and Monster3. Widening the id range therefore demands more
    // templates of the layout.
    for (int i = 1; i <= BattleConstant::LastEnemyEntity - BattleConstant::FirstEnemyEntity + 1; ++i)
        all.push_back({Entity(fmt::format("Battle/Monster{0}", i)), {{BattleConstant::HpPosition}}, {{"", "Skeleton"}, {"", "Renderer"}}});
    all.push_back({Entity("Effect/U_HPBar"), {{BattleHpBar::kFillPath}}, {{BattleHpBar::kFillPath, "Image"}}});
    // Both texts need a Fade of their own, because a fade changes just the text on its own node.
    all.push_back({Entity("Effect/DamageValue"),
                   {{BattleEffectText::kTextPath}, {BattleEffectText::kInnerTextPath}},
                   {{BattleEffectText::kTextPath, "WorldText"}, {BattleEffectText::kTextPath, "Fade"},
                    {BattleEffectText::kInnerTextPath, "WorldText"}, {BattleEffectText::kInnerTextPath, "Fade"}}});
    for (const char* effect : {"Effect/P_BattleBlood", "Effect/P_Stun", "Effect/P_Critcal", "Effect/P_Miss"})
        all.push_back({Entity(effect), {}, {{"", "Particles"}}});
    return all;
}


// Looks at the node's own components; one on a child does not count.
bool Carries(const Engine::LayoutNode& node, std::string_view type) {
    for (const Engine::LayoutComponent& c : node.components)
        if (c.type == type) return true;
    return false;
}

}  // namespace

std::optional<Engine::SceneLayout> BattleLayout::Parse(std::string_view json, std::string& error, const Framework::AssetStore* store,
                                                       Engine::TweenEngine* tweens) {
    // Shared because the lambda handed to the parser is copyable: its copies use one resolver,
    // which lives as long as the last of them.
    auto resolver = std::make_shared<Resolver>(store, tweens);
    std::optional<Engine::SceneLayout> layout = Engine::SceneLayout::Parse(
        json, error, [resolver](std::string_view type, std::string_view settings, std::string& e) { return (*resolver)(type, settings, e); });
    if (!layout) {
        error = fmt::format("Battle layout is malformed: {0}", error);
        return std::nullopt;
    }
    // From here on the lacks are gathered and reported in one error, so a layout with three gaps
    // names all three in one run.
    std::vector<std::string> missing;
    for (const Template& t : Templates()) {
        const Engine::LayoutNode* root = layout->Template(t.path);
        if (root == nullptr) {
            missing.push_back(fmt::format("{0}: no template", t.path));
            // Without a root there is nothing to look parts up in, so the other checks would add
            // no news.
            continue;
        }
        for (const std::string& lack : layout->Missing(t.path, t.requirements)) missing.push_back(fmt::format("{0}: {1}", t.path, lack));
        // A part that is not found is skipped here: the parts named in carries are the root or
        // also stand in requirements, so Missing has reported it above.
        for (const auto& [part, type] : t.carries)
            if (const Engine::LayoutNode* node = Engine::SceneLayout::NodeAt(*root, part); node && !Carries(*node, type))
                missing.push_back(fmt::format("{0}: {1} has no {2}", t.path, part.empty() ? "the root" : part, type));
    }
    if (!missing.empty()) {
        error = fmt::format("Battle layout lacks {0}", fmt::join(missing, "; "));
        return std::nullopt;
    }
    return layout;
}

// Nothing is registered unless the whole layout passes. When the file cannot be read, Parse is not
// called and the logged error is the one ReadText left.
bool BattleLayout::LoadAndRegister(Framework::ResourceComponent& resource, Engine::TweenEngine& tweens) {
    std::string error;
    const std::optional<std::string> text = resource.Store().ReadText(kLayoutAsset, error);
    std::optional<Engine::SceneLayout> layout = text ? Parse(*text, error, &resource.Store(), &tweens) : std::nullopt;
    if (!layout) {
        Engine::Log::Error("{0}", error);
        return false;
    }
    RegisterLayout(resource, std::move(*layout));
    return true;
}

// Takes the layout over and builds nothing yet. The build functions share ownership of it, so it
// lives until the last of them is dropped, and each holds its own copy of its path.
void BattleLayout::RegisterLayout(Framework::ResourceComponent& resource, Engine::SceneLayout layout) {
    auto shared = std::make_shared<const Engine::SceneLayout>(std::move(layout));
    for (const std::string& path : shared->TemplatePaths())
        resource.RegisterTemplate(path, [shared, path](Engine::SceneObject& root) { shared->Build(path, root); });
}

}  // namespace OrvelGame::Battle
