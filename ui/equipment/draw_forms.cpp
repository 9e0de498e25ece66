/*
 * Plays the lamp draw from start to payout, with the forms passing pooled objects to one another.
 * The start form counts down the cooldown and, on the server's start answer, opens the draw form
 * with a DrawRun holding the level list. The draw form stages one level at a time, plays each pick
 * as a routine and adds up the rewards. A bomb opens the lose form, which answers with a
 * DrawLoseArgs event to leave or to go on after an advert. Cashing out or clearing the last level
 * sends the end, and the server's answer opens the win form, where the totals are credited to the
 * player.
 */
#include "ui/equipment/draw_forms.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "config/game_enums.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "config/task_rules.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/sound_type.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "ui/equipment/form_widgets.h"
#include "ui/frame/draw_event_button.h"
#include "ui/frame/form_template.h"
#include "ui/frame/frame_services.h"
#include "venue/lamp_item.h"

namespace OrvelUI {
namespace {

using FormWidgets::Required;
using FormWidgets::Show;
using OrvelGame::SettingExtension;
using OrvelKit::SoundType;
// Money at or below this counts as none: ShowDrawBonus hides its row and DrawWinForm::Claim pays
// nothing for it, so the two must use the same limit.
constexpr double kMoneyEpsilon = 0.000001;
// The reward types a pick can pay. Type 0 marks the bomb and -1 a missing reward, so neither may
// be given to a currency; a type outside these three goes to the lamp but adds nothing to the
// totals.
constexpr int kJadeType = 2, kMoneyType = 5, kOreType = 109;

// Cuts toward zero, then clamps to the int range, because converting a double outside that range
// to int is undefined behaviour.
int Whole(double v) { return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }
// Cuts before multiplying: 7.9 doubled gives 14, not 15. The product is made in double, so a huge
// amount stops at 2147483647 instead of overflowing.
int Times(double v, int times) { return Whole(std::trunc(v) * times); }

// Switches the text's parent, not the text itself, so everything else in that row disappears with
// an amount that is not won.
void ShowRow(Framework::Text* text, bool shown, double amount) {
    if (text == nullptr) return;
    if (Engine::SceneObject* row = text->Owner().Parent()) row->SetActive(shown);
    if (shown) text->SetText(OrvelKit::Utilities::Format::FormatFloatValue(amount));
}

Engine::Vector3 RowPosition(const Engine::Ref<Engine::SceneObject>& row) {
    return row ? row->GetTransform().Position() : Engine::Vector3{0.0f};
}

Engine::Vector3 TextPosition(const Engine::Ref<Framework::Text>& text) {
    return text ? text->Owner().GetTransform().Position() : Engine::Vector3{0.0f};
}

// Asks for a rewarded advert at most once until the caller clears asked. Without a bridge asked
// stays false, so a later tap tries again. The result comes back through the source's AdEvent.
template <typename Source>
void ShowAd(Source& source, OrvelKit::AdType type, bool& asked) {
    if (asked) return;
    OrvelKit::MobileSDKComponent* sdk = OrvelKit::GameInstance::MobileSDK();
    if (sdk == nullptr) {
        Engine::Log::Warning("Lamp draw: no advert bridge; the advert offer does nothing.");
        return;
    }
    // Set before the call, so that an answer given during the call can still clear the flag.
    asked = true;
    sdk->ShowRewardAdVideo(OrvelKit::AdSourceHandle(&source), type);
}

Framework::SettingComponent* Settings() { return OrvelKit::GameInstance::Setting(); }

void SetFailRate(float rate) {
    if (Framework::SettingComponent* setting = Settings()) SettingExtension::SetDrawFailR(*setting, rate);
}

}  // namespace

DrawBonus* DrawBonus::Create(double money, int jade, int ore) {
    auto* bonus = Engine::ReferencePool::Acquire<DrawBonus>();
    bonus->Money = money;
    bonus->Jade = jade;
    bonus->Ore = ore;
    return bonus;
}

// Takes the list by value and moves it in, so the run owns its own levels. The caller owns the run
// until a form accepts it, and must release it if opening that form fails.
DrawRun* DrawRun::Create(std::vector<Network::Messages::DrawData> levels) {
    auto* run = Engine::ReferencePool::Acquire<DrawRun>();
    run->Levels = std::move(levels);
    return run;
}

void ShowDrawBonus(const DrawBonus& bonus, Framework::Text* coin, Framework::Text* gem, Framework::Text* ore) {
    ShowRow(coin, bonus.Money > kMoneyEpsilon, bonus.Money);
    ShowRow(gem, bonus.Jade > 0, bonus.Jade);
    ShowRow(ore, bonus.Ore > 0, bonus.Ore);
}

void DrawBonusRows::Bind(Framework::LogicBehaviour& form) {
    CoinText = Required<Framework::Text>(form, "CoinText");
    GemText = Required<Framework::Text>(form, "GemText");
    OreText = Required<Framework::Text>(form, "OreText");
}

// Makes the form the owner of the bonus carried in the user data and fills the rows from it.
// Returns false when there is none; the forms then close themselves.
bool DrawBonusRows::Take(OrvelKit::CanvasForm& form, const Framework::AnyRef& userData) {
    Bonus = RequireUserData<DrawBonus>(form, userData);
    if (!Bonus) return false;
    ShowDrawBonus(*Bonus, CoinText.Get(), GemText.Get(), OreText.Get());
    return true;
}

// Returns the bonus to the pool once. Clearing the pointer makes a second call harmless, as does a
// call after a failed Take.
void DrawBonusRows::Release() {
    if (Bonus) Engine::ReferencePool::Release(Bonus);
    Bonus = nullptr;
}

// ---- DrawStartForm ----

void DrawStartForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    TitleText = Required<Framework::Text>(*this, "TitleText");
    TimeText = Required<Framework::Text>(*this, "TimeText");
    StartButton = Required<Framework::Button>(*this, "StartButton");
    CDButton = Required<Framework::Button>(*this, "CDButton");
    AdButton = Required<Framework::Button>(*this, "AdButton");
    if (Framework::Button* b = StartButton.Get()) b->OnClick().AddListener([this] { OnStart(); });
    if (Framework::Button* b = AdButton.Get()) b->OnClick().AddListener([this] { OnAd(); });
}

