/*
 * Fills two kinds of item card, booth cards from "Idle" rows and leisure cards from "Item" rows,
 * over one shared look of background, level, icon, lock, add sign and arrow. Both look up the row
 * of the next level and show the arrow when the player's balances cover its cost and fame. The
 * booth card copies its data, level included, and redraws its arrow on resource events. The
 * leisure card owns a pooled record, asks the game controller for the level at each refresh, and
 * has its arrow updated through RefreshUpgradeState.
 */
#include "ui/venue/item_card_cells.h"

#include "config/constant.h"
#include "config/data_rows.h"
#include "config/uconvert.h"
#include "game/game_controller.h"
#include "kit/text_localization_extensions.h"
#include "ui/frame/frame_services.h"
#include "ui/venue/room_tracks.h"

namespace OrvelUI {

using Tx = OrvelKit::TextLocalizationExtensions;

namespace {

constexpr Engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Converts the config's color type to the engine's; it tints the icon of an item that can be
// bought but isn't owned yet.
Engine::Color UnlockWhite() {
    const OrvelKit::Color c = OrvelGame::Constant::Color::UnlockWhite;
    return Engine::Color{c.r, c.g, c.b, c.a};
}

// An absent widget is skipped, so a card template may leave parts out.
void ShowObject(const Engine::Ref<Engine::SceneObject>& object, bool shown) {
    if (Engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

// Switches the scene object that carries the widget, not the widget itself.
template <typename T>
void ShowWidget(const Engine::Ref<T>& widget, bool shown) {
    if (T* w = widget.Get()) w->Owner().SetActive(shown);
}

// Local scale and anchored position from a row's "x,y" cells.
void PlaceIcon(Framework::Image& icon, const std::string& scale, const std::string& position) {
    const OrvelKit::Vector2 s = OrvelKit::UConvert::ParseV2(scale);
    const OrvelKit::Vector2 p = OrvelKit::UConvert::ParseV2(position);
    icon.Rect().SetLocalScale({s.x, s.y, 1.0f});
    icon.Rect().SetAnchoredPosition({p.x, p.y});
}

// A linear search for the first row with this item and level. The pointer is borrowed from the
// table; null means that the table or the row is missing.
template <typename Row>
const Row* FindLevelRow(const char* table, int itemId, int level) {
    if (const auto* rows = VenueTable<Row>(table))
        for (const auto& row : *rows)
            if (row->ItemID() == itemId && row->Lv() == level) return row.get();
    return nullptr;
}

std::int64_t Balance(int costType) { return FrameServices().GetItemNum(costType); }

}  // namespace

const OrvelKit::DRItem* FindItemRow(int itemId, int level) { return FindLevelRow<OrvelKit::DRItem>("Item", itemId, level); }
// Callers ask for level + 1 as well, so null can simply mean that the item has no further level.
const OrvelKit::DRIdle* FindIdleRow(int itemId, int level) { return FindLevelRow<OrvelKit::DRIdle>("Idle", itemId, level); }

// ---- shared look ----

void ItemCardLook::Bind(const Engine::SceneObject& card) {
    m_Button = Engine::Ref<Framework::Button>(FindWidget<Framework::Button>(card, "m_Button"));
    m_ImgLight = Engine::Ref<Framework::Image>(FindWidget<Framework::Image>(card, "m_ImgLight"));
    m_ImgBackground = Engine::Ref<Framework::Image>(FindWidget<Framework::Image>(card, "m_ImgBackground"));
    m_ImgArrow = Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(card, "m_ImgArrow"));
    m_TxtLevel = Engine::Ref<Framework::Text>(FindWidget<Framework::Text>(card, "m_TxtLevel"));
    m_ImgIcon = Engine::Ref<Framework::Image>(FindWidget<Framework::Image>(card, "m_ImgIcon"));
    m_ImgCover = Engine::Ref<Framework::Image>(FindWidget<Framework::Image>(card, "m_ImgCover"));
    m_ImgAdd = Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(card, "m_ImgAdd"));
    m_ImgLock = Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(card, "m_ImgLock"));
    m_UpgradeParticleSystem = Engine::Ref<Engine::ParticleSystem>(FindWidget<Engine::ParticleSystem>(card, "m_UpgradeParticleSystem"));
}

