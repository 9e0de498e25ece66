/*
 * Passes the player record's requests on to the game controller singleton, narrowing int arguments
 * to the width its senders take. Nothing is kept here and no result comes back to the caller.
 * ShowNotGetReward is the exception: it sends nothing and works on the game instance's tip and
 * sound components instead.
 */
#include "cloud/record_requests.h"

#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "kit/sound_type.h"
#include "kit/tip_component.h"

namespace OrvelGame {

void GameControllerRequests::RemoveBoxEquip() { GameController::Instance().RemoveBoxEquip(); }
void GameControllerRequests::ChangeEquip() { GameController::Instance().ChangeEquip(); }
// The cast keeps the low 8 bits: parts 1 to 6 pass unchanged, but 300 would arrive as 44.
void GameControllerRequests::EquipStrengthen(int pos) { GameController::Instance().EquipStrengthen(static_cast<std::int8_t>(pos)); }
void GameControllerRequests::EquipRefining(int pos) { GameController::Instance().EquipRefining(static_cast<std::int8_t>(pos)); }
void GameControllerRequests::EquipRefiningGiveUpAttribute(int pos) {
    GameController::Instance().EquipRefiningGiveUpAttribute(static_cast<std::int8_t>(pos));
}
void GameControllerRequests::EquipRefiningSaveAttribute(int pos) {
    GameController::Instance().EquipRefiningSaveAttribute(static_cast<std::int8_t>(pos));
}
void GameControllerRequests::OpenBox() { GameController::Instance().OpenBox(); }
void GameControllerRequests::UpBoxStage() { GameController::Instance().UpBoxStage(); }
void GameControllerRequests::GetBoxStageReward(int stage) { GameController::Instance().GetBoxStageReward(static_cast<std::int8_t>(stage)); }
// Steps get 16 bits, so 200 passes intact; as an int8_t it would become -56.
void GameControllerRequests::AddGuideStep(int step) { GameController::Instance().AddGuideStep(static_cast<std::int16_t>(step)); }
void GameControllerRequests::Get7DayGift(int day) { GameController::Instance().Get7DayGift(static_cast<std::int8_t>(day)); }
void GameControllerRequests::ChangeName(const std::string& name) { GameController::Instance().ChangeName(name); }

// Each component is checked separately, so a missing one doesn't suppress the other.
void GameControllerRequests::ShowNotGetReward() {
    if (OrvelKit::TipComponent* tips = OrvelKit::GameInstance::Tip()) tips->Show("RewardNotGot", {});
    if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
        OrvelKit::SoundExtension::PlaySound(*sound, OrvelKit::SoundType::Sound_ResourceNotEnough);
}

}  // namespace OrvelGame
