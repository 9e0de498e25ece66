// The hit-point bar over a role (entity row 41, group "Effect"), attached
// under the role's "HP_Position". Its fill shows the server's percent of the
// attacked role, not the ratio of local hit points.
#pragma once
#include <string>

#include "kit/entity_base.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/framework/widget_graphic.h"
#include "venue/child_entity_data.h"

namespace OrvelGame::Battle {

class BattleHpBarData final : public ChildEntityData {
public:
    float Hp = 0.0f;    // the role's full hit points
    Engine::Color Color{1.0f, 1.0f, 1.0f, 1.0f};  // the role's bar colour; the bar keeps its template's

    // A pooled record with a new serial id and the template's own scale.
    static BattleHpBarData* Create(int dataId, std::string assetName, int parentEntityId, std::string parentPath,
                                   Engine::Vector3 position, float hp, Engine::Color color);
    void Clear() override;
};

class BattleHpBar final : public OrvelKit::EntityBase {
public:
    static constexpr const char* kFillPath = "Slider/Fill";

    BattleHpBar() = default;
    BattleHpBar(const BattleHpBar&) = default;

    // Local hit points less damage; the fill becomes percent / 100, 0 below 1.
    void Decrease(int damage, int percent);
    // Full again.
    void Reset();
    float Hp() const { return m_Hp; }
    float FillAmount() const { return m_ImgHpBar ? m_ImgHpBar->FillAmount() : 0.0f; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void SetFill(float amount);

    BattleHpBarData* m_Data = nullptr;  // owned by the base between show and hide
    float m_Hp = 0.0f;
    Engine::Ref<Framework::Image> m_ImgHpBar;
    Engine::Quaternion m_OriginalRotation = Engine::IdentityRotation;
};

}  // namespace OrvelGame::Battle