// Background and cover change together. Both cards ask for blue once the item's level is above 0
// and for grey before that.
void ItemCardLook::SetBlue(bool blue) {
    if (Framework::Image* bg = m_ImgBackground.Get()) bg->SetSprite(blue ? m_SprBackgroundBlue : m_SprBackgroundGrey);
    if (Framework::Image* cover = m_ImgCover.Get()) cover->SetSprite(blue ? m_SprCoverBlue : m_SprCoverGrey);
}

void ItemCardLook::ShowLevel(int level) {
    Framework::Text* text = m_TxtLevel.Get();
    if (text == nullptr) return;
    // Level 0 means not owned: the text is hidden and its parameter left alone.
    text->Owner().SetActive(level != 0);
    if (level != 0) Tx::SetParameterValueInt(*text, level);
}

void ItemCardLook::PlayUpgradeEffect() {
    Engine::ParticleSystem* effect = m_UpgradeParticleSystem.Get();
    if (effect == nullptr) return;
    // A running effect is stopped first, so a quick second upgrade starts it afresh.
    if (effect->IsPlaying()) effect->Stop(true);
    effect->Play(true);
}

// ---- ItemCardIdle ----

ItemCardIdle::ItemData ItemCardIdle::ItemData::Create(int level, int max, int count, const OrvelKit::DRIdle* row,
                                                      std::string iconCollectionName) {
    // Returned by value, unlike the pooled record of ItemCardItem, so nobody has to give it back.
    return ItemData{level, max, count, row, std::move(iconCollectionName)};
}

void ItemCardIdle::OnInit() {
    if (IsInitialized()) return;
    BaseItem::OnInit();
    m_Look.Bind(Owner());
}

void ItemCardIdle::OnEnable() {
    BaseItem::OnEnable();
    Subscribe<&ItemCardIdle::OnResourceChanged>(this);
}

void ItemCardIdle::OnDisable() {
    BaseItem::OnDisable();
    UnsubscribeAll();
}

// Cost and fame are separate conditions, and an exact balance is enough. For a cost of 500 and
// fame 30, balances of 500 and 30 pass, while 500 and 29 fail. A missing next row fails whatever
// the balances.
bool ItemCardIdle::EnoughResources() const {
    return !m_NextLevelMissing && Balance(m_NextLevelCostType) >= m_NextLevelCost && Balance(kFameId) >= m_NextLevelFame;
}

bool ItemCardIdle::ArrowShown() const {
    const Engine::SceneObject* arrow = m_Look.m_ImgArrow.Get();
    return arrow && arrow->ActiveSelf();
}

// The maximum is tested first because the next-level fields aren't filled for a finished item.
void ItemCardIdle::RefreshArrow() { ShowObject(m_Look.m_ImgArrow, NotReachMax() && EnoughResources()); }

void ItemCardIdle::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    BaseItem::OnShow(userData);
    const ItemData* data = userData.As<ItemData>();
    // Null user data becomes an empty record, so the previous item's row can't show through.
    m_ItemData = data ? *data : ItemData{};
    const OrvelKit::DRIdle* row = m_ItemData.Data;
    // The cost and fame fields keep their old values when no next row is found; this flag keeps
    // EnoughResources from using them.
    m_NextLevelMissing = false;
    if (NotReachMax()) {
        // The next level's row of the shown item; the buyable card's row is its level 1 already.
        const OrvelKit::DRIdle* next = row ? FindIdleRow(row->ItemID(), m_ItemData.Level + 1) : nullptr;
        if (next) {
            m_NextLevelCost = next->Cost();
            m_NextLevelCostType = next->Item1();
            m_NextLevelFame = next->Fame();
            m_NextLevelFameAdd = next->FameAdd();
        } else {
            m_NextLevelMissing = true;
            // A card without any row is marked as missing too, but quietly, as there is no item to
            // name.
            if (row) Engine::Log::Error("Booth item {0} has no \"Idle\" row for level {1}.", row->ItemID(), m_ItemData.Level + 1);
        }
    }
    m_Look.SetBlue(m_ItemData.Level > 0);
    // Has to follow the lookup above, whose cost, currency and fame it compares.
    RefreshArrow();
    m_Look.ShowLevel(m_ItemData.Level);
    if (Framework::Image* icon = m_Look.m_ImgIcon.Get()) {
        // The icon shows for an owned or a buyable item and is hidden for the rest; the color
        // below tells the two apart.
        icon->Owner().SetActive(m_ItemData.Level != 0 || EnableUnlock());
        if (row) {
            m_IconAssetName = row->Icon();
            LoadSpriteInto(icon, m_ItemData.IconCollectionName, m_IconAssetName, true);
            PlaceIcon(*icon, row->Scale(), row->Position());
        }
        icon->SetColor(EnableUnlock() ? UnlockWhite() : kWhite);
    }
    ShowObject(m_Look.m_ImgAdd, EnableUnlock());
    ShowObject(m_Look.m_ImgLock, Lock());
}

