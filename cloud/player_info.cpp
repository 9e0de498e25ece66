// PlayerInfo: building the record, the accessors, the client-only state, the
// sync and the server-time cache.
#include "cloud/player_info.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "cloud/cloud_services.h"
#include "cloud/user_manager.h"
#include "platform/engine/json_integer.h"
#include "platform/engine/log.h"
#include "platform/engine/system_info.h"
#include "platform/engine/time.h"
#include "platform/sdk/backend_client.h"

namespace OrvelGame {

using Clock = std::chrono::system_clock;

// ---- BuildingInfo and the record's texts ----

int BuildingInfo::GetLv(int index, int defaultLv) const {
    // The default stands in just for an index with no entry. A stored level of 0 is returned as 0.
    auto it = Lvs.find(index);
    return it == Lvs.end() ? defaultLv : it->second;
}

nlohmann::json BuildingInfo::ToJson() const {
    // Starts as an explicit object, so a building without levels is written as {} and not as null,
    // which FromJson would refuse. The keys become texts because JSON allows no other kind.
    nlohmann::json lvs = nlohmann::json::object();
    for (const auto& [k, v] : Lvs) lvs[std::to_string(k)] = v;
    return {{"Id", Id}, {"Lvs", lvs}, {"CLv", CLv}};
}

// All or nothing: a missing field, a number that does not fit or one bad level entry gives
// nullopt, never a half-filled building. Through ToMap a single such building also discards the
// whole map it stands in.
std::optional<BuildingInfo> BuildingInfo::FromJson(const nlohmann::json& j) {
    // The shape is checked first because at() throws on a missing key or on a value that is not an
    // object.
    if (!j.is_object() || !j.contains("Id") || !j.contains("CLv") || !j.contains("Lvs") || !j.at("Lvs").is_object())
        return std::nullopt;
    auto id = Engine::JsonInteger::From<std::int32_t>(j.at("Id"));
    auto coach = Engine::JsonInteger::From<std::int32_t>(j.at("CLv"));
    if (!id || !coach) return std::nullopt;
    BuildingInfo b(*id);
    b.CLv = *coach;
    for (const auto& [k, v] : j.at("Lvs").items()) {
        // JSON keys arrive as texts, so here a number written as text has to be accepted.
        auto key = Engine::JsonInteger::From<std::int32_t>(nlohmann::json(k), Engine::JsonInteger::Accept::NumberOrText);
        auto lv = Engine::JsonInteger::From<std::int32_t>(v);
        if (!key || !lv) return std::nullopt;
        b.Lvs[*key] = *lv;
    }
    return b;
}

namespace RecordText {

namespace {

// Shared reader of the record's map texts; the caller's function turns one JSON value into an
// optional V. Empty text is a normal empty map and logs nothing. Anything malformed empties the
// result, so no partial map gets out: for ToBoolMap, {"1":true,"2":1} gives no entries at all,
// because 1 is not a boolean.
template <typename V, typename Read>
std::map<std::int32_t, V> ToMap(std::string_view text, std::string_view what, Read read) {
    std::map<std::int32_t, V> out;
    if (text.empty()) return out;
    // The last argument turns exceptions off; bad text comes back as a discarded value, which the
    // next line tests.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    bool ok = !j.is_discarded() && j.is_object();
    // Starting at end() when the text is not an object keeps the loop from calling key(), which
    // throws for other JSON types.
    for (auto it = ok ? j.begin() : j.end(); ok && it != j.end(); ++it) {
        auto key = Engine::JsonInteger::From<std::int32_t>(nlohmann::json(it.key()),
                                                           Engine::JsonInteger::Accept::NumberOrText);
        std::optional<V> value = read(it.value());
        ok = key && value;
        if (ok) out[*key] = std::move(*value);
    }
    if (!ok) {
        Engine::Log::Error("PlayerInfo: the record's \"{0}\" text does not parse; it is read as empty.", what);
        out.clear();
    }
    return out;
}

// The JSON object sorts its keys as texts, so the output has the same key order as FromIntMap.
template <typename V, typename Write>
std::string FromMap(const std::map<std::int32_t, V>& map, Write write) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : map) j[std::to_string(k)] = write(v);
    return j.dump();
}

}  // namespace

