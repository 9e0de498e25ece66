/*
 * Runs the item panel of a booth. BuildCards joins the booth's table rows with the levels held by
 * BoothRoom into a row of cards, and Draw rebuilds those cards and then fills the detail area from
 * the selected one. Opening, a card press, a balance change and an item update all end in Draw.
 * The upgrade button changes nothing locally: it sends a request through the room controller, and
 * the new level shows when the item update arrives. The guide hand waits for OnUpdate, after the
 * cards are filled.
 */
#include "ui/venue/online_shop_form.h"

#include <algorithm>

#include "config/data_rows.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/asset_utility.h"
#include "kit/text_localization_extensions.h"
#include "kit/utilities.h"
#include "venue/booth_room.h"
#include "venue/building_map.h"
#include "venue/room_services.h"

namespace OrvelUI {

using Tx = OrvelKit::TextLocalizationExtensions;
using OrvelGame::GameController;

namespace {

// Compared with the player's GotoMainTaskType; with any other value PointGuideHand hides the hand.
constexpr int kMainUpgradeShopItem = 12;

// The booth's level-1 rows in table order: one per item.
std::vector<const OrvelKit::DRIdle*> BoothItems(int boothId) {
    std::vector<const OrvelKit::DRIdle*> rows = RoomRows<OrvelKit::DRIdle>("Idle", boothId);
    // erase_if keeps the order of the remaining rows. The position in this list becomes the card
    // index and the index passed to BoothRoom::GetItemLevel, so sorting the list would pair items
    // with the wrong levels.
    std::erase_if(rows, [](const OrvelKit::DRIdle* row) { return row->Lv() != 1; });
    return rows;
}

// The highest level of an item of the booth.
int TopLevel(int boothId, int itemId) {
    // Stays 0 when the item has no row in this booth. Rows for levels 1, 2 and 3 give 3, in
    // whatever order they stand.
    int top = 0;
    for (const OrvelKit::DRIdle* row : RoomRows<OrvelKit::DRIdle>("Idle", boothId))
        if (row->ItemID() == itemId) top = std::max(top, row->Lv());
    return top;
}

}  // namespace

void OnlineShopForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtAdditionIncome = RequireWidget<Framework::Text>(*this, "m_TxtAdditionIncome");
    m_TitleImgIcon = RequireWidget<Framework::Image>(*this, "m_TitleImgIcon");
    m_ItemIncomeImgIcon = RequireWidget<Framework::Image>(*this, "m_ItemIncomeImgIcon");
    m_ItemGroup = RequireWidget<Engine::SceneObject>(*this, "m_ItemGroup");
    m_TemplateItemCard = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemCard");
    m_ImgItemIconNow = RequireWidget<Framework::Image>(*this, "m_ImgItemIconNow");
    m_TxtItemLevelNow = RequireWidget<Framework::Text>(*this, "m_TxtItemLevelNow");
    m_TxtItemNameNow = RequireWidget<Framework::Text>(*this, "m_TxtItemNameNow");
    m_TxtItemDesNow = RequireWidget<Framework::Text>(*this, "m_TxtItemDesNow");
    m_TxtItemIncomeNow = RequireWidget<Framework::Text>(*this, "m_TxtItemIncomeNow");
    m_BtnItemUpgradeNow = RequireWidget<UpgradeButton>(*this, "m_BtnItemUpgradeNow");
    m_TxtItemUpgradeMaxNow = RequireWidget<Engine::SceneObject>(*this, "m_TxtItemUpgradeMaxNow");
    // The calls below dereference the widgets. OnOpen tests the same flag and closes the form, so
    // a half-bound panel is not drawn.
    if (InitFailed()) return;
    m_ItemTrack.Bind(m_BtnItemUpgradeNow.Get(), m_TxtItemUpgradeMaxNow.Get());
    // The template serves as the pattern for FillCells and must not show up as a card of its own.
    m_TemplateItemCard->SetActive(false);
    m_BtnItemUpgradeNow->SetOnUpgradeListener([this] { OnBtnItemUpgradeClick(); });
}

// Looked up on each call instead of being stored, so it follows the map being shown. The result is
// null when no map is shown or its Booth is not a BoothRoom; callers must test it.
OrvelGame::BoothRoom* OnlineShopForm::Booth() const {
    const OrvelGame::BuildingMap* map = ShownVenueMap();
    return map ? dynamic_cast<OrvelGame::BoothRoom*>(map->Booth.Get()) : nullptr;
}

// ---- opening and closing ----

void OnlineShopForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    const auto* row = RequireUserData<const OrvelKit::DRBuild>(*this, userData);
    // Leaves before m_BuildData is set, so OnClose sees a form that was not shown and raises no
    // close event.
    if (row == nullptr || InitFailed()) {
        CloseForMissingData();
        return;
    }
    Subscribe<&OnlineShopForm::OnResourceChanged>(this);
    Subscribe<&OnlineShopForm::OnItemsUpdate>(this);
    // The state is reset before Draw, which reads the selected index and the row and sets
    // m_ItemInfoLoaded again through BuildCards.
    m_ItemInfoLoaded = false;
    m_BuildData = row;
    m_ItemSelectedIndex = 0;
    m_GuideHandTarget = {};
    Draw();
    m_GuidePending = true;
}

