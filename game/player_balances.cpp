// Player: balances, the add operations, activity and gems.
#include <array>
#include <utility>

#include "config/constant.h"
#include "game/account_interfaces.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/game_sound.h"
#include "game/guide.h"
#include "game/player.h"
#include "game/player_settings.h"
#include "kit/game_instance.h"
#include "kit/sound_type.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/ui_component.h"

namespace OrvelGame {

namespace {

using RT = Constant::ResourceType;
using Keys = CloudResourceKeys;

// One resource with an add operation.
struct ResourceEntry {
    CostType cost;
    RT type;
    std::string_view key;  // the record's Resource key
    int sound;             // played on a gain with the effect flag; 0 none
};

// The table is the full list of what AddResource can change. Box and BoxUpgrade have getters below
// but no row here, so AddResource answers false for them, and gems go through the cloud functions
// instead. A new resource needs its row here before any add operation can reach it.
constexpr std::array kResources{
    ResourceEntry{CostType::Coin, RT::Coin, Keys::Coin, OrvelKit::SoundType::Sound_GetCoin},
    ResourceEntry{CostType::Jade, RT::Jade, Keys::Jade, 0},
    ResourceEntry{CostType::Power, RT::Power, Keys::Power, 0},
    ResourceEntry{CostType::Fame, RT::Fame, Keys::Fame, 0},
    ResourceEntry{CostType::Money, RT::Money, Keys::Money, 0},
    ResourceEntry{CostType::Wood, RT::Wood, Keys::Wood, 0},
    ResourceEntry{CostType::Food, RT::Food, Keys::Food, 0},
    ResourceEntry{CostType::WeaponStone, RT::WeaponStone, Keys::WeaponStone, 0},
    ResourceEntry{CostType::HatStone, RT::HatStone, Keys::HatStone, 0},
    ResourceEntry{CostType::CoatStone, RT::CoatStone, Keys::CoatStone, 0},
    ResourceEntry{CostType::PantsStone, RT::PantsStone, Keys::PantsStone, 0},
    ResourceEntry{CostType::BeltStone, RT::BeltStone, Keys::BeltStone, 0},
    ResourceEntry{CostType::ShoeStone, RT::ShoeStone, Keys::ShoeStone, 0},
    ResourceEntry{CostType::AttackStone, RT::AttackStone, Keys::AttackStone, 0},
    ResourceEntry{CostType::DefendStone, RT::DefendStone, Keys::DefendStone, 0},
    ResourceEntry{CostType::Ore, RT::Ore, Keys::Ore, OrvelKit::SoundType::Sound_GetOre},
};

// Scans the table from the start. The pointer refers to a constant of static storage, so callers
// may keep it; null means the type has no add operation.
const ResourceEntry* FindResource(CostType type) {
    for (const ResourceEntry& e : kResources)
        if (e.cost == type) return &e;
    return nullptr;
}

// Path supplies both the value type and the lookup pattern, so a caller names only the path and
// cannot pair a pattern with the wrong type. Null when there is no data node component, so each
// caller needs a fallback value.
template <typename Path>
const typename Path::Var* Node() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    return nodes ? nodes->GetData<typename Path::Var>(Path::Pattern_) : nullptr;
}

// A free function has no this, so the player singleton is passed as the sender.
void RaiseResourceChanged(RT type, double amount) {
    RaiseEvent(&Player::Instance(), Event::ResourceChangedEventArgs::Create(type, amount));
}

}  // namespace