std::string FromIntMap(const std::map<std::int32_t, std::int32_t>& map) {
    // Written directly, with no JSON document between (a record rewrites its
    // best powers at every exam that beats one), as a compact JSON object:
    // the keys in the order of their texts, so "10" comes before "9".
    struct Digits {
        // The longest value, -2147483648, takes 11 characters, and to_chars adds no terminator, so
        // the conversion always fits.
        char text[12];
        std::size_t size = 0;
        explicit Digits(std::int32_t v) : size(static_cast<std::size_t>(std::to_chars(text, text + sizeof text, v).ptr - text)) {}
        // The view points into this object's own buffer and must not outlive it. That is why the
        // loop below keeps whole Digits copies in last and nextKey instead of views.
        std::string_view View() const { return {text, size}; }
    };
    std::string out;
    // Two braces and a guess of 16 characters per entry. Long numbers can need more, and the
    // string then simply grows.
    out.reserve(2 + map.size() * 16);
    out += '{';
    std::optional<Digits> last;
    // Each round writes one entry: the smallest key text that is greater than the last one
    // written. For {2:7, 9:1, 10:3} the rounds pick "10", "2" and "9", giving
    // {"10":3,"2":7,"9":1}. The keys of a map are distinct, so each round finds one and next is
    // set when it is used. The cost is quadratic in the number of entries.
    for (std::size_t n = 0; n < map.size(); ++n) {
        const std::pair<const std::int32_t, std::int32_t>* next = nullptr;
        std::optional<Digits> nextKey;
        for (const auto& entry : map) {
            const Digits key(entry.first);
            // Passes over the keys written in earlier rounds; the comparison is by text, as the
            // output order is.
            if (last && key.View() <= last->View()) continue;
            if (nextKey && key.View() >= nextKey->View()) continue;
            next = &entry;
            nextKey = key;
        }
        if (n > 0) out += ',';
        out += '"';
        out += nextKey->View();
        out += "\":";
        out += Digits(next->second).View();
        last = nextKey;
    }
    out += '}';
    return out;
}
std::map<std::int32_t, std::int32_t> ToIntMap(std::string_view text, std::string_view what) {
    return ToMap<std::int32_t>(text, what, [](const nlohmann::json& v) { return Engine::JsonInteger::From<std::int32_t>(v); });
}
std::string FromBoolMap(const std::map<std::int32_t, bool>& map) {
    return FromMap(map, [](bool v) { return nlohmann::json(v); });
}
std::map<std::int32_t, bool> ToBoolMap(std::string_view text, std::string_view what) {
    return ToMap<bool>(text, what, [](const nlohmann::json& v) {
        return v.is_boolean() ? std::optional<bool>(v.get<bool>()) : std::nullopt;
    });
}
std::string FromTextMap(const std::map<std::int32_t, std::string>& map) {
    return FromMap(map, [](const std::string& v) { return nlohmann::json(v); });
}
std::map<std::int32_t, std::string> ToTextMap(std::string_view text, std::string_view what) {
    return ToMap<std::string>(text, what, [](const nlohmann::json& v) {
        return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
    });
}
std::string FromBuildings(const std::map<std::int32_t, BuildingInfo>& map) {
    return FromMap(map, [](const BuildingInfo& v) { return v.ToJson(); });
}
std::map<std::int32_t, BuildingInfo> ToBuildings(std::string_view text, std::string_view what) {
    return ToMap<BuildingInfo>(text, what, [](const nlohmann::json& v) { return BuildingInfo::FromJson(v); });
}

std::string FormatTime(Clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return Engine::FormatDateTime(Engine::DateTimeFromUnixMilliseconds(ms));
}

