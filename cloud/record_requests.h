// The game-server requests (and the one scene helper) the player record uses.
// GameControllerRequests sends each through the game controller's senders;
// tests put a recorder in its place.
#pragma once
#include <string>

namespace OrvelGame {

class IRecordRequests {
public:
    virtual ~IRecordRequests() = default;
    virtual void RemoveBoxEquip() = 0;                        // U2GS_ChangeEquip, change 0 (sell)
    virtual void ChangeEquip() = 0;                           // U2GS_ChangeEquip, change 1 (wear)
    virtual void EquipStrengthen(int pos) = 0;                // U2GS_StrengthenEquip, part 1..6
    virtual void EquipRefining(int pos) = 0;                  // U2GS_RefiningEquip
    virtual void EquipRefiningGiveUpAttribute(int pos) = 0;   // U2GS_ChangeRefining, suc false
    virtual void EquipRefiningSaveAttribute(int pos) = 0;     // U2GS_ChangeRefining, suc true
    virtual void OpenBox() = 0;                               // U2GS_OpenBox, no fields
    virtual void UpBoxStage() = 0;                            // U2GS_UpBoxStage
    virtual void GetBoxStageReward(int stage) = 0;            // U2GS_BoxStageReward, 1-based
    virtual void AddGuideStep(int step) = 0;                  // U2GS_UpdateGuide
    virtual void Get7DayGift(int day) = 0;                    // U2GS_7DayReward
    virtual void ChangeName(const std::string& name) = 0;     // U2GS_ChangeNickname
    virtual void ShowNotGetReward() = 0;                      // tip "RewardNotGot", sound 15
};

class GameControllerRequests final : public IRecordRequests {
public:
    void RemoveBoxEquip() override;
    void ChangeEquip() override;
    void EquipStrengthen(int pos) override;
    void EquipRefining(int pos) override;
    void EquipRefiningGiveUpAttribute(int pos) override;
    void EquipRefiningSaveAttribute(int pos) override;
    void OpenBox() override;
    void UpBoxStage() override;
    void GetBoxStageReward(int stage) override;
    void AddGuideStep(int step) override;
    void Get7DayGift(int day) override;
    void ChangeName(const std::string& name) override;
    void ShowNotGetReward() override;
};

}  // namespace OrvelGame
