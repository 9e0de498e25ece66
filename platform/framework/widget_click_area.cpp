/*
 * Finds which click area in the world lies under a screen point. RaycastWorld builds one camera
 * ray and walks the object trees of the loaded scenes, while Collect keeps the best hit so far in
 * a value shared by the whole walk. Intersect does the geometry in each area's local space.
 */
#include "platform/framework/widget_click_area.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

namespace Framework {

void ClickArea::SetSize(Engine::Vector2 size) {
    size_ = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
}

float ClickArea::Intersect(const Engine::Ray& ray) const {
    const Engine::Transform& t = Owner().GetTransform();
    // In the object's space the area is the plane z = 0; the ray keeps its
    // parameter there, so the distance found is the world one.
    const Engine::Vector3 origin = t.InverseTransformPoint(ray.origin);
    // Transforming two points instead of the direction keeps the scale in dir. At scale 2, a ray
    // from z = -10 along +z has local origin z = -5 and dir.z = 0.5, so the distance is still 10.
    const Engine::Vector3 ahead = t.InverseTransformPoint(ray.origin + ray.direction);
    const Engine::Vector3 dir = ahead - origin;
    if (std::abs(dir.z) < 1e-6f) return -1.0f;  // edge on
    const float distance = -origin.z / dir.z;
    // The plane lies behind the ray's start.
    if (distance < 0.0f) return -1.0f;
    const Engine::Vector3 p = origin + dir * distance;
    if (std::abs(p.x) > size_.x * 0.5f || std::abs(p.y) > size_.y * 0.5f) return -1.0f;
    return distance;
}

namespace {

void Collect(const Engine::SceneObject& o, const Engine::Ray& ray, WorldHit& best) {
    if (o.IsDestroyPending() || !o.ActiveInHierarchy()) return;
    for (const auto& c : o.Components()) {
        auto* area = dynamic_cast<ClickArea*>(c.get());
        if (!area || area->IsDestroyPending() || !area->IsActiveAndEnabled()) continue;
        const float d = area->Intersect(ray);
        if (d < 0.0f) continue;
        // Strict comparisons: on a full tie the area found first stays.
        if (!best.area || area->SortingOrder() > best.area->SortingOrder() ||
            (area->SortingOrder() == best.area->SortingOrder() && d < best.distance))
            best = {area, d};
    }
    for (const auto& child : o.Children()) Collect(*child, ray, best);
}

}  // namespace

WorldHit RaycastWorld(const Engine::World& world, const Engine::Camera& camera, Engine::Vector2 screenPoint) {
    WorldHit best;
    const Engine::Ray ray = camera.ScreenPointToRay({screenPoint, 0.0f});
    for (Engine::Scene* scene : world.Scenes()) {
        if (!scene->IsLoaded()) continue;
        for (const auto& root : scene->Roots()) Collect(*root, ray, best);
    }
    return best;
}

}  // namespace Framework