// Reads "2026-12-27 08:30:00" and gives nullopt for anything that does not fit the pattern or has
// a field out of range, so callers need no exception handling. Fractions of a second are not
// accepted.
std::optional<Clock::time_point> ParseTime(std::string_view text) {
    Engine::DateTime d;
    char tail = 0;
    const std::string s(text);
    // The extra %c is there to catch trailing text: a clean time fills exactly six fields, while
    // "2026-12-27 08:30:00Z" fills seven and is refused. The text is copied first because sscanf
    // needs a terminated string and a string_view promises none.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second,
                    &tail) != 6 ||
        d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour < 0 || d.hour > 23 || d.minute < 0 ||
        d.minute > 59 || d.second < 0 || d.second > 60)
        return std::nullopt;
    return Clock::time_point(std::chrono::milliseconds(Engine::UnixMillisecondsFromDateTime(d)));
}

}  // namespace RecordText

// ---- building the record ----

PlayerInfo::PlayerInfo() : mDeviceId(Engine::SystemInfo::DeviceUniqueIdentifier()) {}

Clock::time_point PlayerInfo::LocalNow() {
    return Clock::time_point(std::chrono::milliseconds(Engine::WallClock::Current().UnixMilliseconds()));
}

void PlayerInfo::Save() const { UserManager::Instance().Save(); }

void PlayerInfo::Init() { mDeviceId = Engine::SystemInfo::DeviceUniqueIdentifier(); }

// Takes in the record of a login. The record has to be stored in mPlayerServerInfo before the
// Update calls, since UpdatePlayer, UpdateProgress and UpdateResource return at once without one.
// A null record changes nothing, so the earlier one stays in use.
void PlayerInfo::InitByServerPlayer(std::shared_ptr<CloudPlayer> player) {
    if (player == nullptr) {
        Engine::Log::Error("PlayerInfo: there is no player record to take in.");
        return;
    }
    // A naming sent in an earlier session and never answered is not this login's:
    // the next answer must not pop it. Its callers (forms) are gone with that session.
    if (!pendingNames_.empty()) {
        Engine::Log::Warning("PlayerInfo: {0} unanswered naming requests of an earlier session are dropped.",
                             pendingNames_.size());
        pendingNames_.clear();
        UnsubscribeAll();
    }
    // The name of the cloud node replaces the one in the record, and without a node the name
    // becomes empty. It is set before UpdatePlayer, which copies the record's name into mNickName.
    const auto* nick = CloudNode<DataNodePath::NickName>();
    player->Set(CloudPlayer::Key::NickName, nick ? nick->Value() : std::string());
    player->ConvertData();
    mPlayerServerInfo = player;
    // The best known time wins: the logout time, then the last update of the resource object, else
    // the earliest time, which LastLogoutTime() reports as 0.
    if (auto logout = player->LogoutTime()) mLastLogoutTime = *logout;
    else if (auto resource = player->Resource(); resource && resource->UpdatedAt()) mLastLogoutTime = *resource->UpdatedAt();
    else mLastLogoutTime = Clock::time_point::min();
    // This passes the held record itself, so UpdatePlayer copies nothing and just refreshes the
    // values kept beside the record.
    UpdatePlayer(*player);
    UpdateEquip(player->PlayerEquip());
    UpdateProgress(player->Progress());
    UpdateResource(player->Resource());
}

// False also when there is no resource object, so callers need no separate null test.
bool PlayerInfo::CheckDevice() const {
    auto resource = Resource();
    return resource && mDeviceId == resource->Device();
}

// Merges a newer player record into the held one. Just the listed keys are taken over; the
// attached progress and resource objects are not among them and stay. A new field that should
// follow such an update has to be added to the list.
void PlayerInfo::UpdatePlayer(const CloudPlayer& player) {
    if (mPlayerServerInfo == nullptr) return;
    CloudPlayer& record = *mPlayerServerInfo;
    for (std::string_view key :
         {CloudPlayer::Key::Lv, CloudPlayer::Key::Exp, CloudPlayer::Key::NickName, CloudPlayer::Key::AttributeInfo,
          CloudPlayer::Key::BuyGamePass, CloudPlayer::Key::GamePassClaimLevels, CloudPlayer::Key::AdFree,
          CloudPlayer::Key::OfflineTime, CloudPlayer::Key::ChangingRate, CloudPlayer::Key::IncomeRate,
          CloudPlayer::Key::BoxStage, CloudPlayer::Key::BoxLv, CloudPlayer::Key::BoxOpened}) {
        // Nothing needs copying when the argument is the held record itself.
        if (&record == &player) break;
        if (const Sdk::BackendValue* v = player.Get(key)) record.Set(key, *v);
        else record.Remove(key);
    }
    mNickName = record.NickName();
    // Comes after the copying so that it works on the new values.
    record.ConvertData();
    mGamePassClaimLevels = CloudIntList(record, CloudPlayer::Key::GamePassClaimLevels);
}

