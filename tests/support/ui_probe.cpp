/*
 * Turns object paths into simulated pointer and key input and into readings of widget state. An
 * action looks up its object, usually checks with Reachable that a touch at its centre would land
 * there, then sends press, moves and release through the world's event system under one pointer
 * id. Failures go through Fail, which stores the reason in state shared by all probes made with
 * Within. No success clears that reason, so it has meaning only right after a call that failed.
 * Frames run only while waiting for a form and in PressKey; the pointer actions run none
 * themselves.
 */
#include "tests/support/ui_probe.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/canvas.h"
#include "platform/engine/log.h"

namespace TestSupport {

namespace {

// __cxa_demangle returns a malloc'ed buffer, which is why the unique_ptr releases it with
// std::free. If demangling fails, the raw typeid name is used, so a dump still shows something for
// the component.
std::string TypeName(const Engine::Component& c) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(c).name());
}

// Writes one line per object and then recurses, indenting two spaces per level, so a grandchild of
// the root starts after four spaces. Objects and components waiting for destruction are left out,
// except that the root passed in is not checked.
void DumpInto(const Engine::SceneObject& o, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += o.Name();
    if (!o.ActiveSelf()) out += " (inactive)";
    for (const auto& c : o.Components()) {
        if (c->IsDestroyPending()) continue;
        std::string part;
        // The order of these casts decides the output: a component that describes itself comes
        // first, and the bare type name is the last resort. Transforms are dropped without a mark.
        if (auto* d = dynamic_cast<const Framework::WidgetDescription*>(c.get())) {
            part = d->Describe();
        } else if (auto* canvas = dynamic_cast<const Engine::Canvas*>(c.get())) {
            part = fmt::format("Canvas order {}{}", canvas->SortingOrder(), canvas->OverrideSorting() ? " override" : "");
        } else if (auto* g = dynamic_cast<const Engine::AlphaGroup*>(c.get())) {
            part = fmt::format("AlphaGroup alpha {:g}{}{}", g->Alpha(), g->Interactable() ? "" : " not interactable",
                               g->BlocksHits() ? "" : " lets hits through");
        } else if (dynamic_cast<const Engine::Transform*>(c.get())) {
            continue;
        } else {
            part = TypeName(*c);
        }
        // Appended after the description is chosen, so it works for all the kinds above.
        if (auto* b = dynamic_cast<const Engine::Behaviour*>(c.get()); b && !b->Enabled()) part += " (disabled)";
        out += " [" + part + "]";
    }
    out += '\n';
    for (const auto& child : o.Children())
        if (!child->IsDestroyPending()) DumpInto(*child, depth + 1, out);
}

}  // namespace

UiProbe::UiProbe(Engine::World& world, Engine::Input* input) : world_(&world), input_(input) {}

// The copy keeps the world, the input and the shared state, and only the scope changes. Calling
// Within on a scoped probe replaces the scope. The probe holds a bare pointer to root, so root
// must outlive its use.
UiProbe UiProbe::Within(Engine::SceneObject& root) const {
    UiProbe p = *this;
    p.scope_ = &root;
    return p;
}

// Returns false so that bool actions can end with "return Fail(...)". It can be const because it
// writes through the shared pointer and not into the probe.
bool UiProbe::Fail(std::string reason) const {
    shared_->error = std::move(reason);
    return false;
}

// With a scope the whole path is relative to it. Otherwise the first segment names a scene root:
// "Root/Child/Leaf" splits into "Root" and "Child/Leaf". If a matching root lacks the rest, the
// search goes on to further roots and scenes. It sets no error; callers do that.
Engine::SceneObject* UiProbe::Find(std::string_view path) const {
    if (scope_) return scope_->Find(path);
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // Without a slash, npos + 1 would wrap to 0 and return the whole path again, so that case
    // needs its own empty rest.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Engine::Scene* scene : world_->Scenes()) {
        if (!scene->IsLoaded()) continue;
        for (const auto& root : scene->Roots())
            if (!root->IsDestroyPending() && root->Name() == first)
                if (Engine::SceneObject* o = root->Find(rest)) return o;
    }
    return nullptr;
}

