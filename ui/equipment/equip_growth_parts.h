// What the strengthening, refining and box-ladder forms share: a cost cell
// coloured against the balance, a refining line drawn from its row, the worn
// piece mirrored into the player record, and the open equipment screen.
#pragma once
#include <cstdint>
#include <string>

#include "cloud/equipment_records.h"
#include "config/data_rows.h"
#include "kit/canvas_form.h"
#include "platform/framework/widgets.h"
#include "ui/equipment/equip_vocabulary.h"

namespace OrvelUI {

class EquipForm;

// The amount colours of a cost: short of the balance, and enough.
inline constexpr Engine::Color kCostShortColor{0.6f, 0.0f, 0.0f, 1.0f};
inline constexpr Engine::Color kCostEnoughColor{0.0f, 0.3f, 0.0f, 1.0f};
// A refining line's image: the line exists, or not yet.
inline constexpr Engine::Color kLineOpenColor{0.35f, 0.8f, 0.35f, 1.0f};
inline constexpr Engine::Color kLineClosedColor{0.55f, 0.55f, 0.55f, 1.0f};

// The cost sprite of a resource ("UI/UICommon") on icon, "{0}" of cost on
// amount, coloured against the player's balance.
void DrawCost(Framework::Image* icon, Framework::Text* amount, int costType, std::int64_t cost);
// The resource's counter brought forward on the open resource bar.
void ShowOnResourceBar(int costType);
// The resource bar with every counter hidden (before a form shows its own).
void HideResourceBarItems();

// A refining line's texts from its "RandomProp" row: level "lv.{0}", name the
// attribute term, or "RefineBase" (SubType 1) / "RefineStrengthen" (2)
// naming it with the value "{0}%" of Percentage / 100; SubType 0 the Value.
void DrawRefiningLine(const OrvelKit::DRRandomProp& row, Framework::Text* level, Framework::Text* name, Framework::Text* value);
// The row of a refining line's id, or nullptr (the line does not exist).
const OrvelKit::DRRandomProp* RefiningRow(int id);

// The worn piece written into the cloud equipment record at its index and
// the player record reloaded from it.
void MirrorWornPiece(int equipIndex, const OrvelGame::EquipInfo& piece);

// The equipment screen when it is open, else nullptr.
EquipForm* OpenEquipScreen();

// The worn slot a form was opened for: the pooled index of its user data,
// kept until Release.
class WornSlot {
public:
    // False (logged) when the data is missing or its slot holds no piece.
    bool Take(OrvelKit::CanvasForm& form, const Framework::AnyRef& userData);
    void Release();
    int Index() const { return index_; }
    const OrvelGame::EquipInfo* Piece() const;

private:
    PooledVarInt32* data_ = nullptr;
    int index_ = -1;
};

// The piece's quality frame on frame and its icon on icon.
void DrawPieceFrame(Framework::Image& frame, Framework::Image& icon, const OrvelGame::EquipInfo& piece, float scale, float position);

// A widget on the n-th child, as a handle.
template <typename T>
Engine::Ref<T> ChildRef(Engine::SceneObject* parent, std::size_t n) {
    return Engine::Ref<T>(ChildWidget<T>(parent, n));
}
template <typename W>
void ShowWidget(const Engine::Ref<W>& widget, bool shown) {
    if (W* w = widget.Get()) w->Owner().SetActive(shown);
}

}  // namespace OrvelUI