// Attaches the progress object and decodes two of its texts into maps. Lookups then read the maps,
// and the setters change a map and write its whole text back, so map and text must be changed
// together.
void PlayerInfo::UpdateProgress(std::shared_ptr<CloudProgress> progress) {
    if (mPlayerServerInfo == nullptr || progress == nullptr) return;
    mPlayerServerInfo->Set(CloudPlayer::Key::Progress, Sdk::BackendObjectPtr(progress));
    mCollectionRewardDic = RecordText::ToBoolMap(progress->CollectionReward(), "collectionReward");
    mMonsterPowerDic = RecordText::ToIntMap(progress->MonsterPower(), "monsterPower");
    Save();
}

// Attaches the resource object and refills the maps and lists decoded from it. A null argument
// leaves the present state alone.
void PlayerInfo::UpdateResource(std::shared_ptr<CloudResource> resource) {
    if (mPlayerServerInfo == nullptr || resource == nullptr) return;
    mPlayerServerInfo->Set(CloudPlayer::Key::Resource, Sdk::BackendObjectPtr(resource));
    // Tests the object attached just above, so the order matters. When it names another device,
    // the object stays attached but the decoded maps and lists keep what they held before.
    if (!CheckDevice()) return;
    mBuildingDic = RecordText::ToBuildings(resource->Buildings(), "buildings");
    mRoomDic = RecordText::ToBuildings(resource->Rooms(), "rooms");
    mDemonsDic = RecordText::ToIntMap(resource->Demons(), "demons");
    mUnlockedIslandList = CloudIntList(*resource, CloudResource::Key::UnlockIslands);
    mBuffLvDic = RecordText::ToIntMap(resource->BuffLvs(), "buffLv");
    mBuffUpTimeDic = RecordText::ToTextMap(resource->BuffUpTime(), "buffUpTime");
}

// ---- accessors ----