// Clears m_Asked before the first Redraw, so a request left over from an earlier opening does not
// block the buttons.
void DrawStartForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&DrawStartForm::OnDrawStart>(this);
    Subscribe<&DrawStartForm::OnDrawInfo>(this);
    m_Asked = false;
    Redraw();
}

void DrawStartForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    UnsubscribeAll();
    BaseForm::OnClose(isShutdown, userData);
}

// Rebuilds the title and the cooldown from the stored settings, so new values must be stored
// before it is called. Today's count above the default chance shows 0 draws left, not a negative
// number.
void DrawStartForm::Redraw() {
    const Framework::SettingComponent* setting = Settings();
    const int today = setting ? SettingExtension::GetTodayDrawTimes(*setting) : 0;
    if (Framework::Text* t = TitleText.Get())
        OrvelKit::TextLocalizationExtensions::SetParameterValueInt(*t, std::max(0, OrvelGame::ParamUtility::DefaultDrawChance - today));
    m_CdFlag = false;
    if (std::optional<float> left = DrawCooldownLeft()) {
        m_CdTime = *left;
        m_CdFlag = m_CdTime > 0.0f;
    }
    // The cap at 2.0e9 keeps the float within the int range before the cast.
    if (m_CdFlag)
        if (Framework::Text* t = TimeText.Get())
            t->SetText(OrvelKit::Utilities::Format::FormatSeconds(static_cast<int>(std::min(m_CdTime, 2.0e9f))));
    ShowButtons();
}

// The start button and the cooldown pair exclude each other: while the cooldown runs, the advert
// is the way to start.
void DrawStartForm::ShowButtons() {
    Show(CDButton, m_CdFlag);
    Show(AdButton, m_CdFlag);
    Show(StartButton, !m_CdFlag);
}

void DrawStartForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    BaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!m_CdFlag) return;
    // Counts in unscaled time, so a changed game time scale neither stretches nor shortens the
    // wait.
    m_CdTime -= Engine::Time::UnscaledDeltaTime();
    // The countdown ends locally: the start button appears without asking the server or reading
    // the settings again.
    if (m_CdTime <= 0.0f) {
        m_CdTime = 0.0f;
        m_CdFlag = false;
        ShowButtons();
        return;
    }
    if (Framework::Text* t = TimeText.Get()) t->SetText(OrvelKit::Utilities::Format::FormatSeconds(static_cast<int>(m_CdTime)));
}

void DrawStartForm::OnStart() {
    // One start at a time: a second tap would count a second run.
    if (m_CdFlag || m_Asked) return;
    // Stays set until the server answers: OnDrawInfo clears it after a refusal, while OnDrawStart
    // closes the form.
    m_Asked = true;
    OrvelGame::GameController::Instance().StartDrawActivity(false);
}

void DrawStartForm::OnAd() {
    // The reverse of OnStart's condition: the advert is offered during the cooldown. If the
    // cooldown runs out while the advert is pending, m_Asked still holds back a normal start.
    if (!m_CdFlag || m_Asked) return;
    bool asked = false;
    ShowAd(*this, OrvelKit::AdType::ReduceDrawCD, asked);
    m_Asked = asked;
}

void DrawStartForm::AdEvent(bool played, OrvelKit::AdType adType) {
    if (adType != OrvelKit::AdType::ReduceDrawCD) return;
    // A played advert keeps the flag set, because the start request sent next is still waiting for
    // its answer; an unplayed one frees the buttons.
    m_Asked = played;
    if (played) OrvelGame::GameController::Instance().StartDrawActivity(true);
}

void DrawStartForm::OnDrawInfo(const Framework::AnyRef&, const OrvelGame::Event::DrawInfoUpdateEventArgs& e) {
    // A refused start is answered with the unchanged count and next time.
    if (Framework::SettingComponent* setting = Settings()) SettingExtension::SetTodayDrawTimes(*setting, e.m_count);
    m_Asked = false;
    Redraw();
}

// Turns the server's answer into a run and swaps this form for the draw form. The run copies
// e.m_list, so it does not depend on the event after the handler returns.
void DrawStartForm::OnDrawStart(const Framework::AnyRef&, const OrvelGame::Event::DrawStartEventArgs& e) {
    OrvelGame::GameController::Instance().GetDrawInfo();
    DrawRun* run = DrawRun::Create(e.m_list);
    Close();
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    // On success the draw form owns the run and releases it in OnClose; if the form cannot be
    // opened, it goes back to the pool here.
    if (!ui || !OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Draw, Framework::AnyRef(run)))
        Engine::ReferencePool::Release(run);
}

// ---- DrawLevelItem ----

void DrawLevelItem::SetStatus(int status) {
    Show(PassObject, status > 0);
    Show(ArrowObject, status == 0);
}

// ---- DrawForm ----

void DrawForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    for (int i = 0; i < kLevels; ++i) {
        Engine::Ref<Engine::SceneObject> level = Required<Engine::SceneObject>(*this, fmt::format("Level{0}", i + 1));
        if (!level) continue;
        LevelItems[i].PassObject = Engine::Ref<Engine::SceneObject>(level->FindDeep("Pass"));
        LevelItems[i].ArrowObject = Engine::Ref<Engine::SceneObject>(level->FindDeep("Arrow"));
        if (!LevelItems[i].PassObject || !LevelItems[i].ArrowObject) FailInit(fmt::format("level {0} lacks 'Pass' or 'Arrow'", i + 1));
    }
    for (int k = 0; k < kLamps; ++k) {
        LampItems[k] = Required<OrvelGame::LampItem>(*this, fmt::format("Lamp{0}", k + 1));
        OrvelGame::LampItem* lamp = LampItems[k].Get();
        if (!lamp) continue;
        Engine::SceneObject& o = lamp->Owner();
        auto part = [&](std::string_view name) {
            Engine::SceneObject* found = o.FindDeep(name);
            if (!found) FailInit(fmt::format("lamp {0} lacks '{1}'", k + 1, name));
            return found;
        };
        lamp->QuestionObj = Engine::Ref<Engine::SceneObject>(part("Question"));
        lamp->RewardObj = Engine::Ref<Engine::SceneObject>(part("Reward"));
        lamp->BombObj = Engine::Ref<Engine::SceneObject>(part("Bomb"));
        Engine::SceneObject* icon = part("RewardIcon");
        Engine::SceneObject* text = part("RewardText");
        lamp->RewardIcon = Engine::Ref<Framework::Image>(icon ? icon->GetComponent<Framework::Image>() : nullptr);
        lamp->RewardText = Engine::Ref<Framework::Text>(text ? text->GetComponent<Framework::Text>() : nullptr);
        lamp->LampButton = Engine::Ref<Framework::Button>(o.GetComponent<Framework::Button>());
        if (!lamp->LampButton) FailInit(fmt::format("lamp {0} is no button", k + 1));
        // The lamp binds its button when enabled: once again now that it has one.
        if (o.ActiveSelf()) {
            o.SetActive(false);
            o.SetActive(true);
        }
    }
    RewardMoney = Required<Engine::SceneObject>(*this, "RewardMoney");
    RewardJade = Required<Engine::SceneObject>(*this, "RewardJade");
    RewardOre = Required<Engine::SceneObject>(*this, "RewardOre");
    CoinText = Required<Framework::Text>(*this, "CoinText");
    GemText = Required<Framework::Text>(*this, "GemText");
    OreText = Required<Framework::Text>(*this, "OreText");
    LeaveButton = Required<Framework::Button>(*this, "LeaveButton");
    InfoButton = Required<Framework::Button>(*this, "InfoButton");
    if (Framework::Button* b = LeaveButton.Get()) b->OnClick().AddListener([this] { CashOut(); });
    if (Framework::Button* b = InfoButton.Get())
        b->OnClick().AddListener([] {
            if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
                OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_DrawInfo);
        });
}

OrvelGame::LampItem* DrawForm::Lamp(int k) const { return k >= 0 && k < kLamps ? LampItems[k].Get() : nullptr; }

void DrawForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    // Taken before InitFailed is tested, so that OnClose can release the run even when the form
    // could not be bound.
    m_Run = RequireUserData<DrawRun>(*this, userData);
    if (!m_Run || InitFailed()) {
        CloseForMissingData();
        return;
    }
    Subscribe<&DrawForm::OnDrawEnd>(this);
    Subscribe<&DrawForm::OnLamp>(this);
    Subscribe<&DrawForm::OnLose>(this);
    m_LevelIndex = 0;
    m_TotalMoney = 0.0;
    m_TotalJade = m_TotalOre = 0;
    for (const auto& t : {CoinText, GemText, OreText})
        if (Framework::Text* text = t.Get()) text->SetText("0");
    Show(RewardMoney, false);
    Show(RewardJade, false);
    Show(RewardOre, false);
    Show(LeaveButton, false);
    m_Working = false;
    m_IsLose = false;
    m_EndSent = false;
    m_IsAds.fill(false);
    // The reward table is read again at each opening. Without a table the list stays empty, and
    // RewardOf then answers every level with type -1.
    m_DrawData.clear();
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    if (const auto* table = tables ? tables->GetDataTable<OrvelKit::DRDraw>() : nullptr)
        for (const OrvelKit::DRDraw* row : OrvelKit::DrawRounds(*table)) {
            std::vector<Reward> rewards;
            for (const OrvelKit::DrawReward& r : OrvelKit::DrawRewards(*row)) rewards.push_back({r.type, r.value});
            m_DrawData.push_back(std::move(rewards));
        }
    if (m_Run->Levels.size() < static_cast<std::size_t>(kLevels))
        Engine::Log::Error("Lamp draw: the server sent {0} levels of {1}; the missing ones hold no bomb and pay nothing.",
                           m_Run->Levels.size(), kLevels);
    ShowLevelMarks();
    InitLamps();
    // The date is stored when the run opens rather than when it ends, so a run left early is dated
    // too.
    if (Framework::SettingComponent* setting = Settings())
        SettingExtension::SetLastDrawDate(*setting, Engine::WallClock::Current().UtcNow());
    StageLevel();
}

void DrawForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    UnsubscribeAll();
    // Stopped before the run is released, so no pick routine resumes on a closed form.
    StopAllRoutines();
    if (m_Run) {
        Engine::ReferencePool::Release(m_Run);
        m_Run = nullptr;
    }
    BaseForm::OnClose(isShutdown, userData);
    OrvelGame::RaiseEvent(Framework::AnyRef(this), OrvelGame::DrawFormClosedArgs::Create());
}

void DrawForm::ShowLevelMarks() {
    // With m_LevelIndex 2, levels 0 and 1 are passed, level 2 has the arrow and the later ones
    // show no mark.
    for (int i = 0; i < kLevels; ++i) LevelItems[i].SetStatus(i < m_LevelIndex ? 1 : i == m_LevelIndex ? 0 : -1);
}

void DrawForm::InitLamps() {
    for (int k = 0; k < kLamps; ++k)
        if (OrvelGame::LampItem* lamp = LampItems[k].Get()) lamp->Init(k);
}

// Empties the layout for the level at m_LevelIndex and reads from the run whether it holds a bomb.
// The lamps are not dealt here but at the first pick, because the bomb's place depends on that
// pick.
void DrawForm::StageLevel() {
    m_Remain = kLamps;
    m_Layout.fill(-1);
    const std::size_t level = static_cast<std::size_t>(m_LevelIndex);
    m_HasBomb = m_Run && level < m_Run->Levels.size() && m_Run->Levels[level].m_boom;
    m_FailR = m_HasBomb ? 1.0f : 0.0f;
    SetFailRate(m_FailR);
}

// A level or index outside the table gives type -1, not 0, since 0 would be played as the bomb.
DrawForm::Reward DrawForm::RewardOf(int level, int index) const {
    if (level < 0 || static_cast<std::size_t>(level) >= m_DrawData.size()) return {-1, 0.0f};
    const std::vector<Reward>& rewards = m_DrawData[static_cast<std::size_t>(level)];
    if (index < 0 || static_cast<std::size_t>(index) >= rewards.size()) return {-1, 0.0f};
    return rewards[static_cast<std::size_t>(index)];
}

// Deals the level's layout around the picked lamp and starts the reveal. Ignored while an earlier
// pick is still playing or waits on the lose form, and once the end has been sent.
void DrawForm::Pick(int s) {
    if (m_Working || m_EndSent || s < 0 || s >= kLamps || !m_Run) return;
    Show(LeaveButton, false);
    m_Working = true;
    // The server decides whether a level has a bomb, not where: the first lamp picked gets it,
    // whichever that is.
    if (m_HasBomb) {
        m_Layout[s] = kBomb;
        m_Remain = kLamps - 1;
    }
    // Draws a random index and a random lamp until the lamp is empty and the index unused, so no
    // index appears twice. With a bomb three of the four indexes are dealt, for example 3, 0,
    // bomb, 1, leaving out 2. After a continued bomb m_Remain is already 0, so the dealt layout
    // stays.
    while (m_Remain > 0) {
        const int a = Engine::Random::Range(0, kLamps);
        const int b = Engine::Random::Range(0, kLamps);
        if (m_Layout[b] < 0 && std::find(m_Layout.begin(), m_Layout.end(), a) == m_Layout.end()) {
            m_Layout[b] = a;
            --m_Remain;
        }
    }
    StartRoutine(PickRoutine(s));
}

