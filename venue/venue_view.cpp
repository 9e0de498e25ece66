/*
 * Turns a JSON description of the main camera and the templates' sprites into scene objects. Parse
 * reads and checks the whole text through Reader and gives up at the first error, so a view exists
 * only when its numbers have passed. Decorate and BuildCamera then use those numbers without
 * testing them again; what can still go wrong is a sprite's path that the built tree lacks, which
 * Decorate logs and skips. RegisterMainScene ties the camera and the input object to the building
 * of the main scene and keeps the view alive for it.
 */
#include "venue/venue_view.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "kit/camera_controller.h"
#include "kit/camera_input.h"
#include "kit/input_controller.h"
#include "kit/input_scheme.h"
#include "kit/startup_support.h"
#include "platform/engine/camera.h"
#include "platform/engine/geometry.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/scene_component.h"
#include "platform/framework/widget_click_area.h"

namespace OrvelGame {

namespace {

using Json = nlohmann::json;

constexpr float kMaxOrder = 32767.0f;  // the widest sorting order a sprite may name

// Reads the document's values, keeping the first error with where it stands.
struct Reader {
    // Refers to the caller's string, so a message is in the caller's hands as soon as Fail writes
    // it. Successful reads leave the string untouched.
    std::string& error;

    // Always answers false, so a check can report and leave in one return statement. It overwrites
    // error; the first message survives because the readers stop at the first false.
    bool Fail(const std::string& where, std::string_view what) {
        error = fmt::format("{0}: {1} {2}", VenueView::kAsset, where, what);
        return false;
    }
    // An absent optional key counts as success and leaves out as it was, so the default is
    // whatever the caller put there beforehand. A key that is present with null is not absent: it
    // fails the type check.
    bool Number(const Json& o, const char* key, const std::string& where, float& out, bool required = false) {
        const auto it = o.find(key);
        if (it == o.end()) return !required || Fail(where + "." + key, "is missing");
        if (!it->is_number()) return Fail(where + "." + key, "must be a number");
        out = it->get<float>();
        return true;
    }
    // N comes from the array passed in, and the list must have exactly that length. A failure can
    // leave out half written: [1, "x"] stores the 1 before it fails. The callers therefore pass
    // local arrays and copy them over after success.
    template <int N>
    bool Numbers(const Json& o, const char* key, const std::string& where, float (&out)[N], bool required = false) {
        const auto it = o.find(key);
        if (it == o.end()) return !required || Fail(where + "." + key, "is missing");
        if (!it->is_array() || it->size() != N) return Fail(where + "." + key, fmt::format("must be a list of {0} numbers", N));
        for (int i = 0; i < N; ++i) {
            if (!(*it)[static_cast<std::size_t>(i)].is_number()) return Fail(where + "." + key, fmt::format("must be a list of {0} numbers", N));
            out[i] = (*it)[static_cast<std::size_t>(i)].get<float>();
        }
        return true;
    }
    bool Vector(const Json& o, const char* key, const std::string& where, Engine::Vector3& out, bool required = false) {
        // Starts from the present values, so when an optional key is absent the copy back changes
        // nothing.
        float v[3] = {out.x, out.y, out.z};
        if (!Numbers(o, key, where, v, required)) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
    // An empty text passes even when the key is required; a caller that needs content tests for
    // it, as ReadSprite does for the sprite's name.
    bool Text(const Json& o, const char* key, const std::string& where, std::string& out, bool required = false) {
        const auto it = o.find(key);
        if (it == o.end()) return !required || Fail(where + "." + key, "is missing");
        if (!it->is_string()) return Fail(where + "." + key, "must be a text");
        out = it->get<std::string>();
        return true;
    }
};

// Position, Rotation, LookAt, Zoom and Bounds must be given; the dampers, Orthographic and Clip
// fall back to the defaults in c. On failure c may be partly filled, which does no harm because
// Parse then drops the whole view.
bool ReadCamera(Reader& r, const Json& o, VenueView::Camera& c) {
    const std::string where = "Camera";
    if (!o.is_object()) return r.Fail(where, "must be an object");
    if (!r.Vector(o, "Position", where, c.position, true) || !r.Vector(o, "Rotation", where, c.rotation, true) ||
        !r.Vector(o, "LookAt", where, c.lookAt, true) || !r.Number(o, "MovementDamper", where, c.movementDamper) ||
        !r.Number(o, "ZoomDamper", where, c.zoomDamper))
        return false;
    if (const auto it = o.find("Orthographic"); it != o.end()) {
        if (!it->is_boolean()) return r.Fail(where + ".Orthographic", "must be true or false");
        c.orthographic = it->get<bool>();
    }
    // Filled with the defaults first, so the range check below applies to them too when Clip is
    // absent. [0.5, 100] passes, while [5, 5] fails because far must be greater than near.
    float clip[2] = {c.nearClip, c.farClip};
    if (!r.Numbers(o, "Clip", where, clip)) return false;
    if (clip[0] <= 0.0f || clip[1] <= clip[0]) return r.Fail(where + ".Clip", "must be [near, far] with 0 < near < far");
    c.nearClip = clip[0];
    c.farClip = clip[1];
    const auto zoom = o.find("Zoom");
    if (zoom == o.end() || !zoom->is_object()) return r.Fail(where + ".Zoom", "must be {\"Min\", \"Max\", \"Start\"}");
    if (!r.Number(*zoom, "Min", where + ".Zoom", c.minZoom, true) || !r.Number(*zoom, "Max", where + ".Zoom", c.maxZoom, true) ||
        !r.Number(*zoom, "Start", where + ".Zoom", c.startZoom, true))
        return false;
    if (c.minZoom <= 0.0f || c.maxZoom < c.minZoom) return r.Fail(where + ".Zoom", "must have 0 < Min <= Max");
    const auto bounds = o.find("Bounds");
    if (bounds == o.end() || !bounds->is_object()) return r.Fail(where + ".Bounds", "must be {\"Center\", \"Size\"}");
    if (!r.Vector(*bounds, "Center", where + ".Bounds", c.boundsCenter, true) ||
        !r.Vector(*bounds, "Size", where + ".Bounds", c.boundsSize, true))
        return false;
    // Only the extent on the ground plane has to be positive; a flat box with a y size of 0 is
    // accepted.
    if (c.boundsSize.x <= 0.0f || c.boundsSize.z <= 0.0f) return r.Fail(where + ".Bounds.Size", "must be above 0 in x and z");
    return true;
}

// Path is required but may be empty, which Decorate takes as the template's root. Child, At,
// Rotation, Color, Order and Click are optional and keep the defaults of s.
bool ReadSprite(Reader& r, const Json& o, const std::string& where, VenueView::Sprite& s) {
    if (!o.is_object()) return r.Fail(where, "must be an object");
    float size[2] = {s.size.x, s.size.y};
    float color[4] = {s.color.r, s.color.g, s.color.b, s.color.a};
    float order = 0.0f;
    if (!r.Text(o, "Path", where, s.path, true) || !r.Text(o, "Child", where, s.child) || !r.Vector(o, "At", where, s.at) ||
        !r.Vector(o, "Rotation", where, s.rotation) || !r.Text(o, "Collection", where, s.collection, true) ||
        !r.Text(o, "Sprite", where, s.sprite, true) || !r.Numbers(o, "Size", where, size, true) ||
        !r.Numbers(o, "Color", where, color) || !r.Number(o, "Order", where, order))
        return false;
    if (s.sprite.empty()) return r.Fail(where + ".Sprite", "must not be empty");
    if (size[0] <= 0.0f || size[1] <= 0.0f) return r.Fail(where + ".Size", "must be above 0");
    // Written as a negated comparison so that NaN, which fails every comparison, is refused as
    // well. The floor test turns away fractions: 12.5 fails against 12, while -3 passes. Within
    // this range a float holds whole numbers exactly, so the later cast to int loses nothing.
    if (!(std::abs(order) <= kMaxOrder) || order != std::floor(order))
        return r.Fail(where + ".Order", fmt::format("must be a whole number from -{0} to {0}", kMaxOrder));
    if (const auto it = o.find("Click"); it != o.end()) {
        if (!it->is_boolean()) return r.Fail(where + ".Click", "must be true or false");
        s.click = it->get<bool>();
    }
    s.size = {size[0], size[1]};
    s.color = {color[0], color[1], color[2], color[3]};
    s.order = static_cast<int>(order);
    return true;
}

}  // namespace

std::optional<VenueView> VenueView::Parse(std::string_view json, std::string& error) {
    // With exceptions switched off, malformed text yields a discarded value instead of a throw,
    // and it is reported below like any other error.
    const Json doc = Json::parse(json, nullptr, false);
    Reader r{error};
    if (doc.is_discarded() || !doc.is_object()) {
        r.Fail("the document", "is not a JSON object");
        return std::nullopt;
    }
    VenueView view;
    // A missing Camera is replaced by a null value, which ReadCamera refuses as not being an
    // object, so absence needs no check of its own.
    if (!ReadCamera(r, doc.value("Camera", Json()), view.camera_)) return std::nullopt;
    const auto sprites = doc.find("Sprites");
    if (sprites == doc.end() || !sprites->is_object()) {
        r.Fail("Sprites", "must be an object of template paths");
        return std::nullopt;
    }
    for (const auto& [path, list] : sprites->items()) {
        const std::string where = "Sprites[\"" + path + "\"]";
        if (!list.is_array()) {
            r.Fail(where, "must be a list");
            return std::nullopt;
        }
        // The entry is created even for an empty list. SpritesOf then returns an empty list
        // instead of null, and Decorate does nothing in either case.
        std::vector<Sprite>& out = view.sprites_[path];
        for (std::size_t i = 0; i < list.size(); ++i) {
            Sprite s;
            if (!ReadSprite(r, list[i], fmt::format("{0}[{1}]", where, i), s)) return std::nullopt;
            out.push_back(std::move(s));
        }
    }
    return view;
}

std::optional<VenueView> VenueView::Load(const Framework::AssetStore& store, std::string& error) {
    const std::optional<std::string> text = store.ReadText(kAsset, error);
    if (!text) return std::nullopt;
    return Parse(*text, error);
}

// The pointer leads into the view's own map, so it must not be kept longer than the view.
const std::vector<VenueView::Sprite>* VenueView::SpritesOf(std::string_view assetPath) const {
    const auto it = sprites_.find(assetPath);
    return it == sprites_.end() ? nullptr : &it->second;
}

// Meant to run once on each freshly built tree. A second run would reuse the renderers and click
// areas on existing objects, but would create every Child again beside the first one.
void VenueView::Decorate(std::string_view assetPath, Engine::SceneObject& root) const {
    const std::vector<Sprite>* sprites = SpritesOf(assetPath);
    if (sprites == nullptr) return;
    for (const Sprite& s : *sprites) {
        Engine::SceneObject* at = s.path.empty() ? &root : root.Find(s.path);
        if (at == nullptr) {
            Engine::Log::Error("Venue view: the template '{0}' has no '{1}'; its sprite '{2}' is left out.", assetPath, s.path,
                               s.sprite);
            continue;
        }
        // With a Child, the sprite goes on a new object below the one found, and At and Rotation
        // apply to that object; without one they are not used. Two sprites for the same path need
        // this, since an object's renderer is reused and the later entry would overwrite the
        // earlier.
        if (!s.child.empty()) {
            at = &Engine::SceneObject::Create(s.child, at);
            at->GetTransform().SetLocalPosition(s.at);
            at->GetTransform().SetLocalEulerAngles(s.rotation);
        }
        auto& sprite = at->GetOrAddComponent<Engine::SpriteRenderer>();
        sprite.SetSprite(s.collection, s.sprite);
        sprite.SetSize(s.size);
        sprite.SetSortingOrder(s.order);
        sprite.SetColor(s.color);
        if (s.click) {
            auto& area = at->GetOrAddComponent<Framework::ClickArea>();
            // The click area takes the sprite's size and order, so the part that answers clicks
            // matches the picture. Change them together.
            area.SetSize(s.size);
            area.SetSortingOrder(s.order);
        }
    }
}

Engine::SceneObject& VenueView::BuildCamera(Engine::SceneObject& parent) const {
    const Camera& c = camera_;
    Engine::SceneObject& bounds = Engine::SceneObject::Create("CameraBounds", &parent);
    auto& box = bounds.AddComponent<Engine::BoxCollider>(c.boundsCenter, c.boundsSize);
    // Moves the height from the box to its object while the centre stays put under the parent. For
    // a centre of (2, 5, -3) the object sits at (0, 5, 0) and the box at (2, 0, -3) within it.
    // Without the SetCenter below, the height would count twice and the centre would lie at 10.
    bounds.GetTransform().SetLocalPosition({0.0f, c.boundsCenter.y, 0.0f});
    box.SetCenter({c.boundsCenter.x, 0.0f, c.boundsCenter.z});

    Engine::SceneObject& object = Engine::SceneObject::Create("Main Camera", &parent);
    object.SetActive(false);  // the rig reads its settings when it wakes
    object.GetTransform().SetLocalPosition(c.position);
    object.GetTransform().SetLocalEulerAngles(c.rotation);
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.SetMain(true);
    camera.SetOrthographic(c.orthographic);
    camera.SetClipPlanes(c.nearClip, c.farClip);
    // The zoom numbers are orthographic sizes or fields of view depending on this flag, so
    // switching Orthographic in the asset calls for new Min, Max and Start values as well.
    if (c.orthographic) camera.SetOrthographicSize(c.startZoom);
    else camera.SetFieldOfView(c.startZoom);
    OrvelKit::CameraController::Settings rig;
    // The rig's limits come from the collider on the sibling object, which is why that object is
    // built first. It has to stay in the scene as long as the camera rig does.
    rig.boundsCollider = &box;
    rig.minZoom = c.minZoom;
    rig.maxZoom = c.maxZoom;
    rig.movementDamper = c.movementDamper;
    rig.zoomDamper = c.zoomDamper;
    object.AddComponent<OrvelKit::CameraController>(rig);
    OrvelKit::CameraInitialState::Settings start;
    start.zoomMode = OrvelKit::EStartZoomMode::CustomZoom;
    // The start zoom and the rotation are given twice, here and on the camera object above. Both
    // places read the same fields of c, so the camera's first state and the rig's agree.
    start.initialZoom = c.startZoom;
    start.lookAtPos = c.lookAt;
    start.signRotation = c.rotation;
    object.AddComponent<OrvelKit::CameraInitialState>(start);
    object.AddComponent<OrvelKit::CameraTouchInput>();
    object.AddComponent<OrvelKit::CameraKeyboardMouseInput>();
    object.AddComponent<OrvelKit::InputSchemeSwitcher>();
    // All components are attached before this call, so none of them wakes while another is still
    // to be added.
    object.SetActive(true);
    return object;
}

// Nothing is built here; the builder runs when the scene component builds the main scene. It holds
// its own shared pointer, so the view lives on after the caller lets go. view must not be null, as
// the builder uses it without a test.
void VenueView::RegisterMainScene(Framework::SceneComponent& scenes, std::shared_ptr<const VenueView> view) {
    scenes.RegisterSceneBuilder(OrvelKit::StartupSupport::SceneAsset("Main"), [view](Framework::SceneBuildContext& c) {
        Engine::SceneObject& root = c.CreateRoot("MainRoot");
        Engine::SceneObject& input = Engine::SceneObject::Create("Input", &root);
        input.SetActive(false);  // the controller reads its button count when it wakes
        input.AddComponent<OrvelKit::InputController>().trackMouseButtons = 3;  // the middle button jumps the camera
        input.SetActive(true);
        // The input object is already switched on at this point, so the controller is set up
        // before the camera's input components are created.
        view->BuildCamera(root);
        return Framework::SceneBuildStep::Done;
    });
}

}  // namespace OrvelGame