// Callers must have checked that a form host is set, since it is used here without a test. A form
// that is ready at once costs no frame.
Engine::SceneObject* UiProbe::WaitForForm(std::optional<int> serial, int maxFrames) {
    if (!serial) {
        Fail("the form was refused");
        return nullptr;
    }
    for (int i = 0; i < maxFrames && shared_->forms->IsLoading(*serial); ++i) world_->RunFrame();
    // Asked again because the loop ends either when loading finishes or when the frames run out,
    // and only the second is a timeout.
    if (shared_->forms->IsLoading(*serial)) {
        Fail(fmt::format("form {} still loading after {} frames", *serial, maxFrames));
        return nullptr;
    }
    Engine::SceneObject* root = shared_->forms->FormRoot(*serial);
    // Loading has ended but there is no root, so the opening failed along the way.
    if (!root) Fail(fmt::format("form {} did not open", *serial));
    return root;
}

Engine::SceneObject* UiProbe::OpenForm(std::string_view assetPath, std::string_view group, int maxFrames) {
    if (!shared_->forms) {
        Fail("no form host set");
        return nullptr;
    }
    return WaitForForm(shared_->forms->OpenByAssetPath(assetPath, group), maxFrames);
}

Engine::SceneObject* UiProbe::OpenFormById(int formId, int maxFrames) {
    if (!shared_->forms) {
        Fail("no form host set");
        return nullptr;
    }
    return WaitForForm(shared_->forms->OpenById(formId), maxFrames);
}

std::optional<std::string> UiProbe::TextOf(std::string_view path) const {
    Engine::SceneObject* o = Find(path);
    if (!o) {
        Fail(fmt::format("no object '{}'", path));
        return std::nullopt;
    }
    if (auto* t = o->GetComponentInChildren<Framework::Text>(true)) return t->GetText();
    Fail(fmt::format("'{}' has no text", path));
    return std::nullopt;
}

// Judges the object's own state only. An object that is covered by another or lies off screen
// still counts as visible; Click is the call that notices a covering object.
bool UiProbe::IsVisible(std::string_view path) const {
    Engine::SceneObject* o = Find(path);
    if (!o) return Fail(fmt::format("no object '{}'", path));
    if (!o->ActiveInHierarchy()) return Fail(fmt::format("'{}' is inactive", path));
    // A graphic answers with its effective alpha. An object without one can only be hidden by the
    // alpha groups that apply to it.
    if (auto* g = o->GetComponent<Framework::Graphic>()) {
        if (!g->Enabled()) return Fail(fmt::format("the graphic of '{}' is disabled", path));
        if (g->EffectiveAlpha() <= 0.0f) return Fail(fmt::format("'{}' is transparent", path));
    } else if (Framework::GroupAlpha(*o) <= 0.0f) {
        return Fail(fmt::format("'{}' is transparent", path));
    }
    return true;
}

std::optional<Framework::SpriteRef> UiProbe::SpriteOf(std::string_view path) const {
    Engine::SceneObject* o = Find(path);
    auto* image = o ? o->GetComponent<Framework::Image>() : nullptr;
    if (!image) {
        Fail(fmt::format("no image at '{}'", path));
        return std::nullopt;
    }
    // Sets the reason but still returns what the image holds, so a missing sprite is reported
    // apart from a missing image.
    if (!image->Sprite()) Fail(fmt::format("the image at '{}' has no sprite", path));
    return image->Sprite();
}

std::optional<float> UiProbe::AlphaOf(std::string_view path) const {
    Engine::SceneObject* o = Find(path);
    if (!o) {
        Fail(fmt::format("no object '{}'", path));
        return std::nullopt;
    }
    // A colour alpha of 0.5 under a group alpha of 0.5 gives 0.25. Activity is not considered, so
    // an inactive object has a value too.
    if (auto* g = o->GetComponent<Framework::Graphic>()) return g->GetColor().a * Framework::GroupAlpha(*o);
    return Framework::GroupAlpha(*o);
}

Framework::EventSystem* UiProbe::Events() const {
    Framework::EventSystem* es = world_->FindComponent<Framework::EventSystem>(true);
    if (!es) Fail("the world has no event system");
    else if (!es->IsActiveAndEnabled()) Fail("the event system is disabled");
    return es && es->IsActiveAndEnabled() ? es : nullptr;
}

