// A widget's reference to another object of the same tree (a scroll view's
// content, a toggle's group, a slider's fill). It keeps the route from the
// owner to the target (steps up, then a child path), so a copy made by
// World::Clone finds the matching object of the copy rather than the
// template's. A target in another tree is kept only as a handle, which a copy
// does not follow.
#pragma once
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace Framework {

class ObjectLink {
public:
    ObjectLink() = default;
    ObjectLink(const ObjectLink& o) : ups_(o.ups_), path_(o.path_), routed_(o.routed_) {}  // the handle is not copied
    ObjectLink& operator=(const ObjectLink& o) {
        ups_ = o.ups_;
        path_ = o.path_;
        routed_ = o.routed_;
        cached_.Reset();
        return *this;
    }

    // Points from the object `from` to target (nullptr clears).
    void Set(const Engine::SceneObject& from, Engine::SceneObject* target);
    void Clear() { *this = ObjectLink(); }
    bool IsSet() const { return routed_ || static_cast<bool>(cached_); }
    Engine::SceneObject* Resolve(const Engine::SceneObject& from) const;
    template <typename T>
    T* ResolveAs(const Engine::SceneObject& from) const {
        Engine::SceneObject* o = Resolve(from);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    mutable Engine::Ref<Engine::SceneObject> cached_;
    int ups_ = 0;
    std::string path_;
    bool routed_ = false;
};

}  // namespace Framework