// The argument is the number of a CostType. The named getters below differ only in that number,
// while GetGem takes another way.
std::int64_t Player::GetItemNum(int type) const { return ReadResourceBalance(type); }
std::int64_t Player::GetCoin() const { return GetItemNum(static_cast<int>(CostType::Coin)); }
std::int64_t Player::GetJade() const { return GetItemNum(static_cast<int>(CostType::Jade)); }
std::int64_t Player::GetPower() const { return GetItemNum(static_cast<int>(CostType::Power)); }
std::int64_t Player::GetFame() const { return GetItemNum(static_cast<int>(CostType::Fame)); }
std::int64_t Player::GetMoney() const { return GetItemNum(static_cast<int>(CostType::Money)); }
std::int64_t Player::GetWood() const { return GetItemNum(static_cast<int>(CostType::Wood)); }
std::int64_t Player::GetFood() const { return GetItemNum(static_cast<int>(CostType::Food)); }
std::int64_t Player::GetBox() const { return GetItemNum(static_cast<int>(CostType::Box)); }
std::int64_t Player::GetBoxUpgrade() const { return GetItemNum(static_cast<int>(CostType::BoxUpgrade)); }
std::int64_t Player::GetWeaponStone() const { return GetItemNum(static_cast<int>(CostType::WeaponStone)); }
std::int64_t Player::GetHatStone() const { return GetItemNum(static_cast<int>(CostType::HatStone)); }
std::int64_t Player::GetCoatStone() const { return GetItemNum(static_cast<int>(CostType::CoatStone)); }
std::int64_t Player::GetPantsStone() const { return GetItemNum(static_cast<int>(CostType::PantsStone)); }
std::int64_t Player::GetBeltStone() const { return GetItemNum(static_cast<int>(CostType::BeltStone)); }
std::int64_t Player::GetShoeStone() const { return GetItemNum(static_cast<int>(CostType::ShoeStone)); }
std::int64_t Player::GetAttackStone() const { return GetItemNum(static_cast<int>(CostType::AttackStone)); }
std::int64_t Player::GetDefendStone() const { return GetItemNum(static_cast<int>(CostType::DefendStone)); }
std::int64_t Player::GetOre() const { return GetItemNum(static_cast<int>(CostType::Ore)); }

// Reads the record directly by the Gem key instead of going through GetItemNum; without a record
// the answer is 0.
std::int64_t Player::GetGem() const {
    const IPlayerInfo* info = AccountServices::PlayerInfo();
    return info ? info->GetResource(Keys::Gem) : 0;
}

// Changes one balance by num, where a negative num is a cost. A false result means that nothing
// was stored, played or raised. On success the new sum is stored before any follow-up runs, so the
// save, the coin guide, the event and the monster count all come after the write. Keep that order
// when adding a step.
bool Player::AddResource(CostType type, int num, bool playEffect) {
    const ResourceEntry* entry = FindResource(type);
    IPlayerInfo* info = AccountServices::PlayerInfo();
    if (entry == nullptr) return false;
    if (info == nullptr) {
        Engine::Log::Error("Player: there is no player record; the change of resource {0} by {1} is dropped.",
                           static_cast<int>(type), num);
        return false;
    }
    // The sum is taken in 64 bits, so a balance near the int limit does not wrap. A balance of 30
    // with num -50 gives -20 and is refused whole, with no partial payment; num -30 gives 0 and is
    // accepted.
    const std::int64_t sum = GetItemNum(static_cast<int>(type)) + std::int64_t{num};
    if (sum < 0) return false;
    // Costs are silent, and so are resources whose table entry is 0, whatever the caller passes as
    // the flag.
    if (entry->sound != 0 && num > 0 && playEffect) PlayGameSound(entry->sound);
    info->SetResource(entry->key, sum);
    // Ore is saved on gains and costs alike, while the push further down happens on gains alone.
    if (type == CostType::Ore) {
        if (IUserManager* users = AccountServices::UserManager()) users->Save();
    }
    // The guide gets the sum just stored, so it does not have to read the balance again.
    if (type == CostType::Coin) CoinGuideTrigger(num, sum);
    // Listeners receive the signed change, not the new balance. A num of 0 passes the checks above
    // and is raised too.
    RaiseResourceChanged(entry->type, num);
    if (type == CostType::Fame) GameController::Instance().RefreshUnlockedMonsterCount();
    if (type == CostType::Ore && num > 0) info->PushRes();
    return true;
}