void ItemCardIdle::OnHide(bool isShutDown) {
    BaseItem::OnHide(isShutDown);
    m_ItemData = ItemData{};
}

void ItemCardIdle::SetSelected(int selectedIndex) {
    // A locked card never lights up, whatever index is selected, and returns before m_Selected is
    // changed.
    if (Lock()) {
        ShowWidget(m_Look.m_ImgLight, false);
        return;
    }
    m_Selected = selectedIndex == m_Index;
    ShowWidget(m_Look.m_ImgLight, m_Selected);
}

void ItemCardIdle::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) {
    // Only the arrow depends on the balances, so the rest of the card isn't drawn again.
    if (IsAvailable()) RefreshArrow();
}

// ---- ItemCardItem ----

ItemCardItem::ItemData* ItemCardItem::ItemData::Create(int buildId, int itemId, std::string iconCollectionName, bool unlockable) {
    // The card that receives the record in OnShow owns it and returns it on the next OnShow, on
    // OnHide or on destruction.
    auto* data = Engine::ReferencePool::Acquire<ItemData>();
    data->BuildId = buildId;
    data->ItemId = itemId;
    data->IconCollectionName = std::move(iconCollectionName);
    data->Unlockable = unlockable;
    return data;
}

void ItemCardItem::ItemData::Clear() {
    ItemId = 0;
    IconCollectionName.clear();
}

ItemCardItem::~ItemCardItem() { ReleaseData(); }

void ItemCardItem::ReleaseData() {
    if (m_Data == nullptr) return;
    Engine::ReferencePool::Release(m_Data);
    m_Data = nullptr;
}

// Without a button the caller still gets a valid signal to add listeners to; no tap reaches that
// one.
Framework::Signal<>& ItemCardItem::OnClick() {
    Framework::Button* button = m_Look.m_Button.Get();
    return button ? button->OnClick() : m_NoClick;
}

void ItemCardItem::OnInit() {
    if (IsInitialized()) return;
    BaseItem::OnInit();
    m_Look.Bind(Owner());
    if (Framework::Image* light = m_Look.m_ImgLight.Get()) {
        // The template's light color is kept for SetSelected. Selection changes only the alpha, so
        // the light starts out transparent and not inactive.
        m_OriginalColorLight = light->GetColor();
        Engine::Color clear = m_OriginalColorLight;
        clear.a = 0.0f;
        light->SetColor(clear);
    }
    m_Selected = false;
}

void ItemCardItem::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    BaseItem::OnShow(userData);
    // The held record goes back before the new one is taken, so the caller must pass a fresh
    // record and not the one the card already holds.
    ReleaseData();
    m_Data = userData.As<ItemData>();
    Refresh(true);
}

bool ItemCardItem::ArrowShown() const {
    const Engine::SceneObject* arrow = m_Look.m_ImgArrow.Get();
    return arrow && arrow->ActiveSelf();
}

// Needs m_Locked, m_Current and m_Next up to date. At the last level m_Next is null and no arrow
// shows, however rich the player is.
void ItemCardItem::RefreshUpgradeState() {
    // The step is paid in coins, as the form's cost button asks.
    const bool affordable = !m_Locked && m_Current && m_Next && Balance(kCostType) >= m_Next->Cost() &&
                            Balance(kFameId) >= m_Next->Fame();
    ShowObject(m_Look.m_ImgArrow, affordable);
}

