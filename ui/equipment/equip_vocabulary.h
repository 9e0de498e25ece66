// What the equipment forms share: quality colours and frame sprites, the
// attribute terms, the icon placement of a piece, the curator figure and
// the user data they pass between them.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "config/data_rows.h"
#include "platform/engine/math.h"
#include "platform/engine/reference_pool.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/framework/variable.h"
#include "platform/framework/widgets.h"
#include "venue/equip_part.h"
#include "venue/equip_visual_component.h"

namespace OrvelUI {

inline constexpr std::string_view kEquipSpriteCollection = "Battle/Equip";
inline constexpr std::string_view kFormsSpriteCollection = "UI/UIForms";
inline constexpr int kEquipSlotCount = 6;
inline constexpr int kBoxFrameCount = 3;
// The server holds one pending piece; the player record keeps it here.
inline constexpr int kPendingIndex = 2;
inline constexpr int kBoxCostType = 11;  // CostType Box

// An int handed to a form as user data (a slot or equipment index); pooled,
// released by the form that receives it.
class PooledVarInt32 final : public Framework::VarInt32, public Engine::IReference {
public:
    static PooledVarInt32* Create(int value);
    void Clear() override { SetValue(0); }
};
// A boxed int whose address stays valid for the run (box index, sell code).
const int* BoxedInt(int value);

// Text colours ("#RRGGBB") and tints by quality 1..8 (entry quality - 1).
extern const std::array<std::string_view, 8> CQualityColor;
extern const std::array<Engine::Color, 8> CQualityColor2;
// The colour of a quality, white outside 1..8.
std::string_view QualityTextColor(int quality);
Engine::Color QualityTint(int quality);
// "U_Quality{n}_Frame" of "UI/UIForms".
std::string QualityFrameSprite(int quality);
// The localisation term of a server attribute id (1..6, 105..110); empty otherwise.
std::string GetTextByType(int attriType);

// Places a piece's icon: transparent until the sprite arrives (then its colour
// back and its native size), scale = row Scale (or (1, 1) when zero) x
// scaleMulti, anchored position = row Position x posMulti, turned by -45
// degrees about the view axis for a weapon.
void SetEquipIcon(Framework::Image& image, const OrvelKit::DREquip& row, float scaleMulti, float posMulti);
inline constexpr float kWeaponRotation = -45.0f;  // degrees about the view axis

// The n-th child of an object and its widget, or nullptr: the equipment
// templates name their rows' parts by position.
inline Engine::SceneObject* Child(Engine::SceneObject* parent, std::size_t n) {
    if (parent == nullptr || n >= parent->Children().size()) return nullptr;
    return parent->Children()[n].get();
}
template <typename T>
T* ChildWidget(Engine::SceneObject* parent, std::size_t n) {
    Engine::SceneObject* child = Child(parent, n);
    return child ? child->GetComponent<T>() : nullptr;
}

// The equipment row of an id, or nullptr.
const OrvelKit::DREquip* EquipRow(int id);

// The curator figure of a form: a skeleton graphic wearing the equipment
// skin, and the slot map of its template. Dressing loads the row's icon and
// puts it into every slot of the row's type; a coat brings its set.
class EquipFigure {
public:
    // Finds the components on the object (or below it); false when either is missing.
    bool Bind(Engine::SceneObject& root);
    bool Ready() const { return visual_.Get() != nullptr && parts_.Get() != nullptr; }
    void PlayIdle();
    void ReSkin(const OrvelKit::DREquip& row);
    void Apply(const OrvelKit::DREquip& row);
    // The track mixed out and the default skin back.
    void Restore();
    // Rows applied since the figure was bound (the sprites may still be loading).
    int AppliedCount() const { return applied_; }
    OrvelGame::UIEquipVisualComponent* Visual() const { return visual_.Get(); }

private:
    Engine::Ref<OrvelGame::UIEquipVisualComponent> visual_;
    Engine::Ref<OrvelGame::EquipPartComponent> parts_;
    int applied_ = 0;
};

// Dresses the figure one shown piece a frame: per equipment index the shown
// id, else the worn piece's id; an index with neither is skipped without a wait.
Engine::Routine DressShownPieces(EquipFigure* figure);

}  // namespace OrvelUI
