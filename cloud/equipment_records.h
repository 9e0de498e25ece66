// The curator's attributes and one equipment piece (AttributeInfo, EquipInfo)
// with the JSON form the player record stores, the attribute record of a level
// (PlayerAttributeInfo), a fighter's battle stats (PrecalculateInfo) and the
// record shapes of the game's equipment data.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/data_rows.h"
#include "platform/engine/reference_pool.h"

namespace OrvelGame {

// The CommonAtti index + 1 of a server attribute number (AttriType 1 Attack,
// 2 Hp, 3 Defense, 4 Agile, 5 Hitrate, 6 Dodge); any other number gives 1.
int Convert1(int temp);

struct Property {
    std::int32_t Id = 0;
    float Value = 0;
    friend bool operator==(const Property&, const Property&) = default;
};

class AttributeInfo {
public:
    static constexpr int CSpecialMulti = 10000;
    static constexpr int CommonCount = 6, SpecialCount = 6, ReplaceCount = 5, LockCount = 5;

    AttributeInfo() = default;
    AttributeInfo(int lv, int upLevel) : Level(lv), upLevel(upLevel) {}

    std::int32_t Level = 0;
    std::int32_t upLevel = 0;  // strengthening level of a piece
    std::array<std::int32_t, CommonCount> CommonAtti{};  // 0 Hp, 1 Attack, 2 Defence, 3 Critical, 4 Violence, 5 Agile
    std::array<Property, SpecialCount> SpecialAtti{};    // curator: values; piece: random line row ids
    std::array<Property, ReplaceCount> ReplaceAtti{};    // a piece's pending refine roll
    std::array<bool, LockCount> IsLock{};

    int Hp() const { return CommonAtti[0]; }
    void SetHp(int v) { CommonAtti[0] = v; }
    int Attack() const { return CommonAtti[1]; }
    void SetAttack(int v) { CommonAtti[1] = v; }
    int Defence() const { return CommonAtti[2]; }
    void SetDefence(int v) { CommonAtti[2] = v; }
    int Critical() const { return CommonAtti[3]; }
    void SetCritical(int v) { CommonAtti[3] = v; }
    int Violence() const { return CommonAtti[4]; }
    void SetViolence(int v) { CommonAtti[4] = v; }
    int Agile() const { return CommonAtti[5]; }
    void SetAgile(int v) { CommonAtti[5] = v; }
    float Speed() const { return SpecialAtti[0].Value; }
    void SetSpeed(float v) { SpecialAtti[0].Value = v; }
    float CriticalDamage() const { return SpecialAtti[1].Value; }
    void SetCriticalDamage(float v) { SpecialAtti[1].Value = v; }
    float Dizzy() const { return SpecialAtti[2].Value; }
    void SetDizzy(float v) { SpecialAtti[2].Value = v; }
    float DizzyResist() const { return SpecialAtti[3].Value; }
    void SetDizzyResist(float v) { SpecialAtti[3].Value = v; }
    float HitTarget() const { return SpecialAtti[4].Value; }
    void SetHitTarget(float v) { SpecialAtti[4].Value = v; }
    float Miss() const { return SpecialAtti[5].Value; }
    void SetMiss(float v) { SpecialAtti[5].Value = v; }

    // By index; an index outside the array is ignored (reads 0).
    void SetCommonAtti(int index, int v);
    float GetCommonAtti(int index) const;
    void SetSpecialAtti(int index, float v);
    float GetSpecialAtti(int index) const;
    // The "RandomProp" row of the line's id; nullptr when none.
    const OrvelKit::DRRandomProp* GetRandomProp(int index) const;
    const OrvelKit::DRRandomProp* GetReplaceRandomProp(int index) const;
    // Adds v to the line holding propId, else takes line propId - 105 (105..110).
    void SeSpecial(int id, int propId, float v);

    nlohmann::json ToJson() const;
    // Nothing (logged, naming what) when a field is missing or of another type.
    static std::optional<AttributeInfo> FromJson(const nlohmann::json& j, std::string_view what);

    friend bool operator==(const AttributeInfo&, const AttributeInfo&) = default;
};

class EquipInfo {
public:
    EquipInfo() = default;
    EquipInfo(int lv, int upLevel) : Attribute(lv, upLevel) {}

    std::int32_t Id = -1;  // "Equip" row id
    std::int32_t Type = 0;  // part 1..6
    std::int32_t Quality = 0;
    AttributeInfo Attribute;

    const OrvelKit::DREquip* GetEquipDrData() const;
    const OrvelKit::DRBasicAttribute* GetEquipAttiDrData() const;

    // The record's text of a piece.
    std::string ToJsonText() const;
    // Nothing (logged) for a text that does not parse or lacks a field.
    static std::optional<EquipInfo> FromJsonText(std::string_view text);

    friend bool operator==(const EquipInfo&, const EquipInfo&) = default;
};

class PlayerAttributeInfo {
public:
    static constexpr int CSpecialMulti = 10000;
    explicit PlayerAttributeInfo(int level) : Level(level) {}

    std::int32_t Level = 0;
    std::array<std::int32_t, 6> CommonAtti{};
    std::array<float, 6> SpecialAtti{};

    void SetCommonAtti(int index, int v);
    float GetCommonAtti(int index) const;
    void SetSpecialAtti(int index, float v);
    float GetSpecialAtti(int index) const;
    // The "RandomProp" row whose id is the value truncated.
    const OrvelKit::DRRandomProp* GetRandomProp(int index) const;
};

// Battle stats of one fighter (pooled).
class IBattleAttributeInfo {
public:
    virtual ~IBattleAttributeInfo() = default;
};

class PrecalculateInfo final : public IBattleAttributeInfo, public Engine::IReference {
public:
    static PrecalculateInfo* Create();
    static PrecalculateInfo* Create(const PrecalculateInfo& other);
    void Clear() override;

    std::int32_t Attack = 0, Agile = 0, Defence = 0;
    float Hp = 0, Speed = 0, Dizzy = 0, DizzyResist = 0, HitTarget = 0, Miss = 0, Critical = 0, Violence = 0,
          CriticalDamage = 0;
};

// Shapes of the game's equipment data; no operation uses them.
struct Equip {
    std::int32_t Id = 0, Level = 0, Quality = 0, Property = 0;
};
struct Refining {
    std::int32_t Index = 0;
    bool Lock = false;
    std::int32_t Id = 0, TempId = 0;
};
struct EquipType2 {
    std::int32_t Type = 0, UpLevel = 0;
    std::vector<Refining> Refinement;
    OrvelGame::Equip Equip;
};
struct Player2 {
    std::int32_t Level = 0, Exp = 0;
    std::vector<EquipType2> EquipTypes;
    std::vector<Property> Properties;
};

}  // namespace OrvelGame
