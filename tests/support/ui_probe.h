// The UI probe: drives forms headless the way a player would, by object
// path, and reads what they show. Paths are "Root/Child/Leaf" from a root of
// any loaded scene (inactive objects included), or relative to the scope set
// with Within. Every action answers false when it could not be done and
// leaves the reason in LastError(), so tests read:
//
//   UiProbe probe(world, &input);
//   auto* form = probe.OpenForm("Assets/GameMain/UI/UIForms/RoomForm.prefab", "Default");
//   ASSERT_TRUE(form) << probe.LastError();
//   EXPECT_TRUE(probe.Within(*form).Click("m_BtnClose")) << probe.Dump(*form);
//
// Clicks are a touch at the centre of the object's rect, through the event
// system's hit test: they fail on an inactive object, on a control that is
// not interactable, and when something else is on top at that point (a
// covering form, a higher canvas). Forms are opened through a FormHost, which
// the framework's UI component (by asset path) and later the kit's form ids
// provide.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/framework/widgets.h"

namespace TestSupport {

// What the probe needs of the forms layer.
class FormHost {
public:
    virtual ~FormHost() = default;
    // Starts opening a form; its serial id, or nothing when refused.
    virtual std::optional<int> OpenByAssetPath(std::string_view assetPath, std::string_view group) = 0;
    // Opening by form id comes with the kit's form table; nothing until then.
    virtual std::optional<int> OpenById(int formId) {
        (void)formId;
        return std::nullopt;
    }
    virtual bool IsLoading(int serialId) const = 0;
    // The open form's root object, or nullptr.
    virtual Engine::SceneObject* FormRoot(int serialId) const = 0;
    // The object lies in a form that a form above it covers and blocks input for.
    virtual bool IsCoveredByBlockingForm(const Engine::SceneObject& object) const {
        (void)object;
        return false;
    }
};

class UiProbe {
public:
    // input: where PressKey feeds keys (optional).
    explicit UiProbe(Engine::World& world, Engine::Input* input = nullptr);

    void SetFormHost(FormHost* host) { shared_->forms = host; }
    // The cells of a recycling list, in index order; the table view installs
    // its own. By default: the active children of the scroll view's content.
    using CellLister = std::function<std::vector<Engine::SceneObject*>(Engine::SceneObject& list)>;
    void SetCellLister(CellLister lister) { shared_->cells = std::move(lister); }

    // A probe whose paths start at root; it shares this one's host, lister and error.
    UiProbe Within(Engine::SceneObject& root) const;
    Engine::SceneObject* Find(std::string_view path) const;

    // --- forms: open and run frames until loaded (at most maxFrames); the form's root
    Engine::SceneObject* OpenForm(std::string_view assetPath, std::string_view group, int maxFrames = 10);
    Engine::SceneObject* OpenFormById(int formId, int maxFrames = 10);

    // --- reading
    // The text of the object's Text, or of the first Text below it.
    std::optional<std::string> TextOf(std::string_view path) const;
    // Active in the hierarchy, its graphic (if any) enabled, and not fully transparent.
    bool IsVisible(std::string_view path) const;
    std::optional<Framework::SpriteRef> SpriteOf(std::string_view path) const;
    // The graphic's colour alpha times the alpha groups above (1 without a graphic).
    std::optional<float> AlphaOf(std::string_view path) const;

    // --- acting
    bool Click(std::string_view path, int button = Framework::PointerButton::Left);
    // A tap (press and release) at a screen point through the world's event
    // system, reaching whatever its hit test picks there: a form, or a click
    // area of the venue. The object the press went to, or nullptr (reason set).
    Engine::SceneObject* TapAt(Engine::Vector2 screenPoint);
    // Clicks a toggle until it shows the wanted value; false when it will not.
    bool SetToggle(std::string_view path, bool on);
    // Focuses an input field by a click, replaces its content by typing, ends the edit.
    bool Type(std::string_view path, std::string_view text);
    // Opens a dropdown by a click and chooses an option.
    bool Select(std::string_view path, int index);
    // Presses a slider at its start and drags it to a normalized value.
    bool DragSlider(std::string_view path, float normalizedValue);
    // Drags from the centre of an object by a screen offset (scroll views).
    bool Drag(std::string_view path, Engine::Vector2 offset);
    // Holds a key for a number of frames, then releases it and runs one frame more.
    bool PressKey(Engine::KeyCode key, int frames = 1);
    // The cells of a recycling list (see SetCellLister).
    std::vector<Engine::SceneObject*> ListCells(std::string_view path) const;

    // The tree under root as indented text: names, inactive marks, widget states.
    static std::string Dump(const Engine::SceneObject& root);
    std::string Dump(std::string_view path) const;

    const std::string& LastError() const { return shared_->error; }

private:
    bool Fail(std::string reason) const;
    // Checks that a touch at the object's centre would reach it; the point.
    std::optional<Engine::Vector2> Reachable(Engine::SceneObject& target) const;
    // The world's own event system (the probe never makes one); nullptr with the reason set.
    Framework::EventSystem* Events() const;
    Engine::SceneObject* WaitForForm(std::optional<int> serial, int maxFrames);

    Engine::World* world_;
    Engine::Input* input_;
    Engine::SceneObject* scope_ = nullptr;
    struct Shared {
        FormHost* forms = nullptr;
        CellLister cells;
        std::string error;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();  // shared with Within copies
    static constexpr int kPointerId = 9000;  // the probe's own finger
};

}  // namespace TestSupport
