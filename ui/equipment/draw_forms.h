// The lamp draw: a run of ten levels the server decides at its start (for
// each level, whether it holds the bomb and which reward index the pick
// wins). The start form (38) starts a run while runs are left and the
// cooldown is over (an advert skips it); the draw form (39) stages each level's
// four lamps around the server's decision, adds up the winnings and reports
// the level reached; the lose form (40) gives up or continues after an
// advert; the win form (41) claims the winnings, doubled after an advert; the
// information form (42) explains the game.
//
// The revealed lamps stay distinct: the picked lamp's entry of the layout is
// swapped with the lamp holding the won index (or becomes it when no lamp
// holds it), so a level never shows one reward twice.
#pragma once
#include <array>
#include <vector>

#include "game/events/all_events.h"
#include "kit/sdk_components.h"
#include "platform/engine/reference_pool.h"
#include "platform/engine/routine.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelGame {
class LampItem;
}

namespace OrvelUI {

// The run's winnings, handed to the lose and win forms (pooled user data,
// owned by the form from opening to closing).
class DrawBonus final : public Engine::IReference {
public:
    double Money = 0.0;
    int Jade = 0;
    int Ore = 0;

    static DrawBonus* Create(double money, int jade, int ore);
    void Clear() override { Money = 0.0, Jade = 0, Ore = 0; }
};

// The server's levels, handed from the start form to the draw form (pooled,
// owned by the draw form from opening to closing).
class DrawRun final : public Engine::IReference {
public:
    std::vector<Network::Messages::DrawData> Levels;

    static DrawRun* Create(std::vector<Network::Messages::DrawData> levels);
    void Clear() override { Levels.clear(); }
};

class DrawStartForm final : public BaseForm, public OrvelKit::IAdSource {
public:
    DrawStartForm() = default;
    DrawStartForm(const DrawStartForm& other) : BaseForm(other) {}

    void OnStart();
    void OnAd();
    void AdEvent(bool played, OrvelKit::AdType adType) override;
    bool CoolingDown() const { return m_CdFlag; }
    float CdTime() const { return m_CdTime; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    void Redraw();
    void ShowButtons();
    void OnDrawStart(const Framework::AnyRef&, const OrvelGame::Event::DrawStartEventArgs& e);
    void OnDrawInfo(const Framework::AnyRef&, const OrvelGame::Event::DrawInfoUpdateEventArgs& e);

    Engine::Ref<Framework::Text> TitleText, TimeText;
    Engine::Ref<Framework::Button> StartButton, CDButton, AdButton;
    float m_CdTime = 0.0f;
    bool m_CdFlag = false;
    bool m_Asked = false;  // a start was sent and not yet answered
};

// One level's mark: above 0 passed, 0 the current level, below 0 neither.
class DrawLevelItem {
public:
    Engine::Ref<Engine::SceneObject> PassObject, ArrowObject;
    void SetStatus(int status);
};

class DrawForm final : public BaseForm {
public:
    static constexpr int kLevels = 10;
    static constexpr int kLamps = 4;
    static constexpr int kBomb = 100;
    static constexpr float kBombWait = 1.5f;    // the bomb shows this long before the lose form
    static constexpr float kRevealWait = 2.0f;  // the won reward shows this long before the other lamps open
    static constexpr float kStepWait = 0.3f;
    static constexpr float kLevelWait = 1.0f;   // after the reward's flight, before the next level

    DrawForm() = default;
    DrawForm(const DrawForm& other) : BaseForm(other) {}

    void Pick(int lamp);
    void CashOut();

    int LevelIndex() const { return m_LevelIndex; }
    bool Working() const { return m_Working; }
    bool EndSent() const { return m_EndSent; }
    const std::array<int, kLamps>& RewardIndexLayout() const { return m_Layout; }
    double TotalMoney() const { return m_TotalMoney; }
    int TotalJade() const { return m_TotalJade; }
    int TotalOre() const { return m_TotalOre; }
    OrvelGame::LampItem* Lamp(int k) const;

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    struct Reward {
        int type = 0;
        float value = 0.0f;
    };
    Reward RewardOf(int level, int index) const;
    void StageLevel();
    void InitLamps();
    void ShowLevelMarks();
    void SendEnd(int round, bool ad);
    Engine::Routine PickRoutine(int lamp);
    void OnLamp(const Framework::AnyRef&, const OrvelGame::LampItemArgs& e) { Pick(e.Index); }
    void OnLose(const Framework::AnyRef&, const OrvelGame::DrawLoseArgs& e);
    void OnDrawEnd(const Framework::AnyRef&, const OrvelGame::Event::DrawEndEventArgs& e);

    std::array<DrawLevelItem, kLevels> LevelItems;
    std::array<Engine::Ref<OrvelGame::LampItem>, kLamps> LampItems;
    Engine::Ref<Engine::SceneObject> RewardMoney, RewardJade, RewardOre;
    Engine::Ref<Framework::Text> CoinText, GemText, OreText;
    Engine::Ref<Framework::Button> LeaveButton, InfoButton;

    DrawRun* m_Run = nullptr;
    std::vector<std::vector<Reward>> m_DrawData;  // the "Draw" rows' rewards, level by level
    std::array<int, kLamps> m_Layout{-1, -1, -1, -1};
    std::array<bool, kLevels> m_IsAds{};
    int m_LevelIndex = 0;
    int m_Remain = 0;
    double m_TotalMoney = 0.0;
    int m_TotalJade = 0, m_TotalOre = 0;
    float m_FailR = 0.0f;
    bool m_HasBomb = false;
    int m_SelType = 0;
    float m_SelValue = 0.0f;
    bool m_Working = false;
    bool m_IsLose = false;
    bool m_EndSent = false;
};

// The winnings rows of the lose and win forms, and the bonus they show.
struct DrawBonusRows {
    Engine::Ref<Framework::Text> CoinText, GemText, OreText;
    DrawBonus* Bonus = nullptr;

    void Bind(Framework::LogicBehaviour& form);
    // Takes the form's user data and shows it; false (logged) without one.
    bool Take(OrvelKit::CanvasForm& form, const Framework::AnyRef& userData);
    void Release();
};

class DrawLoseForm final : public BaseForm, public OrvelKit::IAdSource {
public:
    DrawLoseForm() = default;
    DrawLoseForm(const DrawLoseForm& other) : BaseForm(other) {}

    void GiveUp();
    void OnAd();
    void AdEvent(bool played, OrvelKit::AdType adType) override;

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Button> GiveupButton, AdButton;
    DrawBonusRows m_Rows;
    bool m_Asked = false;
};

class DrawWinForm final : public BaseAnimateForm, public OrvelKit::IAdSource {
public:
    DrawWinForm() = default;
    DrawWinForm(const DrawWinForm& other) : BaseAnimateForm(other) {}

    void Claim(bool doubled);
    void OnAd();
    void AdEvent(bool played, OrvelKit::AdType adType) override;

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Button> NormalButton, AdButton;
    DrawBonusRows m_Rows;
    bool m_Claimed = false;
    bool m_Asked = false;
};

class DrawInfoForm final : public BaseForm {
public:
    DrawInfoForm() = default;
    DrawInfoForm(const DrawInfoForm& other) : BaseForm(other) {}
};

// Shows each winnings row (the parent of its text) only for a positive amount.
void ShowDrawBonus(const DrawBonus& bonus, Framework::Text* coin, Framework::Text* gem, Framework::Text* ore);

void RegisterDrawComponents();

}  // namespace OrvelUI
