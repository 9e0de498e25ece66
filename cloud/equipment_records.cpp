/*
 * Converts attribute and equipment records to JSON and back, and gives bounds-checked access to
 * their arrays. An equipment piece is written as one text with its attribute record nested inside;
 * reading goes through the same small typed readers and either yields a whole record or none, with
 * the error logged. Table rows are looked up on each call, so a null result can mean a bad index,
 * an unloaded table or a missing row. The pooled calculation record at the end is copied and
 * cleared field by field.
 */
#include "cloud/equipment_records.h"

#include "cloud/cloud_services.h"
#include "platform/engine/json_integer.h"
#include "platform/engine/log.h"

namespace OrvelGame {

namespace {

// Takes the bound from the array passed in, so the accessors below stay right if an array changes
// its length.
template <typename A>
bool InRange(const A& array, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < array.size();
}

nlohmann::json PropertyJson(const Property& p) { return {{"Id", p.Id}, {"Value", p.Value}}; }

// Reports failure for a non-object, a missing key or a number that does not convert, and leaves
// out untouched then.
bool ReadInt(const nlohmann::json& j, const char* key, std::int32_t& out) {
    if (!j.is_object() || !j.contains(key)) return false;
    auto v = Engine::JsonInteger::From<std::int32_t>(j.at(key));
    if (v) out = *v;
    return v.has_value();
}

bool ReadFloat(const nlohmann::json& j, const char* key, float& out) {
    // Any JSON number is accepted, so a value written as 5 reads as 5.0.
    if (!j.is_object() || !j.contains(key) || !j.at(key).is_number()) return false;
    out = j.at(key).get<float>();
    return true;
}

// The array must have exactly N entries. A failure partway leaves the earlier entries of out
// already written, so callers must drop it, as FromJson does.
template <std::size_t N>
bool ReadProperties(const nlohmann::json& j, const char* key, std::array<Property, N>& out) {
    if (!j.contains(key) || !j.at(key).is_array() || j.at(key).size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        const nlohmann::json& p = j.at(key)[i];
        if (!ReadInt(p, "Id", out[i].Id) || !ReadFloat(p, "Value", out[i].Value)) return false;
    }
    return true;
}

}  // namespace

// One to one for 1 to 6 but not its own inverse: 4 gives 6, and 6 gives 5. Any other input gives
// 1, the same result as 2, so a wrong number is not detectable afterwards.
int Convert1(int temp) {
    switch (temp) {
        case 1: return 2;
        case 2: return 1;
        case 3: return 3;
        case 4: return 6;
        case 5: return 4;
        case 6: return 5;
        default: return 1;
    }
}

// An index outside the array is ignored, and the getter returns 0 for it, so callers may pass an
// unchecked index.
void AttributeInfo::SetCommonAtti(int index, int v) {
    if (InRange(CommonAtti, index)) CommonAtti[index] = v;
}
float AttributeInfo::GetCommonAtti(int index) const {
    return InRange(CommonAtti, index) ? static_cast<float>(CommonAtti[index]) : 0.0f;
}
void AttributeInfo::SetSpecialAtti(int index, float v) {
    if (InRange(SpecialAtti, index)) SpecialAtti[index].Value = v;
}
float AttributeInfo::GetSpecialAtti(int index) const {
    return InRange(SpecialAtti, index) ? SpecialAtti[index].Value : 0.0f;
}
const OrvelKit::DRRandomProp* AttributeInfo::GetRandomProp(int index) const {
    return InRange(SpecialAtti, index) ? CloudRow<OrvelKit::DRRandomProp>(SpecialAtti[index].Id) : nullptr;
}
const OrvelKit::DRRandomProp* AttributeInfo::GetReplaceRandomProp(int index) const {
    return InRange(ReplaceAtti, index) ? CloudRow<OrvelKit::DRRandomProp>(ReplaceAtti[index].Id) : nullptr;
}

// Adds v to the first entry whose Id is already propId. Failing that, the fixed slot is used:
// propId 107 goes to slot 2, which takes over id and adds v to the value it holds.
void AttributeInfo::SeSpecial(int id, int propId, float v) {
    for (Property& p : SpecialAtti) {
        if (p.Id == propId) {
            p.Value += v;
            return;
        }
    }
    const int slot = propId - 105;
    // Checked before the write: 104 would give slot -1.
    if (!InRange(SpecialAtti, slot)) {
        Engine::Log::Error("AttributeInfo: special attribute {0} is not one of 105 to 110.", propId);
        return;
    }
    SpecialAtti[slot].Id = id;
    SpecialAtti[slot].Value += v;
}

// The key names and array lengths must match what FromJson demands, or stored records stop
// loading.
nlohmann::json AttributeInfo::ToJson() const {
    nlohmann::json special = nlohmann::json::array(), replace = nlohmann::json::array();
    for (const Property& p : SpecialAtti) special.push_back(PropertyJson(p));
    for (const Property& p : ReplaceAtti) replace.push_back(PropertyJson(p));
    return {{"Level", Level},         {"upLevel", upLevel},         {"CommonAtti", CommonAtti},
            {"SpecialAtti", special}, {"ReplaceAtti", replace}, {"IsLock", IsLock}};
}

// Every field is required and array lengths must match exactly. The name passed as what only
// labels the logged error.
std::optional<AttributeInfo> AttributeInfo::FromJson(const nlohmann::json& j, std::string_view what) {
    AttributeInfo a;
    // The order matters: && stops at the first failure, so size() and the element reads run only
    // on fields known to exist.
    bool ok = ReadInt(j, "Level", a.Level) && ReadInt(j, "upLevel", a.upLevel) && j.contains("CommonAtti") &&
              j.at("CommonAtti").is_array() && j.at("CommonAtti").size() == CommonCount &&
              ReadProperties(j, "SpecialAtti", a.SpecialAtti) && ReadProperties(j, "ReplaceAtti", a.ReplaceAtti) &&
              j.contains("IsLock") && j.at("IsLock").is_array() && j.at("IsLock").size() == LockCount;
    // With ok already false the loop does not start, so j.at() cannot throw on a missing key.
    for (int i = 0; ok && i < CommonCount; ++i) {
        auto v = Engine::JsonInteger::From<std::int32_t>(j.at("CommonAtti")[i]);
        ok = v.has_value();
        if (ok) a.CommonAtti[i] = *v;
    }
    for (int i = 0; ok && i < LockCount; ++i) {
        ok = j.at("IsLock")[i].is_boolean();
        if (ok) a.IsLock[i] = j.at("IsLock")[i].get<bool>();
    }
    if (!ok) {
        Engine::Log::Error("{0}: the attribute record is malformed and is read as none.", what);
        return std::nullopt;
    }
    return a;
}

const OrvelKit::DREquip* EquipInfo::GetEquipDrData() const { return CloudRow<OrvelKit::DREquip>(Id); }

const OrvelKit::DRBasicAttribute* EquipInfo::GetEquipAttiDrData() const {
    const auto* table = CloudTable<OrvelKit::DRBasicAttribute>();
    // Here the row is found by comparing its Type with the piece's Quality, not by row id.
    return table ? table->GetDataRow([this](const OrvelKit::DRBasicAttribute& r) { return r.Type() == Quality; })
                 : nullptr;
}

std::string EquipInfo::ToJsonText() const {
    return nlohmann::json{{"Id", Id}, {"Type", Type}, {"Quality", Quality}, {"Attribute", Attribute.ToJson()}}.dump();
}

// Does not throw on bad text. Missing outer fields are logged here, a bad nested record by
// AttributeInfo::FromJson, so callers need not log again.
std::optional<EquipInfo> EquipInfo::FromJsonText(std::string_view text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    EquipInfo e;
    if (j.is_discarded() || !ReadInt(j, "Id", e.Id) || !ReadInt(j, "Type", e.Type) ||
        !ReadInt(j, "Quality", e.Quality) || !j.contains("Attribute")) {
        Engine::Log::Error("EquipInfo: the piece text does not parse and is read as no piece.");
        return std::nullopt;
    }
    auto attribute = AttributeInfo::FromJson(j.at("Attribute"), "EquipInfo");
    if (!attribute) return std::nullopt;
    e.Attribute = *attribute;
    return e;
}

// Same rule as in AttributeInfo: writes outside the array are dropped and reads give 0.
void PlayerAttributeInfo::SetCommonAtti(int index, int v) {
    if (InRange(CommonAtti, index)) CommonAtti[index] = v;
}
float PlayerAttributeInfo::GetCommonAtti(int index) const {
    return InRange(CommonAtti, index) ? static_cast<float>(CommonAtti[index]) : 0.0f;
}
void PlayerAttributeInfo::SetSpecialAtti(int index, float v) {
    if (InRange(SpecialAtti, index)) SpecialAtti[index] = v;
}
float PlayerAttributeInfo::GetSpecialAtti(int index) const {
    return InRange(SpecialAtti, index) ? SpecialAtti[index] : 0.0f;
}
const OrvelKit::DRRandomProp* PlayerAttributeInfo::GetRandomProp(int index) const {
    return InRange(SpecialAtti, index) ? CloudRow<OrvelKit::DRRandomProp>(static_cast<int>(SpecialAtti[index]))
                                       : nullptr;
}

// The object comes from the reference pool instead of new.
PrecalculateInfo* PrecalculateInfo::Create() { return Engine::ReferencePool::Acquire<PrecalculateInfo>(); }

// Copies into a newly acquired object. A field added to the type must be added here and in
// Clear(), or copies miss it and a reused object keeps its old value.
PrecalculateInfo* PrecalculateInfo::Create(const PrecalculateInfo& other) {
    PrecalculateInfo* p = Create();
    p->Attack = other.Attack;
    p->Agile = other.Agile;
    p->Defence = other.Defence;
    p->Hp = other.Hp;
    p->Speed = other.Speed;
    p->Dizzy = other.Dizzy;
    p->DizzyResist = other.DizzyResist;
    p->HitTarget = other.HitTarget;
    p->Miss = other.Miss;
    p->Critical = other.Critical;
    p->Violence = other.Violence;
    p->CriticalDamage = other.CriticalDamage;
    return p;
}

void PrecalculateInfo::Clear() {
    Attack = Agile = Defence = 0;
    Hp = Speed = Dizzy = DizzyResist = HitTarget = Miss = Critical = Violence = CriticalDamage = 0;
}

}  // namespace OrvelGame