// The pending flag is cleared before the hand is placed, so this happens once per opening and
// later redraws do not move the hand.
void OnlineShopForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    BaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (m_GuidePending && m_ItemInfoLoaded) {
        m_GuidePending = false;
        PointGuideHand();
    }
}

void OnlineShopForm::PointGuideHand() {
    const OrvelGame::Player& player = OrvelGame::Player::Instance();
    if (player.GotoMainTaskType() != kMainUpgradeShopItem) {
        m_GuideHandTarget = {};
        GameController::Instance().HideUIGuideHand();
        return;
    }
    // The upgrade button is the default target. It stays so when the task's item is card 0, which
    // is selected on opening, or when no card matches. For a later card the hand points at its
    // icon, because the player has to select that card first.
    Engine::SceneObject* target = &m_BtnItemUpgradeNow->Owner();
    for (std::size_t i = 0; i < m_ItemCardIdles.size(); ++i) {
        const ItemCardIdle* card = m_ItemCardIdles[i].Get();
        if (card == nullptr || !card->IsAvailable() || card->Data() == nullptr || card->Data()->ItemID() != player.GotoTaskParam()) continue;
        if (i > 0 && card->Icon()) target = &card->Icon()->Owner();
        break;
    }
    m_GuideHandTarget = Engine::Ref<Engine::SceneObject>(target);
    GameController::Instance().ShowUIGuideHand(*target);
}

void OnlineShopForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Read before m_BuildData is cleared below. It keeps an opening that was rejected for missing
    // data from being reported as a closed shop.
    const bool wasShown = m_BuildData != nullptr;
    BaseForm::OnClose(isShutdown, userData);
    HideCellsFrom(m_ItemCardIdles, 0, isShutdown);
    m_ItemInfoLoaded = false;
    m_GuidePending = false;
    m_GuideHandTarget = {};
    m_BuildData = nullptr;
    if (wasShown) OrvelGame::RaiseEvent(this, OrvelGame::ShopFormCloseArgs::Acquire());
}

// The cards are hidden with the shutdown flag and destroyed before the base class tears down the
// form that holds them.
void OnlineShopForm::OnDestroy() {
    HideCellsFrom(m_ItemCardIdles, 0, true);
    DestroyCells(m_ItemCardIdles);
    BaseForm::OnDestroy();
}

// ---- drawing ----

void OnlineShopForm::BuildCards() {
    const OrvelGame::BoothRoom* booth = Booth();
    // The panel still draws without a booth: every level and the unlocked count are 0, so the
    // first card looks buyable and the rest locked.
    if (booth == nullptr) Engine::Log::Error("Item panel: the shown map has no booth; every item reads as not bought.");
    const std::vector<const OrvelKit::DRIdle*> items = BoothItems(m_BuildData->Id());
    const int unlocked = booth ? booth->GetUnlockedItemCount() : 0;
    FillCells(m_ItemCardIdles, items.size(), *m_TemplateItemCard, *m_ItemGroup, [&](ItemCardIdle& card, std::size_t i, bool made) {
        const int index = static_cast<int>(i);
        // Set-up for a new card. Adding the listener on each redraw would make one press call
        // OnCardClick several times.
        if (made) {
            card.SetIndex(index);
            if (Framework::Button* button = card.Button()) button->OnClick().AddListener([this, index] { OnCardClick(index); });
        }
        // The row decides the card's state. A bought item gets the row of its level, the item at
        // the unlocked count gets its first row as the next one to buy, and the others get null
        // and stay locked. With an unlocked count of 2 and levels 12, 10, 0, 0, cards 0 and 1 show
        // levels 12 and 10, card 2 can be bought and card 3 has no row.
        const int level = booth ? booth->GetItemLevel(index) : 0;
        const OrvelKit::DRIdle* row = nullptr;
        if (level > 0) {
            row = FindIdleRow(items[i]->ItemID(), level);
            if (row == nullptr) Engine::Log::Error("Booth item {0} has no \"Idle\" row for level {1}.", items[i]->ItemID(), level);
        } else if (index == unlocked) {
            row = items[i];
        }
        const int top = row ? TopLevel(m_BuildData->Id(), row->ItemID()) : 0;
        // This record lives on the stack for one pass, so a card must take what it needs during
        // OnShow and not keep the pointer.
        ItemCardIdle::ItemData data = ItemCardIdle::ItemData::Create(level, top, unlocked, row, m_BuildData->DecorateCollectionName());
        card.OnShow(Framework::AnyRef(&data));
        card.SetSelected(m_ItemSelectedIndex);
    });
    m_ItemInfoLoaded = true;
}

