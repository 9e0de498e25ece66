/*
 * Turns JSON templates into trees of scene objects and registers them with the resource component
 * under asset paths. Registration parses a file once and keeps the tree in a lambda, which fills a
 * root object when it is run. The walk over the tree is depth first: a node gets its own parts,
 * then its children, then the input field and the components that look children up by name.
 * Component types are found in one shared map of factories, so a type must be registered before
 * the first build that names it. Bad data is logged with the path of its node and makes the result
 * false, but the build carries on with what remains.
 */
#include "ui/frame/form_template.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "kit/asset_utility.h"
#include "kit/ui_form_templates.h"
#include "kit/utilities.h"
#include "platform/engine/canvas.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/framework/widgets.h"
#include "ui/frame/tween_animation.h"

namespace OrvelUI {
namespace {

using Json = nlohmann::json;

// An absent key gives the fallback, while a key that is present must hold exactly two numbers:
// [100, 40.5] is read, [100] or [100, "40"] throws. The exception is caught and logged by the
// Build functions further down, so callers here need no handling of their own.
Engine::Vector2 ReadVector2(const Json& node, const char* key, Engine::Vector2 fallback) {
    const auto it = node.find(key);
    if (it == node.end()) return fallback;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw std::invalid_argument(fmt::format("'{0}' is not a pair of numbers", key));
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Names must match exactly, including case; an unknown one throws and does not fall back to
// UpperLeft, which stands only for an absent key.
Framework::Alignment ReadAlignment(const Json& values) {
    static const std::map<std::string, Framework::Alignment, std::less<>> alignments = {
        {"UpperLeft", Framework::Alignment::UpperLeft},       {"UpperCenter", Framework::Alignment::UpperCenter},
        {"UpperRight", Framework::Alignment::UpperRight},     {"MiddleLeft", Framework::Alignment::MiddleLeft},
        {"MiddleCenter", Framework::Alignment::MiddleCenter}, {"MiddleRight", Framework::Alignment::MiddleRight},
        {"LowerLeft", Framework::Alignment::LowerLeft},       {"LowerCenter", Framework::Alignment::LowerCenter},
        {"LowerRight", Framework::Alignment::LowerRight},
    };
    const std::string name = values.value("alignment", std::string("UpperLeft"));
    const auto it = alignments.find(name);
    if (it == alignments.end()) throw std::invalid_argument(fmt::format("unknown alignment '{0}'", name));
    return it->second;
}

// A child of the object named by the entry's key; nullptr when the key is absent.
Engine::SceneObject* NamedChild(Engine::SceneObject& object, const Json& values, const char* key) {
    // An absent key is allowed and gives nullptr, which the callers hand on to the setter. A key
    // that names a missing child throws, so a misspelt name shows up in the log. The lookup needs
    // the children to exist already, which is why callers run after the child loop in BuildNode.
    if (!values.contains(key)) return nullptr;
    const std::string name = values.at(key).get<std::string>();
    Engine::SceneObject* found = object.FindDeep(name);
    if (!found) throw std::invalid_argument(fmt::format("'{0}' names no child '{1}'", key, name));
    return found;
}

// Serves both the horizontal and the vertical group. Spacing is a single number here, whereas the
// grid below takes a pair.
template <typename Group>
void AddLineLayout(Engine::SceneObject& object, const Json& values) {
    auto& group = object.AddComponent<Group>();
    group.SetSpacing(values.value("spacing", 0.0f));
    group.SetChildAlignment(ReadAlignment(values));
}

// The widgets every template may name as components.
std::map<std::string, FormTemplateLoader::ComponentFactory, std::less<>> WidgetFactories() {
    std::map<std::string, FormTemplateLoader::ComponentFactory, std::less<>> widgets;
    widgets["Toggle"] = [](Engine::SceneObject& object, const Json& values) {
        auto& toggle = object.AddComponent<Framework::Toggle>();
        toggle.SetGraphic(NamedChild(object, values, "graphic"));
        // The group sits on the parent and is added by the first toggle that needs it, so sibling
        // toggles share one group. An entry with "group": false stays out of it, as does a toggle
        // without a parent.
        if (Engine::SceneObject* parent = object.Parent(); parent && values.value("group", true))
            toggle.SetGroup(&parent->GetOrAddComponent<Framework::ToggleGroup>());
        toggle.SetIsOnWithoutNotify(values.value("isOn", false));
    };
    widgets["HorizontalLayoutGroup"] = &AddLineLayout<Framework::HorizontalLayoutGroup>;
    widgets["VerticalLayoutGroup"] = &AddLineLayout<Framework::VerticalLayoutGroup>;
    widgets["GridLayoutGroup"] = [](Engine::SceneObject& object, const Json& values) {
        auto& grid = object.AddComponent<Framework::GridLayoutGroup>();
        grid.SetCellSize(ReadVector2(values, "cellSize", {100.0f, 100.0f}));
        grid.SetSpacing(ReadVector2(values, "spacing", {0.0f, 0.0f}));
    };
    return widgets;
}

// The map is a local static, made with the built-in widgets on first use, so a registration works
// however early it comes, even during static initialisation.
std::map<std::string, FormTemplateLoader::ComponentFactory, std::less<>>& Factories() {
    static std::map<std::string, FormTemplateLoader::ComponentFactory, std::less<>> factories = WidgetFactories();
    return factories;
}

Engine::Ease ReadEase(const std::string& name) {
    static const std::map<std::string, Engine::Ease, std::less<>> eases = {
        {"Linear", Engine::Ease::Linear},       {"InQuad", Engine::Ease::InQuad},       {"OutQuad", Engine::Ease::OutQuad},
        {"InOutQuad", Engine::Ease::InOutQuad}, {"InCubic", Engine::Ease::InCubic},     {"OutCubic", Engine::Ease::OutCubic},
        {"InOutCubic", Engine::Ease::InOutCubic}, {"InSine", Engine::Ease::InSine},     {"OutSine", Engine::Ease::OutSine},
        {"InOutSine", Engine::Ease::InOutSine}, {"InBack", Engine::Ease::InBack},       {"OutBack", Engine::Ease::OutBack},
    };
    const auto it = eases.find(name);
    if (it == eases.end()) throw std::invalid_argument(fmt::format("unknown ease '{0}'", name));
    return it->second;
}

// The rect transform is added even when the node has no "rect", and then keeps its own defaults.
// With a "rect", each key left out is set to the value given here: {"size": [200, 80]} alone gives
// a 200 by 80 rect with anchors and pivot at (0.5, 0.5) and position (0, 0).
void BuildRect(Engine::SceneObject& object, const Json& node) {
    Engine::RectTransform& rect = object.AddRectTransform();
    const auto it = node.find("rect");
    if (it == node.end()) return;
    rect.SetAnchorMin(ReadVector2(*it, "anchorMin", {0.5f, 0.5f}));
    rect.SetAnchorMax(ReadVector2(*it, "anchorMax", {0.5f, 0.5f}));
    rect.SetPivot(ReadVector2(*it, "pivot", {0.5f, 0.5f}));
    rect.SetSizeDelta(ReadVector2(*it, "size", {0.0f, 0.0f}));
    rect.SetAnchoredPosition(ReadVector2(*it, "position", {0.0f, 0.0f}));
}

// Only "id" and "duration" are required, since at() throws without them. A duration of 0 is
// accepted, a negative one is not. With property "none", or no property, Target keeps its default.
void BuildTween(Engine::SceneObject& object, const Json& entry) {
    auto& tween = object.AddComponent<TweenAnimation>();
    tween.Id = entry.at("id").get<std::string>();
    tween.Next = entry.value("next", std::string());
    const std::string property = entry.value("property", std::string("none"));
    if (property == "scale") tween.Target = TweenAnimation::Property::Scale;
    else if (property == "alpha") tween.Target = TweenAnimation::Property::Alpha;
    else if (property != "none") throw std::invalid_argument(fmt::format("unknown tween property '{0}'", property));
    tween.From = entry.value("from", 0.0f);
    tween.To = entry.value("to", 1.0f);
    tween.Duration = entry.at("duration").get<float>();
    tween.Delay = entry.value("delay", 0.0f);
    tween.EaseType = ReadEase(entry.value("ease", std::string("OutQuad")));
    if (tween.Duration < 0.0f || tween.Delay < 0.0f) throw std::invalid_argument("negative tween time");
}

bool BuildNode(Engine::SceneObject& object, const Json& node, const std::string& where);

// Adds what depends on no child. The first bad value ends the work on this node's parts: if the
// text colour can't be read, the button, canvas, alpha group and tweens after it are not added.
// The children, controls and components of the node are still built, because the exception stops
// here and only the result tells of it.
bool BuildParts(Engine::SceneObject& object, const Json& node, const std::string& where) {
    bool ok = true;
    // A retired key is reported and makes the result false, but the rest of the node is built as
    // usual.
    for (const char* retired : {"toggle", "layout"}) {  // the components Toggle and *LayoutGroup now
        if (!node.contains(retired)) continue;
        Engine::Log::Error("Form template '{0}': '{1}' is not a node key; name the widget in 'components'.", where, retired);
        ok = false;
    }
    try {
        BuildRect(object, node);
        if (const auto it = node.find("image"); it != node.end()) {
            auto& image = object.AddComponent<Framework::Image>();
            if (it->contains("sprite"))
                image.SetSprite(Framework::SpriteRef{it->value("collection", std::string()), it->at("sprite").get<std::string>(),
                                                     ReadVector2(*it, "spriteSize", {0.0f, 0.0f})});
            if (it->contains("color")) image.SetColor(OrvelKit::Utilities::Format::ParseColor(it->at("color").get<std::string>()));
            // Images take raycasts unless told otherwise, and texts below do not, so a label that
            // should react to the pointer needs "raycast": true.
            image.SetRaycastTarget(it->value("raycast", true));
            if (it->contains("fill")) {  // a bar filled from its left edge
                image.SetType(Framework::Image::Type::Filled);
                image.SetFillMethod(Framework::Image::FillMethod::Horizontal);
                image.SetFillOrigin(0);
                image.SetFillAmount(it->at("fill").get<float>());
            }
        }
        if (node.value("rawImage", false)) object.AddComponent<Framework::RawImage>();
        if (const auto it = node.find("text"); it != node.end()) {
            auto& text = object.AddComponent<Framework::Text>();
            if (it->contains("text")) text.SetText(it->at("text").get<std::string>());
            if (it->contains("term")) text.SetTerm(it->at("term").get<std::string>());
            text.SetFontSize(it->value("size", text.FontSize()));
            if (it->contains("color")) text.SetColor(it->at("color").get<std::string>());
            text.SetRaycastTarget(it->value("raycast", false));
        }
        if (node.value("button", false)) object.AddComponent<Framework::Button>();
        if (node.contains("sortingOrder")) {
            auto& canvas = object.AddComponent<Engine::Canvas>();
            canvas.SetSortingOrder(node.at("sortingOrder").get<int>());
        }
        // Presence of the key decides, not its value: "alpha": 1 still adds the group, which a
        // tween or code can then use.
        if (node.contains("alpha")) object.AddComponent<Engine::AlphaGroup>().SetAlpha(node.at("alpha").get<float>());
        for (const Json& tween : node.value("tweens", Json::array())) BuildTween(object, tween);
    } catch (const std::exception& e) {
        Engine::Log::Error("Form template '{0}': {1}.", where, e.what());
        ok = false;
    }
    return ok;
}

// Input fields name children of theirs (label, placeholder), so they are
// made once the children exist.
bool BuildControls(Engine::SceneObject& object, const Json& node, const std::string& where) {
    try {
        if (const auto it = node.find("input"); it != node.end()) {
            auto& input = object.AddComponent<Framework::InputField>();
            input.SetTextComponent(NamedChild(object, *it, "label"));
            input.SetPlaceholder(NamedChild(object, *it, "placeholder"));
            input.SetCharacterLimit(it->value("limit", 0));
        }
    } catch (const std::exception& e) {
        Engine::Log::Error("Form template '{0}': {1}.", where, e.what());
        return false;
    }
    return true;
}

// The key's value, or the fallback (logged) when it is there with another type.
template <typename T>
T ValueOr(const Json& node, const char* key, T fallback, const std::string& where, bool& ok) {
    // Confines a wrong type to its one key, unlike the plain value() calls in BuildParts, whose
    // exception ends the whole block. An explicit null counts as a wrong type too. The flag is
    // only ever cleared here, so one variable can gather the outcome of several reads.
    const auto it = node.find(key);
    if (it == node.end()) return fallback;
    try {
        return it->get<T>();
    } catch (const std::exception&) {
        Engine::Log::Error("Form template '{0}': '{1}' has the wrong type; it is skipped.", where, key);
        ok = false;
        return fallback;
    }
}

// The behaviours come after the children, so that they find their widgets when made.
bool BuildComponents(Engine::SceneObject& object, const Json& node, const std::string& where) {
    bool ok = true;
    std::vector<Json> components = ValueOr(node, "components", std::vector<Json>(), where, ok);
    // The "form" key is shorthand for a component placed ahead of the listed ones: "form": "A"
    // with components B and C runs the factories in the order A, B, C. The factory for A sees an
    // entry with nothing but its type, so a form that needs settings must be listed under
    // "components".
    if (node.contains("form")) components.insert(components.begin(), Json{{"type", node.at("form")}});
    for (const Json& entry : components) {
        const std::string type = entry.is_object() ? ValueOr(entry, "type", std::string(), where, ok) : std::string();
        const auto factory = Factories().find(type);
        if (factory == Factories().end()) {
            Engine::Log::Error("Form template '{0}': unknown component '{1}'.", where, type);
            ok = false;
            continue;
        }
        // Each factory has its own try block, so one that throws doesn't keep the later components
        // of the node from being made.
        try {
            factory->second(object, entry);
        } catch (const std::exception& e) {
            Engine::Log::Error("Form template '{0}': component '{1}': {2}.", where, type, e.what());
            ok = false;
        }
    }
    return ok;
}

// The order parts, children, controls, components is what lets NamedChild and the factories find
// objects below this one. Changing it would make those lookups fail.
bool BuildNode(Engine::SceneObject& object, const Json& node, const std::string& where) {
    bool ok = BuildParts(object, node, where);
    for (const Json& child : ValueOr(node, "children", std::vector<Json>(), where, ok)) {
        // A nameless child is skipped with its whole subtree, since both its object and the path
        // in the log are made from the name. Its siblings are still built.
        if (!child.is_object() || !child.contains("name") || !child.at("name").is_string()) {
            Engine::Log::Error("Form template '{0}': a child without a name.", where);
            ok = false;
            continue;
        }
        Engine::SceneObject& made = Engine::SceneObject::Create(child.at("name").get<std::string>(), &object);
        // The call stands before "&& ok" on purpose here and below: the other way round, the first
        // failure would short-circuit and leave all later nodes unbuilt. The path grows with each
        // level, as in "Root/Panel/Title".
        ok = BuildNode(made, child, where + "/" + made.Name()) && ok;
        // Deactivation waits until the subtree is complete. The key is read for children only, so
        // "active" on the template's root has no effect.
        if (!ValueOr(child, "active", true, where, ok)) made.SetActive(false);
    }
    ok = BuildControls(object, node, where) && ok;
    return BuildComponents(object, node, where) && ok;
}

}  // namespace

// Registering a type again replaces its factory, including that of a built-in widget. Templates
// look types up when they are built, so registering after RegisterFile is fine as long as no build
// has needed the type yet.
void FormTemplateLoader::RegisterComponent(std::string type, ComponentFactory factory) {
    Factories()[std::move(type)] = std::move(factory);
}

// A false result doesn't mean an empty root: whatever could be built stays attached to it.
bool FormTemplateLoader::Build(Engine::SceneObject& root, const Json& tree) {
    if (!tree.is_object()) {
        Engine::Log::Error("Form template '{0}' is not an object.", root.Name());
        return false;
    }
    return BuildNode(root, tree, root.Name());
}

// The path serves as the key for registration: "Shop" gives
// "Assets/GameMain/UI/UIForms/Shop.prefab", though the content comes from the JSON file.
std::string FormTemplateLoader::AssetPathOf(std::string_view assetName) {
    return fmt::format("Assets/GameMain/UI/UIForms/{0}.prefab", assetName);
}

namespace {

std::shared_ptr<Json> ReadTemplate(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Engine::Log::Error("Can not read form template '{0}'.", file);
        return nullptr;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // turns into a log line and nullptr.
    auto tree = std::make_shared<Json>(Json::parse(in, nullptr, false));
    if (tree->is_discarded() || !tree->is_object()) {
        Engine::Log::Error("Form template '{0}' is not a JSON object.", file);
        return nullptr;
    }
    return tree;
}

// Lists the folder itself, not its subfolders, and takes only the exact extension ".json".
// Directory order is unspecified, so the sort keeps the registration order the same from run to
// run. A folder that can't be opened is logged and gives an empty list.
std::vector<std::string> JsonFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    }
    if (error) Engine::Log::Error("Can not list form templates in '{0}': {1}.", folder, error.message());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// The file is read now and not again, so later edits to it have no effect on this registration.
// The lambda's copies share one parsed tree through the shared_ptr, and building only reads it.
// Build's result is dropped there, so a template with bad nodes still returns true here and shows
// its errors only in the log.
bool FormTemplateLoader::RegisterFile(Framework::ResourceComponent& resource, const std::string& file) {
    std::shared_ptr<Json> tree = ReadTemplate(file);
    if (!tree) return false;
    resource.RegisterTemplate(AssetPathOf(std::filesystem::path(file).stem().string()),
                              [tree](Engine::SceneObject& root) {
                                  // Every form's root is a screen canvas scaled from the reference screen.
                                  OrvelKit::PrepareFormRoot(root);
                                  Build(root, *tree);
                              });
    return true;
}

// Differs from the form version in two ways: the path comes from GetUIItemAsset, and the root is
// not prepared as a screen canvas. The returned paths leave out files that could not be read or
// parsed.
std::vector<std::string> FormTemplateLoader::RegisterItemDirectory(Framework::ResourceComponent& resource,
                                                                   const std::string& folder) {
    std::vector<std::string> registered;
    for (const std::string& file : JsonFiles(folder)) {
        std::shared_ptr<Json> tree = ReadTemplate(file);
        if (!tree) continue;
        std::string path = OrvelKit::AssetUtility::GetUIItemAsset(std::filesystem::path(file).stem().string());
        resource.RegisterTemplate(path, [tree](Engine::SceneObject& root) { Build(root, *tree); });
        registered.push_back(std::move(path));
    }
    return registered;
}

// Returns the asset paths, not the file names, of the templates that were registered; a file that
// fails is logged and passed over.
std::vector<std::string> FormTemplateLoader::RegisterDirectory(Framework::ResourceComponent& resource,
                                                               const std::string& folder) {
    std::vector<std::string> registered;
    for (const std::string& file : JsonFiles(folder)) {
        if (RegisterFile(resource, file)) registered.push_back(AssetPathOf(std::filesystem::path(file).stem().string()));
    }
    return registered;
}

}  // namespace OrvelUI