// Starts the tutorial for the second exercise room once the player can pay for it. Each test is a
// silent exit, and since AddResource calls this for every coin change, a later gain simply tries
// again.
void Player::CoinGuideTrigger(int num, std::int64_t newBalance) const {
    if (num <= 0) return;
    const IBuildingMap* map = GameController::Instance().BuildingMap();
    if (map == nullptr) return;
    if (!map->HasExerciseSlot(1)) return;
    // Once this mark is passed, later coin gains end here, before the table and the loaded forms
    // are searched.
    if (PlayerSettings::IsPassConditionGuide(2)) return;
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* builds = tables ? tables->GetDataTable<OrvelKit::DRBuild>() : nullptr;
    if (builds == nullptr) return;
    const OrvelKit::DRBuild* second = nullptr;
    // The first row that matches wins. The position is the same number 1 that HasExerciseSlot was
    // asked about above; the two must be changed together.
    for (const auto& row : builds->Rows()) {
        if (row->Type() == static_cast<int>(BuildType::ExerciseRoom) && row->Position() == 1) {
            second = &*row;
            break;
        }
    }
    // Leaves when the table has no such room or when the player already owns it.
    if (second == nullptr || PlayerSettings::IsBuildingUnlocked(second->Id())) return;
    const Guide& guide = Guide::Instance();
    // Another tutorial must not be interrupted, and the guide has to stand at its Condition step.
    if (guide.Guiding() || !guide.IsStep(Guide::GuideStep::Condition)) return;

    // Only while nothing but the main screen and the resource bar is loaded
    // (and the effect layer, which is always loaded).
    if (const Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
        // Loaded forms are compared by asset name, not by form id, so the three permitted ids are
        // turned into asset paths once, before the loop.
        auto assetOf = [](int formId) {
            const OrvelKit::DRUIForm* row = OrvelKit::UIExtension::GetUIFormRow(formId);
            return row ? OrvelKit::UIExtension::UIFormAssetPath(*row) : std::string{};
        };
        const std::string game = assetOf(OrvelKit::UIFormType::U_Game);
        const std::string bar = assetOf(OrvelKit::UIFormType::U_ResourceBar);
        const std::string effect = assetOf(OrvelKit::UIFormType::U_Effect);
        // A single other loaded form is enough to put the guide off until a later coin gain.
        for (const Framework::UIFormLogic* form : ui->GetAllLoadedUIForms()) {
            const std::string& asset = form->UIFormAssetName();
            if (asset != game && asset != bar && asset != effect) return;
        }
    }
    // The balance must exceed the cost: with a cost of 500, a balance of 500 does not start the
    // guide and 501 does.
    if (newBalance > second->Cost()) Guide::Instance().Exercise2Guide();
}

// The named add operations only fix the type; the refusal of a negative balance and the result
// come from AddResource.
bool Player::AddCoin(int num, bool playEffect) { return AddResource(CostType::Coin, num, playEffect); }
bool Player::AddJade(int num, bool playEffect) { return AddResource(CostType::Jade, num, playEffect); }
bool Player::AddPower(int num, bool playEffect) { return AddResource(CostType::Power, num, playEffect); }
bool Player::AddFame(int num, bool playEffect) { return AddResource(CostType::Fame, num, playEffect); }
bool Player::AddMoney(int num, bool playEffect) { return AddResource(CostType::Money, num, playEffect); }
bool Player::AddWood(int num, bool playEffect) { return AddResource(CostType::Wood, num, playEffect); }
bool Player::AddFood(int num, bool playEffect) { return AddResource(CostType::Food, num, playEffect); }
bool Player::AddWeaponStone(int num, bool playEffect) { return AddResource(CostType::WeaponStone, num, playEffect); }
bool Player::AddHatStone(int num, bool playEffect) { return AddResource(CostType::HatStone, num, playEffect); }
bool Player::AddCoatStone(int num, bool playEffect) { return AddResource(CostType::CoatStone, num, playEffect); }
bool Player::AddPantsStone(int num, bool playEffect) { return AddResource(CostType::PantsStone, num, playEffect); }
bool Player::AddBeltStone(int num, bool playEffect) { return AddResource(CostType::BeltStone, num, playEffect); }
bool Player::AddShoeStone(int num, bool playEffect) { return AddResource(CostType::ShoeStone, num, playEffect); }
bool Player::AddAttackStone(int num, bool playEffect) { return AddResource(CostType::AttackStone, num, playEffect); }
bool Player::AddDefendStone(int num, bool playEffect) { return AddResource(CostType::DefendStone, num, playEffect); }
bool Player::AddOre(int num, bool playSoundEffect) { return AddResource(CostType::Ore, num, playSoundEffect); }

