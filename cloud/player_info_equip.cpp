// PlayerInfo: equipment, boxes, box stages, appearance and the local attribute
// and random operations.
#include <algorithm>

#include "cloud/cloud_funcs.h"
#include "cloud/cloud_services.h"
#include "cloud/player_info.h"
#include "game/game_events.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace OrvelGame {

namespace {

// Mirrors the equipment record into the arrays that screens read, sends the player's equipment and
// box actions as requests, and works out attributes and random picks locally. UpdateEquip refills
// the arrays through small list readers that turn a null list, a missing index or an entry of the
// wrong type into an empty piece or 0. The sell, use, upgrade and open actions check an index and
// send; their true means the request went out, not that it succeeded, and they leave the arrays as
// they are. AddBoxSync and UnlockEquips change the mirrors directly. UpdateAttribute computes from
// the worn pieces, so it belongs after UpdateEquip.
std::optional<EquipInfo> PieceAt(const Sdk::BackendList* list, std::size_t i) {
    if (list == nullptr || i >= list->size()) return std::nullopt;
    const auto* text = std::get_if<std::string>(&(*list)[i]);
    if (text == nullptr || text->empty()) return std::nullopt;
    return EquipInfo::FromJsonText(*text);
}

std::int32_t IntAt(const Sdk::BackendList* list, std::size_t i) {
    if (list == nullptr || i >= list->size()) return 0;
    return CloudListInt((*list)[i]).value_or(0);
}

// AddBoxSync writes its counts into the list as int64, so that type is tried first; any other
// entry goes through the 32-bit conversion, and 0 stands for one that is no integer.
std::int64_t LongAt(const Sdk::BackendList* list, std::size_t i) {
    if (list == nullptr || i >= list->size()) return 0;
    if (const auto* l = std::get_if<std::int64_t>(&(*list)[i])) return *l;
    return CloudListInt((*list)[i]).value_or(0);
}

}  // namespace

// Stores the object in the loaded record first, then copies its lists into the mirrors. Each array
// slot is overwritten on every call, so nothing of an earlier record survives in a slot the new
// lists don't fill.
void PlayerInfo::UpdateEquip(std::shared_ptr<CloudPlayerEquip> equipData) {
    if (mPlayerServerInfo == nullptr || equipData == nullptr) return;
    mPlayerServerInfo->Set(CloudPlayer::Key::PlayerEquip, Sdk::BackendObjectPtr(equipData));
    const CloudPlayerEquip& e = *equipData;
    const auto* equips = e.ReadList(CloudPlayerEquip::Key::Equips);
    const auto* unselected = e.ReadList(CloudPlayerEquip::Key::UnSelectEquips);
    const auto* shows = e.ReadList(CloudPlayerEquip::Key::ShowEquips);
    const auto* boxes = e.ReadList(CloudPlayerEquip::Key::Boxes);
    const auto* picked = e.ReadList(CloudPlayerEquip::Key::BoxesPicked);
    // Short lists are reported but don't stop the update, because the readers check each index
    // themselves. With four equips, slots 0 to 3 are filled and slots 4 and 5 become empty.
    if (!equips || equips->size() < EquipCount || !unselected || unselected->size() < BoxCount || !shows ||
        shows->size() < EquipCount || !boxes || boxes->size() < BoxCount || !picked || picked->size() < BoxCount)
        Engine::Log::Error("PlayerInfo.UpdateEquip: the equipment record's lists are short; missing entries read empty.");
    for (int i = 0; i < EquipCount; ++i) mEquipList[i] = PieceAt(equips, i);
    for (int i = 0; i < BoxCount; ++i) mUnSelectEquip[i] = PieceAt(unselected, i);
    for (int i = 0; i < EquipCount; ++i) mShowEquipList[i] = IntAt(shows, i);
    mUnlockedEquipList = CloudIntList(e, CloudPlayerEquip::Key::UnLockedEquips);
    for (int i = 0; i < BoxCount; ++i) {
        mBoxList[i] = LongAt(boxes, i);
        mBoxPickedList[i] = IntAt(picked, i);
    }
}