// Reveals the picked lamp, then the others, credits the reward to the running totals and moves to
// the next level. Every pick counts for the daily and seven-day tasks, a bomb included.
Engine::Routine DrawForm::PickRoutine(int s) {
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    player.UpdateDailyTaskInfo(0, static_cast<int>(OrvelGame::DailyTaskType::DrawBlessing), 1);
    player.Update7DaysTaskInfo();
    OrvelGame::LampItem* picked = LampItems[s].Get();
    m_SelType = 0;
    m_SelValue = 0.0f;
    if (m_Layout[s] != kBomb) {
        const std::size_t level = static_cast<std::size_t>(m_LevelIndex);
        const int won = m_Run && level < m_Run->Levels.size() ? m_Run->Levels[level].m_index : -1;
        if (won < 0 || won >= kLamps) Engine::Log::Error("Lamp draw: level {0} has no reward index 0 to 3 ({1}); the pick pays nothing.", m_LevelIndex + 1, won);
        // Keep the revealed lamps distinct: the won index moves under the pick.
        auto holder = std::find(m_Layout.begin(), m_Layout.end(), won);
        // With layout 3, 0, 1, 2, lamp 0 picked and index 1 won, lamps 0 and 2 swap to give 1, 0,
        // 3, 2. No lamp holds the index when it was the one left out beside a bomb, or when the
        // server's index is out of range; it is then written straight over the pick.
        if (holder != m_Layout.end())
            std::iter_swap(holder, m_Layout.begin() + s);
        else
            m_Layout[s] = won;
        const Reward r = RewardOf(m_LevelIndex, won);
        m_SelType = r.type;
        m_SelValue = r.value;
    }
    if (picked) picked->SetType(m_SelType, m_SelValue);
    // The routine ends here with m_Working still true, which blocks picks and cashing out until
    // OnLose hears the player's choice.
    if (m_SelType == 0) {
        FrameServices().PlaySound(SoundType::Sound_DrawWrong);
        co_await Engine::WaitSeconds{kBombWait};
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
            DrawBonus* bonus = DrawBonus::Create(m_TotalMoney, m_TotalJade, m_TotalOre);
            if (!OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_DrawLose, Framework::AnyRef(bonus)))
                Engine::ReferencePool::Release(bonus);
        }
        co_return;
    }
    FrameServices().PlaySound(SoundType::Sound_DrawRight);
    co_await Engine::WaitSeconds{kRevealWait};
    // The unpicked lamps show what the layout gave them, with a bomb left from a continued level
    // shown as type 0.
    for (int k = 0; k < kLamps; ++k) {
        if (k == s) continue;
        if (OrvelGame::LampItem* lamp = LampItems[k].Get()) {
            const Reward r = m_Layout[k] == kBomb ? Reward{0, 0.0f} : RewardOf(m_LevelIndex, m_Layout[k]);
            lamp->SetType(r.type, r.value);
        }
    }
    co_await Engine::WaitSeconds{kStepWait};
    OrvelGame::GameController& game = OrvelGame::GameController::Instance();
    const Engine::Vector3 from = picked ? picked->GetIconPosition() : Engine::Vector3{0.0f};
    // Jade and ore are cut to whole as they are added, while money keeps its fraction until the
    // claim. These totals are only carried along; the player is paid in DrawWinForm::Claim.
    switch (m_SelType) {
        case kJadeType:
            game.PlayUIEffectJade(from, RowPosition(RewardJade));
            m_TotalJade += Whole(m_SelValue);
            co_await Engine::WaitSeconds{kStepWait};
            Show(RewardJade, true);
            if (Framework::Text* t = GemText.Get()) t->SetText(OrvelKit::Utilities::Format::FormatFloatValue(m_TotalJade));
            FrameServices().PlaySound(SoundType::Sound_GetGem);
            break;
        case kOreType:
            game.PlayUIEffectOre(from, RowPosition(RewardOre));
            m_TotalOre += Whole(m_SelValue);
            Show(RewardOre, true);
            if (Framework::Text* t = OreText.Get()) t->SetText(OrvelKit::Utilities::Format::FormatFloatValue(m_TotalOre));
            FrameServices().PlaySound(SoundType::Sound_GetOre);
            break;
        case kMoneyType:
            game.PlayUIEffectMoney(from, RowPosition(RewardMoney));
            m_TotalMoney += m_SelValue;
            co_await Engine::WaitSeconds{kStepWait};
            Show(RewardMoney, true);
            if (Framework::Text* t = CoinText.Get()) t->SetText(OrvelKit::Utilities::Format::FormatFloatValue(m_TotalMoney));
            FrameServices().PlaySound(SoundType::Sound_GetCoin);
            break;
        default: break;
    }
    co_await Engine::WaitSeconds{kLevelWait};
    Show(LeaveButton, true);
    LevelItems[m_LevelIndex].SetStatus(1);
    ++m_LevelIndex;
    // After the last level m_LevelIndex equals kLevels and is no longer a valid index, so the
    // routine must return before the next level is marked and staged. The end is sent without
    // waiting for a tap on the leave button.
    if (m_LevelIndex > kLevels - 1) {
        Show(LeaveButton, false);
        m_IsLose = false;
        SendEnd(m_LevelIndex, m_IsAds[static_cast<std::size_t>(m_LevelIndex - 1)]);
        co_return;
    }
    LevelItems[m_LevelIndex].SetStatus(0);
    InitLamps();
    m_Working = false;
    StageLevel();
}