void OnlineShopForm::Draw() {
    // Balance events may call this while no row is set; the test here covers them.
    if (m_BuildData == nullptr) return;
    // Has to come first, since the detail area below reads its row, level and costs from the
    // selected card.
    BuildCards();
    const OrvelGame::BoothRoom* booth = Booth();
    Tx::SetParameterValueString(*m_TxtAdditionIncome, OrvelKit::Utilities::Format::FormatFloatValue(booth ? booth->GetMonsterIncoming() : 0.0));
    const ItemCardIdle* card = m_ItemSelectedIndex >= 0 && m_ItemSelectedIndex < static_cast<int>(m_ItemCardIdles.size())
                                   ? m_ItemCardIdles[static_cast<std::size_t>(m_ItemSelectedIndex)].Get()
                                   : nullptr;
    const OrvelKit::DRIdle* row = card && card->IsAvailable() ? card->Data() : nullptr;
    // A locked or hidden card has no row to show. The button is disabled, and the detail texts and
    // pictures keep what they last showed.
    if (row == nullptr) {
        Engine::Log::Error("Item panel: card {0} of the booth has no item row.", m_ItemSelectedIndex);
        m_ItemTrack.DrawDisabled();
        return;
    }
    // The buyable card's row, cost and top are its item's first row and row count; the card holds them already.
    const int level = card->Level();
    const int top = card->MaxLevel();
    LoadSpriteInto(m_ImgItemIconNow.Get(), m_BuildData->DecorateCollectionName(), row->Icon(), true);
    const OrvelKit::Vector2 scale = OrvelKit::UConvert::ParseV2(row->Scale());
    const OrvelKit::Vector2 position = OrvelKit::UConvert::ParseV2(row->Position());
    // The row's scale fits the card; the large picture multiplies it by kLargeIconScale, so 0.5
    // becomes 0.6.
    m_ImgItemIconNow->Rect().SetLocalScale({scale.x * kLargeIconScale, scale.y * kLargeIconScale, 1.0f});
    m_ImgItemIconNow->Rect().SetAnchoredPosition({position.x, position.y});
    const std::string incomeIcon = OrvelKit::AssetUtility::GetCostSpriteName(row->Item2());
    LoadSpriteInto(m_TitleImgIcon.Get(), "UI/UICommon", incomeIcon, false);
    LoadSpriteInto(m_ItemIncomeImgIcon.Get(), "UI/UICommon", incomeIcon, false);
    Tx::SetParameterValueInt(*m_TxtItemLevelNow, level);
    m_TxtItemNameNow->SetTerm(row->Name());
    m_TxtItemDesNow->SetTerm(row->Des());
    m_TxtItemIncomeNow->SetTerm("IncomeEfficiency2");
    Tx::SetParameterValueString(*m_TxtItemIncomeNow, OrvelKit::Utilities::Format::FormatFloatValue(row->Income()));
    // Below the top level a missing next row means there is no price to show, so the button is
    // disabled. At the top level no next row is needed, and Draw is told that the track is
    // complete.
    if (level < top && card->NextLevelMissing()) m_ItemTrack.DrawDisabled();
    else
        m_ItemTrack.Draw(level >= top,
                         TrackStep{static_cast<double>(card->NextLevelCost()), card->NextLevelCostType(), card->NextLevelFame(),
                                   card->NextLevelFameAdd()},
                         level);
}

// ---- presses and events ----

void OnlineShopForm::OnCardClick(int index) {
    if (m_BuildData == nullptr || index < 0 || index >= static_cast<int>(m_ItemCardIdles.size())) return;
    const ItemCardIdle* card = m_ItemCardIdles[static_cast<std::size_t>(index)].Get();
    // A locked card has no row to show, so a press on it leaves the selection as it was.
    if (card == nullptr || card->Lock()) return;
    m_ItemSelectedIndex = index;
    for (const auto& each : m_ItemCardIdles)
        if (each && each->IsAvailable()) each->SetSelected(index);
    Draw();
}

void OnlineShopForm::OnBtnItemUpgradeClick() {
    if (m_BuildData == nullptr || m_ItemSelectedIndex < 0 || m_ItemSelectedIndex >= static_cast<int>(m_ItemCardIdles.size())) return;
    const ItemCardIdle* card = m_ItemCardIdles[static_cast<std::size_t>(m_ItemSelectedIndex)].Get();
    if (card == nullptr || card->Data() == nullptr) return;
    // A card that can be bought passes whatever its level; a bought item passes while it is below
    // its top level.
    if (!card->EnableUnlock() && card->Level() >= card->MaxLevel()) return;
    if (OrvelGame::IRoomController* controller = OrvelGame::RoomServices::Controller())
        controller->AddBuildingItem(card->Data()->ItemID(), kItemRequestType);
    else
        Engine::Log::Warning("Item panel: no room controller; the booth item request is not sent.");
}

// A full redraw, because a new balance can change whether the upgrade is affordable.
void OnlineShopForm::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) { Draw(); }

void OnlineShopForm::OnItemsUpdate(const Framework::AnyRef&, const OrvelGame::Event::ItemsUpdateEventArgs&) {
    if (m_BuildData == nullptr) return;
    Draw();
    // The update may have moved the main task forward, so the player object is asked to check it
    // again after the panel is drawn.
    if (OrvelGame::IPlayer* player = OrvelGame::RoomServices::Player()) player->UpdateMainTask();
}

}  // namespace OrvelUI