void PlayerInfo::UpdateByServerEquipPlayer(const CloudPlayer& player, bool) {
    if (mPlayerServerInfo == nullptr) return;
    // The caller may pass the loaded record itself, which needs no copying. From another player
    // only these three keys are merged, and a key it lacks keeps its present value.
    if (&player != mPlayerServerInfo.get()) {
        for (std::string_view key : {CloudPlayer::Key::Lv, CloudPlayer::Key::Exp, CloudPlayer::Key::AttributeInfo}) {
            if (const Sdk::BackendValue* v = player.Get(key)) mPlayerServerInfo->Set(key, *v);
        }
    }
    // Runs after the merge so that it converts the new values rather than the old ones.
    mPlayerServerInfo->ConvertData();
    UpdateEquip(player.PlayerEquip());
}

void PlayerInfo::UpdateByServerEquipPlayer(const CloudPlayer& player, int boxIndex, bool isUseEquip, bool getNewEquip) {
    if (mPlayerServerInfo == nullptr) return;
    // Read before the update below, since LvUpExp() afterwards gives the requirement that goes
    // with the new record.
    const int requirementBefore = mPlayerServerInfo->LvUpExp;
    UpdateByServerEquipPlayer(player, isUseEquip);
    if (isUseEquip) return;
    const int level = CurrLv(), exp = CurrExp(), requirement = LvUpExp();
    // The event describes the state before a gain of one experience point, worked back from the
    // new one. At level 5 with 3 experience it reports level 5 and 2; at 0 experience the gain has
    // just raised the level, so the level before is one lower.
    const int originalLevel = exp > 0 ? level : level - 1;
    const int originalExp = exp > 0 ? exp - 1 : requirement;
    const int originalLvExp = exp > 0 ? requirementBefore : requirement;
    if (getNewEquip) {
        RaiseEvent(this, Event::Player::AddExpEventArgs::Fill(originalLevel, originalExp, originalLvExp, 1, level, boxIndex));
    }
}

bool PlayerInfo::HasEquip() const {
    return std::any_of(mEquipList.begin(), mEquipList.end(), [](const auto& e) { return e.has_value(); });
}

// Takes a type counted from 0 and compares it with the piece's own Type, counted from 1, so type 0
// finds a piece of Type 1 in whichever slot it lies. The pointer leads into mEquipList and must
// not be kept across an UpdateEquip.
const EquipInfo* PlayerInfo::GetCurrentEquip(int type) const {
    for (const auto& e : mEquipList)
        if (e && e->Type == type + 1) return &*e;
    return nullptr;
}

bool PlayerInfo::IsReskinned(int equipId) const {
    return std::find(mShowEquipList.begin(), mShowEquipList.end(), equipId) != mShowEquipList.end();
}

// Here the type counts from 1, unlike in GetCurrentEquip. A stored 0 means that the slot shows no
// other appearance.
bool PlayerInfo::IsSlotReskinned(int type) const { return type >= 1 && type <= EquipCount && mShowEquipList[type - 1] > 0; }

bool PlayerInfo::IsEquipCollected(int equipId) const {
    return std::find(mUnlockedEquipList.begin(), mUnlockedEquipList.end(), equipId) != mUnlockedEquipList.end();
}

// The piece stays in mUnSelectEquip after the request, so a second call before the record is
// updated passes the same check and sends again. The request carries no index; boxIndex serves the
// checks and the view.
bool PlayerInfo::SellNewEquip(int boxIndex) {
    if (boxIndex < 0 || boxIndex >= BoxCount) {
        Engine::Log::Error("PlayerInfo.SellNewEquip: box index {0} is not 0 to 2.", boxIndex);
        return false;
    }
    if (!mUnSelectEquip[boxIndex]) {
        Engine::Log::Warning("NewEquip is null");
        return false;
    }
    Requests().RemoveBoxEquip();
    if (EquipBoxViewRefresh) EquipBoxViewRefresh(boxIndex);
    return true;
}

