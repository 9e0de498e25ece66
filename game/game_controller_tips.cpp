// GameController: the floating tips of refusals and notices, and the resource
// flights through the main mode's effect layer.
#include "config/data_rows.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/main_mode.h"
#include "game/scene_seams.h"
#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "kit/tip_component.h"
#include "kit/tip_params.h"
#include "kit/ui_form_type.h"
#include "platform/framework/localization_component.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"

namespace OrvelGame {

namespace {

// First guide step at which ShowNotEnoughCoinTip may offer the advert form: step 3 gets the tip
// alone, step 4 can get both.
constexpr int kFreeCoinGuideStep = 4;
// The advert form's user data: the rewarded-ad purpose FreeCoin.
constexpr std::int32_t kFreeCoinAd = 6;
// Added to the HUD image positions in PlayUIEffectGetResource, so an image at (10, 20, 0) gives
// the target (10, 70, 0). Bar icons are not lifted.
constexpr Engine::Vector3 kImageLift{0.0f, 50.0f, 0.0f};

// Gives null when there is no current mode or it is not a MainMode, so callers must test the
// result before use.
MainMode* CurrentMainMode() { return dynamic_cast<MainMode*>(SceneSeams::CurrentMode()); }

// Picks the cost types whose flight ends at the role image. The bounds are included: 8 and 13 are
// in, 7 and 14 are not.
bool IsRoleImageCost(int type) {
    return type == 1 || type == 4 || (type >= 8 && type <= 13) || (type >= 101 && type <= 109);
}

}  // namespace

// Common path of the text tips. Without a tip component it logs and returns, so no sound plays for
// a tip that is not shown. term is moved into the tip further down, so it must not be read after
// that.
void GameController::ShowTip(std::string term, std::vector<Framework::TermParameter> params, float highOffset, int sound) {
    OrvelKit::TipComponent* tips = OrvelKit::GameInstance::Tip();
    if (tips == nullptr) {
        Engine::Log::Error("GameController: there is no tip component; tip '{0}' is not shown.", term);
        return;
    }
    tips->Show(OrvelKit::TipParams::Create(std::move(term), std::move(params)), highOffset);
    // 0 stands for no sound. A missing sound component leaves the tip silent, without a log.
    if (sound == 0) return;
    if (Framework::SoundComponent* sounds = OrvelKit::GameInstance::Sound()) OrvelKit::SoundExtension::PlaySound(*sounds, sound);
}

void GameController::ShowNotEnoughFameTip() {
    ShowTip("Tips_InsufficietFame", {}, 0.0f, NotEnoughSound);
    if (MainMode* mode = CurrentMainMode())
        if (IResourceBarForm* bar = mode->ResourceBarForm()) bar->PlayFameFadeAnim();
}

// Shows the tip first and then may open the advert form. That takes a setting component, a late
// enough guide step and a claim count for today no higher than MaxFreeCoinClaimsForAd, that number
// itself included.
void GameController::ShowNotEnoughCoinTip() {
    ShowTip("Tips_InsufficietMaterials", {}, 0.0f, NotEnoughSound);
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (setting == nullptr) return;
    // The form receives a pointer to kFreeCoinAd. The constant has static storage, so the pointer
    // stays valid after this call returns; a local variable would not do.
    if (SettingExtension::GetGuideStepId(*setting) >= kFreeCoinGuideStep &&
        SettingExtension::GetTodayFreeCoinClaimTimes(*setting) <= MaxFreeCoinClaimsForAd)
        OpenUIForm(OrvelKit::UIFormType::U_AD, Framework::AnyRef(&kFreeCoinAd));
}

void GameController::ShowNotEnoughGemTip() { ShowTip("Tips_InsufficietJade", {}, 0.0f, NotEnoughSound); }
void GameController::ShowNotEnoughManaTip() { ShowTip("Tips_InsufficietDemonPower", {}, 0.0f, NotEnoughSound); }
void GameController::ShowNotEnoughOreTip() { ShowTip("Tips_InsufficietOre", {}, 0.0f, NotEnoughSound); }
void GameController::ShowNotGetReward() { ShowTip("RewardNotGot", {}, 0.0f, NotEnoughSound); }
// Same text and sound as ShowNotEnoughCoinTip, but without the advert form.
void GameController::ShowNotMaterialsTip() { ShowTip("Tips_InsufficietMaterials", {}, 0.0f, NotEnoughSound); }
void GameController::ShowNotOpenLevelTip() { ShowTip("Tips_InsufficietOpenLevel", {}, 0.0f, NotEnoughSound); }
void GameController::ShowCoachUnlockTip() { ShowTip("Tips_CoachUnlock", {}, 0.0f, NotEnoughSound); }

// Shows the tip even if the room's name cannot be found: a missing table or row is logged and
// leaves the name empty, and without a localization component the row's raw Name() is used.
void GameController::ShowUnlockPreviousRoomTip(int roomId) {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* builds = tables ? tables->GetDataTable<OrvelKit::DRBuild>() : nullptr;
    const OrvelKit::DRBuild* row = builds ? builds->GetDataRow(roomId) : nullptr;
    if (row == nullptr) Engine::Log::Error("Build has no row {0}; the tip names no room.", roomId);
    const Framework::LocalizationComponent* words = OrvelKit::GameInstance::Localization();
    const std::string name = row == nullptr ? std::string() : words ? words->GetString(row->Name()) : row->Name();
    ShowTip("Tips_UnlockPreviousRoom", {{"String", name}}, 0.0f, NotEnoughSound);
}

void GameController::ShowUnlockPreviousTip() { ShowTip("Tips_UnlockPrevious", {}, 0.0f, NotEnoughSound); }
void GameController::ShowInforceTip() { ShowTip("Tips_Inforce", {}, 0.0f, NotEnoughSound); }
void GameController::ShowInsufficietPowerTip() { ShowTip("Tips_InsufficietPower", {}, 0.0f, NotEnoughSound); }
void GameController::ShowHandbookUnlockTip() { ShowTip("Tips_HandbookUnlock"); }
void GameController::ShowUpMaxTip() { ShowTip("UpMax"); }
void GameController::ShowNoAttributeTip() { ShowTip("NoUnlockAttri"); }
void GameController::ShowNotMoreThanLockedTip() { ShowTip("LessThanOneExtract"); }
void GameController::ShowExistChangeTip() { ShowTip("ExistChange"); }
void GameController::ShowTestRoom2UnlockTip() { ShowTip("Tips_TestRoom2Unlock"); }
void GameController::ShowTreasureUnlockTip() { ShowTip("Tips_TreasureUnlock"); }
void GameController::ShowMonsterUnlockTip() { ShowTip("Tips_MonsterUnlock"); }

// Keeps the tip from repeating for a task by asking the settings whether it was already shown.
// Without a setting component that cannot be known, so nothing is shown.
void GameController::ShowTaskCompleteTip(int taskId) {
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (setting == nullptr) {
        Engine::Log::Error("GameController: there is no setting component; the task tip is not shown.");
        return;
    }
    if (SettingExtension::IsCurrentRewardTaskTipShown(*setting, taskId)) return;
    ShowTip("String_TaskComplete", {}, TaskCompleteTipOffset, TaskCompleteSound);
    // Sets the flag that the check above reads; without it the tip would come up again on each
    // call for the same task.
    SettingExtension::SetCurrentRewardTaskTipShown(*setting, taskId, true);
}

void GameController::ShowUnLockIslandTip() { ShowTip("String_IslandUnlockTip"); }
void GameController::ShowRewardEvent1CloseTip() { ShowTip("String_Event1_CloseTip"); }
void GameController::ShowRewardEvent2CloseTip() { ShowTip("String_Event2_CloseTip"); }
void GameController::ShowDailyTaskRewardTip() { ShowTip("DailyTask_RewardTips"); }
void GameController::ShowPrivacyTip() { ShowTip("String_PrivacyTip"); }
void GameController::ShowFunctionNotOpenTip() { ShowTip("String_FunctionNotOpenTip"); }
void GameController::ShowNotSelectAreaTip() { ShowTip("String_NotSelectAreaTip"); }
void GameController::ShowNotInviteTip() { ShowTip("Not_InviteTip"); }

// Bypasses ShowTip, since the content is a typed amount and not a term, and asks for no sound. An
// amount or type of zero or less is ignored, and a missing tip component is not logged.
void GameController::ShowResourceChangedTip2(std::int64_t amount, int type) {
    if (amount <= 0 || type <= 0) return;
    OrvelKit::TipComponent* tips = OrvelKit::GameInstance::Tip();
    if (tips == nullptr) return;
    tips->Show(OrvelKit::TipParams::Create()->Add(static_cast<OrvelKit::TipParams::ContentType>(type), amount), 0.0f);
}

// ---- flights ----

void GameController::Fly(UIEffectType type, Engine::Vector3 start, std::optional<Engine::Vector3> end) {
    MainMode* mode = CurrentMainMode();
    IEffectForm* effect = mode ? mode->EffectForm() : nullptr;
    if (effect == nullptr) return;
    // With no end given, the flight goes to the matching icon on the resource bar, so the effect
    // type is first translated to a CostType.
    if (!end) {
        // Coin is also the fallback: a type with no case below, such as Activity, would aim at the
        // coin icon.
        CostType icon = CostType::Coin;
        switch (type) {
            case UIEffectType::Fame: icon = CostType::Fame; break;
            case UIEffectType::Jade:
            case UIEffectType::Gem: icon = CostType::Jade; break;
            case UIEffectType::Ore: icon = CostType::Ore; break;
            case UIEffectType::Money: icon = CostType::Money; break;
            default: break;
        }
        IResourceBarForm* bar = mode->ResourceBarForm();
        Engine::Vector3 target;
        // ItemIconPosition fills target and reports whether it could. With no bar or no icon there
        // is nowhere to aim, so the flight is dropped before end is dereferenced.
        if (bar == nullptr || !bar->ItemIconPosition(icon, target)) return;
        end = target;
    }
    effect->PlayScatteredParticlesMoveEffect(type, start, *end);
}

// The overloads without an end pass nullopt and let Fly find the bar icon; those with an end go
// straight there and work without a resource bar.
void GameController::PlayUIEffectFame(Engine::Vector3 start) { Fly(UIEffectType::Fame, start, std::nullopt); }
void GameController::PlayUIEffectCoin(Engine::Vector3 start) { Fly(UIEffectType::Coin, start, std::nullopt); }
void GameController::PlayUIEffectCoin(Engine::Vector3 start, Engine::Vector3 end) { Fly(UIEffectType::Coin, start, end); }
void GameController::PlayUIEffectJade(Engine::Vector3 start) { Fly(UIEffectType::Jade, start, std::nullopt); }
void GameController::PlayUIEffectJade(Engine::Vector3 start, Engine::Vector3 end) { Fly(UIEffectType::Jade, start, end); }
void GameController::PlayUIEffectOre(Engine::Vector3 start) { Fly(UIEffectType::Ore, start, std::nullopt); }
void GameController::PlayUIEffectOre(Engine::Vector3 start, Engine::Vector3 end) { Fly(UIEffectType::Ore, start, end); }
void GameController::PlayUIEffectMoney(Engine::Vector3 start) { Fly(UIEffectType::Money, start, std::nullopt); }
void GameController::PlayUIEffectMoney(Engine::Vector3 start, Engine::Vector3 end) { Fly(UIEffectType::Money, start, end); }
void GameController::PlayUIEffectMontty(Engine::Vector3 start) { Fly(UIEffectType::Money, start, std::nullopt); }
void GameController::PlayUIEffectMontty(Engine::Vector3 start, Engine::Vector3 end) { Fly(UIEffectType::Money, start, end); }
void GameController::PlayUIEffectGem(Engine::Vector3 start) { Fly(UIEffectType::Gem, start, std::nullopt); }
void GameController::PlayUIEffectGem(Engine::Vector3 start, Engine::Vector3 end) { Fly(UIEffectType::Gem, start, end); }
// Takes an explicit end, as Fly has no bar icon of its own for Activity.
void GameController::PlayUIEffectActivity(Engine::Vector3 start, Engine::Vector3 end) { Fly(UIEffectType::Activity, start, end); }

// Chooses the target from costType, then calls the overload that takes an end. 5 asks the resource
// bar for its icon, 3 aims above the rank image and 103 above the role image. If the bar, icon or
// HUD needed is absent, nothing flies.
void GameController::PlayUIEffectGetResource(int costType, Engine::Vector3 start) {
    MainMode* mode = CurrentMainMode();
    if (mode == nullptr || mode->EffectForm() == nullptr) return;
    // A type that matches neither branch below, such as 14, keeps this zero target and still
    // flies.
    Engine::Vector3 target{0.0f};
    if (costType == 2 || costType == 5 || costType == 6 || costType == 7) {
        IResourceBarForm* bar = mode->ResourceBarForm();
        if (bar == nullptr || !bar->ItemIconPosition(static_cast<CostType>(costType), target)) return;
    } else if (costType == 3 || IsRoleImageCost(costType)) {
        IGameForm* hud = mode->GameForm();
        if (hud == nullptr) return;
        target = (costType == 3 ? hud->RankImagePosition() : hud->RoleImagePosition()) + kImageLift;
    }
    PlayUIEffectGetResource(costType, start, target);
}

void GameController::PlayUIEffectGetResource(int costType, Engine::Vector3 start, Engine::Vector3 end) {
    MainMode* mode = CurrentMainMode();
    IEffectForm* effect = mode ? mode->EffectForm() : nullptr;
    if (effect) effect->PlayGetResourceUIEffect(static_cast<CostType>(costType), start, end);
}

}  // namespace OrvelGame
