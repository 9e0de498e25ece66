// The monster screens: the list of every monster (form 23, which nothing
// opens), its cells and their upgrade buttons, the level-up form (24), the
// main screen's monsters button and the evolution showcase (26).
//
// A monster is a role with a level-1 "Demon" row; its level is the player
// record's demon level (0 locked). Stages follow the tuning list
// "EvolutionLv" (E): demon from E[2], animal below E[1], spirit between.
#pragma once
#include <string>
#include <vector>

#include "config/data_rows.h"
#include "game/game_events.h"
#include "kit/subscriptions.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/frame/resource_bar_form.h"
#include "ui/frame/upgrade_button.h"

namespace Engine {
class ParticleSystem;
}

namespace OrvelUI {

// What the monster screens need of the player beyond the frame's services.
class IMonsterFormServices {
public:
    virtual ~IMonsterFormServices() = default;
    // Player.AddJade without its effect; false when the payment was refused.
    virtual bool AddJade(int num) = 0;
    virtual void ShowNotEnoughFameTip() = 0;
    virtual void ShowNotEnoughManaTip() = 0;
    virtual void ShowFunctionNotOpenTip() = 0;
    virtual void AddNewUnlockOrUpgradeDemonRoleId(int roleId) = 0;
    virtual void UpdateDailyTaskInfo(int quality, int type, int progress) = 0;
    virtual int CalculateUnlockedDemonAbility() const = 0;
};
IMonsterFormServices& MonsterFormServices();
// nullptr puts the default back. The caller keeps services alive while installed.
void SetMonsterFormServices(IMonsterFormServices* services);

// The three stages and the tint of a locked icon.
enum class MonsterStage { Animal, Spirit, Demon };
MonsterStage MonsterStageAt(int level);
const std::string& StageName(const OrvelKit::DRRole& role, MonsterStage stage);
const std::string& StageIcon(const OrvelKit::DRRole& role, MonsterStage stage);
// The role ids of the level-1 "Demon" rows, in table order.
std::vector<int> MonsterRoleIds();
// The next level can be taken now: below the maximum, with its fame and jade.
bool CanUpgradeMonster(int roleId);

class ItemMonsterButton final : public ItemTipButton, public OrvelKit::Subscriber {
public:
    ItemMonsterButton() = default;
    ItemMonsterButton(const ItemMonsterButton& other) : ItemTipButton(other), OrvelKit::Subscriber(other) {}

    void OnInit(int roleId) { m_RoleId = roleId; }
    void CheckState() { m_State = CanUpgradeMonster(m_RoleId); }
    bool State() const { return m_State; }

protected:
    bool NeedShowTipObject() override { return m_State; }
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e);
    void OnMonsterUpgradeFormClose(const Framework::AnyRef&, const OrvelGame::MonsterUpgradeFormClosedArgs&) { CheckState(); }

    int m_RoleId = 0;
    bool m_State = false;
};

class ItemMonster final : public BaseItem {
public:
    ItemMonster() = default;
    ItemMonster(const ItemMonster& other) : BaseItem(other), m_RoleId(other.m_RoleId) {}

    int m_RoleId = 0;  // template value
    int RoleId() const { return m_RoleId; }
    int RoleLevel() const { return m_RoleLevel; }
    ItemMonsterButton* GetGuideButton() const { return m_BtnUpgrade.Get(); }

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void FreshUI();
    void OnBtnUpgradeClick();

protected:
    void OnCreate() override { OnInit(); }

private:
    void LoadData();

    Engine::Ref<Framework::Text> m_TxtName;
    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Text> m_TxtFame;
    Engine::Ref<ItemMonsterButton> m_BtnUpgrade;
    Engine::Ref<TweenAnimation> m_AnimUnlock;  // tween "Unlock"
    int m_RoleLevel = 0;
    std::string m_RoleName, m_RoleIcon;
    int m_UnlockFame = 0;
};

class MonsterForm final : public BaseForm {
public:
    MonsterForm() = default;
    MonsterForm(const MonsterForm& other) : BaseForm(other) {}

