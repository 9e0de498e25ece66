/*
 * Runs one game as a chain in which each link starts the next: the server's index allows a pick,
 * the pick starts the animations, their completion draws and reveals the rewards, and an ending
 * button sends the request whose reply pays and closes. The picked index, the reward index and the
 * sent flag are the shared state that tells each handler whether its turn has come. An event that
 * arrives early, late or twice is dropped by those checks. The reward array is rearranged at the
 * pick, so everything after it reads the rewards in their final places.
 */
#include "ui/equipment/lotus_form.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "config/game_enums.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/data_node_access.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/text_localization_extensions.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/time.h"
#include "ui/equipment/form_widgets.h"
#include "ui/frame/form_template.h"

namespace OrvelUI {
namespace {

using FormWidgets::Required;
using FormWidgets::Show;
using OrvelGame::SettingExtension;
constexpr int kLotusConditionGuide = 9;

// Plays an animation once; done runs when it completes (at once when it cannot play).
void PlayOnce(Engine::SkeletonGraphic* graphic, std::string_view animation, std::function<void()> done) {
    Engine::AnimationState* state = graphic ? graphic->GetAnimationState() : nullptr;
    std::shared_ptr<Engine::TrackEntry> entry = state ? state->SetAnimation(0, animation, false) : nullptr;
    // A missing graphic, a missing state and an unknown animation all end up here. Running done
    // anyway keeps the chain going; otherwise a pick would never reach its rewards or the ending
    // buttons.
    if (!entry) {
        Engine::Log::Warning("Lotus pool: no \"{0}\" animation to play; the game goes on without it.", animation);
        if (done) done();
        return;
    }
    if (done) entry->AddCompleteListener([done = std::move(done)](Engine::TrackEntry&) { done(); });
}

// A missing object or tween is passed over in silence, so callers may hand in null for a widget
// that is not there.
void Restart(Engine::SceneObject* object, std::string_view tween) {
    if (TweenAnimation* t = object ? TweenAnimation::FindById(*object, tween) : nullptr) t->Restart();
}

}  // namespace

void LotusForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    PanelReward = Required<Engine::SceneObject>(*this, "PanelReward");
    PanelButton = Required<Engine::SceneObject>(*this, "PanelButton");
    HandObject = Required<Engine::SceneObject>(*this, "HandObject");
    Title = Required<Engine::SceneObject>(*this, "Title");
    DescText = Required<Framework::Text>(*this, "DescText");
    LotusTimes = Required<Framework::Text>(*this, "LotusTimes");
    TitleBoard = Required<Framework::Image>(*this, "TitleBoard");
    AdButton = Required<Framework::Button>(*this, "AdButton");
    NormalButton = Required<Framework::Button>(*this, "NormalButton");
    StartAnim = Required<Engine::SkeletonGraphic>(*this, "HandObject");
    for (int k = 0; k < kLotuses; ++k) {
        // Widget names count from 1 while the arrays count from 0: k = 0 binds "Lotus1",
        // "RewardImage1" and "Light1".
        const auto n = [k](std::string_view base) { return fmt::format("{0}{1}", base, k + 1); };
        LotusButtons[k] = Required<Framework::Button>(*this, n("Lotus"));
        LotusAnims[k] = Required<Engine::SkeletonGraphic>(*this, n("Lotus"));
        RewardImages[k] = Required<Framework::Image>(*this, n("RewardImage"));
        RewardTexts[k] = Required<Framework::Text>(*this, n("RewardText"));
        SelectObjects[k] = Required<Engine::SceneObject>(*this, n("Select"));
        Lights[k] = Required<Engine::SceneObject>(*this, n("Light"));
        // Click listeners are added here and not in OnOpen, which would add another set at each
        // opening. k is captured by value, so each button keeps its own index.
        if (Framework::Button* b = LotusButtons[k].Get()) b->OnClick().AddListener([this, k] { Pick(k); });
    }
    if (Framework::Button* b = AdButton.Get()) b->OnClick().AddListener([this] { OnAd(); });
    if (Framework::Button* b = NormalButton.Get()) b->OnClick().AddListener([this] { OnNormal(); });
}

void LotusForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    // With a required widget missing the form subscribes to nothing and starts no routine.
    if (InitFailed()) return;
    Subscribe<&LotusForm::OnLotusStart>(this);
    Subscribe<&LotusForm::OnLotusEnd>(this);
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        if (!SettingExtension::IsPassConditionGuide(*setting, kLotusConditionGuide))
            SettingExtension::SetPassConditionGuide(*setting, kLotusConditionGuide, true);
    // A new game: no pick, and no index until the server's arrives.
    m_ClickedIndex = -1;
    m_RewardIndex = -1;
    m_EndSent = m_EndAll = m_AdAsked = false;
    for (int k = 0; k < kLotuses; ++k) {
        if (Framework::Button* b = LotusButtons[k].Get()) b->SetInteractable(true);
        Show(SelectObjects[k], false);
        Show(Lights[k], false);
    }
    Show(PanelReward, false);
    Show(PanelButton, false);
    Show(HandObject, false);
    Show(DescText, true);
    const auto& coins = OrvelGame::ParamUtility::LotusCoinRewards;
    if (coins.size() < kLotuses) Engine::Log::Error("The parameter \"LotusReward\" holds {0} rewards of 3; the missing ones are 0.", coins.size());
    // The rewards are rebuilt at each opening because Pick swaps entries. A parameter list of 10
    // and 20 gives 10, 20 and 0.
    for (int k = 0; k < kLotuses; ++k)
        m_Rewards[k] = {LotusRewardType::Coin, static_cast<std::size_t>(k) < coins.size() ? static_cast<double>(coins[k]) : 0.0};
    // A fade amount of 1 hides the reward pictures and 0 shows them fully.
    SetFade(1.0f);
    StartRoutine(TitleRoutine());
    WriteGamesLeft();
}

void LotusForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    UnsubscribeAll();
    // Stopping the routines keeps a half-finished reveal from showing the ending buttons after the
    // close.
    StopAllRoutines();
    std::vector<TweenAnimation*> tweens;
    Owner().GetComponentsInChildren(tweens, true);
    // The tweens go back to their start pose, so the next opening does not begin with vanished
    // lotuses or a moved hand.
    for (TweenAnimation* t : tweens) t->Rewind();
    SetFade(1.0f);
    BaseForm::OnClose(isShutdown, userData);
}

void LotusForm::WriteGamesLeft() {
    const auto* played = OrvelGame::NodeAccess::Find<OrvelGame::DataNodePath::LotusTime>();
    // The difference is taken in 64 bits and clamped before it is narrowed to int. With a limit of
    // 5, 2 games played leave 3, and 7 played give -2, shown as 0. A missing node counts as no
    // games played.
    const std::int64_t left = std::int64_t{OrvelGame::ParamUtility::LotusTime} - (played ? played->Value() : 0);
    if (Framework::Text* t = LotusTimes.Get())
        OrvelKit::TextLocalizationExtensions::SetParameterValueInt(*t, static_cast<int>(std::clamp<std::int64_t>(left, 0, 1000)));
}

void LotusForm::SetFade(float amount) {
    for (const auto& image : RewardImages)
        if (Framework::Image* i = image.Get()) i->OwnMaterial().SetFloat(Engine::kFadeAmountProperty, amount);
}

Engine::Routine LotusForm::TitleRoutine() {
    Restart(Title.Get(), "Title");
    float t = 0.0f;
    while (t < kTitleSeconds) {
        // The fill is the share of the time gone: at t = 0.4 of 0.8 seconds the board is half
        // filled.
        if (Framework::Image* board = TitleBoard.Get()) board->SetFillAmount(t / kTitleSeconds);
        co_await Engine::EndOfFrame{};
        t += Engine::Time::DeltaTime();
    }
    // The loop ends before it writes a value for t at or past the end, so the full board has to be
    // set here.
    if (Framework::Image* board = TitleBoard.Get()) board->SetFillAmount(1.0f);
}