// Adds by a raw id, for callers that hold the type as a number. The amount comes first and the
// type second; both are int, so the compiler will not notice swapped arguments. Unlike
// AddResource, it logs an id that has no table row.
bool Player::AddItem(int num, int type, bool playEffect) {
    const ResourceEntry* entry = FindResource(static_cast<CostType>(type));
    if (entry == nullptr) {
        Engine::Log::Error("Player.AddItem: resource id {0} has no add operation; the change of {1} is dropped.", type,
                           num);
        return false;
    }
    // Only coin passes the effect flag on.
    return AddResource(entry->cost, num, entry->cost == CostType::Coin && playEffect);
}

// Reads the data node, whereas AddActivity below writes through the player record. Without a node
// the answer is 0.
int Player::GetActivity() const {
    const auto* v = Node<DataNodePath::DailyTaskActivity>();
    return v ? v->Value() : 0;
}

// Not a pure read: the node's value is also written to the record as 1 or 0, which is why the
// method is not const. Without a node it answers false and leaves the record alone.
bool Player::GetActivityClaimed() {
    const auto* v = Node<DataNodePath::DailyTaskReward>();
    if (v == nullptr) return false;
    if (IPlayerInfo* info = AccountServices::PlayerInfo()) info->SetResource(Keys::ActivityClaimed, v->Value() ? 1 : 0);
    return v->Value();
}

void Player::SetActivityClaimed(bool value) {
    if (IPlayerInfo* info = AccountServices::PlayerInfo()) info->SetActivityClaimed(value);
}

// The result arrives in the callback, so the caller must not expect a new balance on return. The
// sign of num is dropped: 5 and -5 both add 5. On success the record is told to sync before the
// event is raised; on failure nothing is raised.
void Player::AddGem(int num, bool free, bool) {
    ICloudFuncs* funcs = AccountServices::CloudFuncs();
    if (funcs == nullptr) return;
    const int amount = num < 0 ? -num : num;
    funcs->AddGem(amount, free, [amount](bool success) {
        if (!success) return;
        if (IPlayerInfo* info = AccountServices::PlayerInfo()) info->SyncRes();
        RaiseResourceChanged(RT::Gem, amount);
    });
}

// Mirrors AddGem for spending: CostGem(30) and CostGem(-30) both use 30 gems and raise a change of
// -30. The caller is not told of a failure; CostGemSync is the variant that reports one.
void Player::CostGem(int num) {
    ICloudFuncs* funcs = AccountServices::CloudFuncs();
    if (funcs == nullptr) return;
    const int amount = num < 0 ? -num : num;
    funcs->UseGem(amount, [amount](bool success) {
        if (!success) return;
        if (IPlayerInfo* info = AccountServices::PlayerInfo()) info->SyncRes();
        RaiseResourceChanged(RT::Gem, -amount);
    });
}

// Reports the outcome through done, which may be empty and is therefore tested before each call.
// Without cloud functions it is called with false before this method returns, so the caller must
// be ready for an immediate answer.
void Player::CostGemSync(int num, bool, std::function<void(bool success)> done) {
    ICloudFuncs* funcs = AccountServices::CloudFuncs();
    if (funcs == nullptr) {
        if (done) done(false);
        return;
    }
    // The lambda takes ownership of done, because the parameter is gone once this method has
    // returned.
    funcs->UseGem(num, [num, done = std::move(done)](bool success) {
        if (success) RaiseResourceChanged(RT::Gem, num);
        if (done) done(success);
    });
}

// Activity has no row in the resource table, so num goes to the record without the balance check
// of AddResource.
void Player::AddActivity(int num, bool playSoundEffect) {
    if (num > 0 && playSoundEffect) PlayGameSound(OrvelKit::SoundType::Sound_ActivityAdd);
    if (IPlayerInfo* info = AccountServices::PlayerInfo()) info->AddActivity(num);
    RaiseResourceChanged(RT::Activity, num);
}

void Player::ClearActivity() {
    if (IPlayerInfo* info = AccountServices::PlayerInfo()) info->ClearActivity();
}

}  // namespace OrvelGame