std::shared_ptr<CloudResource> PlayerInfo::Resource() const {
    return mPlayerServerInfo ? mPlayerServerInfo->Resource() : nullptr;
}
std::shared_ptr<CloudPlayerEquip> PlayerInfo::Equip() const {
    return mPlayerServerInfo ? mPlayerServerInfo->PlayerEquip() : nullptr;
}
std::shared_ptr<CloudProgress> PlayerInfo::Progress() const {
    return mPlayerServerInfo ? mPlayerServerInfo->Progress() : nullptr;
}
std::int64_t PlayerInfo::Balance(std::string_view key) const {
    auto resource = Resource();
    return resource ? resource->Balance(key) : 0;
}
int PlayerInfo::Activity() const {
    auto resource = Resource();
    return resource ? resource->Activity() : 0;
}
bool PlayerInfo::ActivityClaimed() const {
    auto resource = Resource();
    return resource && resource->ActivityClaimed();
}
int PlayerInfo::CurrLv() const { return mPlayerServerInfo ? mPlayerServerInfo->Lv() : 0; }
int PlayerInfo::CurrExp() const { return mPlayerServerInfo ? mPlayerServerInfo->Exp() : 0; }
int PlayerInfo::LvUpExp() const { return mPlayerServerInfo ? mPlayerServerInfo->LvUpExp : 0; }
const std::optional<AttributeInfo>& PlayerInfo::Attribute() const {
    // Static because the method returns a reference, which would dangle if it pointed to a local.
    static const std::optional<AttributeInfo> none;
    return mPlayerServerInfo ? mPlayerServerInfo->AttributeObj : none;
}
// Without a record this rate and ChangingRate are 1, which changes nothing in a multiplication,
// while the counts and levels around them fall back to 0.
float PlayerInfo::IncomeRate() const { return mPlayerServerInfo ? mPlayerServerInfo->IncomeRate() : 1.0f; }
int PlayerInfo::OfflineTime() const { return mPlayerServerInfo ? mPlayerServerInfo->OfflineTime() : 0; }
bool PlayerInfo::AdFree() const { return mPlayerServerInfo && mPlayerServerInfo->AdFree(); }
float PlayerInfo::ChangingRate() const { return mPlayerServerInfo ? mPlayerServerInfo->ChangingRate() : 1.0f; }
int PlayerInfo::BoxStage() const { return mPlayerServerInfo ? mPlayerServerInfo->BoxStage() : 0; }
int PlayerInfo::BoxLv() const { return mPlayerServerInfo ? mPlayerServerInfo->BoxLv() : 0; }
std::vector<std::int32_t> PlayerInfo::BoxOpened() const {
    return mPlayerServerInfo ? CloudIntList(*mPlayerServerInfo, CloudPlayer::Key::BoxOpened) : std::vector<std::int32_t>{};
}
int PlayerInfo::BattleLevel() const {
    auto progress = Progress();
    const int level = progress ? progress->BattleLevel() : 1;
    // Callers can rely on a level of at least 1: a stored 0 or negative value is read as 1.
    return level <= 0 ? 1 : level;
}
int PlayerInfo::RewardTask() const {
    auto progress = Progress();
    return progress ? progress->RewardTask() : 0;
}
int PlayerInfo::SevenDayClaim() const {
    auto progress = Progress();
    return progress ? progress->SevenDayClaim() : 0;
}
int PlayerInfo::GuideStep() const {
    auto progress = Progress();
    // Falls back to 1 just when there is no progress object. Unlike in BattleLevel, a stored 0 is
    // passed on.
    return progress ? progress->GuideStep() : 1;
}
std::int64_t PlayerInfo::LastLogoutTime() const {
    // The earliest time stands for "not known" and is turned into 0 here; converted as it is, it
    // would give a huge negative number of seconds.
    if (mLastLogoutTime == Clock::time_point::min()) return 0;
    return std::chrono::duration_cast<std::chrono::seconds>(mLastLogoutTime.time_since_epoch()).count();
}

// Activity and its claimed flag are not balances, so they are answered before the key reaches
// Balance. The flag comes back as 1 or 0 to fit the common integer type.
std::int64_t PlayerInfo::GetResource(std::string_view key) const {
    if (key == CloudResource::Key::Activity) return Activity();
    if (key == CloudResource::Key::ActivityClaimed) return ActivityClaimed() ? 1 : 0;
    return Balance(key);
}

// Counterpart of GetResource with the same special keys; for the flag any value but 0 means
// claimed. An unknown key is logged and changes nothing. It does not save, so a caller that wants
// the value kept has to call Save() afterwards.
void PlayerInfo::SetResource(std::string_view key, std::int64_t value) {
    auto resource = Resource();
    if (resource == nullptr) return;
    if (key == CloudResource::Key::Activity) resource->SetActivity(static_cast<std::int32_t>(value));
    else if (key == CloudResource::Key::ActivityClaimed) resource->SetActivityClaimed(value != 0);
    else if (CloudResource::IsBalanceKey(key)) resource->SetBalance(key, value);
    else Engine::Log::Error("PlayerInfo: \"{0}\" is not a resource key of the record.", key);
}

// ---- client-only state ----

void PlayerInfo::AddActivity(int num) {
    auto resource = Resource();
    if (num < 0 || resource == nullptr) return;
    // The sum is made in 64 bits, so a huge num cannot overflow before the cap of 100 applies: 90
    // + 25 is stored as 100.
    resource->SetActivity(static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{resource->Activity()} + num, 100)));
    Save();
}

void PlayerInfo::ClearActivity() {
    if (auto resource = Resource()) {
        resource->SetActivity(0);
        Save();
    }
}

void PlayerInfo::SetActivityClaimed(bool value) {
    if (auto resource = Resource()) {
        resource->SetActivityClaimed(value);
        Save();
    }
}

// Encodes the whole map into the record's text. It does not save; that is left to the caller.
void PlayerInfo::WriteBuildings() {
    if (auto resource = Resource()) resource->Set(CloudResource::Key::Buildings, RecordText::FromBuildings(mBuildingDic));
}