bool PlayerInfo::UseNewEquip(int boxIndex) {
    if (boxIndex < 0 || boxIndex >= BoxCount) {
        Engine::Log::Error("PlayerInfo.UseNewEquip: box index {0} is not 0 to 2.", boxIndex);
        return false;
    }
    if (!mUnSelectEquip[boxIndex]) {
        Engine::Log::Warning("NewEquip is null");
        return false;
    }
    Requests().ChangeEquip();
    return true;
}

bool PlayerInfo::UpgradeEquip(int equipIndex) {
    if (equipIndex < 0 || equipIndex >= EquipCount) return false;
    // Slots count from 0 here and from 1 in the requests, so slot 0 is sent as 1. The three
    // refining operations below shift the index in the same way.
    Requests().EquipStrengthen(equipIndex + 1);
    return true;
}

bool PlayerInfo::ExtractEquip(int equipIndex, const std::vector<int>&) {
    if (equipIndex < 0 || equipIndex >= EquipCount) return false;
    Requests().EquipRefining(equipIndex + 1);
    return true;
}

bool PlayerInfo::RemainAttri(int equipIndex) {
    if (equipIndex < 0 || equipIndex >= EquipCount) return false;
    Requests().EquipRefiningGiveUpAttribute(equipIndex + 1);
    return true;
}

bool PlayerInfo::ReplaceAttri(int equipIndex) {
    if (equipIndex < 0 || equipIndex >= EquipCount) return false;
    Requests().EquipRefiningSaveAttribute(equipIndex + 1);
    return true;
}

bool PlayerInfo::OpenBox(int boxIndex) {
    if (boxIndex < 0 || boxIndex >= BoxCount) {
        Engine::Log::Warning("PlayerInfo.OpenBox: box index {0} is not 0 to 2.", boxIndex);
        return false;
    }
    Requests().OpenBox();
    return true;
}

// Changes the record's list and the mirror together so that the two agree. A negative count takes
// boxes away: 2 boxes and a count of -5 give 0, not -3.
void PlayerInfo::AddBoxSync(int boxType, int count, int) {
    if (boxType < 1 || boxType > BoxCount) {
        Engine::Log::Warning("BoxType Error:{0},  should between 1 and {1}", boxType, BoxCount);
        return;
    }
    auto equip = Equip();
    Sdk::BackendList* boxes = equip ? equip->MutableList(CloudPlayerEquip::Key::Boxes) : nullptr;
    const std::size_t i = static_cast<std::size_t>(boxType - 1);
    // The record's own list may be shorter than BoxCount, so a valid box type doesn't prove that
    // its entry exists. Nothing is changed in that case.
    if (boxes == nullptr || boxes->size() <= i) {
        Engine::Log::Warning("AddBox Fail");
        return;
    }
    // Kept within 0..CBoxMax, so the count always fits the int32 mirror.
    const std::int64_t sum = LongAt(boxes, i) + count;
    const std::int64_t value = std::clamp<std::int64_t>(sum, 0, CloudPlayerEquip::CBoxMax);
    (*boxes)[i] = value;
    mBoxList[i] = value;
}

bool PlayerInfo::TryGetBoxCount(int boxType, int& count) const {
    if (boxType < 1 || boxType > BoxCount)
        Engine::Log::Warning("BoxType Error:{0},  should between 1 and {1}", boxType, BoxCount);
    count = 0;
    return false;
}

void PlayerInfo::UpdateBoxStage() {
    // Only stage 5 waits for its rewards: the request is held back there until five rewards are
    // recorded as opened. At other stages it is sent whatever is unclaimed.
    if (BoxStage() != 5 || IsGetAllReward()) {
        Requests().UpBoxStage();
        Save();
    } else {
        Requests().ShowNotGetReward();
    }
}

void PlayerInfo::UpdateBoxReward(int index) { Requests().GetBoxStageReward(index + 1); }

bool PlayerInfo::IsCanGetReward(int index) const {
    const auto opened = BoxOpened();
    return std::find(opened.begin(), opened.end(), index) == opened.end();
}

bool PlayerInfo::IsGetAllReward() const { return BoxOpened().size() == 5; }

