// RecruitForm (form 10): the venue's recruiting entrance (building 3). It
// raises the recruiting level through the game server (U2GS_UpBuilding {3, 1})
// and starts one of three accelerations, one card per way of paying (coin,
// jade, a rewarded advert), through the map's RecruitPlace. Only one
// acceleration runs at a time; while one runs the form shows its remaining
// time instead of the start button.
//
// ItemCardRecruit: one acceleration card. Its terms come from the
// "RecruitAccelerate" row of its kind; it is running while fewer than Duration
// seconds of UTC wall-clock time have passed since the start time persisted
// under "RrAcce_1_{kind}_{player}", so the advert training speed-up does not
// shorten it.
#pragma once
#include <optional>

#include "config/game_enums.h"
#include "game/game_events.h"
#include "kit/sdk_components.h"
#include "platform/engine/particles.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/frame/upgrade_button.h"

namespace OrvelKit {
class DRRecruit;
}
namespace OrvelGame {
class RecruitPlace;
}

namespace OrvelUI {

// The recruiting entrance of the shown venue map, or nullptr.
OrvelGame::RecruitPlace* ShownRecruitPlace();

class ItemCardRecruit final : public BaseItem {
public:
    static constexpr std::string_view DimColor = "#646464";

    ItemCardRecruit() = default;
    ItemCardRecruit(const ItemCardRecruit& other)
        : BaseItem(other), m_CostType(other.m_CostType), m_SprBgBlue(other.m_SprBgBlue), m_SprBgGrey(other.m_SprBgGrey),
          m_SprCoverBlue(other.m_SprCoverBlue), m_SprCoverGrey(other.m_SprCoverGrey) {}

    // Template values.
    OrvelGame::_CostType m_CostType = OrvelGame::_CostType::Coin;
    Framework::SpriteRef m_SprBgBlue, m_SprBgGrey, m_SprCoverBlue, m_SprCoverGrey;

    int Index = 0;
    bool Selected = false;
    bool Actived = false;
    float Duration = 0.0f;  // seconds
    float Speed = 0.0f;     // fraction added to the arrival rate
    int Cost = 0;
    double RemainSeconds = 0.0;  // seconds, UTC wall clock

    OrvelGame::_CostType CostType() const { return m_CostType; }
    Framework::Button* Button() const { return m_Button.Get(); }
    // No acceleration of any kind runs, or this card's does.
    bool Light() const;
    bool RowMissing() const { return m_RowMissing; }

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void FreshState();
    void FreshUI();
    void SetSelected(OrvelGame::_CostType type);

private:
    Engine::Ref<Framework::Image> m_ImgIcon, m_ImgBackground, m_ImgCover;
    Engine::Ref<Engine::SceneObject> m_ImgSelected;
    Engine::Ref<Framework::Button> m_Button;
    bool m_RowMissing = false;
};

class RecruitForm final : public BaseForm, public OrvelKit::IAdSource {
public:
    static constexpr int kRecruitBuilding = 3;
    static constexpr int kOperateLevel = 1;
    static constexpr int kGoToUpgradeRecruit = 1;  // TaskType UpgradeRecruit

    RecruitForm() = default;
    RecruitForm(const RecruitForm& other)
        : BaseForm(other), m_SprCoin(other.m_SprCoin), m_SprGem(other.m_SprGem), m_SprAd(other.m_SprAd),
          m_SprBgGreen(other.m_SprBgGreen), m_SprBgOrange(other.m_SprBgOrange) {}

    // Template values.
    Framework::SpriteRef m_SprCoin, m_SprGem, m_SprAd, m_SprBgGreen, m_SprBgOrange;

    UpgradeButton* GetUpgradeButton() const { return m_BtnUpgradeLevel.Get(); }
    ItemCardRecruit* Card(OrvelGame::_CostType type) const;
    OrvelGame::_CostType SelectedType() const { return m_CostType; }
    double CoinPrice() const { return m_Cost; }
    int Level() const { return m_Level; }
    int MaxLevel() const { return m_MaxLevel; }
    int LastOperateType() const { return m_last_operate_type; }

    void AdEvent(bool played, OrvelKit::AdType adType) override;
    void OnItemClick(OrvelGame::_CostType type);
    void OnBtnStartAccelerationClick();
    void OnBtnUpgradeLevelClick();
    void OnUpdateForm(const Framework::AnyRef& sender, const OrvelGame::Event::BuildingUpdateArgs& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void LoadData();
    void FreshUI();
    void FreshBaseUI();
    void FreshLevelUI(bool upgrade);
    void FreshAccelerationUI();
    void FreshCount();
    void FreshRemainingTime();
    void StartAcceleration();
    // The first running card in the order coin, jade, advert, or nullptr.
    ItemCardRecruit* RunningCard() const;
    float RunningSpeed() const;

    Engine::Ref<Framework::Image> m_ImgIcon, m_ImgFill, m_Fill, m_ImgType, m_BtnStartImage;
    Engine::Ref<Framework::Text> m_TxtName, m_TxtDes, m_TxtCount, m_TxtBuff, m_TxtCurrent, m_TxtMax;
    Engine::Ref<Framework::Text> m_TxtSpeedUp, m_TxtEffectName, m_TxtEffectValue, m_TxtEffectDes;
    Engine::Ref<Engine::SceneObject> m_TxtUpgradeMax, m_TxtAd;
    Engine::Ref<UpgradeButton> m_BtnUpgradeLevel;
    Engine::Ref<ItemCardRecruit> m_ItemCardRecruit_1, m_ItemCardRecruit_2, m_ItemCardRecruit_3;
    Engine::Ref<Framework::Button> m_BtnStartAcceleration;
    Engine::Ref<Engine::ParticleSystem> PProgress;

    int m_Level = 0;
    int m_MaxLevel = 0;
    int m_NextLevelCost = 0;
    int m_NextLevelCostType = 1;
    const OrvelKit::DRRecruit* m_DRRecruit = nullptr;
    bool m_NextRowMissing = false;
    bool m_Upgrading = false;  // never set: nothing holds the level-up back
    bool m_NeedFreshUIAfterAcceleration = false;
    OrvelGame::_CostType m_CostType = OrvelGame::_CostType::Coin;
    double m_Cost = 0.0;
    int m_last_operate_type = 0;
};

}  // namespace OrvelUI
