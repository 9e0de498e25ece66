// Scene objects and their components. A scene object has a name, an active
// flag, a layer, a parent and children, a transform (always its first
// component) and any number of further components. The world owns every
// object; parents own their children, objects own their components.
#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/layer.h"
#include "platform/engine/object.h"

namespace Engine {

class SceneObject;
class Scene;
class World;
class Transform;
class RectTransform;
class Behaviour;

enum class HideFlags : std::uint8_t {
    None = 0,
    HideInHierarchy = 1,  // not listed by tools that show the tree
    DontSave = 2,         // never written out with its scene
    HideAndDontSave = 3,
};

class Component : public Object {
public:
    SceneObject& Owner() const { return *owner_; }
    bool IsAttached() const { return owner_ != nullptr; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Removes this component at the end of the frame (a transform cannot be removed).
    void Destroy();

protected:
    Component() = default;
    // Copies (clones) keep the derived class's state, never the owner.
    Component(const Component& other) : Object(other) {}
    Component& operator=(const Component&) = delete;

private:
    friend class SceneObject;
    friend class World;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    virtual Behaviour* AsBehaviour() { return nullptr; }

    SceneObject* owner_ = nullptr;
    Cloner cloner_ = nullptr;
};

class SceneObject final : public Object {
public:
    // A new active object in the current world: a root of the active scene, or
    // the last child of parent.
    static SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Path from the root, "Root/Child/Leaf".
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Runs the enable or disable steps of every behaviour whose state changes,
    // and the creation step of behaviours that become active for the first time.
    void SetActive(bool active);

    int Layer() const { return layer_; }
    void SetLayer(int layer, bool includeChildren = false);
    HideFlags GetHideFlags() const { return hideFlags_; }
    void SetHideFlags(HideFlags f) { hideFlags_ = f; }
    // Keeps the object's whole tree alive through scene unloads: it moves to
    // the world's persistent scene. Applies to the root of a child object.
    void MarkSurviveSceneChange();
    bool SurvivesSceneChange() const;

    SceneObject* Parent() const { return parent_; }
    SceneObject& Root();
    // Moves this object under parent (nullptr: a root of its scene), last among
    // the siblings. keepWorldTransform keeps the world position, rotation and scale.
    void SetParent(SceneObject* parent, bool keepWorldTransform = true);
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject& Child(std::size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    bool IsChildOf(const SceneObject& ancestor) const;  // true for itself too

    // A descendant by "a/b/c" path relative to this object (an empty path is
    // this object), inactive ones included; nullptr when a step is missing.
    SceneObject* Find(std::string_view path) const;
    // The first descendant, depth first, with this name; inactive ones included.
    SceneObject* FindDeep(std::string_view name) const;

    Transform& GetTransform() const { return *transform_; }
    RectTransform* GetRectTransform() const;
    // Turns the transform into a rect transform (keeping local values) if needed.
    RectTransform& AddRectTransform();

    // Adds a component of type T built from args. Behaviours get their creation
    // and enable steps at once when the object is active; their start step
    // comes at the start of the next frame.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T& GetOrAddComponent();
    // The first component of type T (or derived from it) on this object.
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    void GetComponents(std::vector<T*>& out) const;  // appends
    // This object first, then descendants depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;  // appends
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Destroys this object and its tree at the end of the frame.
    void Destroy();

    Scene& GetScene() const;
    World& GetWorld() const { return *world_; }

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class RectTransform;
    SceneObject(World& world, std::string name);

    template <typename T>
    static std::unique_ptr<Component> CloneAs(const Component& c) {
        return std::make_unique<T>(static_cast<const T&>(c));
    }
    void Attach(std::unique_ptr<Component> c);
    void ReplaceTransform(std::unique_ptr<Transform> t);
    void RefreshActiveInHierarchy();
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    World* world_;
    Scene* scene_ = nullptr;  // set on roots and children alike
    std::string name_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
    Transform* transform_ = nullptr;  // components_[0], read every frame by everything that moves
    int layer_ = Layer::Default;
    HideFlags hideFlags_ = HideFlags::None;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

inline Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

// --- templates ---

template <typename T, typename... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::derived_from<T, Component>, "AddComponent needs a component type");
    if constexpr (std::is_same_v<T, RectTransform>) {
        return AddRectTransform();
    } else {
        static_assert(!std::is_same_v<T, Transform>, "every scene object already has a transform");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        if constexpr (std::is_copy_constructible_v<T>) static_cast<Component&>(ref).cloner_ = &CloneAs<T>;
        Attach(std::move(c));
        return ref;
    }
}

template <typename T>
T& SceneObject::GetOrAddComponent() {
    if (T* c = GetComponent<T>()) return *c;
    return AddComponent<T>();
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsDestroyPending())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (!c->IsDestroyPending())
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (!child->IsDestroyPending())
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (const auto& child : children_)
        if (!child->IsDestroyPending()) child->CollectInChildren<T>(out, includeInactive);
}

template <typename T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    CollectInChildren<T>(out, includeInactive);
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
}

template <typename T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}

template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}

}  // namespace Engine
