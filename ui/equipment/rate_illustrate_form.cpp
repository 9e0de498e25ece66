/*
 * Shows the box ladder and sends the player's upgrades and reward claims. OnInit binds the widgets
 * and checks that the panels have the children the drawing code indexes; OnOpen then subscribes to
 * events and draws everything. A click checks the local state, pays for an upgrade or notes the
 * claimed reward, and calls PlayerInfo; the answer arrives in OnBoxInfoUpdate, which writes level,
 * stage and opened rewards into the player record and redraws. The pending reward and the waiting
 * flag link a click to its answer, so both are reset when the form opens.
 */
#include "ui/equipment/rate_illustrate_form.h"

#include <fmt/format.h>

#include "cloud/player_info.h"
#include "config/equipment_rules.h"
#include "game/data_node_access.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "platform/engine/log.h"
#include "ui/equipment/equip_form.h"
#include "ui/equipment/equip_growth_parts.h"
#include "ui/equipment/equip_vocabulary.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/upgrade_button.h"

namespace OrvelUI {
namespace {

namespace Nodes = OrvelGame::NodeAccess;
namespace Path = OrvelGame::DataNodePath;
using OrvelGame::PlayerInfo;

// "#0.0" followed by "%".
std::string Percent(double fraction) { return fmt::format("{0:.1f}%", fraction * 100.0); }

// Null when the table is not loaded, so callers test it before looking up a row.
const Framework::DataTable<OrvelKit::DRBoxQuality>* Ladder() { return Nodes::Table<OrvelKit::DRBoxQuality>(); }

}  // namespace

void RateIllustrateForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    RatePanels = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "RatePanels"));
    BoxDesTxts = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "BoxDesTxts"));
    OldRatePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "OldRatePanel"));
    NewRatePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "NewRatePanel"));
    Rewards = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "Rewards"));
    RewardSlider = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "RewardSlider"));
    UpgradeBtn = Engine::Ref<UpgradeButton>(RequireWidget<UpgradeButton>(*this, "UpgradeBtn"));
    // The checks below dereference the panels, so a failed lookup has to leave here first.
    if (InitFailed()) return;
    m_Fill = Engine::Ref<Framework::Image>(ChildWidget<Framework::Image>(RewardSlider.Get(), 0));
    // An odds panel needs nine children: child 0 shows the level and children 1 to 8 show the
    // odds, hence the strict comparison with QualityCount.
    bool whole = m_Fill && RatePanels->Children().size() >= KindCount && BoxDesTxts->Children().size() >= KindCount &&
                 OldRatePanel->Children().size() > QualityCount && NewRatePanel->Children().size() > QualityCount;
    // Each reward cell has a fixed child order: the button (which also carries the icon image and
    // the shake tween), the amount text, then the two marks. The loop stops at the first
    // incomplete cell, so later entries of m_Rewards may stay empty after a failure.
    for (std::size_t i = 0; whole && i < RewardCount; ++i) {
        Engine::SceneObject* cell = Child(Rewards.Get(), i);
        Engine::SceneObject* button = Child(cell, 0);
        Reward& r = m_Rewards[i];
        r.button = Engine::Ref<Framework::Button>(button ? button->GetComponent<Framework::Button>() : nullptr);
        r.icon = Engine::Ref<Framework::Image>(button ? button->GetComponent<Framework::Image>() : nullptr);
        r.shake = Engine::Ref<TweenAnimation>(button ? TweenAnimation::FindById(*button, ShakeTween) : nullptr);
        r.amount = Engine::Ref<Framework::Text>(ChildWidget<Framework::Text>(cell, 1));
        r.mark1 = Engine::Ref<Engine::SceneObject>(Child(cell, 2));
        r.mark2 = Engine::Ref<Engine::SceneObject>(Child(cell, 3));
        whole = r.button && r.icon && r.shake && r.amount && r.mark1 && r.mark2;
        if (!whole) break;
        // The index is captured by value, because it must still name this cell after the loop has
        // moved on.
        r.button->OnClick().AddListener([this, i] { OnRewardClick(static_cast<int>(i)); });
        // The shake repeats until the reward is claimed (Rewind stops it without this callback).
        r.shake->SetOnComplete([tween = r.shake] {
            // The tween is fetched again through its reference on each completion, and nothing
            // happens if it is gone.
            if (TweenAnimation* t = tween.Get()) t->Restart();
        });
    }
    if (!whole) {
        FailInit("RateIllustrateForm: a rate, odds or reward panel lacks a part the form draws.");
        return;
    }
    UpgradeBtn->SetOnUpgradeListener([this] { OnUpgradeClick(); });
}

void RateIllustrateForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // A reopened form starts with no request pending. Without the reset, a reward noted before
    // closing could be credited by an unrelated answer after reopening.
    m_Waiting = false;
    rewardNum = 0;
    Subscribe<&RateIllustrateForm::OnBoxInfoUpdate>(this);
    Subscribe<&RateIllustrateForm::OnResourceChanged>(this);
    // The rates are drawn once per opening; DrawAll covers the parts that change with the box and
    // also runs after each answer.
    DrawRates();
    DrawAll();
}

void RateIllustrateForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    UnsubscribeAll();
    // Stops shakes that would otherwise keep restarting themselves. The null test matters because
    // a failed OnInit can leave some cells unbound.
    for (Reward& r : m_Rewards)
        if (TweenAnimation* t = r.shake.Get()) t->Rewind();
    m_Waiting = false;
    BaseForm::OnClose(isShutdown, userData);
}

void RateIllustrateForm::DrawRates() {
    const auto* rates = Nodes::Table<OrvelKit::DRBoxRate>();
    const auto& picked = PlayerInfo::Instance().BoxPickedList();
    for (std::size_t i = 0; i < KindCount; ++i) {
        // Table ids start at 1 while kinds start at 0, so kind 0 reads row 1.
        const OrvelKit::DRBoxRate* row = rates ? rates->GetDataRow(static_cast<int>(i) + 1) : nullptr;
        if (row == nullptr) {
            Engine::Log::Error("RateIllustrateForm: the \"BoxRate\" table has no row {0}.", i + 1);
            continue;
        }
        // Shows how many picks remain: a Draw of 50 with 12 already picked gives 38. The
        // subtraction is done in 64 bits, so it cannot overflow an int.
        if (Framework::Text* text = ChildWidget<Framework::Text>(BoxDesTxts.Get(), i))
            text->SetParameter("Int", std::to_string(static_cast<std::int64_t>(row->Draw()) - picked[i]));
        const std::array<float, 5> values{row->Rate1(), row->Rate2(), row->Rate3(), row->Rate4(), row->Rate5()};
        Engine::SceneObject* panel = Child(RatePanels.Get(), i);
        for (std::size_t k = 0; k < values.size(); ++k)
            if (Framework::Text* text = ChildWidget<Framework::Text>(panel, k)) text->SetText(Percent(values[k]));
    }
}

void RateIllustrateForm::DrawOdds(Engine::SceneObject& panel, int level) {
    const auto* ladder = Ladder();
    // The odds belong to the level as a whole and are read from its stage 0 row.
    const OrvelKit::DRBoxQuality* row = ladder ? OrvelKit::FindBoxQuality(*ladder, level, 0) : nullptr;
    // A level without a row hides its panel, which is what happens to the next-level panel when
    // the ladder has no higher level.
    panel.SetActive(row != nullptr);
    if (row == nullptr) return;
    if (Framework::Text* text = ChildWidget<Framework::Text>(&panel, 0)) text->SetParameter("Int", std::to_string(level));
    const std::array<float, 8> odds = OrvelKit::BoxQualityOdds(*row);
    // Child 0 holds the level, so quality n is written into child n + 1. A fraction of 0.125
    // appears as "12.5%".
    for (std::size_t n = 0; n < odds.size(); ++n)
        if (Framework::Text* text = ChildWidget<Framework::Text>(Child(&panel, n + 1), 0)) text->SetText(Percent(odds[n]));
}

void RateIllustrateForm::DrawCost() {
    const PlayerInfo& info = PlayerInfo::Instance();
    const auto* ladder = Ladder();
    const OrvelKit::DRBoxQuality* next = ladder ? OrvelKit::FindBoxUpgrade(*ladder, info.BoxLv(), info.BoxStage()) : nullptr;
    // With no further step there is nothing to price, and the resource bar and the button are left
    // as they are.
    if (next == nullptr) return;
    costNum = next->Cost();
    costType = next->Type();
    ShowOnResourceBar(costType);
    UpgradeBtn->UpdateValue(costNum, 0, 0, 1, costType);
    UpgradeBtn->FreshState(false);
}