void ItemCardItem::Refresh(bool initial) {
    if (m_Data == nullptr) return;
    // The level is asked for each time and not stored in the record, so after an upgrade a plain
    // Refresh is enough. Level 0 means the item isn't owned.
    const int level = OrvelGame::GameController::Instance().GetLeisureBuildingItemLevel(m_Data->BuildId, m_Data->ItemId);
    m_Locked = level == 0;
    if (!m_Locked) {
        m_Current = FindItemRow(m_Data->ItemId, level);
        // Null here is normal at the last level and isn't logged; a missing row for the level in
        // hand is an error.
        m_Next = FindItemRow(m_Data->ItemId, level + 1);
        if (m_Current == nullptr) Engine::Log::Error("Leisure item {0} has no \"Item\" row for level {1}.", m_Data->ItemId, level);
        ShowObject(m_Look.m_ImgLock, false);
        ShowObject(m_Look.m_ImgAdd, false);
        ShowWidget(m_Look.m_ImgIcon, true);
        m_Look.ShowLevel(level);
        // Called after both rows are set, since it compares the balances with m_Next.
        RefreshUpgradeState();
        m_Look.SetBlue(true);
        if (m_Current) SetIcon(*m_Current);
        if (Framework::Image* icon = m_Look.m_ImgIcon.Get()) icon->SetColor(kWhite);
        return;
    }
    ShowObject(m_Look.m_ImgArrow, false);
    m_Look.ShowLevel(0);
    m_Look.SetBlue(false);
    SetUnlockable(m_Data->Unlockable, initial);
}

void ItemCardItem::SetUnlockable(bool value, bool initial) {
    // An unchanged state costs nothing. On the first draw the remembered state may belong to the
    // item shown before, so initial forces the work.
    if (!initial && value == m_UnlockableShown) return;
    m_UnlockableShown = value;
    // Written back to the record, so a later Refresh passes the same state on.
    if (m_Data) m_Data->Unlockable = value;
    ShowObject(m_Look.m_ImgLock, !value);
    ShowObject(m_Look.m_ImgAdd, value);
    Framework::Image* icon = m_Look.m_ImgIcon.Get();
    if (value) {
        // Buying leads to level 1, so that row serves as both current and next. The arrow still
        // stays off, because m_Locked is true for such a card.
        m_Current = m_Next = m_Data ? FindItemRow(m_Data->ItemId, 1) : nullptr;
        if (m_Current) SetIcon(*m_Current);
        else if (m_Data) Engine::Log::Error("Leisure item {0} has no \"Item\" row for level 1.", m_Data->ItemId);
        if (icon) {
            icon->Owner().SetActive(true);
            icon->SetColor(UnlockWhite());
        }
        return;
    }
    m_Current = m_Next = nullptr;
    if (icon) {
        // The tint is taken off before hiding, so a reused cell doesn't bring it back.
        icon->SetColor(kWhite);
        icon->Owner().SetActive(false);
    }
}

void ItemCardItem::SetIcon(const OrvelKit::DRItem& row) {
    Framework::Image* icon = m_Look.m_ImgIcon.Get();
    if (icon == nullptr || m_Data == nullptr) return;
    PlaceIcon(*icon, row.Scale(), row.Position());
    LoadSpriteInto(icon, m_Data->IconCollectionName, row.Icon(), true);
}

void ItemCardItem::SetSelected(bool selected) {
    if (selected == m_Selected) return;
    m_Selected = selected;
    if (Framework::Image* light = m_Look.m_ImgLight.Get()) {
        Engine::Color color = m_OriginalColorLight;
        // Selecting restores the template's own alpha; deselecting keeps the color and sets the
        // alpha to 0.
        if (!selected) color.a = 0.0f;
        light->SetColor(color);
    }
}

void ItemCardItem::OnHide(bool isShutDown) {
    BaseItem::OnHide(isShutDown);
    ReleaseData();
    m_Current = m_Next = nullptr;
    // The light is put out on hiding, so the next item shown in this cell doesn't start out
    // selected.
    if (m_Selected) SetSelected(false);
}

}  // namespace OrvelUI
