// The season first-clear ranking: LevelFirstForm (72, from the chapter
// screen's rank button) lists every "LevelFirst" level with its first clearer
// in a season group and the claim state of its reward, and switches between
// the season groups; each row is an ItemLevelFirst cell of a recycling list,
// whose info button opens LevelFirstInfoForm (73), the level's whole list.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "game/game_events.h"
#include "kit/recycle_scroll_list.h"
#include "kit/subscriptions.h"
#include "platform/engine/reference_pool.h"
#include "protocol/messages.h"
#include "ui/frame/base_form.h"

namespace OrvelKit {
// Only pointers and references to the row appear in this header, so a forward declaration is
// enough; code that reads a row's fields has to include its definition.
class DRLevelFirst;
}

namespace OrvelGame::Battle {

class ItemLevelFirst final : public OrvelKit::RecycleCell {
public:
    // LevelFirstData is a plain pointer that owns nothing, so the row has to outlive this object,
    // while ChapterRanksData is held by value.
    struct ItemData final : Engine::IReference {
        const OrvelKit::DRLevelFirst* LevelFirstData = nullptr;
        Network::Messages::ChapterRanks ChapterRanksData;
        int Season = 0;
        static ItemData* Create(const OrvelKit::DRLevelFirst& row, const Network::Messages::ChapterRanks& ranks, int season);
        // Resets by assigning a fresh object through the operator= below: the row becomes null,
        // the ranks empty and the season 0.
        void Clear() override { *this = ItemData(); }
        ItemData() = default;
        ItemData(const ItemData&) = default;
        // Copies the three data fields but not the IReference base, so Clear leaves the base part
        // of a pooled object as it was. A new field must be added here as well, or Clear would
        // leave its old value behind for the next user.
        ItemData& operator=(const ItemData& o) {
            LevelFirstData = o.LevelFirstData;
            ChapterRanksData = o.ChapterRanksData;
            Season = o.Season;
            return *this;
        }
    };

    ItemLevelFirst() = default;
    // Only the RecycleCell part is copied. Widgets, index, data and subscriptions start at their
    // defaults, so a copy shares none of them with its source.
    ItemLevelFirst(const ItemLevelFirst& other) : RecycleCell(other) {}

    void OnInit() override;
    void OnBind(int index) override;
    void OnShow(Framework::AnyRef userData) override;
    void OnRecycle() override;
    int Index() const { return m_Index; }
    // Null until data has been set; the pointer is borrowed, so callers must not keep it longer
    // than the cell's data lives.
    const ItemData* Data() const { return m_ItemData; }
    // The ranks the info form shows: the cell's own copy as of the last press.
    const Network::Messages::ChapterRanks& InfoRanks() const { return m_InfoRanks; }
    int Redraws() const { return m_Redraws; }

    void OnBtnInfoClick();
    void OnBtnRewardClick();

private:
    void Redraw();
    void OnSeasonChapterRankReward(const Framework::AnyRef& sender, const Event::SeasonChapterRankRewardEventArgs& e);

    Engine::Ref<Framework::Text> m_TxtDesc, m_TxtName, m_TxtAwardNum;
    Engine::Ref<Framework::Button> m_BtnInfo, m_BtnReward;
    Engine::Ref<Engine::SceneObject> m_Reward, m_Mask, m_Tip;
    // -1 can't be a list index, so it marks a cell that has not been bound yet.
    int m_Index = -1;
    const ItemData* m_ItemData = nullptr;
    int m_curSeason = 0;
    // Differs from the scene object m_Reward only in the case of one letter; this one holds
    // numbers.
    std::vector<std::int8_t> m_reward;
    // Held by value, so clearing or reusing the pooled ItemData doesn't change it.
    Network::Messages::ChapterRanks m_InfoRanks;
    OrvelKit::Subscriptions m_Subscriptions;
    int m_Redraws = 0;
};

class LevelFirstForm final : public OrvelUI::BaseForm {
public:
    static constexpr float kRowHeight = 170.0f;
    static constexpr const char* GroupTerm = "LevelFirst_Group";

    LevelFirstForm() = default;
    // As with the cell, only the base is copied: the copy starts with no season, no ranks and an
    // empty item list, and so never shares the raw ItemData pointers.
    LevelFirstForm(const LevelFirstForm& other) : BaseForm(other) {}

    void SelectSeason(int season);
    void OnBtnSeasonClick();
    void OnBtnCloseSeasonInfoClick();
    void OnBtnRewardAllClick();

    int CurrentSeason() const { return m_curSeason; }
    int SelectedSeason() const { return m_curSelectSeason; }
    const std::vector<ItemLevelFirst::ItemData*>& ItemDatas() const { return m_LevelFirstItemDatas; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void OnDataSource(const Framework::AnyRef& sender, const ItemLevelFirstDataSourceArgs& e);
    // Selecting a row does nothing by itself; a cell reacts through its own info and reward
    // buttons.
    void OnSelected(const Framework::AnyRef&, const ItemLevelFirstSelectedArgs&) {}
    void OnSeasonChapter(const Framework::AnyRef& sender, const Event::SeasonChapterEventArgs& e);
    void BuildLevelList();
    void RefreshList();
    void BuildSeasonButtons();
    void WriteGroupText();
    void ToggleSeasonInfo();
    void ReleaseData();

    Engine::Ref<Framework::Text> m_TxtSeasonNum, m_TxtGroup;
    Engine::Ref<Framework::Button> m_BtnInfo, m_BtnRewardAll, m_BtnSeason, m_BtnCloseSeason, m_BtnCloseSeasonInfo;
    Engine::Ref<OrvelKit::RecycleScrollList> m_ScrollRect;
    Engine::Ref<Engine::SceneObject> m_SeasonTip, m_arrow, m_SeasonInfo, m_Content;
    int m_curSeason = 0;
    int m_curSelectSeason = 0;
    std::int64_t m_openTime = 0;  // seconds
    // Being optional, it tells "no ranking held" apart from a ranking that is present but empty.
    std::optional<Network::Messages::SeasonChapterRank> m_SeasonChapterRank;
    std::map<std::int16_t, Network::Messages::ChapterRanks> tempDic;
    // Raw pointers to pooled objects: emptying the vector alone doesn't give them back to the
    // pool.
    std::vector<ItemLevelFirst::ItemData*> m_LevelFirstItemDatas;
};

class LevelFirstInfoForm final : public OrvelUI::BaseForm {
public:
    static constexpr const char* VacantTerm = "LevelFirst_Vacant";
    static constexpr const char* UnknownTerm = "LevelFirst_Unknown";

    LevelFirstInfoForm() = default;
    LevelFirstInfoForm(const LevelFirstInfoForm& other) : BaseForm(other) {}

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    std::vector<Engine::Ref<Engine::SceneObject>> m_item_Dailys;
    // The form's own copy, so its list doesn't depend on the cell that supplied the ranks.
    Network::Messages::ChapterRanks m_chapterRanks;
};

}  // namespace OrvelGame::Battle
