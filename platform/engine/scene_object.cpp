/*
 * Builds and rearranges the tree of scene objects, while the world keeps the scenes, detaches and
 * attaches subtrees and carries out destruction. Ownership runs through unique_ptr lists, so a
 * move takes the subtree out of one list and puts it in another; parent_, scene_ and transform_
 * are plain pointers that must be kept in step with those lists. Destroy only files a request with
 * the world, so lookups here skip objects already pending. Changes of parent or active flag end in
 * RefreshActiveInHierarchy, which has the world update the subtree.
 */
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/behaviour.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace Engine {

const std::string& Component::Name() const {
    return owner_->Name();
}

void Component::Destroy() {
    if (!owner_ || IsDestroyPending()) return;
    // The transform is recognised by its place at the front of the list. Removing it would leave
    // the owner's transform_ dangling.
    if (owner_->components_.front().get() == this) {
        Log::Error("The transform of '{0}' can not be removed", owner_->Path());
        return;
    }
    owner_->world_->RequestDestroy(*this, false);
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
    World* w = parent ? &parent->GetWorld() : World::Current();
    if (!w) throw std::logic_error("SceneObject::Create needs a running world");
    return w->CreateObject(std::move(name), parent);
}

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    // The transform does not pass through AddComponent, which sets the cloner for other copyable
    // components, so it is set by hand.
    t->cloner_ = &CloneAs<Transform>;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

// Popping from the back destroys components in reverse order of the list, so the transform at the
// front goes last.
SceneObject::~SceneObject() {
    // Children first, then components; no steps run here (the world ran them).
    children_.clear();
    while (components_.size() > 0) components_.pop_back();
}

std::string SceneObject::Path() const {
    std::string path = name_;
    for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    world_->RefreshTree(*this);
}

void SceneObject::SetLayer(int layer, bool includeChildren) {
    if (layer < 0 || layer >= Layer::Count) {
        Log::Error("Layer {0} of '{1}' is out of range", layer, Path());
        return;
    }
    layer_ = layer;
    if (includeChildren)
        for (auto& c : children_) c->SetLayer(layer, true);
}

void SceneObject::MarkSurviveSceneChange() {
    SceneObject& root = Root();
    if (&root != this) Log::Warning("'{0}' is not a root; its root '{1}' survives scene changes", Path(), root.Name());
    if (root.scene_ == world_->persistentScene_) return;
    // The unique_ptr holds the whole tree between the two lists; dropping it here would destroy
    // the tree.
    auto owned = world_->Detach(root);
    world_->AttachRoot(std::move(owned), *world_->persistentScene_);
}

bool SceneObject::SurvivesSceneChange() const {
    return scene_ == world_->persistentScene_;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldTransform) {
    if (parent == parent_) return;
    // IsChildOf is true for the object itself, so this also refuses making an object its own
    // parent.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("'{0}' can not become a child of its own descendant '{1}'", Path(), parent->Path());
        return;
    }
    if (parent && &parent->GetWorld() != world_) {
        Log::Error("'{0}' can not move to another world", Path());
        return;
    }
    Transform& t = GetTransform();
    // World values are read before Detach, while the old parent still determines them.
    Vector3 position = t.Position();
    Quaternion rotation = t.Rotation();
    Vector3 scale = t.LossyScale();
    // An object moved to the root level stays in the scene it had before the move.
    Scene& scene = *scene_;
    auto owned = world_->Detach(*this);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(owned));
        // scene follows the new parent (walked without a list, which would allocate on every move)
        const auto follow = [scene = parent->scene_](const auto& self, SceneObject& o) -> void {
            o.scene_ = scene;
            for (auto& c : o.children_) self(self, *c);
        };
        follow(follow, *this);
    } else {
        world_->AttachRoot(std::move(owned), scene);
    }
    if (keepWorldTransform) {
        t.SetPosition(position);
        t.SetRotation(rotation);
        Vector3 parentScale = parent ? parent->GetTransform().LossyScale() : Vector3{1.0f};
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3. On an axis where
        // the parent's scale is 0 no quotient exists, so the world scale is used as it is.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        t.SetLocalScale({div(scale.x, parentScale.x), div(scale.y, parentScale.y), div(scale.z, parentScale.z)});
    }
    t.ForgetWorldMatrices();  // the parent's matrix is another now
    t.OnParentChanged();
    RefreshActiveInHierarchy();
}

