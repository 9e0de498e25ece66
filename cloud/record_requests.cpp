#include "cloud/record_requests.h"

#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "kit/sound_type.h"
#include "kit/tip_component.h"
#include "platform/engine/log.h"
#include "platform/framework/network_component.h"
#include "protocol/messages.h"

namespace OrvelGame {

namespace M = Network::Messages;

void GameControllerRequests::Send(const M::BaseMessage& request) const {
    if (sender_) {
        sender_(request);
        return;
    }
    Framework::NetworkComponent* network = OrvelKit::GameInstance::Network();
    Framework::NetworkChannel* channel = network ? network->GetNetworkChannel("GameServer") : nullptr;
    if (channel == nullptr) {
        Engine::Log::Warning("The game-server channel is missing; request {0} is not sent.",
                             static_cast<int>(request.GetId()));
        return;
    }
    channel->Send(request);
}

void GameControllerRequests::RemoveBoxEquip() {
    auto& r = M::U2GS_ChangeEquip::sharedInstance();
    r.m_change = false;
    Send(r);
}

void GameControllerRequests::ChangeEquip() {
    auto& r = M::U2GS_ChangeEquip::sharedInstance();
    r.m_change = true;
    Send(r);
}

void GameControllerRequests::EquipStrengthen(int pos) {
    auto& r = M::U2GS_StrengthenEquip::sharedInstance();
    r.m_type = static_cast<std::int8_t>(pos);
    Send(r);
}

void GameControllerRequests::EquipRefining(int pos) {
    auto& r = M::U2GS_RefiningEquip::sharedInstance();
    r.m_type = static_cast<std::int8_t>(pos);
    Send(r);
}

void GameControllerRequests::EquipRefiningGiveUpAttribute(int pos) {
    auto& r = M::U2GS_ChangeRefining::sharedInstance();
    r.m_type = static_cast<std::int8_t>(pos);
    r.m_suc = false;
    Send(r);
}

void GameControllerRequests::EquipRefiningSaveAttribute(int pos) {
    auto& r = M::U2GS_ChangeRefining::sharedInstance();
    r.m_type = static_cast<std::int8_t>(pos);
    r.m_suc = true;
    Send(r);
}

void GameControllerRequests::OpenBox() { Send(M::U2GS_OpenBox::sharedInstance()); }

void GameControllerRequests::UpBoxStage() { Send(M::U2GS_UpBoxStage::sharedInstance()); }

void GameControllerRequests::GetBoxStageReward(int stage) {
    auto& r = M::U2GS_BoxStageReward::sharedInstance();
    r.m_stage = static_cast<std::int8_t>(stage);
    Send(r);
}

void GameControllerRequests::AddGuideStep(int step) {
    auto& r = M::U2GS_UpdateGuide::sharedInstance();
    r.m_step = static_cast<std::int16_t>(step);
    Send(r);
}

void GameControllerRequests::Get7DayGift(int day) {
    auto& r = M::U2GS_7DayReward::sharedInstance();
    r.m_loginDay = static_cast<std::int8_t>(day);
    Send(r);
}

void GameControllerRequests::ChangeName(const std::string& name) {
    auto& r = M::U2GS_ChangeNickname::sharedInstance();
    r.m_newNickname = name;
    Send(r);
}

void GameControllerRequests::ShowNotGetReward() {
    if (OrvelKit::TipComponent* tips = OrvelKit::GameInstance::Tip()) tips->Show("RewardNotGot", {});
    if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
        OrvelKit::SoundExtension::PlaySound(*sound, OrvelKit::SoundType::Sound_ResourceNotEnough);
}

}  // namespace OrvelGame
