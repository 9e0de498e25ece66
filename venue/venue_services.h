// The rooms' services (venue/room_services.h), the settings' game-state
// queries (config/state/state_sources.h) and the scene operations' player and
// demon presenter (game/scene_services.h, game/player.h) over the running game: the player's
// balances and local payments (Player), the tutorial (Guide), and the game
// controller's senders, lock, visitor spawn, tips, resource flights and the
// pool "AllInstantiatedObjects" (GameController, TaskManager). Each forwards
// to the game's singletons at the moment of the call; nothing is cached.
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "config/state/state_sources.h"
#include "game/player.h"
#include "game/scene_services.h"
#include "platform/framework/term_library.h"
#include "venue/room_services.h"

namespace OrvelGame {

// What the rooms added to the player's balances through these services
// (the positive amounts of the add operations), by resource.
struct VenuePayments {
    std::int64_t coins = 0;
    std::int64_t jade = 0;
    std::int64_t fame = 0;
};

class VenuePlayer final : public IPlayer {
public:
    const VenuePayments& Payments() const { return payments_; }
    std::int64_t GetItemNum(int costType) const override;
    bool AddCoin(int num, bool playEffect) override;
    bool AddFame(int num, bool playEffect) override;
    bool AddItem(int num, int costType, bool playEffect) override;
    bool AddOre(int num, bool playSoundEffect) override;
    float CurrentAdIncomeMultiple() const override;
    bool IgnoreSceneClick() const override;
    void UpdateMainTask() override;

private:
    void Tally(int costType, int num);
    VenuePayments payments_;
};

class VenueGuide final : public IGuide {
public:
    int GuideStep() const override;
    bool BlockTest() const override;
    bool IsGuideUnlockTest1() const override;
    void TestGuide() override;
    void OreGuide() override;
    void RecruitGuide() override;
    void ManagementGuide() override;
};

class VenueController final : public IRoomController {
public:
    bool GetBuildingResource(std::vector<std::int8_t> buildings) override;
    bool LockSendMSG() const override;
    void SetLockSendMSG(bool locked) override;
    void ShowMonster(int birthMode, bool ad, Engine::Vector3 position, int roomIndex) override;
    void ShowNotEnoughFameTip() override;
    void ShowNotEnoughCoinTip() override;
    void ShowNotMaterialsTip() override;
    void ShowNotOpenLevelTip() override;
    // A notice without sound, as the controller shows its plain notices.
    void ShowTip(const char* term) override;
    void ShowTipWithParameter(const char* term, const char* name, const std::string& value) override;
    void OperateBuilding(int buildingId, int operateType) override;
    void AddBuildingItem(int itemId, int buildType) override;
    void PlayUIEffectGetResource(int costType, Engine::Vector3 start) override;
    // From the pool when it holds a free object of the template, else the
    // template is loaded, instantiated under parent and registered in the pool
    // as taken. ready gets nullptr when the template does not load or parent
    // is gone by then.
    void TakeEffect(std::string_view assetPath, Engine::SceneObject& parent,
                    std::function<void(Engine::SceneObject* effect)> ready) override;
    bool TakePooledEffect(std::string_view assetPath, Engine::SceneObject& parent, Engine::SceneObject*& effect) override;
    void ReturnEffect(Engine::SceneObject* effect) override;
    void UpCoach(std::int8_t coachId) override;

private:
    static void ShowTipWithParameters(const char* term, std::vector<Framework::TermParameter> parameters);
};

// What the controller's scene operations read of the player's state.
class VenueScenePlayer final : public IScenePlayer {
public:
    int GotoMainTaskType() const override;
    bool NoNeedShowDemon() const override;
    void LoadUnlockedDemon(IBuildingMap& map) override;
    // Records the figure under the role of its DemoData; another record is a
    // logged error and records nothing.
    void AddShownDemonEntity(OrvelKit::EntityBase& demon) override;
};

// Where the player's demon reveal shows and hides its figures: the controller.
class VenueDemonPresenter final : public IDemonPresenter {
public:
    void ShowDemon(int roleId, const Engine::Vector3& position) override;
    void HideEntity(int entityId) override;
};

// The controller's getters and the main-task evaluator, one to one.
class VenueGameState final : public IGameStateQueries {
public:
    int GetBuildingLevel(int buildingId) const override;
    int GetExerciseBuildingHoleLevel(int buildingId) const override;
    int GetExerciseBuildingTimeLevel(int buildingId) const override;
    int GetLeisureBuildingHoleLevel(int buildingId) const override;
    int GetLeisureBuildingTimeLevel(int buildingId) const override;
    std::int64_t GetBuildingLastOutputTime(int buildingId) const override;
    int GetExerciseBuildingCoachLevel(int buildingId) const override;
    int GetLeisureBuildingItemLevel(int buildingId, int itemId) const override;
    int GetReceptionLevel(int index) const override;
    int GetFittingLevel(int index) const override;
    int GetShopBuildingItemLevel(int itemId) const override;
    bool IsLandUnlocked(int island) const override;
    // A step outside the request's 16 bits is a logged error and sends nothing.
    void AddGuideStep(int newStep) override;
    bool IsPassConditionTask(int taskId) const override;
};

}  // namespace OrvelGame
