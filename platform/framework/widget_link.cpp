/*
 * Records where a target sits relative to its owner, by names, and walks that route again whenever
 * the cached handle no longer gives a live object.
 */
#include "platform/framework/widget_link.h"

#include <vector>

namespace Framework {

void ObjectLink::Set(const Engine::SceneObject& from, Engine::SceneObject* target) {
    Clear();
    if (!target) return;
    cached_ = Engine::Ref<Engine::SceneObject>(target);
    int ups = 0;
    const Engine::SceneObject* ancestor = &from;
    while (ancestor && !target->IsChildOf(*ancestor)) {
        ancestor = ancestor->Parent();
        ++ups;
    }
    if (!ancestor) return;  // another tree: the handle only
    std::vector<const Engine::SceneObject*> steps;
    for (const Engine::SceneObject* o = target; o != ancestor; o = o->Parent()) steps.push_back(o);
    std::string path;
    // The steps were collected from the target upwards, so they are joined in reverse: Content
    // under Viewport gives Viewport/Content.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->Name();
    }
    ups_ = ups;
    path_ = std::move(path);
    routed_ = true;
}

Engine::SceneObject* ObjectLink::Resolve(const Engine::SceneObject& from) const {
    if (Engine::SceneObject* o = cached_.Get(); o && !o->IsDestroyPending()) return o;
    if (!routed_) return nullptr;
    const Engine::SceneObject* start = &from;
    for (int i = 0; i < ups_ && start; ++i) start = start->Parent();
    if (!start) return nullptr;
    Engine::SceneObject* found = start->Find(path_);
    // Cached so later calls skip the search by name; a failed search is tried again on the next
    // call.
    if (found) cached_ = Engine::Ref<Engine::SceneObject>(found);
    return found;
}

}  // namespace Framework
