// Building the player's four records from the data nodes of the initial state.
#include "cloud/cloud_player.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "cloud/cloud_services.h"
#include "config/param_utility.h"
#include "game/data_node_vars.h"
#include "game/game_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/system_info.h"

namespace OrvelGame {

namespace {

// Ties a balance key of the resource record to the number that selects its player.resource data
// node. CloudResource::Init and IsBalanceKey both walk the two tables below, so an entry added
// there is read from its node and recognised as a balance with no other change.
struct BalanceSource {
    std::string_view key;
    int costType;
};
// In the order Init reads them; gem is set to 0 between power and fame.
constexpr BalanceSource kBalancesBeforeGem[] = {{"coin", 1}, {"money", 5}, {"wood", 6},
                                                {"food", 7}, {"jade", 2},  {"power", 3}};
constexpr BalanceSource kBalancesAfterGem[] = {
    {"fame", 4},         {"ore", 109},        {"weaponstone", 101}, {"hatstone", 102},    {"coatstone", 103},
    {"pantsstone", 104}, {"beltstone", 105}, {"shoestone", 106},   {"attackstone", 107}, {"defendstone", 108}};

constexpr int kEquipBoxCostType = 11;  // the game server's equipment boxes

// A missing node does not stop the building of a record: it is logged with its number and counts
// as 0, so a 0 balance alone does not tell an empty node from a missing one.
std::int64_t RequiredBalance(int costType) {
    if (const auto* v = CloudNode<DataNodePath::Resource>(costType)) return v->Value();
    Engine::Log::Error("CloudResource: the data node player.resource.{0} is missing; read as 0.", costType);
    return 0;
}

// The cast keeps the low 32 bits and does not hold the value at a limit: 4294967301 (2^32 + 5)
// becomes 5.
std::int32_t ToInt32(std::int64_t v) { return static_cast<std::int32_t>(v); }

}  // namespace

// Only the two integer alternatives of the variant are tried, so a text, a bool or a
// floating-point element gives none even when it would read as a whole number.
std::optional<std::int32_t> CloudListInt(const Sdk::BackendValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    // The range is tested before the cast, which would otherwise wrap: a 64-bit 7 gives 7, a
    // 64-bit 3000000000 gives none.
    if (const auto* l = std::get_if<std::int64_t>(&v); l && std::in_range<std::int32_t>(*l))
        return static_cast<std::int32_t>(*l);
    return std::nullopt;
}

void LogNotCloudListInt(const Sdk::BackendObject& record, std::string_view key) {
    Engine::Log::Error("{0}: an element of \"{1}\" is not a 32-bit integer; skipped.", record.ClassName(), key);
}

// Refused elements leave no gap, so positions may differ from the stored list: {1, "x", 3} gives
// {1, 3}. Code that pairs lists by index must not rely on this result.
std::vector<std::int32_t> CloudIntList(const Sdk::BackendObject& record, std::string_view key) {
    std::vector<std::int32_t> out;
    ForEachCloudListInt(record, key, [&](std::int32_t v) { out.push_back(v); });
    return out;
}

// Each element is stored as a 32-bit integer, a type CloudListInt accepts, so CloudIntList gives
// back the same values.
Sdk::BackendList ToCloudList(const std::vector<std::int32_t>& values) {
    Sdk::BackendList list;
    for (std::int32_t v : values) list.emplace_back(v);
    return list;
}

// ---- CloudPlayer ----

std::shared_ptr<CloudPlayer> CloudPlayer::CreateAndInit(const std::string& userId) {
    auto player = Create();
    player->Init(userId);
    return player;
}

std::int32_t CloudPlayer::OfflineTime() const {
    return Read<std::int32_t>(Key::OfflineTime, ParamUtility::DefaultOfflineLimitTime);
}

// None for a missing key and also for a value of another type. Init does not write this key, so a
// newly built record has no logout time.
std::optional<Sdk::BackendTime> CloudPlayer::LogoutTime() const {
    const Sdk::BackendValue* v = Get(Key::LogoutTime);
    const auto* t = v ? std::get_if<Sdk::BackendTime>(v) : nullptr;
    return t ? std::optional(*t) : std::nullopt;
}

// Fills the record in an order that matters: level first, because the attribute record reads it
// back through Lv(), then the attributes, the box state and the three nested records.
void CloudPlayer::Init(const std::string& userId) {
    const auto* level = CloudNode<DataNodePath::OwnerLevel>();
    const auto* exp = CloudNode<DataNodePath::OwnerExp>();
    if (level == nullptr || exp == nullptr)
        Engine::Log::Error("CloudPlayer: the data node owner.level or owner.exp is missing; read as 0.");
    // The braces widen the node's 16-bit level to exactly std::int32_t. Typed reads compare the
    // stored type, so a value stored with another type would make Lv() return its default.
    Set(Key::Lv, std::int32_t{level ? level->Value() : std::int16_t{0}});
    Set(Key::Exp, std::int32_t{exp ? exp->Value() : 0});
    Set(Key::NickName, "u_" + userId);

    AttributeInfo attribute(Lv(), 0);
    // Convert1 turns the node number into a 1-based slot: node 1 goes to CommonAtti[1], node 4 to
    // CommonAtti[5]. It maps 1 to 6 one to one, so each of the six slots is written once.
    for (int n = 1; n <= 6; ++n) {
        const auto* v = CloudNode<DataNodePath::Attribute>(n);
        attribute.CommonAtti[Convert1(n) - 1] = v ? ToInt32(v->Value()) : 0;
    }
    // Nodes 105 to 110 fill slots 0 to 5, the same offset of 105 that AttributeInfo::SeSpecial
    // uses.
    for (int j = 0; j < 6; ++j) {
        const auto* v = CloudNode<DataNodePath::Attribute>(105 + j);
        attribute.SpecialAtti[j].Value = v ? static_cast<float>(v->Value()) : 0.0f;
    }
    // The base values are added after the loop because the loop assigns and would overwrite them.
    // Slot 1 belongs to node 106 and slot 4 to node 109.
    attribute.SpecialAtti[1].Value += ParamUtility::CriticalDamage * 100;
    attribute.SpecialAtti[4].Value += static_cast<float>(ParamUtility::PlayerBaseHit);
    // The attributes live twice, as JSON text in the record and as AttributeObj in memory. Both
    // are set from the same value here; later changes to the object reach the text through
    // SyncAttribute.
    Set(Key::AttributeInfo, attribute.ToJson().dump());
    AttributeObj = attribute;

    Set(Key::BuyGamePass, std::int32_t{0});
    Set(Key::GamePassClaimLevels, Sdk::BackendList{});
    Set(Key::IncomeRate, 1.0f);
    Set(Key::OfflineTime, std::int32_t{ParamUtility::DefaultOfflineLimitTime});
    Set(Key::ChangingRate, 1.0f);
    Set(Key::AdFree, false);
    // Collects the indexes of the set reward flags, not the flags: flags set at 0 and 2 give {0,
    // 2}. Without a box node or reward info the list is stored empty.
    Sdk::BackendList opened;
    if (const auto* box = CloudNode<DataNodePath::OwnerBox>()) {
        Set(Key::BoxLv, std::int32_t{box->Unwrap().m_level});
        Set(Key::BoxStage, std::int32_t{box->Unwrap().m_stage});
        if (auto rewards = GameController::Instance().GetBoxStageRewardInfo()) {
            for (int k = 0; k < GameController::BoxStageLen; ++k)
                if ((*rewards)[k]) opened.emplace_back(std::int32_t{k});
        }
    } else {
        Set(Key::BoxStage, std::int32_t{0});
        Set(Key::BoxLv, std::int32_t{1});
    }
    Set(Key::BoxOpened, std::move(opened));

    // The conversion to BackendObjectPtr makes the variant hold the alternative that Nested()
    // looks for before it casts back to the concrete record.
    Set(Key::PlayerEquip, Sdk::BackendObjectPtr(CloudPlayerEquip::CreateAndInit(userId)));
    Set(Key::Resource, Sdk::BackendObjectPtr(CloudResource::CreateAndInit(userId)));
    Set(Key::Progress, Sdk::BackendObjectPtr(CloudProgress::CreateAndInit(userId)));
    SetAccess(userId, true, false);
}

void CloudPlayer::ConvertData() {
    const auto* table = CloudTable<OrvelKit::DRBoxLv>();
    const int level = Lv();
    // A table that is not loaded and a level without a row end in the same branch below, so the
    // logged error can mean either.
    const OrvelKit::DRBoxLv* row =
        table ? table->GetDataRow([level](const OrvelKit::DRBoxLv& r) { return r.Id() == level; }) : nullptr;
    if (row == nullptr) {
        Engine::Log::Error("CloudPlayer: the BoxLv table has no row for level {0}; the level-up requirement is 0.",
                           level);
        // 0 makes AddExp return before it changes anything, so experience is neither added nor
        // divided by zero.
        LvUpExp = 0;
        return;
    }
    LvUpExp = row->Boxnum();
}

// With a requirement of 100, a player at level 3 with 30 experience who gains 250 has 280 in
// total: two levels, so level 5, and 80 left over. The sum is made in 64 bits so two large 32-bit
// values cannot overflow. A loss stops at 0 experience and does not lower the level.
void CloudPlayer::AddExp(int exp) {
    if (!AttributeObj) ConvertData();
    if (LvUpExp <= 0) return;
    if (!AttributeObj) AttributeObj = AttributeInfo(Lv(), 0);
    // Whole levels by division (a huge gain would loop for long), the level held at its range.
    std::int64_t total = std::max<std::int64_t>(0, std::int64_t{Exp()} + exp);
    const std::int64_t levels = total / LvUpExp;
    total %= LvUpExp;
    AttributeObj->Level = static_cast<int>(
        std::min<std::int64_t>(std::int64_t{AttributeObj->Level} + levels, std::numeric_limits<std::int32_t>::max()));
    // After the remainder the total is below LvUpExp, itself a 32-bit value, so this cast loses
    // nothing.
    Set(Key::Exp, static_cast<std::int32_t>(total));
    Set(Key::Lv, AttributeObj->Level);
    SyncAttribute();
}

// Must follow a change to AttributeObj that should be stored. Without an object the stored text is
// left as it is, so a record whose text was not parsed yet does not lose it.
void CloudPlayer::SyncAttribute() {
    if (AttributeObj) Set(Key::AttributeInfo, AttributeObj->ToJson().dump());
}

// Rebuilds the attributes from the worn pieces. The sums start from a new AttributeInfo of the
// same level instead of the old totals, so a second call does not count a piece twice.
void CloudPlayer::UpdateAttribute() {
    if (!AttributeObj) {
        // With exceptions turned off, bad text yields a discarded value, which is tested below,
        // instead of a throw.
        const nlohmann::json j = nlohmann::json::parse(AttributeInfoText(), nullptr, false);
        if (j.is_discarded()) {
            Engine::Log::Error("CloudPlayer: \"attiInfo\" is not readable JSON.");
            return;
        }
        AttributeObj = AttributeInfo::FromJson(j, "attiInfo");
        if (!AttributeObj) return;
    }
    AttributeInfo attribute(AttributeObj->Level, 0);
    if (auto equip = PlayerEquip()) {
        if (const Sdk::BackendList* equips = equip->ReadList(CloudPlayerEquip::Key::Equips)) {
            for (const Sdk::BackendValue& v : *equips) {
                const auto* text = std::get_if<std::string>(&v);
                // Init stores an empty text for a slot without a piece. Skipping it before the
                // parse keeps empty slots from being logged as malformed pieces.
                if (text == nullptr || text->empty()) continue;
                std::optional<EquipInfo> piece = EquipInfo::FromJsonText(*text);
                // FromJsonText has already logged the reason; the unreadable piece adds nothing
                // and the others still count.
                if (!piece) continue;
                for (int i = 0; i < AttributeInfo::CommonCount; ++i)
                    attribute.CommonAtti[i] += piece->Attribute.CommonAtti[i];
                for (int i = 0; i < AttributeInfo::SpecialCount; ++i)
                    attribute.SpecialAtti[i].Value += piece->Attribute.SpecialAtti[i].Value;
            }
        }
    }
    AttributeObj = attribute;
    SyncAttribute();
}

std::int64_t CloudPlayer::GetCreatedAtTimeStamp(bool) const {
    const std::optional<Sdk::BackendTime> created = CreatedAt();
    if (!created) return 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(created->time_since_epoch()).count();
    // Rounds to the nearest second, halves away from zero. The half second takes the sign of the
    // value because integer division cuts toward zero: 1499 gives 1, 1500 gives 2 and -1500 gives
    // -2.
    return (ms >= 0 ? ms + 500 : ms - 500) / 1000;
}

// ---- CloudPlayerEquip ----

std::shared_ptr<CloudPlayerEquip> CloudPlayerEquip::CreateAndInit(const std::string& userId) {
    auto equip = Create();
    equip->Init(userId);
    return equip;
}

// Builds the lists locally at full length, overwrites the entries that have a data node, and
// stores them at the end, so a missing node leaves its entry at the default.
void CloudPlayerEquip::Init(const std::string& userId) {
    Sdk::BackendList equips(CEquipCount, Sdk::BackendValue(std::string()));
    Sdk::BackendList shows(CEquipCount, Sdk::BackendValue(std::int32_t{-1}));
    Sdk::BackendList unselected, boxes, picked;
    for (int i = 0; i < CBoxCount; ++i) {
        unselected.emplace_back(std::string());
        // Box counts are 64-bit like the balance assigned to index 2 below, so the list keeps one
        // element type.
        boxes.emplace_back(std::int64_t{0});
        picked.emplace_back(std::int32_t{0});
    }
    SetAccess(userId, true, false);
    boxes[2] = RequiredBalance(kEquipBoxCostType);

    for (int i = 0; i < CEquipCount; ++i) {
        // Data nodes count the slots from 1, the lists from 0.
        const auto* slot = CloudNode<DataNodePath::EquipPos>(i + 1);
        if (slot == nullptr) continue;
        const Network::Messages::EquipType& s = slot->Unwrap();
        EquipInfo piece(s.m_equip.m_level, 0);
        piece.Quality = s.m_equip.m_quality;
        piece.Id = s.m_equip.m_showId;
        piece.Type = s.m_type;
        piece.Attribute.upLevel = s.m_strengthenLevel;
        // The piece's single property value goes to the common attribute with the index of its
        // slot: the piece of node 3 fills CommonAtti[2].
        piece.Attribute.CommonAtti[i] = ToInt32(s.m_equip.m_property);
        for (std::size_t l = 0; l < s.m_refinement.size(); ++l) {
            // The limit is tested before the arrays are indexed, and the break means one warning
            // per slot however many refinements are left over.
            if (l >= AttributeInfo::ReplaceCount) {
                Engine::Log::Warning("CloudPlayerEquip: slot {0} has more than {1} refinements; the rest are dropped.",
                                     i + 1, AttributeInfo::ReplaceCount);
                break;
            }
            piece.Attribute.SpecialAtti[l].Id = s.m_refinement[l].m_id;
            piece.Attribute.ReplaceAtti[l].Id = s.m_refinement[l].m_tempId;
            piece.Attribute.IsLock[l] = s.m_refinement[l].m_lock;
        }
        equips[i] = piece.ToJsonText();
    }

    if (const auto* temp = CloudNode<DataNodePath::TempEquip>()) {
        const Network::Messages::Equip& e = temp->Unwrap();
        // This message is used without a type of its own, so the type comes from the equipment
        // table; without a row the piece cannot be built and the entry holds no text.
        if (const auto* row = CloudRow<OrvelKit::DREquip>(e.m_showId)) {
            EquipInfo piece(e.m_level, 0);
            piece.Quality = e.m_quality;
            piece.Id = e.m_showId;
            piece.Type = row->Type();
            // Types count from 1, so type 3 fills CommonAtti[2]. A type outside the range leaves
            // the property out, but the piece is still stored.
            if (piece.Type >= 1 && piece.Type <= AttributeInfo::CommonCount)
                piece.Attribute.CommonAtti[piece.Type - 1] = ToInt32(e.m_property);
            unselected[2] = piece.ToJsonText();
        } else {
            unselected[2] = Sdk::BackendValue{};  // no text
        }
    } else {
        unselected[2] = Sdk::BackendValue{};
    }

    Set(Key::Equips, std::move(equips));
    Set(Key::UnSelectEquips, std::move(unselected));
    Set(Key::ShowEquips, std::move(shows));
    Set(Key::UnLockedEquips, Sdk::BackendList{});
    Set(Key::Boxes, std::move(boxes));
    Set(Key::BoxesPicked, std::move(picked));
}

// ---- CloudResource ----

std::shared_ptr<CloudResource> CloudResource::CreateAndInit(const std::string& userId) {
    auto resource = Create();
    resource->Init(userId);
    return resource;
}

// "gem" is tested by itself because it has no cost type and so stands in neither table.
bool CloudResource::IsBalanceKey(std::string_view key) {
    if (key == "gem") return true;
    for (const auto& b : kBalancesBeforeGem)
        if (b.key == key) return true;
    for (const auto& b : kBalancesAfterGem)
        if (b.key == key) return true;
    return false;
}

// The fetch is handed a shared pointer to this record, so the record must already be owned by one,
// as after Create(). One on the stack throws before any request is made. Only the "coin" key is
// requested.
void CloudResource::FetchCoin(Sdk::IBackendClient::FetchDone done) {
    Sdk::BackendObjectPtr self = weak_from_this().lock();
    if (!self) throw std::logic_error("CloudResource::FetchCoin needs a shared record");
    Sdk::IBackendClient::Current().Fetch(self, {"coin"}, std::move(done));
}

// Each missing balance node is logged separately and stored as 0, so every balance key exists in a
// new record.
void CloudResource::Init(const std::string& userId) {
    for (const auto& b : kBalancesBeforeGem) SetBalance(b.key, RequiredBalance(b.costType));
    SetBalance("gem", 0);
    for (const auto& b : kBalancesAfterGem) SetBalance(b.key, RequiredBalance(b.costType));
    SetActivity(0);
    SetActivityClaimed(false);
    // These keys are stored as empty texts, which their Text() getters also return for an absent
    // key.
    for (std::string_view key : {Key::Rooms, Key::Buildings, Key::Demons, Key::BuffLvs, Key::BuffUpTime})
        Set(key, std::string());
    Set(Key::Device, Engine::SystemInfo::DeviceUniqueIdentifier());
    Set(Key::UnlockIslands, Sdk::BackendList{});
    SetAccess(userId, true, true);
}

// ---- CloudProgress ----

std::shared_ptr<CloudProgress> CloudProgress::CreateAndInit(const std::string& userId) {
    auto progress = Create();
    progress->Init(userId);
    return progress;
}

// Only the main task and the seven-day count come from the game state; the other values are fixed
// starting values.
void CloudProgress::Init(const std::string& userId) {
    Set(Key::BattleLevel, std::int32_t{1});
    Set(Key::RewardChapter, std::int32_t{0});
    const auto* task = CloudNode<DataNodePath::MainTask>();
    // Without a task node the record starts at task 1, and the 16-bit value is widened so that the
    // typed read in RewardTask() finds it.
    Set(Key::RewardTask, std::int32_t{task ? task->Value() : std::int16_t{1}});
    Set(Key::SevenDayClaim, std::int32_t{GameController::Instance().Get7DayRewordGetDays()});
    Set(Key::GuideStep, std::int32_t{1});
    Set(Key::ConditionGuideSteps, Sdk::BackendList{});
    for (std::string_view key : {Key::SevenDayClaimDate, Key::DailyTask, Key::CollectionReward, Key::MonsterPower})
        Set(key, std::string());
    SetAccess(userId, true, true);
}

}  // namespace OrvelGame