void RateIllustrateForm::DrawAll() {
    const PlayerInfo& info = PlayerInfo::Instance();
    const int level = info.BoxLv(), stage = info.BoxStage();
    DrawOdds(*NewRatePanel, level + 1);
    DrawOdds(*OldRatePanel, level);
    const auto* ladder = Ladder();
    const std::vector<const OrvelKit::DRBoxQuality*> rows = ladder ? OrvelKit::BoxStageRows(*ladder, level) : std::vector<const OrvelKit::DRBoxQuality*>{};
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    // Stops at the shorter of the two lists, so a level with fewer rows leaves the remaining
    // cells' icon and amount unchanged.
    for (std::size_t i = 0; i < RewardCount && i < rows.size(); ++i) {
        Reward& r = m_Rewards[i];
        if (resource)
            OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, OrvelKit::AssetUtility::SpriteAtlas_UICommon,
                                                          OrvelKit::AssetUtility::GetCostSpriteName(rows[i]->Reward()), *r.icon);
        r.amount->SetText(fmt::format("x{0}", rows[i]->Num()));
    }
    DrawCost();
    // The bar has five steps, so stage 3 fills it to 0.6.
    if (Framework::Image* fill = m_Fill.Get()) fill->SetFillAmount(static_cast<float>(stage) / 5.0f);
    for (std::size_t i = 0; i < RewardCount; ++i) {
        Reward& r = m_Rewards[i];
        // Stage 3 means rewards 0, 1 and 2 are reached. A reached reward is either claimable, with
        // a live button and a shaking icon, or already taken, with both marks shown; an unreached
        // one has neither.
        const bool reached = static_cast<int>(i) < stage;
        const bool claimable = reached && info.IsCanGetReward(static_cast<int>(i));
        r.mark1->SetActive(reached && !claimable);
        r.mark2->SetActive(reached && !claimable);
        r.button->SetInteractable(claimable);
        if (claimable) {
            r.shake->Restart();
        } else {
            r.shake->Rewind();
            // Sets the icon upright, so that it does not stay tilted from an interrupted shake.
            r.icon->Owner().GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        }
    }
}

void RateIllustrateForm::OnUpgradeClick() {
    PlayerInfo& info = PlayerInfo::Instance();
    // One payment per answer: further presses are ignored until OnBoxInfoUpdate clears the flag.
    if (m_Waiting) return;
    const auto* ladder = Ladder();
    const OrvelKit::DRBoxQuality* next = ladder ? OrvelKit::FindBoxUpgrade(*ladder, info.BoxLv(), info.BoxStage()) : nullptr;
    if (next == nullptr) return;
    OrvelGame::GameController& game = OrvelGame::GameController::Instance();
    // The row is looked up again here instead of trusting costNum, so the price matches the
    // current level and stage.
    if (FrameServices().GetItemNum(next->Type()) < next->Cost()) {
        game.ShowNotEnoughOreTip();
        return;
    }
    // Refused before the payment, so a refusal costs nothing locally.
    if (info.BoxStage() == 5 && !info.IsGetAllReward()) {
        game.ShowNotGetReward();
        return;
    }
    OrvelGame::Player::Instance().AddItem(-next->Cost(), next->Type(), false);
    info.UpdateBoxStage();
    m_Waiting = true;
}

void RateIllustrateForm::OnRewardClick(int index) {
    PlayerInfo& info = PlayerInfo::Instance();
    const auto* ladder = Ladder();
    // The reward index doubles as the stage in the lookup, so reward 2 is paid from the level's
    // stage 2 row.
    const OrvelKit::DRBoxQuality* row = ladder ? OrvelKit::FindBoxQuality(*ladder, info.BoxLv(), index) : nullptr;
    if (row == nullptr || !info.IsCanGetReward(index)) return;
    // Noted before the request goes out; OnBoxInfoUpdate credits these values and then zeroes the
    // amount.
    rewardNum = row->Num();
    rewardType = row->Reward();
    info.UpdateBoxReward(index);
}

void RateIllustrateForm::OnBoxInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::BoxInfoUpdateEventArgs&) {
    m_Waiting = false;
    PlayerInfo& info = PlayerInfo::Instance();
    const auto& record = info.PlayerServerInfo();
    if (const auto* node = Nodes::Find<Path::OwnerBox>(); node && record) {
        const Network::Messages::Box& box = node->Unwrap();
        // The stage unchanged: a claim's answer. The reward is added once.
        if (box.m_stage == info.BoxStage() && rewardNum > 0) {
            OrvelGame::Player::Instance().AddItem(rewardNum, rewardType, false);
            rewardNum = 0;
        }
        record->Set(OrvelGame::CloudPlayer::Key::BoxLv, std::int32_t{box.m_level});
        record->Set(OrvelGame::CloudPlayer::Key::BoxStage, std::int32_t{box.m_stage});
        Sdk::BackendList opened;
        // Turns the flags into a list of indices: with only rewards 0 and 2 claimed, the list is
        // 0, 2. When no flags are available, an empty list is stored.
        if (const auto claimed = OrvelGame::GameController::Instance().GetBoxStageRewardInfo())
            for (int i = 0; i < OrvelGame::GameController::BoxStageLen; ++i)
                if ((*claimed)[static_cast<std::size_t>(i)]) opened.emplace_back(std::int32_t{i});
        record->Set(OrvelGame::CloudPlayer::Key::BoxOpened, std::move(opened));
    }
    // Runs after the record is written, so that the redraw can show the new state.
    DrawAll();
    if (EquipForm* screen = OpenEquipScreen()) screen->UpdateBoxLv();
}

void RateIllustrateForm::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) {
    // A balance change affects only the price display, so the rest is not redrawn.
    DrawCost();
}

}  // namespace OrvelUI
