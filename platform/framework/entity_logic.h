// The logic of a scene entity: a behaviour on the root of an instance copied
// from the entity's template, driven by the entity component.
//
// Steps, in the order the component calls them:
//   OnInit(userData)          once per instance and logic, before its first show
//   OnShow(userData)          each show; the base makes it available and visible
//   OnUpdate(elapse, real)    every entity update while shown (seconds, scaled / unscaled)
//   OnAttachTo / OnAttached   this entity was attached to a parent / got a child
//   OnDetachFrom / OnDetached the reverse
//   OnHide(isShutdown, data)  each hide; the base restores the layer, hides and
//                             makes it unavailable. Children are hidden first.
//   OnRecycle()               at the next entity update after the hide, when the
//                             instance goes back to its group's pool
// Derived steps call the base first. The component moves the object when it is
// attached (under the parent's part, keeping local values) and detached (back
// under its group).
//
//   class Bubble : public Framework::EntityLogic {
//   protected:
//       void OnShow(const Framework::AnyRef& userData) override {
//           EntityLogic::OnShow(userData);
//           m_Data = userData.As<BubbleData>();
//       }
//   };
//   entities.ShowEntity<Bubble>(-3, "Assets/GameMain/Entities/Bubble.prefab", "Effect", 80, data);
//
// Code that keeps an entity across frames keeps Handle(): a reused instance
// gets a new serial id, so the handle of an earlier showing reads null.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/transform.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/logic_behaviour.h"

namespace Framework {

class EntityComponent;
class EntityGroup;

class EntityLogic : public LogicBehaviour {
public:
    // The entity id while shown; 0 otherwise.
    int Id() const { return id_; }
    // Serial id of the current showing (a new one each show); 0 when hidden.
    int SerialId() const { return serial_; }
    const std::string& EntityAssetName() const { return assetName_; }
    EntityGroup* Group() const { return group_; }
    // Between OnShow and OnHide.
    bool Available() const { return available_; }
    bool Visible() const { return available_ && visible_; }
    // Logs a warning and changes nothing when the entity is not available.
    void SetVisible(bool visible);
    LogicHandle<EntityLogic> Handle() { return LogicHandle<EntityLogic>(this); }

protected:
    EntityLogic() = default;
    EntityLogic(const EntityLogic& other) : LogicBehaviour(other) {}

    virtual void OnInit(const AnyRef& userData);
    virtual void OnRecycle() {}
    virtual void OnShow(const AnyRef& userData);
    virtual void OnHide(bool isShutdown, const AnyRef& userData);
    virtual void OnAttached(EntityLogic& childEntity, Engine::Transform& parentTransform, const AnyRef& userData);
    virtual void OnDetached(EntityLogic& childEntity, const AnyRef& userData);
    virtual void OnAttachTo(EntityLogic& parentEntity, Engine::Transform& parentTransform, const AnyRef& userData);
    virtual void OnDetachFrom(EntityLogic& parentEntity, const AnyRef& userData);
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds);  // seconds, scaled / unscaled
    // Shows or hides the object; the default switches it on or off.
    virtual void InternalSetVisible(bool visible);
    // Whether OnHide puts back the layer the object had at OnInit.
    virtual bool RestoresLayerOnHide() const { return true; }

private:
    friend class EntityComponent;
    friend class EntityGroup;

    int id_ = 0;
    int serial_ = 0;
    std::string assetName_;
    EntityGroup* group_ = nullptr;
    bool initialised_ = false;
    bool available_ = false;
    bool visible_ = false;
    int originalLayer_ = 0;
    int parentId_ = 0;  // 0: not attached
    std::size_t slot_ = 0;  // in its group's list while shown
    std::vector<int> childIds_;
};

}  // namespace Framework