void PlayerInfo::WriteRooms() {
    if (auto resource = Resource()) resource->Set(CloudResource::Key::Rooms, RecordText::FromBuildings(mRoomDic));
}

// Levels and start times are written together, because SetBuffLevel changes both and the record
// should not hold one without the other.
void PlayerInfo::WriteBuffs() {
    if (auto resource = Resource()) {
        resource->Set(CloudResource::Key::BuffLvs, RecordText::FromIntMap(mBuffLvDic));
        resource->Set(CloudResource::Key::BuffUpTime, RecordText::FromTextMap(mBuffUpTimeDic));
    }
}

// An entry in the map is what marks a building as unlocked. A second call returns early, so the
// levels already reached are not reset.
void PlayerInfo::SetBuildingUnlock(int id) {
    if (mBuildingDic.contains(id)) return;
    mBuildingDic.emplace(id, BuildingInfo(id));
    WriteBuildings();
}

// The same default serves two cases: the building is not unlocked, or it has no level at this
// index.
int PlayerInfo::GetBuildingLv(int id, int index, int defalutLv) const {
    auto it = mBuildingDic.find(id);
    return it == mBuildingDic.end() ? defalutLv : it->second.GetLv(index, defalutLv);
}

// A building that is not unlocked is ignored and not created, unlike a room in SetRoomLv.
void PlayerInfo::SetBuildingLv(int id, int index, int lv) {
    if (auto it = mBuildingDic.find(id); it != mBuildingDic.end()) it->second.SetLv(index, lv);
}

int PlayerInfo::GetCoachLv(int id) const {
    auto it = mBuildingDic.find(id);
    return it == mBuildingDic.end() ? 0 : it->second.CLv;
}

void PlayerInfo::SetCoachLv(int id, int lv) {
    if (auto it = mBuildingDic.find(id); it != mBuildingDic.end()) it->second.CLv = lv;
}

// Creates the room on first use, so even a lookup through GetRoomLv can change the map and the
// record's text; this is why neither method is const. The returned reference stays good while
// other rooms are added, as std::map does not move its entries, but not after UpdateResource
// replaces the map.
BuildingInfo& PlayerInfo::GetRoom(int id) {
    auto [it, added] = mRoomDic.try_emplace(id, BuildingInfo(id));
    if (added) WriteRooms();
    return it->second;
}

int PlayerInfo::GetRoomLv(int id, int index, int defaultLv) { return GetRoom(id).GetLv(index, defaultLv); }

void PlayerInfo::SetRoomLv(int id, int index, int lv) {
    // The order counts: the level goes into the map, WriteRooms encodes the map, and PushRes
    // saves. Saving earlier would store the old text.
    GetRoom(id).SetLv(index, lv);
    WriteRooms();
    PushRes();
}

int PlayerInfo::GetDemonLevel(int roleId) const {
    auto it = mDemonsDic.find(roleId);
    return it == mDemonsDic.end() ? 0 : it->second;
}

// The map takes the level even without a resource object; then it lasts just as long as the map
// does.
void PlayerInfo::SetDemonLevel(int roleId, int lv) {
    mDemonsDic[roleId] = lv;
    // Kept in the record's text too, so the level survives a save and a new login.
    if (auto resource = Resource()) {
        resource->Set(CloudResource::Key::Demons, RecordText::FromIntMap(mDemonsDic));
        Save();  // as the record's other kept fields are
    }
}

bool PlayerInfo::IsIslandUnlocked(int id) const {
    return std::find(mUnlockedIslandList.begin(), mUnlockedIslandList.end(), id) != mUnlockedIslandList.end();
}

// Does nothing for an island already in the list, so no id is entered twice. Without a resource
// object the cached list is left alone too, which keeps it in step with the record.
void PlayerInfo::SetIslandUnlocked(int id) {
    auto resource = Resource();
    if (resource == nullptr || IsIslandUnlocked(id)) return;
    mUnlockedIslandList.push_back(id);
    // Appends in place when the record already has a list. Otherwise the cached list, which
    // includes the new id by now, is written as a whole.
    Sdk::BackendList* list = resource->MutableList(CloudResource::Key::UnlockIslands);
    if (list) list->emplace_back(std::int32_t{id});
    else resource->Set(CloudResource::Key::UnlockIslands, ToCloudList(mUnlockedIslandList));
    Save();
}

