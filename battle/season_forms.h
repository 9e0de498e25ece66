// The season reward calendar: FightSeasonForm (60, from the chapter screen's
// season button) cuts the current battle season into the "SeasonReward"
// sections of its Type and shows each section's dates, whether it runs or is
// over on the server's clock, and the equipment of its rank ranges. It sends
// nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelKit {
class DRSeasonReward;
}

namespace OrvelGame::Battle {

class ItemSeasonReward final : public OrvelUI::BaseItem {
public:
    static constexpr float kWeaponAngle = 140.0f;

    ItemSeasonReward() = default;
    ItemSeasonReward(const ItemSeasonReward& other) : BaseItem(other) {}

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    void SetBackground(const char* sprite);
    const OrvelKit::DRSeasonReward* Data() const { return m_Data; }
    // The two numbers a Rank text gives its label: each character's digit (0 when none, logged).
    static std::pair<int, int> RankNumbers(const std::string& rank);

private:
    Engine::Ref<Framework::Text> m_TxtRank;
    Engine::Ref<Framework::Image> m_ImgIcon, m_ImgBackground;
    Engine::Ref<Engine::RectTransform> m_CachedIconTransform;
    const OrvelKit::DRSeasonReward* m_Data = nullptr;
};

class ItemSeasonSection final : public OrvelUI::BaseItem {
public:
    struct SeasonSectionData final : Engine::IReference {
        int Season = 0;
        std::int64_t Start = 0, End = 0;  // seconds since 1970, UTC
        const std::vector<const OrvelKit::DRSeasonReward*>& Rewards() const { return m_Rewards; }
        static SeasonSectionData* Create(int season, std::int64_t start, std::int64_t end,
                                         const std::vector<const OrvelKit::DRSeasonReward*>& rewards);
        void Clear() override {
            Season = 0;
            Start = End = 0;
            m_Rewards.clear();
        }

    private:
        std::vector<const OrvelKit::DRSeasonReward*> m_Rewards;
    };
    static constexpr const char* FrameRunning = "U_7Days_Frame2";
    static constexpr const char* FrameOther = "U_7Days_Frame1";

    ItemSeasonSection() = default;
    ItemSeasonSection(const ItemSeasonSection& other) : BaseItem(other) {}

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    // now: the server's clock, seconds since 1970.
    void Show(SeasonSectionData* data, std::int64_t now);
    const SeasonSectionData* Data() const { return m_Data; }

protected:
    void OnDestroy() override;

private:
    Engine::Ref<Engine::SceneObject> m_ImgCurrent, m_ImgTag;
    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtPeriod;
    std::vector<Engine::Ref<ItemSeasonReward>> m_ItemRewards;
    SeasonSectionData* m_Data = nullptr;
};

class FightSeasonForm final : public OrvelUI::BaseForm {
public:
    FightSeasonForm() = default;
    FightSeasonForm(const FightSeasonForm& other) : BaseForm(other) {}

    const std::vector<int>& AllPeriods() const { return m_AllPeriods; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    std::vector<Engine::Ref<ItemSeasonSection>> m_ItemSections;
    std::vector<int> m_AllPeriods;
};

}  // namespace OrvelGame::Battle
