// The fighters of a battle (group "Role"): BattleRole, the base of the hero
// and the enemy, and its show record. A role fades in over 0.5 s of game time
// ("_FadeAmount" 1 to 0 on its skeleton's renderer) and only then gets its
// hit-point bar; it plays its animations on track 0, tints its skeleton,
// keeps local hit points, shows damage texts and effects, and runs a state
// machine of five states that starts idle and stays there (the battle's
// outcome comes from the server). Entities are pooled: everything is reset
// on hide and built again on show.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "battle/attack_info.h"
#include "battle/targetable.h"
#include "cloud/equipment_records.h"
#include "config/data_rows.h"
#include "kit/entity_base.h"
#include "kit/entity_data.h"
#include "platform/engine/material.h"
#include "platform/engine/object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/routine.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/fsm.h"
#include "platform/framework/logic_behaviour.h"
#include "venue/equip_visual_component.h"

namespace OrvelGame::Battle {

class BattleRoleData final : public OrvelKit::EntityData {
public:
    int Level = 0;                                  // the battle level of the fight
    const OrvelKit::DRLevel* LevelInfo = nullptr;   // the fight's row of the loaded "Level" table

    // A pooled record with a new serial id, with the template's own rotation and scale.
    static BattleRoleData* Create(int dataId, Engine::Vector3 position, int level, const OrvelKit::DRLevel* levelInfo);
    void Clear() override;
};

class BattleRole : public OrvelKit::EntityBase, public ITargetable {
public:
    static constexpr float kReadySeconds = 0.5f;  // seconds, scaled: the fade-in
    static constexpr const char* kColorDamage = "#ffffff";
    static constexpr const char* kColorCriticalDamage = "#f63e3e";
    static constexpr const char* kColorRecovery = "#63ef51";

    // ITargetable
    Engine::Transform& CachedTransform() const override { return GetTransform(); }
    Engine::Vector3 PositionText() const override;
    ITargetable* Target() const override;
    void SetTarget(ITargetable* target) override;
    const PrecalculateInfo* AttributeInfo() const override { return m_AttributeInfo; }
    const AttackInfo& GetAttackInfo() const override { return m_AttackInfo; }
    void SetAttackInfo(const AttackInfo& info) override { m_AttackInfo = info; }
    float Hp() const override { return m_Hp; }
    int DizzyCount() const override { return m_DizzyCount; }
    void SetDizzyCount(int count) override { m_DizzyCount = count; }
    int AttackPriority() const override { return m_AttackPriority; }
    void SetAttackPriority(int priority) override { m_AttackPriority = priority; }
    bool Attacking() const override { return m_Attacking; }
    void SetAttacking(bool attacking) override { m_Attacking = attacking; }
    bool Hit() const override { return m_Hit; }
    void SetHit(bool hit) override { m_Hit = hit; }
    bool IsDizzy() const override { return m_DizzyCount > 0; }
    bool IsDead() const override { return m_Hp <= 0.0f; }
    bool CanAttack() const override;
    void ApplyDamage(int damage, int percent) override;
    std::shared_ptr<Engine::TrackEntry> PlayAnimation(std::string_view name, bool loop, Completion completion) override;
    void StopAnimation(int trackIndex, float mixDuration) override;
    std::shared_ptr<Engine::TrackEntry> PlayAnimationIdle() override;
    std::shared_ptr<Engine::TrackEntry> PlayAnimationDizzy(Completion completion) override;
    std::shared_ptr<Engine::TrackEntry> PlayAnimationHit(Completion completion) override;
    std::shared_ptr<Engine::TrackEntry> PlayAnimationAttack(Completion completion) override;
    std::shared_ptr<Engine::TrackEntry> PlayAnimationDead() override;
    std::shared_ptr<Engine::TrackEntry> PlayAnimationMiss(Completion completion) override;
    void ChangeColor(Engine::Color color) override;
    void ShowTextDamage(int value, bool critical) override;
    void ShowTextRecovery(int value) override;
    std::string_view RoleName() const override { return Owner().Name(); }

    // Local hit points back to the stats', stun and turn state cleared, the bar full.
    virtual void Reset();
    // Shows the hit-point bar; its serial id, 0 when it could not be shown.
    virtual int ShowHpBar();

    const BattleRoleData* RoleData() const { return m_Data; }
    bool Ready() const { return m_Ready; }
    int HpBarEntityId() const { return m_HpBarEntityId; }
    int DizzyEntityId() const { return m_DizzyEntityId; }
    // The fade amount last written to the skeleton's renderer (1 invisible, 0 opaque).
    float FadeAmount() const;
    Framework::Fsm<ITargetable>* StateMachine() const { return m_Fsm.get(); }
    Engine::SkeletonAnimation* Skeleton() const { return m_SkeletonAnimation.Get(); }

protected:
    BattleRole() = default;

    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnDetached(Framework::EntityLogic& childEntity, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    virtual void InitAttributeInfo() = 0;
    virtual void InitData();
    virtual void InitFsm();
    virtual void StartFsm();
    virtual void DestroyFsm();
    void SetPropertyFadeAmount(float amount);
    void HideHpBar();
    void HideDizzy();
    // A pooled stats record to fill (the previous one released).
    PrecalculateInfo& NewAttributeInfo();

    Engine::Ref<Engine::SkeletonAnimation> m_SkeletonAnimation;
    Engine::Ref<EquipVisualComponent> m_EquipVisualComponent;
    Engine::Ref<Engine::Transform> m_CachedTransHpBar;
    std::unique_ptr<Framework::Fsm<ITargetable>> m_Fsm;
    BattleRoleData* m_Data = nullptr;  // owned by the base between show and hide
    Framework::LogicHandle<Framework::EntityLogic> m_Target;
    PrecalculateInfo* m_AttributeInfo = nullptr;  // pooled, the role's own
    Engine::Color m_ColorHpBar{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color m_ColorDamage{1.0f, 1.0f, 1.0f, 1.0f}, m_ColorCriticalDamage{1.0f, 1.0f, 1.0f, 1.0f},
        m_ColorRecovery{1.0f, 1.0f, 1.0f, 1.0f};
    float m_Hp = 0.0f;
    int m_DizzyCount = 0;
    int m_AttackPriority = -1;
    bool m_Attacking = true;
    bool m_Hit = false;
    int m_HpBarEntityId = 0, m_DizzyEntityId = 0;
    bool m_Ready = false;
    Engine::Ref<Engine::Renderer> m_Renderer;
    Engine::MaterialPropertyBlock m_MaterialPropertyBlock;
    int m_PropertyFadeAmountId = 0;
    AttackInfo m_AttackInfo;

private:
    Engine::Routine ReadyCor();
    static Engine::Routine CompleteNextFrame(Completion completion);
    bool m_LoggedNoSkeleton = false;
};

}  // namespace OrvelGame::Battle