void LotusForm::OnLotusStart(const Framework::AnyRef&, const OrvelGame::Event::LotusStartEventArgs& e) {
    // Pick uses this index on the reward array, so a bad one is refused here. The stored index
    // then stays -1, and Pick turns every click away.
    if (e.m_index < 0 || e.m_index >= kLotuses) {
        Engine::Log::Error("Lotus pool: the server's reward index {0} is not 0 to 2; no lotus can be picked.", e.m_index);
        return;
    }
    // An index after the pick is only kept: the won reward already lies under the pick.
    if (m_ClickedIndex < 0) m_RewardIndex = e.m_index;
}

void LotusForm::Pick(int k) {
    // A picked index of 0 or more means the choice is made, so a second pick cannot swap the
    // rewards again.
    if (k < 0 || k >= kLotuses || m_ClickedIndex >= 0) return;
    if (m_RewardIndex < 0) {
        Engine::Log::Info("Lotus pool: a pick before the server's index is refused.");
        return;
    }
    for (const auto& b : LotusButtons)
        if (b) b->SetInteractable(false);
    m_ClickedIndex = k;
    // Moves the won reward under the chosen lotus. With rewards 10, 20, 30, server index 2 and a
    // pick of 0, the array becomes 30, 20, 10 and the reward index 0. From here on the picked
    // index also names the won reward, which the normal ending relies on.
    if (m_RewardIndex != k) {
        std::swap(m_Rewards[k], m_Rewards[m_RewardIndex]);
        m_RewardIndex = k;
    }
    Show(SelectObjects[k], true);
    Show(DescText, false);
    Show(HandObject, true);
    // All three lotuses play, but only the first carries the callback, so the vanish tweens and
    // the reveal start once and not three times.
    for (int i = 0; i < kLotuses; ++i)
        PlayOnce(LotusAnims[i].Get(), "Born", i == 0 ? std::function<void()>([self = Engine::Ref<LotusForm>(this)] {
            if (LotusForm* f = self.Get()) f->OnLotusBorn();
        })
                                                      : std::function<void()>());
    // The callback holds a reference instead of this, since the animation may complete after the
    // form is gone. If the animation cannot play, the callback runs inside this very call, so the
    // rewards must already be swapped.
    PlayOnce(StartAnim.Get(), "Start", [self = Engine::Ref<LotusForm>(this)] {
        if (LotusForm* f = self.Get()) f->OnHandStarted();
    });
    Show(Lights[k], true);
    Restart(Lights[k].Get(), fmt::format("Light{0}", k + 1));
    // The daily task and today's count advance at the pick, not at the payment, so a game left
    // before its ending still counts.
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    player.UpdateDailyTaskInfo(0, static_cast<int>(OrvelGame::DailyTaskType::GainLotus), 1);
    player.Update7DaysTaskInfo();
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        SettingExtension::AddTodayCount(*setting, OrvelGame::TodayType::Lotus, OrvelGame::CounterType::Lotus, 1);
}

void LotusForm::OnHandStarted() {
    // The animation may complete when the form is no longer available; nothing is drawn then.
    if (!Available()) return;
    Show(PanelReward, true);
    for (int i = 0; i < kLotuses; ++i) {
        if (Framework::Image* image = RewardImages[i].Get()) {
            const LotusReward& r = m_Rewards[i];
            // Any type other than coin or gem takes the ore sprite, matching the default branch in
            // Pay, so the picture and the payment agree.
            image->SetSprite(r.RewardType == LotusRewardType::Coin  ? CoinSprite
                             : r.RewardType == LotusRewardType::Gem ? GemSprite
                                                                    : OreSprite);
        }
        if (Framework::Text* text = RewardTexts[i].Get())
            text->SetText("x" + OrvelKit::Utilities::Format::FormatFloatValue(m_Rewards[i].Amount));
    }
}

void LotusForm::OnLotusBorn() {
    if (!Available()) return;
    for (const auto& lotus : LotusButtons) Restart(lotus ? &lotus->Owner() : nullptr, "Vanish");
    StartRoutine(RevealRoutine());
}

