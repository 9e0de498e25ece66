/*
 * Draws the cost cells, refining lines and piece frames that the equipment growth forms share, and
 * writes a changed piece back into the player's records. The drawing functions are stateless: they
 * look up the services they need at each call and skip what is absent. WornSlot is the part with
 * state: it holds a form's pooled slot index from Take to Release and looks the piece up again at
 * each request, so callers see the current record. After a server answer, a form passes its edited
 * copy to MirrorWornPiece and then redraws.
 */
#include "ui/equipment/equip_growth_parts.h"

#include <fmt/format.h>

#include "cloud/player_info.h"
#include "game/data_node_access.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/localization_component.h"
#include "ui/equipment/equip_form.h"
#include "ui/equipment/equip_vocabulary.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/resource_bar_form.h"

namespace OrvelUI {

namespace {

ResourceBarForm* Bar() {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    return ui ? OrvelKit::UIExtension::GetUIFormByType<ResourceBarForm>(*ui, OrvelKit::UIFormType::U_ResourceBar) : nullptr;
}

}  // namespace

// Icon and amount are handled separately, so either may be null. A balance equal to the cost
// counts as enough: with a cost of 100, a balance of 100 gets the enough colour and 99 the short
// one.
void DrawCost(Framework::Image* icon, Framework::Text* amount, int costType, std::int64_t cost) {
    if (icon != nullptr)
        if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource())
            OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, OrvelKit::AssetUtility::SpriteAtlas_UICommon,
                                                          OrvelKit::AssetUtility::GetCostSpriteName(costType), *icon);
    if (amount == nullptr) return;
    amount->SetText(fmt::format("{0}", cost));
    amount->SetColor(FrameServices().GetItemNum(costType) < cost ? kCostShortColor : kCostEnoughColor);
}

void ShowOnResourceBar(int costType) {
    if (ResourceBarForm* bar = Bar()) bar->ShowItem(static_cast<OrvelGame::CostType>(costType));
}

void HideResourceBarItems() {
    if (ResourceBarForm* bar = Bar()) bar->HideAllItem();
}

// Id 0 marks a line not yet opened and gives nullptr without a table lookup; callers draw the
// closed state from that.
const OrvelKit::DRRandomProp* RefiningRow(int id) {
    const auto* table = OrvelGame::NodeAccess::Table<OrvelKit::DRRandomProp>();
    return id != 0 && table ? table->GetDataRow(id) : nullptr;
}

void DrawRefiningLine(const OrvelKit::DRRandomProp& row, Framework::Text* level, Framework::Text* name, Framework::Text* value) {
    if (level) level->SetText(fmt::format("lv.{0}", row.Level()));
    const std::string attribute = GetTextByType(row.PropId());
    const int sub = row.SubType();
    if (name) {
        if (sub == 1 || sub == 2) {
            const Framework::LocalizationComponent* words = OrvelKit::GameInstance::Localization();
            name->SetTerm(sub == 1 ? "RefineBase" : "RefineStrengthen");
            // The attribute is put into words before it becomes the parameter of the outer term;
            // without a localization component the bare term is passed instead.
            name->SetParameter("String", words ? words->GetString(attribute) : attribute);
        } else {
            name->SetTerm(attribute);
        }
    }
    if (!value) return;
    // Dividing by 100.0 keeps the fraction: a Percentage of 1250 shows as "12.5%", where
    // whole-number division would give 12.
    if (sub == 1 || sub == 2) value->SetText(fmt::format("{0}%", row.Percentage() / 100.0));
    else if (sub == 0) value->SetText(std::to_string(row.Value()));
}

void MirrorWornPiece(int equipIndex, const OrvelGame::EquipInfo& piece) {
    OrvelGame::PlayerInfo& info = OrvelGame::PlayerInfo::Instance();
    std::shared_ptr<OrvelGame::CloudPlayerEquip> record = info.Equip();
    if (record == nullptr) return;
    // The entry is replaced only when the index lies inside the existing list; the list is not
    // grown here. The reload below comes after this write.
    if (Sdk::BackendList* equips = record->MutableList(OrvelGame::CloudPlayerEquip::Key::Equips);
        equips != nullptr && equipIndex >= 0 && equips->size() > static_cast<std::size_t>(equipIndex))
        (*equips)[static_cast<std::size_t>(equipIndex)] = piece.ToJsonText();
    if (info.PlayerServerInfo()) info.UpdateByServerEquipPlayer(*info.PlayerServerInfo(), false);
}

EquipForm* OpenEquipScreen() {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    return ui ? OrvelKit::UIExtension::GetUIFormByType<EquipForm>(*ui, OrvelKit::UIFormType::U_Equip) : nullptr;
}

// An earlier pooled index is given back first, so taking twice does not lose one. On failure the
// new data stays held until Release, which the form still has to call.
bool WornSlot::Take(OrvelKit::CanvasForm& form, const Framework::AnyRef& userData) {
    Release();
    data_ = userData.As<PooledVarInt32>();
    index_ = data_ ? data_->Value() : -1;
    if (Piece() != nullptr) return true;
    Engine::Log::Error("{0}: slot {1} holds no piece.", form.Owner().Name(), index_);
    return false;
}

// Clearing the pointer makes a second call harmless, as the object is not returned to the pool
// twice. The index is left as it was, so Index and Piece still answer after a release.
void WornSlot::Release() {
    if (data_) Engine::ReferencePool::Release(data_);
    data_ = nullptr;
}

const OrvelGame::EquipInfo* WornSlot::Piece() const {
    return index_ >= 0 && index_ < kEquipSlotCount ? OrvelGame::PlayerInfo::Instance().GetCurrentEquip(index_) : nullptr;
}

void DrawPieceFrame(Framework::Image& frame, Framework::Image& icon, const OrvelGame::EquipInfo& piece, float scale, float position) {
    if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource())
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kFormsSpriteCollection, QualityFrameSprite(piece.Quality), frame);
    if (const OrvelKit::DREquip* row = EquipRow(piece.Id)) SetEquipIcon(icon, *row, scale, position);
}

}  // namespace OrvelUI