    const std::vector<Engine::Ref<ItemMonster>>& Items() const { return m_ItemMonsters; }
    ItemMonsterButton* GetGuideButton() const;

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void OnDemonUpgraded(const Framework::AnyRef&, const OrvelGame::DemonUpgradedEventArgs& e);
    void ShowTotalAbility();

    Engine::Ref<Framework::Text> m_TotalAbility;
    std::vector<Engine::Ref<ItemMonster>> m_ItemMonsters;
};

class MonsterUpgradeForm final : public BaseForm {
public:
    MonsterUpgradeForm() = default;
    MonsterUpgradeForm(const MonsterUpgradeForm& other) : BaseForm(other) {}

    UpgradeButton* GetUpgradeButton() const { return m_BtnUpgrade.Get(); }
    int CurrentRoleId() const;
    int CurrentRoleIndex() const { return m_CurrentRoleIndex; }
    int CurrentRoleLevel() const { return m_CurrentRoleLevel; }
    int NextCost() const { return m_NextCost; }
    int NextFame() const { return m_NextFame; }
    MonsterStage CurrentStage() const { return MonsterStageAt(m_CurrentRoleLevel); }

    void OnBtnSwitchLeftClick();
    void OnBtnSwitchRightClick();
    void OnBtnUpgradeClick();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void LoadData();
    void FreshUI();

    Engine::Ref<Framework::Text> m_TxtTitle;
    Engine::Ref<Framework::Button> m_BtnSwitchLeft, m_BtnSwitchRight;
    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Text> m_TxtLevel, m_TxtName, m_TxtAbility, m_TxtUnlockFame;
    Engine::Ref<UpgradeButton> m_BtnUpgrade;
    Engine::Ref<Framework::Text> m_TxtMax;
    Engine::Ref<Framework::Image> m_ImgAnimal, m_ImgSpirit, m_ImgDemon;
    Engine::Ref<Framework::Text> m_TxtAnimal, m_TxtSpirit, m_TxtDemon;
    int m_CurrentRoleLevel = 0;
    std::string m_CurrentRoleName, m_CurrentRoleIcon;
    int m_CurrentRoleAbility = 0, m_NextCost = 0, m_NextFame = 0, m_MaxLevel = 0;
    std::vector<int> m_DemonRoleIds;
    int m_CurrentRoleIndex = 0;
    std::string m_AnimalIcon, m_SpiritIcon, m_DemonIcon;
};

// The main screen's monsters button: its red dot never shows (the state it
// computes is dropped), and a click shows the function-not-open tip.
class MonsterButton final : public ItemTipButton, public OrvelKit::Subscriber {
public:
    MonsterButton() = default;
    MonsterButton(const MonsterButton& other) : ItemTipButton(other), OrvelKit::Subscriber(other) {}

    void CheckState();
    bool State() const { return m_State; }

protected:
    bool NeedShowTipObject() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e);
    void OnMonsterFormClosed(const Framework::AnyRef&, const OrvelGame::MonsterFormClosedArgs&) { CheckState(); }

    bool m_State = false;
    bool m_Checked = false;
};

class EvolutionForm final : public BaseForm {
public:
    static constexpr std::string_view ModelAssetFormat = "Role/Student/{0}";

    EvolutionForm() = default;
    EvolutionForm(const EvolutionForm& other) : BaseForm(other) {}

    const OrvelKit::DRRole* RoleData() const { return m_RoleData; }
    Framework::RawImage* Icon() const { return m_Icon.Get(); }
    void OnModelCreated(Engine::SceneObject& model);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Routine PlayEffect();
    Engine::Routine PlayWin(Engine::Ref<Engine::SceneObject> model);

    Engine::Ref<Framework::Text> m_NameText, m_DescText;
    Engine::Ref<Framework::RawImage> m_Icon;
    Engine::Ref<Engine::ParticleSystem> m_PEffect;
    Engine::Ref<TweenAnimation> m_TitleTween;  // the tween on "TitleText"
    const OrvelKit::DRRole* m_RoleData = nullptr;
    std::string m_ModelAsset;
};

void RegisterMonsterComponents();

}  // namespace OrvelUI