// The checks run from the object's own state to what surrounds it, so the reason names the nearest
// cause and not just a failed hit test.
std::optional<Engine::Vector2> UiProbe::Reachable(Engine::SceneObject& target) const {
    const std::string path = target.Path();
    if (!target.ActiveInHierarchy()) {
        Fail(fmt::format("'{}' is inactive", path));
        return std::nullopt;
    }
    if (auto* s = target.GetComponent<Framework::Selectable>(); s && !s->IsInteractable()) {
        Fail(fmt::format("'{}' is not interactable", path));
        return std::nullopt;
    }
    // Needs a form host; without one only the hit test below can detect covering.
    if (shared_->forms && shared_->forms->IsCoveredByBlockingForm(target)) {
        Fail(fmt::format("'{}' is in a form covered by one that blocks input", path));
        return std::nullopt;
    }
    const Engine::RectTransform* rect = target.GetRectTransform();
    if (!rect) {
        Fail(fmt::format("'{}' has no rect transform", path));
        return std::nullopt;
    }
    const Engine::Vector2 point = Framework::RectCenterOnScreen(*rect);
    Engine::SceneObject* top = Framework::EventSystem::RaycastTop(*world_, point);
    if (!top) {
        Fail(fmt::format("nothing at '{}' takes hits at ({:g}, {:g})", path, point.x, point.y));
        return std::nullopt;
    }
    // A hit on a descendant counts as reaching the target, for example a label drawn on top of its
    // button.
    if (!top->IsChildOf(target)) {
        Fail(fmt::format("'{}' is covered at ({:g}, {:g}) by '{}'", path, point.x, point.y, top->Path()));
        return std::nullopt;
    }
    return point;
}

bool UiProbe::Click(std::string_view path, int button) {
    Engine::SceneObject* o = Find(path);
    if (!o) return Fail(fmt::format("no object '{}'", path));
    auto point = Reachable(*o);
    if (!point) return false;
    Framework::EventSystem* events = Events();
    if (!events) return false;
    Framework::EventSystem& es = *events;
    es.PointerDown(kPointerId, button, *point);
    // Read between press and release, while the press is still held. The test runs upwards,
    // opposite to the one in Reachable: the press may be taken by an ancestor, as when the path
    // names a label inside a button.
    const bool reached = es.Pressed(kPointerId) && o->IsChildOf(*es.Pressed(kPointerId));
    es.PointerUp(kPointerId, button, *point);
    // Release and leave are sent before the result is looked at, so a failed click does not leave
    // the probe's pointer pressed for the next action.
    es.PointerLeave(kPointerId);
    if (!reached) return Fail(fmt::format("nothing on '{}' takes a press", path));
    return true;
}

// Skips the Reachable checks because there is no target object to compare with. Whatever takes the
// press is the answer.
Engine::SceneObject* UiProbe::TapAt(Engine::Vector2 screenPoint) {
    Framework::EventSystem* events = Events();
    if (!events) return nullptr;
    events->PointerDown(kPointerId, Framework::PointerButton::Left, screenPoint);
    Engine::SceneObject* pressed = events->Pressed(kPointerId);
    events->PointerUp(kPointerId, Framework::PointerButton::Left, screenPoint);
    events->PointerLeave(kPointerId);
    if (!pressed) Fail(fmt::format("nothing at ({:g}, {:g}) takes a press", screenPoint.x, screenPoint.y));
    return pressed;
}

bool UiProbe::SetToggle(std::string_view path, bool on) {
    Engine::SceneObject* o = Find(path);
    auto* toggle = o ? o->GetComponent<Framework::Toggle>() : nullptr;
    if (!toggle) return Fail(fmt::format("no toggle at '{}'", path));
    // A toggle already in the wanted state gets no click, so nothing is triggered and its
    // reachability is not tested.
    if (toggle->IsOn() == on) return true;
    if (!Click(path)) return false;
    // Only one click is made. If it landed but the state did not change, the toggle refused it.
    if (toggle->IsOn() != on) return Fail(fmt::format("the toggle at '{}' stays {}", path, on ? "off" : "on"));
    return true;
}

bool UiProbe::Type(std::string_view path, std::string_view text) {
    Engine::SceneObject* o = Find(path);
    auto* field = o ? o->GetComponent<Framework::InputField>() : nullptr;
    if (!field) return Fail(fmt::format("no input field at '{}'", path));
    if (!Click(path)) return false;
    // The click can succeed while another object on the way up takes the press, so focus is
    // checked before any typing.
    if (!field->IsFocused()) return Fail(fmt::format("the input field at '{}' took no focus", path));
    while (!field->GetText().empty()) field->Backspace();
    field->Type(text);
    field->DeactivateInputField();
    return true;
}