// Sends the end once per opening. The flag also stops further picks, cash-outs and lose events,
// and lets OnDrawEnd ignore an answer this form did not ask for.
void DrawForm::SendEnd(int round, bool ad) {
    if (m_EndSent) return;
    m_EndSent = true;
    OrvelGame::GameController::Instance().EndDrawActivity(static_cast<std::int8_t>(round), ad);
}

// Ends the run with the levels already passed: with two cleared, m_LevelIndex is 2, so round 2 is
// sent with the advert flag of the second level. At least one level must be cleared.
void DrawForm::CashOut() {
    if (m_Working || m_EndSent || m_LevelIndex < 1) return;
    m_IsLose = false;
    Show(LeaveButton, false);
    SendEnd(m_LevelIndex, m_IsAds[static_cast<std::size_t>(m_LevelIndex - 1)]);
}

void DrawForm::OnLose(const Framework::AnyRef&, const OrvelGame::DrawLoseArgs& e) {
    if (m_EndSent) return;
    if (e.Leave) {
        m_IsLose = true;
        // A loss reports the level being played, counted from 1: a bomb at index 2 sends round 3.
        SendEnd(m_LevelIndex + 1, false);
        return;
    }
    // Continued after the advert: the bomb stays under the lamp first picked.
    m_IsAds[static_cast<std::size_t>(m_LevelIndex)] = true;
    m_FailR = 0.0f;
    m_HasBomb = false;
    SetFailRate(0.0f);
    // Lets the player pick again on the same level; m_LevelIndex and the totals are unchanged.
    m_Working = false;
}

// Finishes the run once the server has confirmed the end. A loss opens no win form, so its totals
// are dropped; otherwise they go to the win form in a new bonus.
void DrawForm::OnDrawEnd(const Framework::AnyRef&, const OrvelGame::Event::DrawEndEventArgs&) {
    if (!m_EndSent) return;
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (m_IsLose) {
        SetFailRate(0.0f);
    } else if (ui) {
        DrawBonus* bonus = DrawBonus::Create(m_TotalMoney, m_TotalJade, m_TotalOre);
        if (!OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_DrawWin, Framework::AnyRef(bonus)))
            Engine::ReferencePool::Release(bonus);
    }
    // Giving up leaves the lose form open while the end is pending, so it is closed here together
    // with this form.
    if (ui && OrvelKit::UIExtension::HasUIForm(*ui, OrvelKit::UIFormType::U_DrawLose))
        OrvelKit::UIExtension::CloseUIFormByType(*ui, OrvelKit::UIFormType::U_DrawLose);
    Close();
}

// ---- DrawLoseForm ----

void DrawLoseForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    GiveupButton = Required<Framework::Button>(*this, "GiveupButton");
    AdButton = Required<Framework::Button>(*this, "AdButton");
    m_Rows.Bind(*this);
    if (Framework::Button* b = GiveupButton.Get()) b->OnClick().AddListener([this] { GiveUp(); });
    if (Framework::Button* b = AdButton.Get()) b->OnClick().AddListener([this] { OnAd(); });
}

void DrawLoseForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed() || !m_Rows.Take(*this, userData)) {
        CloseForMissingData();
        return;
    }
    m_Asked = false;
}

void DrawLoseForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    m_Rows.Release();
    BaseForm::OnClose(isShutdown, userData);
}

// Raises the event without closing the form: DrawForm sends the end and closes this one when the
// answer comes. A second tap is dropped there by m_EndSent.
void DrawLoseForm::GiveUp() {
    auto* e = OrvelGame::DrawLoseArgs::Acquire();
    e->Leave = true;
    OrvelGame::RaiseEvent(Framework::AnyRef(this), e);
}

void DrawLoseForm::OnAd() { ShowAd(*this, OrvelKit::AdType::ContinueDraw, m_Asked); }

