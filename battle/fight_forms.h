// The chapter battle's screens: the chapter screen (49) that shows the
// server's current level, its enemy and rewards and starts a challenge, and
// the result screens (51 won, 52 lost) that the battle mode opens and whose
// close buttons leave the battle.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/battle_mode.h"
#include "cloud/cloud_season.h"
#include "config/data_rows.h"
#include "game/game_events.h"
#include "platform/engine/object.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/frame/tween_animation.h"

namespace OrvelGame::Battle {

class FightForm final : public OrvelUI::BaseForm {
public:
    static constexpr const char* kCostSprites = "UI/UICommon";
    static constexpr int kPanelRanks = 100;  // the ranks the panel asks for
    static constexpr const char* kMonsterSprites = "Battle/Monster";

    FightForm() = default;
    FightForm(const FightForm& other) : BaseForm(other) {}

    Framework::Button* BtnChallenge() const { return m_BtnChallenge.Get(); }
    void OnBtnChallengeClick();
    void OnBtnRankClick();
    void OnBtnSeasonRewardClick();
    void OnBtnCloseClick() override;
    const OrvelKit::DRLevel* LevelData() const { return m_LevelData; }
    // Fills the rank panel from the backend's season ranks, the player's own
    // place inserted by its adventure count when the ranks leave it out; the
    // panel stays hidden while a query fails.
    void RefreshPanelRanks();
    const std::vector<std::shared_ptr<CloudRank>>& Ranks() const { return m_Ranks; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void RefreshRankTip();
    void OnSeasonChapterRankReward(const Framework::AnyRef& sender, const Event::SeasonChapterRankRewardEventArgs& e);
    // Nothing subscribes it: the challenge button does the same.
    void OnChallengeChapterSuccess(const Framework::AnyRef& sender, const Event::ChallengeChapterEventArgs& e);

    void ShowPanelRanks(const std::shared_ptr<CloudRank>& own);

    std::vector<Engine::Ref<Framework::Text>> m_TxtRankNames;
    std::vector<std::shared_ptr<CloudRank>> m_Ranks;
    int m_RankQuery = 0;  // the panel's query in flight; an older answer is dropped
    Engine::Ref<Engine::SceneObject> m_PanelRank, m_PanelRankCurrent, m_RankTip, m_PanelChapterReward1, m_PanelChapterReward2;
    Engine::Ref<Framework::Text> m_TxtRankCurrent, m_TxtRankCurrentName, m_TxtLevel, m_TxtReward1, m_TxtReward2,
        m_TxtChapterReward1, m_TxtChapterReward2, m_TxtClearanceNum;
    Engine::Ref<Framework::Button> m_BtnRank, m_BtnSeasonReward, m_BtnChallenge;
    Engine::Ref<Framework::Image> m_ImgEnemy, m_ImgReward1, m_ImgReward2, m_ImgChapterReward1, m_ImgChapterReward2;

    int m_Level = 0;
    int m_Chapter = 0, m_SubLevel = 0;
    std::int64_t m_ClearanceNum = 0;
    const OrvelKit::DRLevel* m_LevelData = nullptr;
    const OrvelKit::DRLevelEnemy* m_LevelEnemy = nullptr;
    bool m_Clicked = false;
};

// The animated board of a result screen: the skeleton's "Start" then "Idle",
// the "ShowBoard" tween, rewound when the form closes.
class FightResultBoard {
public:
    void Init(Engine::SceneObject& root);
    void Play();
    void Rewind();
    Engine::SkeletonGraphic* Skeleton() const { return m_SkeletonGraphic.Get(); }

private:
    Engine::Ref<Engine::SkeletonGraphic> m_SkeletonGraphic;
    std::vector<Engine::Ref<OrvelUI::TweenAnimation>> m_Animations;
    Engine::Ref<OrvelUI::TweenAnimation> m_AnimationBoardShow;
};

class FightWinForm final : public OrvelUI::BaseForm {
public:
    using FormData = FightWinFormData;
    static constexpr int kSound = 30;

    FightWinForm() = default;
    FightWinForm(const FightWinForm& other) : BaseForm(other) {}

    void OnBtnCloseClick() override;
    const FightResultBoard& Board() const { return m_Board; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Image> m_ImgReward1, m_ImgReward2, m_ImgChapterReward1, m_ImgChapterReward2;
    Engine::Ref<Framework::Text> m_TxtRewardCount1, m_TxtRewardCount2, m_TxtChapterReward1, m_TxtChapterReward2;
    Engine::Ref<Engine::SceneObject> m_PanelChapterReward1, m_PanelChapterReward2;
    FightResultBoard m_Board;
    int reward1 = 0, reward2 = 0, chapterReward1 = 0, chapterReward2 = 0;
    bool m_HasChapterReward = false;
    std::int64_t reward1Count = 0, reward2Count = 0, chapterReward1Count = 0, chapterReward2Count = 0;
};

class FightLoseForm final : public OrvelUI::BaseForm {
public:
    static constexpr int kSound = 31;

    FightLoseForm() = default;
    FightLoseForm(const FightLoseForm& other) : BaseForm(other) {}

    void OnBtnCloseClick() override;
    const FightResultBoard& Board() const { return m_Board; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    FightResultBoard m_Board;
};

}  // namespace OrvelGame::Battle