// An appearance that isn't collected is refused at once, without a request, and done is then
// called before this method returns. Otherwise done runs with the reply, after the mirrors are
// updated; a null reply leaves them unchanged and gives false.
void PlayerInfo::ChangeShowEquip(int equipIndex, int equipId, std::function<void(bool)> done) {
    if (!IsEquipCollected(equipId)) {
        if (done) done(false);
        return;
    }
    CloudFuncs::ChangeShowEquip(equipIndex, equipId, [this, done = std::move(done)](std::shared_ptr<CloudPlayerEquip> r) {
        if (r) UpdateEquip(r);
        if (done) done(r != nullptr);
    });
}

void PlayerInfo::UnlockEquips(std::vector<int> equipIds) {
    // The ids are captured by copy because the reply needs them after the caller's list may be
    // gone.
    CloudFuncs::UnlockEquips(equipIds, [this, equipIds](int code) {
        if (code != 0) {
            Engine::Log::Error("Unlock equips failed");
            return;
        }
        // Each id is checked against the list as it grows, so an id that is already collected, or
        // given twice in one call, is added only once.
        for (int id : equipIds)
            if (!IsEquipCollected(id)) mUnlockedEquipList.push_back(id);
    });
}

void PlayerInfo::UpdateAttribute() {
    UpdateBasicAttri();
    UpdateSpecialAttri();
}

// Result i is base × (1 + percent / 10000) + flat + strengthen, cut to an integer. With base 200,
// percent 2500, flat 10 and strengthen 15 it is 250 + 25 = 275. It is computed afresh each time,
// so repeated calls don't add up.
void PlayerInfo::UpdateBasicAttri() {
    if (mPlayerServerInfo == nullptr || !mPlayerServerInfo->AttributeObj) return;
    AttributeInfo& attribute = *mPlayerServerInfo->AttributeObj;
    const auto* props = CloudTable<OrvelKit::DREquipProperty>();
    for (int i = 0; i < EquipCount; ++i) {
        const auto& slot = mEquipList[i];
        // Slot i supplies only attribute i as its base. An empty slot gives 0, yet the attribute
        // can still be above 0 through flat values on other pieces.
        const int base = slot ? slot->Attribute.CommonAtti[i] : 0;
        int strengthen = 0;
        if (slot && props) {
            // The strengthening value is looked up by the piece's type and upgrade level; a level
            // without a row adds nothing.
            const auto* row = props->GetDataRow([&](const OrvelKit::DREquipProperty& r) {
                return r.Position() == slot->Type && r.Level() == slot->Attribute.upLevel;
            });
            if (row) strengthen = row->Strengthen();
        }
        std::int64_t percent = 0, flat = 0;
        // Random properties count from every worn piece, not just from slot i: a row on one piece
        // can raise the attribute of another slot. Percentages are summed before they are applied,
        // so two of 1000 give 20%, not 21%.
        for (const auto& piece : mEquipList) {
            if (!piece) continue;
            for (int l = 0; l < AttributeInfo::ReplaceCount; ++l) {
                const auto* row = piece->Attribute.GetRandomProp(l);
                if (row == nullptr || Convert1(row->PropId()) != i + 1) continue;
                if (row->SubType() == 1) percent += row->Percentage();
                else if (row->SubType() == 0) flat += row->Value();
            }
        }
        const float value = (static_cast<float>(percent) / 10000.0f + 1.0f) * static_cast<float>(base) +
                            static_cast<float>(flat) + static_cast<float>(strengthen);
        attribute.CommonAtti[i] = static_cast<std::int32_t>(value);
    }
}

void PlayerInfo::UpdateSpecialAttri() {
    if (mPlayerServerInfo == nullptr || !mPlayerServerInfo->AttributeObj) return;
    AttributeInfo& attribute = *mPlayerServerInfo->AttributeObj;
    for (int i = 0; i < AttributeInfo::SpecialCount; ++i) {
        float sum = 0;
        for (const auto& piece : mEquipList) {
            if (!piece) continue;
            for (int l = 0; l < AttributeInfo::ReplaceCount; ++l) {
                const auto* row = piece->Attribute.GetRandomProp(l);
                // Special attributes take consecutive property ids from 105, so id 107 adds to
                // entry 2. Their values are plain sums, with no percentage or base.
                if (row && row->PropId() == 105 + i) sum += static_cast<float>(row->Value());
            }
        }
        attribute.SpecialAtti[i].Value = sum;
    }
}