int PlayerInfo::GetBuffLevel(int type) const {
    auto it = mBuffLvDic.find(type);
    return it == mBuffLvDic.end() ? 0 : it->second;
}

// Setting a level also ends a running upgrade: the start time is erased, and
// GetBuffUpgradeStartTime then answers with the earliest time.
void PlayerInfo::SetBuffLevel(int type, int lv) {
    if (Resource() == nullptr) return;
    mBuffLvDic[type] = lv;
    mBuffUpTimeDic.erase(type);
    WriteBuffs();
    Save();
}

// The earliest time means that no upgrade is running. A text that does not parse gives the same
// answer, with an error logged, so callers must test for that value before they subtract from it.
Clock::time_point PlayerInfo::GetBuffUpgradeStartTime(int type) const {
    auto it = mBuffUpTimeDic.find(type);
    if (it == mBuffUpTimeDic.end()) return Clock::time_point::min();
    if (auto t = RecordText::ParseTime(it->second)) return *t;
    Engine::Log::Error("PlayerInfo: the upgrade start time \"{0}\" of buff {1} does not parse; none is read.",
                       it->second, type);
    return Clock::time_point::min();
}

void PlayerInfo::SetBuffUpgradeStartTime(int type, Clock::time_point time) {
    if (Resource() == nullptr) return;
    // Kept as text, in the form the record holds, and parsed again at each read.
    mBuffUpTimeDic[type] = RecordText::FormatTime(time);
    WriteBuffs();
    Save();
}

void PlayerInfo::ChangeBattleLevel(int value) {
    if (auto progress = Progress()) {
        progress->Set(CloudProgress::Key::BattleLevel, std::int32_t{value});
        Save();
    }
}

void PlayerInfo::ClaimChapterReward(int chapter) {
    auto progress = Progress();
    if (chapter <= 0 || progress == nullptr) return;
    // One number is kept, not a list, so each claim replaces the chapter before it. Zero and
    // negative chapters are turned away above.
    progress->Set(CloudProgress::Key::RewardChapter, std::int32_t{chapter});
    Save();
}

void PlayerInfo::SetRewardTask(int taskId) {
    auto progress = Progress();
    if (taskId <= 0 || progress == nullptr) return;
    progress->Set(CloudProgress::Key::RewardTask, std::int32_t{taskId});
    Save();
}

// Changes the record without saving it, unlike SetRewardTask; the value is stored with the next
// Save().
void PlayerInfo::SetDailyTask(std::string value) {
    if (auto progress = Progress()) progress->Set(CloudProgress::Key::DailyTask, std::move(value));
}

void PlayerInfo::SetGuideStep(int value) {
    if (auto progress = Progress()) {
        progress->Set(CloudProgress::Key::GuideStep, std::int32_t{value});
        Save();
    }
    // Outside the condition, so the step is reported even when there is no progress object to keep
    // it in.
    Requests().AddGuideStep(value);
}

// Although const, this can change the shared progress object: when the list is missing, an empty
// one is put in, without a save, and the answer is false.
bool PlayerInfo::GetConditionGuide(int v) const {
    auto progress = Progress();
    if (progress == nullptr) return false;
    if (progress->ReadList(CloudProgress::Key::ConditionGuideSteps) == nullptr) {
        progress->Set(CloudProgress::Key::ConditionGuideSteps, Sdk::BackendList{});
        return false;
    }
    const auto marks = CloudIntList(*progress, CloudProgress::Key::ConditionGuideSteps);
    return std::find(marks.begin(), marks.end(), v) != marks.end();
}

// Adds or removes one mark and saves just when something changed. Setting a mark that is there, or
// clearing one that is not, returns before the write, so the list holds no doubles from here.
void PlayerInfo::SetConditionGuide(int value, bool flag) {
    auto progress = Progress();
    if (progress == nullptr) return;
    auto marks = CloudIntList(*progress, CloudProgress::Key::ConditionGuideSteps);
    auto it = std::find(marks.begin(), marks.end(), value);
    if (flag && it == marks.end()) marks.push_back(value);
    else if (!flag && it != marks.end()) marks.erase(it);
    else return;
    progress->Set(CloudProgress::Key::ConditionGuideSteps, ToCloudList(marks));
    Save();
}