bool UiProbe::Select(std::string_view path, int index) {
    Engine::SceneObject* o = Find(path);
    auto* dropdown = o ? o->GetComponent<Framework::Dropdown>() : nullptr;
    if (!dropdown) return Fail(fmt::format("no dropdown at '{}'", path));
    // An open list is not clicked again, so the click serves only to expand it.
    if (!dropdown->IsExpanded() && !Click(path)) return false;
    // The option is chosen on the dropdown directly and not by clicking its row, so a row scrolled
    // out of view can still be picked.
    if (!dropdown->Choose(index))
        return Fail(fmt::format("the dropdown at '{}' has no option {} ({} options)", path, index,
                                dropdown->Options().size()));
    return true;
}

bool UiProbe::DragSlider(std::string_view path, float normalizedValue) {
    Engine::SceneObject* o = Find(path);
    auto* slider = o ? o->GetComponent<Framework::Slider>() : nullptr;
    if (!slider) return Fail(fmt::format("no slider at '{}'", path));
    // Used only as a gate: the centre point is dropped because the press has to start where the
    // slider's current value lies.
    if (!Reachable(*o)) return false;
    Framework::EventSystem* events = Events();
    if (!events) return false;
    Framework::EventSystem& es = *events;
    // Both points are taken before the press, so a value change caused by the press itself cannot
    // shift them.
    const Engine::Vector2 from = slider->ScreenPointOf(slider->NormalizedValue());
    const Engine::Vector2 to = slider->ScreenPointOf(normalizedValue);
    es.PointerDown(kPointerId, Framework::PointerButton::Left, from);
    // The halfway move makes this a drag in two steps and not one jump. The final value is not
    // checked, so callers should read it themselves.
    es.PointerMove(kPointerId, (from + to) * 0.5f);
    es.PointerMove(kPointerId, to);
    es.PointerUp(kPointerId, Framework::PointerButton::Left, to);
    es.PointerLeave(kPointerId);
    return true;
}

bool UiProbe::Drag(std::string_view path, Engine::Vector2 offset) {
    Engine::SceneObject* o = Find(path);
    if (!o) return Fail(fmt::format("no object '{}'", path));
    auto point = Reachable(*o);
    if (!point) return false;
    Framework::EventSystem* events = Events();
    if (!events) return false;
    Framework::EventSystem& es = *events;
    es.PointerDown(kPointerId, Framework::PointerButton::Left, *point);
    // Moves in quarters of the offset: 100 pixels become 25, 50, 75 and 100. The last move already
    // reaches the point of release. The result says the gesture was sent, not that anything
    // scrolled.
    for (int step = 1; step <= 4; ++step) es.PointerMove(kPointerId, *point + offset * (static_cast<float>(step) / 4.0f));
    es.PointerUp(kPointerId, Framework::PointerButton::Left, *point + offset);
    es.PointerLeave(kPointerId);
    return true;
}

bool UiProbe::PressKey(Engine::KeyCode key, int frames) {
    if (!input_) return Fail("no input given to the probe");
    input_->PressKey(key);
    // Counts below 1 are raised to 1, since a key pressed and released with no frame between would
    // not be held during any frame.
    world_->RunFrames(frames < 1 ? 1 : frames);
    input_->ReleaseKey(key);
    // Lets the world run a frame with the key up before the caller reads results.
    world_->RunFrame();
    return true;
}

// An empty result can mean failure or a list without cells; only a failure writes a new reason.
std::vector<Engine::SceneObject*> UiProbe::ListCells(std::string_view path) const {
    Engine::SceneObject* o = Find(path);
    if (!o) {
        Fail(fmt::format("no object '{}'", path));
        return {};
    }
    // An installed lister takes over completely and gets the object even if it has no scroll view.
    if (shared_->cells) return shared_->cells(*o);
    auto* scroll = o->GetComponent<Framework::ScrollView>();
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content) {
        Fail(fmt::format("'{}' is no scroll view with content", path));
        return {};
    }
    std::vector<Engine::SceneObject*> cells;
    // Inactive children are left out, and the rest keep their child order, which need not be the
    // order on screen.
    for (const auto& child : content->Owner().Children())
        if (child->ActiveSelf() && !child->IsDestroyPending()) cells.push_back(child.get());
    return cells;
}

std::string UiProbe::Dump(const Engine::SceneObject& root) {
    std::string out;
    DumpInto(root, 0, out);
    return out;
}

// An unknown path yields a message in place of the tree and leaves LastError untouched, so it can
// be streamed into a failing assertion without losing the original reason.
std::string UiProbe::Dump(std::string_view path) const {
    Engine::SceneObject* o = Find(path);
    return o ? Dump(*o) : fmt::format("no object '{}'\n", path);
}

}  // namespace TestSupport