int PlayerInfo::RandomWeightIndex(const std::vector<int>& weights) {
    // The last cumulative weight is the total. A total of 0 would leave no number to draw, so the
    // first index is answered instead.
    if (weights.empty() || weights.back() <= 0) return 0;
    // The draw excludes the total itself, which is why some entry is always above it. With {10,
    // 10, 30}, draws 0 to 9 give index 0 and 10 to 29 give index 2.
    const int r = Engine::Random::Range(0, weights.back());
    // The first cumulative weight above r: a zero-weight entry (equal to the
    // one before it) is never chosen.
    return static_cast<int>(std::upper_bound(weights.begin(), weights.end(), r) - weights.begin());
}

int PlayerInfo::CreateQuality() const {
    const auto* table = CloudTable<OrvelKit::DRBoxQuality>();
    const int stage = BoxStage();
    const auto* row = table ? table->GetDataRow([stage](const OrvelKit::DRBoxQuality& r) { return r.Stage() == stage; })
                            : nullptr;
    if (row == nullptr) {
        Engine::Log::Error("PlayerInfo.CreateQuality: the BoxQuality table has no row of stage {0}.", stage);
        return 0;
    }
    std::vector<int> cumulative;
    int sum = 0;
    // The order of this list decides the returned number: White is 0 and Pink is 7. A negative
    // weight counts as 0, because the search in RandomWeightIndex needs sums that never fall.
    for (int w : {row->White(), row->Green(), row->Blue(), row->Purple(), row->Orange(), row->Red(), row->Golden(),
                  row->Pink()})
        cumulative.push_back(sum += std::max(w, 0));
    return RandomWeightIndex(cumulative);
}

// Fills gaps first: while a slot is empty, only equipment for the empty slots is a candidate. With
// slots 2 and 5 empty, the pick comes from types 2 and 5. Each candidate row is equally likely.
int PlayerInfo::CreateRandomEquip() const {
    const auto* table = CloudTable<OrvelKit::DREquip>();
    std::vector<int> emptyParts;
    for (int part = 1; part <= EquipCount; ++part)
        if (!mEquipList[part - 1]) emptyParts.push_back(part);
    std::vector<const OrvelKit::DREquip*> candidates;
    if (table) {
        candidates = table->GetDataRows([&](const OrvelKit::DREquip& r) {
            if (!emptyParts.empty()) return std::find(emptyParts.begin(), emptyParts.end(), r.Type()) != emptyParts.end();
            // Once all six slots are filled, each type but 7 and 8 can be drawn.
            return r.Type() != 7 && r.Type() != 8;
        });
    }
    if (candidates.empty()) {
        Engine::Log::Error("PlayerInfo.CreateRandomEquip: the Equip table has no candidate row.");
        return 0;
    }
    return candidates[Engine::Random::Range(0, static_cast<int>(candidates.size()))]->Id();
}

const OrvelKit::DRRandomProp* PlayerInfo::CreateRandomAttri(int index) const {
    const auto* table = CloudTable<OrvelKit::DRRandomProp>();
    std::vector<const OrvelKit::DRRandomProp*> candidates;
    // Rows of type 0 fit each index; the others fit only the slot whose number, counted from 1, is
    // their type. Index 2 thus draws from types 0 and 3.
    if (table)
        candidates = table->GetDataRows(
            [index](const OrvelKit::DRRandomProp& r) { return r.Type() == 0 || r.Type() == index + 1; });
    if (candidates.empty()) {
        Engine::Log::Error("PlayerInfo.CreateRandomAttri: the RandomProp table has no candidate row.");
        return nullptr;
    }
    std::vector<int> cumulative;
    int sum = 0;
    // The sums are built in candidate order, so the index drawn from them also selects the row.
    for (const auto* r : candidates) cumulative.push_back(sum += std::max(r->Weight(), 0));
    const int k = RandomWeightIndex(cumulative);
    return k < static_cast<int>(candidates.size()) ? candidates[k] : candidates.back();
}

}  // namespace OrvelGame
