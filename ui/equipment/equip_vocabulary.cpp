/*
 * Turns quality numbers, attribute ids and equipment ids into colours, names and rows, and dresses
 * icons and the curator figure with sprites that arrive later. A figure has to be bound before it
 * can be dressed. ReSkin then widens one row into the rows that belong with it, and Apply starts a
 * sprite load for each, while DressShownPieces feeds ReSkin one piece at a time. The load
 * callbacks hold references to their widgets and test them again on arrival, because a form may be
 * gone by then.
 */
#include "ui/equipment/equip_vocabulary.h"

#include <map>

#include <fmt/format.h>

#include "cloud/player_info.h"
#include "game/data_node_access.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/skeleton_track.h"
#include "venue/rig_utility.h"

namespace OrvelUI {

PooledVarInt32* PooledVarInt32::Create(int value) {
    auto* data = Engine::ReferencePool::Acquire<PooledVarInt32>();
    data->SetValue(value);
    return data;
}

// Equal values share one box: try_emplace leaves an existing entry alone, so a repeated call
// returns the same address. The box must not be written through, and the map has no lock, so calls
// belong on one thread.
const int* BoxedInt(int value) {
    static std::map<int, int> boxes;  // nodes never move
    return &boxes.try_emplace(value, value).first->second;
}

const std::array<std::string_view, 8> CQualityColor = {"#E8F5FF", "#84DA94", "#6DCBF8", "#FD71FF",
                                                       "#FFC438", "#FFC422", "#FFC411", "#FFC400"};
const std::array<Engine::Color, 8> CQualityColor2 = {
    Engine::Color{1, 1, 1, 1},         Engine::Color{0, 1, 0, 1},         Engine::Color{0, 0, 1, 1},
    Engine::Color{0.7f, 0.1f, 0.9f, 1}, Engine::Color{0.9f, 0.6f, 0.1f, 1}, Engine::Color{1, 0, 0, 1},
    Engine::Color{1, 0.92f, 0.016f, 1}, Engine::Color{0.9f, 0.1f, 0.6f, 1}};

std::string_view QualityTextColor(int quality) {
    // The range test comes before the subtraction: quality 1 reads entry 0 and 8 reads entry 7,
    // while 0 would wrap to a huge index once cast to size_t.
    return quality >= 1 && quality <= 8 ? CQualityColor[static_cast<std::size_t>(quality - 1)] : std::string_view("#FFFFFF");
}

Engine::Color QualityTint(int quality) {
    return quality >= 1 && quality <= 8 ? CQualityColor2[static_cast<std::size_t>(quality - 1)] : Engine::Color{1, 1, 1, 1};
}

std::string QualityFrameSprite(int quality) { return fmt::format("U_Quality{0}_Frame", quality); }

std::string GetTextByType(int attriType) {
    // The ids do not follow the order of the terms: id 2 gives the first term, id 1 the second and
    // id 4 the sixth.
    switch (attriType) {
    case 2: return "BasicAttribute1";
    case 1: return "BasicAttribute2";
    case 3: return "BasicAttribute3";
    case 5: return "BasicAttribute4";
    case 6: return "BasicAttribute5";
    case 4: return "BasicAttribute6";
    default: break;
    }
    // Subtracting 103 makes the special terms start at 2: id 105 gives "SpecialAttribute2" and id
    // 110 gives "SpecialAttribute7".
    if (attriType >= 105 && attriType <= 110) return fmt::format("SpecialAttribute{0}", attriType - 103);
    return {};
}

void SetEquipIcon(Framework::Image& image, const OrvelKit::DREquip& row, float scaleMulti, float posMulti) {
    const Engine::Color shown = image.GetColor();
    Engine::Color hidden = shown;
    hidden.a = 0.0f;
    image.SetColor(hidden);
    // Without a resource component no load starts and the image stays transparent, though its
    // placement below is still set.
    if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource()) {
        OrvelKit::ResourceExtension::LoadSprite(
            *resource, kEquipSpriteCollection, row.Icon(),
            [target = Engine::Ref<Framework::Image>(&image), shown](const std::string&, const Framework::Sprite* sprite,
                                                                   const std::string&) {
                Framework::Image* img = target.Get();
                // A failed load arrives as a null sprite and also leaves the image transparent, so
                // no stale picture is shown at the new piece's scale.
                if (!img || img->IsDestroyPending() || !sprite) return;
                img->SetSprite(Framework::SpriteRef{std::string(kEquipSpriteCollection), sprite->Name, sprite->Size});
                img->SetNativeSize();
                img->SetColor(shown);
            });
    }
    Engine::Vector2 scale = row.Scale();
    // Only a scale of zero on both axes counts as unset. With scaleMulti 1.2 such a row ends at
    // (1.2, 1.2), while a row scale of (0.5, 0.5) ends at (0.6, 0.6).
    if (scale.x == 0.0f && scale.y == 0.0f) scale = {1.0f, 1.0f};
    Engine::RectTransform& rect = image.Rect();
    rect.SetLocalScale({scale.x * scaleMulti, scale.y * scaleMulti, 1.0f});
    rect.SetAnchoredPosition(row.Position() * posMulti);
    rect.SetLocalEulerAngles({0.0f, 0.0f, row.Type() == 2 ? kWeaponRotation : 0.0f});
}

