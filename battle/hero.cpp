/*
 * Gives a battle role the player's attributes and dresses its figure in the player's equipment.
 * Showing starts a routine that turns each slot into an equipment row, the row into one or more
 * pieces and each piece into a sprite request; the rig changes in the sprite's callback, not in
 * the routine itself. Dressing needs both the visual and the part component. Hiding restores the
 * rig.
 */
#include "battle/hero.h"

#include <fmt/format.h>

#include "cloud/player_info.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/widget_graphic.h"
#include "venue/rig_utility.h"

namespace OrvelGame::Battle {

namespace {

constexpr int kCoat = 3;

const Framework::DataTable<OrvelKit::DREquip>* EquipTable() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<OrvelKit::DREquip>() : nullptr;
}

}  // namespace

void Hero::OnInit(const Framework::AnyRef& userData) {
    BattleRole::OnInit(userData);
    m_EquipPartComponent = Engine::Ref<EquipPartComponent>(Owner().GetComponentInChildren<EquipPartComponent>(true));
    // Falls back to opaque green if the colour text does not parse.
    m_ColorHpBar = Framework::ParseHexColor(kColorHpBar).value_or(Engine::Color{0.0f, 1.0f, 0.0f, 1.0f});
}

void Hero::OnShow(const Framework::AnyRef& userData) {
    BattleRole::OnShow(userData);
    Owner().SetName(fmt::format("Hero [{0}]", Id()));
    EquipAll();
}

void Hero::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    BattleRole::OnHide(isShutdown, userData);
    RestoreEquips();
}

void Hero::InitAttributeInfo() {
    // The info is created before the check, so a player without attributes still has one, with the
    // values it was created with.
    PrecalculateInfo& info = NewAttributeInfo();
    const std::optional<OrvelGame::AttributeInfo>& a = PlayerInfo::Instance().Attribute();
    if (!a) return;
    info.Attack = a->Attack();
    info.Agile = a->Agile();
    info.Defence = a->Defence();
    info.Hp = static_cast<float>(a->Hp());
    info.Speed = a->Speed();
    info.Dizzy = a->Dizzy();
    info.DizzyResist = a->DizzyResist();
    info.HitTarget = a->HitTarget();
    info.Miss = a->Miss();
    info.Critical = static_cast<float>(a->Critical());
    info.Violence = static_cast<float>(a->Violence());
    info.CriticalDamage = a->CriticalDamage();
}

void Hero::EquipAll() {
    if (!m_EquipVisualComponent || !m_EquipPartComponent) return;
    StartRoutine(RefreshAllEquipsCor(PlayerInfo::Instance().ShowEquipList()));
}

// The list is taken by value because the routine outlives its caller's statement: its frame keeps
// this copy across the waits, where a reference could dangle.
Engine::Routine Hero::RefreshAllEquipsCor(std::array<std::int32_t, kSlots> shown) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        std::int32_t id = shown[i];
        // -1 means the slot shows whatever is worn there. If nothing is worn the slot is skipped
        // silently, whereas an id without a row, 0 included, is logged.
        if (id == -1) {
            const std::optional<EquipInfo>& worn = PlayerInfo::Instance().EquipList()[i];
            if (!worn) continue;
            id = worn->Id;
        }
        const auto* table = EquipTable();
        const OrvelKit::DREquip* row = id != 0 && table ? table->GetDataRow(id) : nullptr;
        if (row == nullptr) {
            Engine::Log::Error("Hero {0}: slot {1} shows piece {2}, which has no \"Equip\" row; the slot keeps its look.", Id(),
                               i + 1, id);
            continue;
        }
        ReSkin(*row);
        // Spreads the pieces over frames. Skipped slots do not wait: with two of the six skipped,
        // the routine waits four times.
        co_await Engine::NextFrame{};
    }
}

void Hero::ReSkin(const OrvelKit::DREquip& row) {
    if (row.Type() != kCoat) return Apply(row);
    const auto* table = EquipTable();
    if (table == nullptr) return Apply(row);
    // Calls Apply rather than ReSkin, so a coat among the returned rows is not expanded again.
    for (const OrvelKit::DREquip* r : RigUtility::RowsToApply(*table, row)) Apply(*r);
}

void Hero::Apply(const OrvelKit::DREquip& row) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource == nullptr || !m_EquipPartComponent) return;
    const int type = row.Type();
    OrvelKit::ResourceExtension::LoadSprite(
        *resource, kEquipSprites, row.Icon(),
        [self = Framework::LogicHandle<Framework::EntityLogic>(this), type](const std::string&, const Framework::Sprite* sprite,
                                                                             const std::string&) {
            auto* hero = dynamic_cast<Hero*>(self.Get());
            if (hero == nullptr || sprite == nullptr) return;
            EquipVisualComponent* visual = hero->m_EquipVisualComponent.Get();
            const EquipPartComponent* parts = hero->m_EquipPartComponent.Get();
            if (visual == nullptr || parts == nullptr) return;
            const std::vector<EquipReplacement> replacements = RigUtility::ReplacementsFor(*parts, type, *sprite);
            RigUtility::Apply(*visual, parts->SkeletonDataAsset, parts->SourceMaterial, replacements);
        });
}

void Hero::RestoreEquips() {
    if (EquipVisualComponent* visual = m_EquipVisualComponent.Get()) RigUtility::Restore(*visual);
}

}  // namespace OrvelGame::Battle