namespace {
// Yields the real list that holds the object, the parent's children or the scene's roots, not a
// copy. The const_cast lets SetSiblingIndex reorder it in place.
std::vector<std::unique_ptr<SceneObject>>& Siblings(SceneObject& o) {
    if (o.Parent()) return const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.Parent()->Children());
    return const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.GetScene().Roots());
}
}  // namespace

std::size_t SceneObject::SiblingIndex() const {
    auto& list = Siblings(const_cast<SceneObject&>(*this));
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void SceneObject::SetSiblingIndex(std::size_t index) {
    auto& list = Siblings(*this);
    std::size_t from = SiblingIndex();
    // The list holds at least this object, so size() - 1 can't wrap. In a list of four, index 99
    // becomes 3.
    index = std::min(index, list.size() - 1);
    // Rotating only the span between both places keeps the others in order. In A B C D, moving B
    // from 1 to 3 gives A C D B; moving D from 3 to 1 gives A D B C.
    if (from < index) std::rotate(list.begin() + static_cast<long>(from), list.begin() + static_cast<long>(from) + 1,
                                  list.begin() + static_cast<long>(index) + 1);
    else if (from > index)
        std::rotate(list.begin() + static_cast<long>(index), list.begin() + static_cast<long>(from),
                    list.begin() + static_cast<long>(from) + 1);
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* o = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // An empty step fails, so "/a" and "a//b" find nothing, but "a/" finds a because the loop
        // ends once the rest is empty.
        if (step.empty()) return nullptr;
        const SceneObject* next = nullptr;
        for (const auto& c : o->children_)
            if (!c->IsDestroyPending() && c->name_ == step) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        o = next;
    }
    return const_cast<SceneObject*>(o);
}

// A match deep inside the first child wins over a second child of that name. A child pending
// destruction is skipped with its whole subtree.
SceneObject* SceneObject::FindDeep(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->IsDestroyPending()) continue;
        if (c->name_ == name) return c.get();
        if (SceneObject* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

RectTransform* SceneObject::GetRectTransform() const {
    return dynamic_cast<RectTransform*>(components_.front().get());
}

RectTransform& SceneObject::AddRectTransform() {
    if (RectTransform* r = GetRectTransform()) return *r;
    auto r = std::make_unique<RectTransform>();
    Transform& old = GetTransform();
    // Copied by value, since ReplaceTransform destroys the old transform before the position is
    // set on the new one.
    Vector3 position = old.LocalPosition();
    r->SetLocalRotation(old.LocalRotation());
    r->SetLocalScale(old.LocalScale());
    r->cloner_ = &CloneAs<RectTransform>;
    RectTransform& ref = *r;
    ReplaceTransform(std::move(r));
    ref.SetLocalPosition(position);  // the anchored position follows
    return ref;
}

void SceneObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    t->owner_ = this;
    transform_ = t.get();
    components_.front() = std::move(t);
    // The children kept matrices made from the old transform.
    GetTransform().ForgetWorldMatrices();
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component& ref = *c;
    // A component added to an object already due for destruction shares its state, so GetComponent
    // won't return it.
    if (IsDestroyPending()) ref.destroyPending_ = true;
    components_.push_back(std::move(c));
    // Registered last, when the owner is set and the component is in the list, so steps run by the
    // world can find both.
    if (Behaviour* b = ref.AsBehaviour()) world_->Register(*b);
}

void SceneObject::Destroy() {
    if (IsDestroyPending()) return;
    world_->RequestDestroy(*this, true);
}

Scene& SceneObject::GetScene() const {
    return *scene_;
}

}  // namespace Engine