bool PlayerInfo::IsCollectionRewardClaimed(int roleId, int phase) const {
    // Role and phase share one key: role 12, phase 3 gives 1203. The phase has to stay within 0 to
    // 99, as role 11 with phase 103 would give 1203 as well. SetCollectionRewardClaimed must build
    // the key in the same way.
    auto it = mCollectionRewardDic.find(roleId * 100 + phase);
    return it != mCollectionRewardDic.end() && it->second;
}

void PlayerInfo::SetCollectionRewardClaimed(int roleId, int phase, bool flag) {
    auto progress = Progress();
    if (progress == nullptr) return;
    // Clearing a claim stores false and keeps the entry, which is why the lookup tests the value
    // and not just the key.
    mCollectionRewardDic[roleId * 100 + phase] = flag;
    progress->Set(CloudProgress::Key::CollectionReward, RecordText::FromBoolMap(mCollectionRewardDic));
    Save();
}

int PlayerInfo::GetMonsterPower(int roleId) const {
    auto it = mMonsterPowerDic.find(roleId);
    return it == mMonsterPowerDic.end() ? 0 : it->second;
}

// Stores the value as given, even if it is lower than the present one; a caller that wants to keep
// the best power has to compare first.
void PlayerInfo::SetMonsterPower(int roleId, int value) {
    auto progress = Progress();
    if (progress == nullptr) return;
    mMonsterPowerDic[roleId] = value;
    progress->Set(CloudProgress::Key::MonsterPower, RecordText::FromIntMap(mMonsterPowerDic));
    Save();
}

void PlayerInfo::Claim7DayReward(int day, std::function<void()> done) {
    Requests().Get7DayGift(day);
    // Runs as soon as the request call returns and is told nothing of its outcome, so it must not
    // be taken as proof that the reward was granted.
    if (done) done();
}

// ---- sync and the server-time cache ----

void PlayerInfo::SyncRes() {
    if (mPlayerServerInfo == nullptr) return;
    Save();
    auto resource = Resource();
    if (resource == nullptr) {
        Engine::Log::Warning("PlayerInfo.SyncRes: the record has no resource object.");
        return;
    }
    // The callback keeps a bare this, so the object has to outlive the request.
    Sdk::IBackendClient::Current().Fetch(resource, {"gem", "device"}, [this](std::optional<Sdk::BackendError> error) {
        if (error) {
            Engine::Log::Warning("PlayerInfo.SyncRes: {0}", error->ToString());
            return;
        }
        // Tested after the fetch because "device" is one of the fields just read: if it now names
        // another device, the coins are left alone.
        if (CheckDevice()) SyncCoin(false);
    });
}

void PlayerInfo::PushRes() {
    if (mPlayerServerInfo == nullptr) return;
    Save();
    SyncCoin(false);
}

void PlayerInfo::SyncCoin(bool) {
    // Coin and ServerCoin read the one "coin" key, so the record stays as it is.
    if (Coin() != ServerCoin())
        if (auto resource = Resource()) resource->SetBalance("coin", Coin());
}

// The time comes from the local clock and is held for ServerTimeCacheSeconds. Calls within that
// span get the same value, so it moves in steps and does not suit measuring short intervals.
Clock::time_point PlayerInfo::GetServerTimeNow() {
    const Clock::time_point now = LocalNow();
    // Both start at the earliest time, which no subtraction may reach.
    if (mServerTimeSyncTime == Clock::time_point::min() ||
        now - mServerTimeSyncTime >= std::chrono::seconds(ServerTimeCacheSeconds)) {
        mServerTime = now;
        mServerTimeSyncTime = now;
    }
    return mServerTime;
}

void PlayerInfo::GetServerTime(std::function<void(Clock::time_point now)> done) {
    const Clock::time_point now = GetServerTimeNow();
    // Called before this method returns, not later, so the caller must be ready for it; an empty
    // function is allowed.
    if (done) done(now);
}

}  // namespace OrvelGame