Engine::Routine LotusForm::RevealRoutine() {
    SetFade(1.0f);
    for (int i = 0; i < kLotuses; ++i) Restart(RewardTexts[i] ? &RewardTexts[i]->Owner() : nullptr, fmt::format("RewardText{0}", i + 1));
    float t = 0.0f;
    while (t < kRevealSeconds) {
        co_await Engine::EndOfFrame{};
        t += Engine::Time::DeltaTime();
        // The wait comes before the write, so the last pass already has t at or past the end and
        // writes 0; max absorbs the overshoot. At t = 0.2 the amount is 0.75.
        SetFade(std::max(0.0f, 1.0f - t / kRevealSeconds));
    }
    Restart(HandObject.Get(), "Hand");
    co_await Engine::WaitSeconds{kButtonsDelay};
    Show(PanelButton, true);
}

void LotusForm::SendEnd(bool all) {
    // One request per game: the normal button and a finished advert can both lead here, and only
    // the first gets through.
    if (m_EndSent) return;
    m_EndSent = true;
    // The reply's arguments are not read, so this flag is what tells OnLotusEnd how much to pay.
    // Both flags are set before the request goes out, so they hold however soon the reply comes.
    m_EndAll = all;
    OrvelGame::GameController::Instance().EndLotus(all);
    OrvelGame::GameController::Instance().GetLotusNextTime();
}

void LotusForm::OnNormal() {
    if (m_ClickedIndex < 0) return;
    SendEnd(false);
}

void LotusForm::OnAd() {
    // A second press while an advert is pending asks for nothing. The normal button does not check
    // this flag, so the player can still end the game that way.
    if (m_ClickedIndex < 0 || m_EndSent || m_AdAsked) return;
    OrvelKit::MobileSDKComponent* sdk = OrvelKit::GameInstance::MobileSDK();
    // Returning before the flag is set leaves the normal ending open.
    if (sdk == nullptr) {
        Engine::Log::Warning("Lotus pool: no advert bridge; the advert ending is not offered.");
        return;
    }
    m_AdAsked = true;
    sdk->ShowRewardAdVideo(OrvelKit::AdSourceHandle(this), OrvelKit::AdType::DoubleLotusReward);
}

void LotusForm::AdEvent(bool played, OrvelKit::AdType adType) {
    if (adType != OrvelKit::AdType::DoubleLotusReward) return;
    // Cleared whether or not the advert was watched, so a broken-off one can be asked for again.
    // If the game was already ended or paid meanwhile, the sent flag or the picked index of -1
    // stops a second ending.
    m_AdAsked = false;
    // An advert not watched leaves the ending buttons as they were.
    if (played && m_ClickedIndex >= 0) SendEnd(true);
}

void LotusForm::Pay(int k) {
    const LotusReward& r = m_Rewards[k];
    // Fractions are dropped and the amount is held within 0 and the largest int before the cast,
    // which would be undefined outside that range: 12.9 pays 12 and -3 pays 0.
    const int amount = static_cast<int>(std::clamp(std::trunc(r.Amount), 0.0, 2147483647.0));
    // The effect starts at the reward's picture, or at the zero position when that picture is
    // missing.
    Engine::Vector3 from{};
    if (Framework::Image* image = RewardImages[k].Get()) from = image->GetTransform().Position();
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    OrvelGame::GameController& game = OrvelGame::GameController::Instance();
    switch (r.RewardType) {
        case LotusRewardType::Coin:
            player.AddCoin(amount, false);
            game.PlayUIEffectCoin(from);
            break;
        case LotusRewardType::Gem:
            player.AddJade(amount, false);
            game.PlayUIEffectJade(from);
            break;
        default:
            player.AddOre(amount, false);
            game.PlayUIEffectOre(from);
            break;
    }
}

void LotusForm::OnLotusEnd(const Framework::AnyRef&, const OrvelGame::Event::LotusEndEventArgs&) {
    // Only the end this form asked for pays, and it pays what it asked for.
    if (!m_EndSent || m_ClickedIndex < 0) return;
    if (m_EndAll)
        for (int k = 0; k < kLotuses; ++k) Pay(k);
    else
        Pay(m_ClickedIndex);
    // Cleared before the event is raised and the form closes, so a repeated reply, or one set off
    // by a listener, fails the check at the top and pays nothing.
    m_EndSent = false;
    m_ClickedIndex = -1;
    OrvelGame::RaiseEvent(Framework::AnyRef(this), OrvelGame::LotusGainArgs::Acquire());
    WriteGamesLeft();
    Close();
}

}  // namespace OrvelUI