const OrvelKit::DREquip* EquipRow(int id) {
    const auto* table = OrvelGame::NodeAccess::Table<OrvelKit::DREquip>();
    return table ? table->GetDataRow(id) : nullptr;
}

bool EquipFigure::Bind(Engine::SceneObject& root) {
    std::vector<OrvelGame::UIEquipVisualComponent*> visuals;
    root.GetComponentsInChildren(visuals, true);
    std::vector<OrvelGame::EquipPartComponent*> parts;
    root.GetComponentsInChildren(parts, true);
    visual_ = Engine::Ref<OrvelGame::UIEquipVisualComponent>(visuals.empty() ? nullptr : visuals.front());
    parts_ = Engine::Ref<OrvelGame::EquipPartComponent>(parts.empty() ? nullptr : parts.front());
    // The count belongs to one binding, so it restarts even when the new object lacks a component.
    applied_ = 0;
    return Ready();
}

void EquipFigure::PlayIdle() {
    OrvelGame::UIEquipVisualComponent* visual = visual_.Get();
    Engine::SkeletonRenderer* graphic = visual ? visual->SkeletonAnimation() : nullptr;
    if (Engine::AnimationState* state = graphic ? graphic->GetAnimationState() : nullptr) state->SetAnimation(0, "Idle", true);
}

void EquipFigure::ReSkin(const OrvelKit::DREquip& row) {
    const auto* table = OrvelGame::NodeAccess::Table<OrvelKit::DREquip>();
    // Without the table the related rows cannot be found, so the piece is put on alone.
    if (table == nullptr) {
        Apply(row);
        return;
    }
    for (const OrvelKit::DREquip* r : OrvelGame::RigUtility::RowsToApply(*table, row)) Apply(*r);
}

void EquipFigure::Apply(const OrvelKit::DREquip& row) {
    if (!Ready()) return;
    // Counted before the resource check, so the number covers rows asked for, including those
    // whose sprite never loads.
    ++applied_;
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource == nullptr) return;
    const int type = row.Type();
    OrvelKit::ResourceExtension::LoadSprite(
        *resource, kEquipSpriteCollection, row.Icon(),
        [visual = visual_, parts = parts_, type](const std::string&, const Framework::Sprite* sprite, const std::string&) {
            OrvelGame::UIEquipVisualComponent* v = visual.Get();
            OrvelGame::EquipPartComponent* p = parts.Get();
            if (!v || !p || !sprite) return;
            const std::vector<OrvelGame::EquipReplacement> replacements = OrvelGame::RigUtility::ReplacementsFor(*p, type, *sprite);
            OrvelGame::RigUtility::Apply(*v, p->SkeletonDataAsset, p->SourceMaterial,
                                         std::span<const OrvelGame::EquipReplacement>(replacements));
        });
}

void EquipFigure::Restore() {
    OrvelGame::UIEquipVisualComponent* visual = visual_.Get();
    if (visual == nullptr) return;
    // Idle plays on track 0, so that is the track emptied here, over 0.2 seconds. The skin is
    // restored in the same call and does not wait for the mix.
    if (Engine::SkeletonRenderer* graphic = visual->SkeletonAnimation())
        if (Engine::AnimationState* state = graphic->GetAnimationState()) state->SetEmptyAnimation(0, 0.2f);
    OrvelGame::RigUtility::Restore(*visual);
}

// The figure is held as a plain pointer across frames, so it must outlive the routine or the
// routine must be stopped first.
Engine::Routine DressShownPieces(EquipFigure* figure) {
    const OrvelGame::PlayerInfo& info = OrvelGame::PlayerInfo::Instance();
    for (int i = 0; i < kEquipSlotCount; ++i) {
        int id = info.ShowEquipList()[static_cast<std::size_t>(i)];
        // An id of -1 means no separate look is chosen for this index, so the worn piece supplies
        // the id. Any other shown id wins, even when nothing is worn there.
        if (id == -1) {
            const auto& worn = info.EquipList()[static_cast<std::size_t>(i)];
            if (!worn) continue;
            id = worn->Id;
        }
        // An id without a row dresses nothing but still uses up its frame.
        if (const OrvelKit::DREquip* row = EquipRow(id)) figure->ReSkin(*row);
        co_await Engine::NextFrame{};
    }
}

}  // namespace OrvelUI