void DrawLoseForm::AdEvent(bool played, OrvelKit::AdType adType) {
    if (adType != OrvelKit::AdType::ContinueDraw) return;
    // Cleared whether or not the advert played, so the player can ask again after one that did
    // not.
    m_Asked = false;
    if (!played || !Available()) return;
    auto* e = OrvelGame::DrawLoseArgs::Acquire();
    e->Leave = false;
    OrvelGame::RaiseEvent(Framework::AnyRef(this), e);
    // Going on sends nothing to the server that would lead to OnDrawEnd, so the form has to close
    // itself here.
    Close();
}

// ---- DrawWinForm ----

void DrawWinForm::OnInit(const Framework::AnyRef& userData) {
    BaseAnimateForm::OnInit(userData);
    NormalButton = Required<Framework::Button>(*this, "NormalButton");
    AdButton = Required<Framework::Button>(*this, "AdButton");
    m_Rows.Bind(*this);
    if (Framework::Button* b = NormalButton.Get()) b->OnClick().AddListener([this] { Claim(false); });
    if (Framework::Button* b = AdButton.Get()) b->OnClick().AddListener([this] { OnAd(); });
}

void DrawWinForm::OnOpen(const Framework::AnyRef& userData) {
    CanvasForm::OnOpen(userData);
    if (InitFailed() || !m_Rows.Take(*this, userData)) {
        CloseForMissingData();
        return;
    }
    m_Claimed = m_Asked = false;
    // Runs after the rows are filled; an opening without a bonus has already returned and plays
    // neither this nor the sound.
    AnimateOpen();
    FrameServices().PlaySound(SoundType::Sound_DrawReward);
}

void DrawWinForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    m_Rows.Release();
    BaseAnimateForm::OnClose(isShutdown, userData);
}

// Credits the bonus to the player, once per opening. m_Claimed is set first, so an advert that
// finishes after a normal claim cannot pay again. The effects start before Close because their
// positions are read from this form's texts.
void DrawWinForm::Claim(bool doubled) {
    const DrawBonus* bonus = m_Rows.Bonus;
    if (m_Claimed || !bonus) return;
    m_Claimed = true;
    const int times = doubled ? 2 : 1;
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    OrvelGame::GameController& game = OrvelGame::GameController::Instance();
    // Each amount is cut to whole before it is doubled.
    if (bonus->Money > kMoneyEpsilon) {
        game.PlayUIEffectMoney(TextPosition(m_Rows.CoinText));
        player.AddMoney(Times(bonus->Money, times), true);
    }
    if (bonus->Jade > 0) {
        game.PlayUIEffectJade(TextPosition(m_Rows.GemText));
        player.AddJade(Times(bonus->Jade, times), true);
    }
    if (bonus->Ore > 0) {
        game.PlayUIEffectOre(TextPosition(m_Rows.OreText));
        player.AddOre(Times(bonus->Ore, times), true);
    }
    Close();
}

void DrawWinForm::OnAd() {
    if (!m_Claimed) ShowAd(*this, OrvelKit::AdType::DoubleDrawBonus, m_Asked);
}

void DrawWinForm::AdEvent(bool played, OrvelKit::AdType adType) {
    if (adType != OrvelKit::AdType::DoubleDrawBonus) return;
    m_Asked = false;
    // A played advert claims the doubled bonus at once, without another tap; an unplayed one
    // leaves the normal claim open.
    if (played && Available()) Claim(true);
}

// ---- registration ----

void RegisterDrawComponents() {
    FormTemplateLoader::RegisterPlain<DrawStartForm>("DrawStartForm");
    FormTemplateLoader::RegisterPlain<DrawForm>("DrawForm");
    FormTemplateLoader::RegisterPlain<DrawLoseForm>("DrawLoseForm");
    FormTemplateLoader::RegisterPlain<DrawWinForm>("DrawWinForm");
    FormTemplateLoader::RegisterPlain<DrawInfoForm>("DrawInfoForm");
    // A lamp cell; the draw form binds its parts by name ("Question", "Reward", "RewardIcon", "RewardText", "Bomb").
    FormTemplateLoader::RegisterPlain<OrvelGame::LampItem>("LampItem");
}

}  // namespace OrvelUI
