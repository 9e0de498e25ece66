/*
 * Keeps a set of resource counters in step with the amounts the game reports, and decides which of
 * them are visible and how high the bar is drawn. The bar collects its cells by widget name in
 * OnInit, and its later showing, hiding and refreshing goes through that one list. Screens call a
 * show method that raises the bar and later the matching hide method that returns it to
 * m_OldDepth, while m_isFirst records whether the next ShowItem must empty the bar first. The
 * reward cell and the red-dot button look up their widgets on first use, and the information popup
 * receives its cost type as a boxed pointer.
 */
#include "ui/frame/resource_bar_form.h"

#include <array>
#include <map>

#include "config/data_rows.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "platform/framework/localization_component.h"
#include "kit/resource_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/framework/data_table_component.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {

using OrvelGame::CostType;

namespace {

constexpr std::string_view kCommonSprites = "UI/UICommon";

// The counters' widget names, in the order of the bar's map.
constexpr std::array<std::pair<CostType, std::string_view>, 17> kCounters = {{
    {CostType::Fame, "m_ItemFame"},         {CostType::Coin, "m_ItemCoin"},
    {CostType::Jade, "m_ItemJade"},         {CostType::Power, "m_ItemPower"},
    {CostType::Money, "m_ItemMoney"},       {CostType::Wood, "m_ItemWood"},
    {CostType::Food, "m_ItemFood"},         {CostType::Ore, "m_ItemOre"},
    {CostType::WeaponStone, "m_ItemWeapon"}, {CostType::HatStone, "m_ItemHat"},
    {CostType::CoatStone, "m_ItemCoat"},    {CostType::PantsStone, "m_ItemPants"},
    {CostType::BeltStone, "m_ItemBelt"},    {CostType::ShoeStone, "m_ItemShoe"},
    {CostType::AttackStone, "m_ItemAttack"}, {CostType::DefendStone, "m_ItemDefend"},
    {CostType::BoxUpgrade, "m_ItemBoxUpgrade"},
}};

// Without a resource component the image simply keeps the sprite it has.
void LoadCostSprite(CostType type, Framework::Image& image, bool nativeSize) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (!resource) return;
    OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kCommonSprites,
                                                  OrvelKit::AssetUtility::GetCostSpriteName(static_cast<int>(type)), image,
                                                  nativeSize);
}

}  // namespace

// try_emplace leaves an existing entry alone, so asking twice for Fame gives the same address and
// the map holds at most one node per type.
const CostType* BoxCostType(CostType type) {
    static std::map<int, CostType> boxes;  // nodes never move
    return &boxes.try_emplace(static_cast<int>(type), type).first->second;
}

// ---- ItemResource ----

void ItemResource::OnInit() {
    // OnInit is reached from OnCreate, from the bar and from each OnShow. The guard keeps the
    // click listener from being added again, which would open the popup several times per click.
    if (IsInitialized()) return;
    BaseItem::OnInit();
    m_ImgIcon = FindWidget<Framework::Image>(Owner(), "m_ImgIcon");
    m_TxtValue = FindWidget<Framework::Text>(Owner(), "m_TxtValue");
    m_BtnInfo = FindWidget<Framework::Button>(Owner(), "m_BtnInfo");
    m_AnimZoom = TweenAnimation::FindById(Owner(), "Zoom");
    m_AnimFade = TweenAnimation::FindById(Owner(), "Fade");
    if (Framework::Button* info = m_BtnInfo.Get()) info->OnClick().AddListener([this] { OnBtnClickOpenInfo(); });
}

void ItemResource::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    BaseItem::OnShow(userData);
    // The icon follows the cell's own m_CostType, while the bar writes the number by its kCounters
    // key, so the template has to name the same type for both to agree.
    SetImgIcon(m_CostType);
}

void ItemResource::OnEnable() {
    BaseItem::OnEnable();
    // Paired with UnsubscribeAll in OnDisable, so a disabled cell does not react to finished
    // effects.
    Subscribe<&ItemResource::OnUIEffectCompleted>(this);
}

void ItemResource::OnDisable() {
    UnsubscribeAll();
    BaseItem::OnDisable();
}

void ItemResource::SetImgIcon(CostType type) {
    if (Framework::Image* icon = m_ImgIcon.Get()) LoadCostSprite(type, *icon, true);
}

void ItemResource::UpdateValue(std::int64_t value) {
    if (Framework::Text* text = m_TxtValue.Get()) text->SetText(OrvelKit::Utilities::Format::Formatint64Value(value));
}

void ItemResource::OnBtnClickOpenInfo() {
    // The popup gets the boxed type and not the address of m_CostType, so what it reads does not
    // depend on this cell still existing.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_FameInfo, Framework::AnyRef(BoxCostType(m_CostType)));
}

void ItemResource::OnUIEffectCompleted(const Framework::AnyRef&, const OrvelGame::Event::UIEffectCompletedEventArgs& e) {
    // Each enabled cell hears every finished effect; this test lets only the cells of the matching
    // effect type zoom.
    if (e.UIEffectType != m_UIEffectType) return;
    if (TweenAnimation* zoom = m_AnimZoom.Get()) zoom->Restart();
}

// ---- ResourceBarForm ----

void ResourceBarForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    // Item() stops at the first match, so entries left from an earlier OnInit would hide the new
    // ones.
    m_ItemResourcesDics.clear();
    for (const auto& [type, name] : kCounters) {
        ItemResource* item = RequireWidget<ItemResource>(*this, name);
        // A missing widget leaves its type out of the list. Item() then answers nullptr for it,
        // which the callers below accept.
        if (!item) continue;
        // Done here because the loop below reads BtnInfo(), which stays null until the cell has
        // looked up its widgets.
        item->OnInit();
        m_ItemResourcesDics.emplace_back(type, Engine::Ref<ItemResource>(item));
    }
    // Each pair carries the address of the member to fill, so a missing cell or info button leaves
    // that member as it was.
    for (auto [button, item] : {std::pair{&m_BtnCoin, ItemCoin()}, std::pair{&m_BtnJade, ItemJade()}}) {
        if (!item || !item->BtnInfo()) continue;
        *button = Engine::Ref<Framework::Button>(item->BtnInfo());
        (*button)->OnClick().AddListener([] {});
    }
}

void ResourceBarForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    Subscribe<&ResourceBarForm::OnResourceChanged>(this);
    Subscribe<&ResourceBarForm::OnMonsterUpgradeFormOpenend>(this);
    Subscribe<&ResourceBarForm::OnMonsterUpgradeFormCloseed>(this);
    Subscribe<&ResourceBarForm::OnCollectionInfoFormOpened>(this);
    Subscribe<&ResourceBarForm::OnCollectionInfoFormClosed>(this);
    Subscribe<&ResourceBarForm::OnResourceAdd>(this);
    // Runs each cell through OnShow once, so icons are requested up front, then hides them all.
    InitAllItem();
    // The default look and the bar's own depth come back only at the end of the frame; until then
    // the bar stays raised with its cells hidden.
    StartRoutine(InitShowItem());
    Refresh();
}

void ResourceBarForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);  // the form's subscriptions end here
}

void ResourceBarForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
    BaseForm::OnDepthChanged(uiGroupDepth, depthInUIGroup);
    // The one place that writes m_OldDepth, which is 0 before the first call. Each later
    // FreshDepth(m_OldDepth) returns to the depth recorded here.
    m_OldDepth = Depth();
}

Engine::Routine ResourceBarForm::InitShowItem() {
    co_await Engine::EndOfFrame{};
    HideItem(true);
}

// A linear search over at most seventeen entries. nullptr means either that the type has no cell
// or that its cell is gone.
ItemResource* ResourceBarForm::Item(CostType type) const {
    for (const auto& [key, item] : m_ItemResourcesDics) {
        if (key == type) return item.Get();
    }
    return nullptr;
}

void ResourceBarForm::SetVisible(ItemResource* item, bool visible) {
    // Null is accepted so that callers can pass the result of Item() straight in.
    if (!item) return;
    // Showing a cell that is not available goes through OnShow first, which initialises it and
    // sets its icon; hiding never needs this.
    if (visible && !item->IsAvailable()) item->OnShow({});
    item->SetVisible(visible);
}

void ResourceBarForm::ShowItem(CostType costType) {
    // After the default look, ShowItem(Wood) empties the bar and shows wood, and ShowItem(Ore)
    // then adds ore beside it.
    if (m_isFirst) HideAllItem();
    if (ItemResource* item = Item(costType)) {
        // Cleared only when a cell was found, so after an unknown type the next call empties the
        // bar again.
        m_isFirst = false;
        item->OnShow({});
        item->SetVisible(true);
    }
    // Must come last, because HideAllItem has just put the bar back at m_OldDepth.
    FreshDepth(RaisedDepth);
}

// The argument concerns only the six default counters. All cells are hidden first either way, so
// false leaves the bar empty.
void ResourceBarForm::HideItem(bool visible) {
    HideAllItem();
    // The venue's own balances, fame and coins, belong to the default look too: without them a
    // player sees neither what the rooms cost nor what they earn.
    for (CostType type : {CostType::Fame, CostType::Coin, CostType::Money, CostType::Wood, CostType::Food, CostType::Jade})
        SetVisible(Item(type), visible);
    FreshDepth(m_OldDepth);
    // Set for both arguments, so the next ShowItem starts from an empty bar.
    m_isFirst = true;
}

void ResourceBarForm::HideAllItem() {
    for (const auto& entry : m_ItemResourcesDics) SetVisible(entry.second.Get(), false);
    FreshDepth(m_OldDepth);
}

void ResourceBarForm::InitAllItem() {
    for (const auto& entry : m_ItemResourcesDics) {
        if (ItemResource* item = entry.second.Get()) {
            item->OnShow({});
            item->SetVisible(false);
        }
    }
    // Leaves the bar raised; in OnOpen the routine that waits for the end of the frame lowers it
    // again.
    FreshDepth(RaisedDepth);
}

// Despite the name it also shows a counter when visible is true. It leaves m_isFirst alone and
// always drops the bar to its own depth.
void ResourceBarForm::HideOneItem(CostType costType, bool visible) {
    SetVisible(Item(costType), visible);
    FreshDepth(m_OldDepth);
}

// Shows ore and hides jade without touching the other counters or m_isFirst. HideOreItem is the
// reverse step.
void ResourceBarForm::ShowOreItem() {
    if (ItemResource* ore = ItemOre()) ore->OnShow({});
    SetVisible(ItemJade(), false);
    FreshDepth(RaisedDepth);
}

void ResourceBarForm::HideOreItem() {
    SetVisible(ItemOre(), false);
    SetVisible(ItemJade(), true);
    FreshDepth(m_OldDepth);
}

void ResourceBarForm::ShowOreItemV2() {
    if (ItemResource* ore = ItemOre()) ore->OnShow({});
    SetVisible(ItemPower(), false);
    FreshDepth(RaisedDepth);
}

// Power is not among the default counters, yet this makes it visible whether or not it was before
// ShowOreItemV2. HideItem(true) hides it again.
void ResourceBarForm::HideOreItemV2() {
    SetVisible(ItemOre(), false);
    SetVisible(ItemPower(), true);
    FreshDepth(m_OldDepth);
}

void ResourceBarForm::PlayFameFadeAnim() {
    if (ItemResource* fame = ItemFame(); fame && fame->AnimFade()) fame->AnimFade()->Restart();
}

bool ResourceBarForm::ItemIconPosition(CostType type, Engine::Vector3& position) const {
    const ItemResource* item = Item(type);
    // On false, position keeps the caller's value, so the result has to be checked before it is
    // used.
    if (!item || !item->ImgIcon()) return false;
    position = item->ImgIcon()->GetTransform().Position();
    return true;
}

// Hidden cells are written too, so a counter shown later already carries the number from the
// latest refresh.
void ResourceBarForm::Refresh() {
    for (const auto& [type, item] : m_ItemResourcesDics) {
        if (ItemResource* counter = item.Get()) counter->UpdateValue(FrameServices().GetItemNum(static_cast<int>(type)));
    }
}

// The event's details are ignored: any change rereads all the counters.
void ResourceBarForm::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) { Refresh(); }

void ResourceBarForm::OnResourceAdd(const Framework::AnyRef&, const OrvelGame::Event::ResourceAddEventArgs& e) {
    IFrameServices& services = FrameServices();
    // A running battle suppresses both the tip and the main task update; the counters still follow
    // through OnResourceChanged.
    if (services.IsBattleRunning()) return;
    services.ShowResourceChangedTip2(e.m_resourceNum, e.m_resourceType);
    services.UpdateMainTask();
}

// This handler and the three after it only move the bar in depth; the visible counters stay as
// they are.
void ResourceBarForm::OnMonsterUpgradeFormOpenend(const Framework::AnyRef&, const OrvelGame::MonsterUpgradeFormOpenedArgs&) {
    FreshDepth(RaisedDepth);
}
void ResourceBarForm::OnMonsterUpgradeFormCloseed(const Framework::AnyRef&, const OrvelGame::MonsterUpgradeFormClosedArgs&) {
    FreshDepth(m_OldDepth);
}
void ResourceBarForm::OnCollectionInfoFormOpened(const Framework::AnyRef&, const OrvelGame::CollectionInfoFormOpenedArgs&) {
    FreshDepth(RaisedDepth);
}
void ResourceBarForm::OnCollectionInfoFormClosed(const Framework::AnyRef&, const OrvelGame::CollectionInfoFormClosedArgs&) {
    FreshDepth(m_OldDepth);
}

// Fame is the popup's resource: it needs one to show anything.
void ResourceBarForm::OnItemReputationClick() {
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_FameInfo, Framework::AnyRef(BoxCostType(CostType::Fame)));
}

void ResourceBarForm::OnItemManaClick() {
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Illustration);
}

// ---- ItemReward ----

void ItemReward::OnInit() {
    // SetIcon and SetCount call OnInit each time. The guard keeps a later call from recording an
    // already altered icon as the original.
    if (IsInitialized()) return;
    BaseItem::OnInit();
    m_ImgIcon = FindWidget<Framework::Image>(Owner(), "m_ImgIcon");
    m_TxtCount = FindWidget<Framework::Text>(Owner(), "m_TxtCount");
    if (Framework::Image* icon = m_ImgIcon.Get()) {
        Engine::RectTransform& rect = icon->Rect();
        m_CachedIconTransform = Engine::Ref<Engine::RectTransform>(&rect);
        m_OriginalScale = rect.LocalScale();
        m_OriginalRotation = rect.LocalRotation();
        m_OriginalSize = rect.Size();
    }
}

void ItemReward::OnHide(bool isShutDown) {
    BaseItem::OnHide(isShutDown);
    // Undoes whatever was done to the icon's scale, rotation and size while the cell was shown, so
    // its next use starts from the recorded values.
    if (Engine::RectTransform* rect = m_CachedIconTransform.Get()) {
        rect->SetLocalScale(m_OriginalScale);
        rect->SetLocalRotation(m_OriginalRotation);
        rect->SetSize(m_OriginalSize);
    }
    // The cell does not own the data, so the pointer is dropped and nothing is freed.
    m_Data = nullptr;
}

ItemReward& ItemReward::SetIcon(CostType type) {
    // Lets a caller chain SetIcon and SetCount on a cell that has not been initialised yet.
    OnInit();
    if (Framework::Image* icon = m_ImgIcon.Get()) LoadCostSprite(type, *icon, false);
    return *this;
}

ItemReward& ItemReward::SetCount(std::int64_t count) {
    OnInit();
    // A count of 250 reads "x250".
    if (Framework::Text* text = m_TxtCount.Get()) text->SetText(fmt::format("x{0}", count));
    return *this;
}

// ---- ItemTipButton ----

void ItemTipButton::Bind() {
    if (m_Bound) return;
    // Set before the lookups, so a template without one of the widgets is searched once and not on
    // every frame. Button() and TipObject() stay null until the first Bind.
    m_Bound = true;
    m_Button = FindWidget<Framework::Button>(Owner(), "m_Button");
    // Without a child of that name, the button on the object itself is used.
    if (!m_Button) m_Button = Owner().GetComponent<Framework::Button>();
    m_TipObject = FindWidget<Engine::SceneObject>(Owner(), "m_TipObject");
}

void ItemTipButton::SetOnClickListener(std::function<void()> action) {
    Bind();
    // The action is added to those already there. With no button it is dropped.
    if (Framework::Button* button = m_Button.Get()) button->OnClick().AddListener(std::move(action));
}

void ItemTipButton::Update() {
    Bind();
    Engine::SceneObject* tip = m_TipObject.Get();
    // Without a dot NeedShowTipObject is never asked.
    if (!tip) return;
    const bool show = NeedShowTipObject();
    // The object is switched only when the answer differs from its present state, which spares a
    // SetActive call on each frame.
    if (show != tip->ActiveSelf()) tip->SetActive(show);
}

// ---- FameInfoForm ----

void FameInfoForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtFameValue = RequireWidget<Framework::Text>(*this, "m_TxtFameValue");
    m_TxtName = RequireWidget<Framework::Text>(*this, "m_TxtName");
    m_TxtDes = RequireWidget<Framework::Text>(*this, "m_TxtDes");
    m_TxtTip = RequireWidget<Framework::Text>(*this, "m_TxtTip");
    m_Icon = RequireWidget<Framework::Image>(*this, "m_Icon");
}

void FameInfoForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    const CostType* id = RequireUserData<const CostType>(*this, userData);
    // Without a cost type there is nothing to look up, so the form closes before any text is set.
    if (!id) {
        CloseForMissingData();
        return;
    }
    const int costType = static_cast<int>(*id);
    // Amount and icon need no table row, so they are set first and appear even when the row is
    // missing; the other texts then stay untouched.
    m_TxtFameValue->SetText(fmt::format("{0}", FrameServices().GetItemNum(costType)));
    LoadCostSprite(*id, *m_Icon, false);
    const OrvelKit::DRResources* row = nullptr;
    if (auto* tables = OrvelKit::GameInstance::DataTable()) {
        if (auto* table = tables->GetDataTable<OrvelKit::DRResources>()) row = table->GetDataRow(costType);
    }
    if (!row) {
        Engine::Log::Error("Resource info: no 'Resources' row for id {0}.", costType);
        return;
    }
    m_TxtName->SetTerm(row->Name());
    const Framework::LocalizationComponent* words = OrvelKit::GameInstance::Localization();
    // Name() serves as a localization key. The translated name fills the "String" parameter of
    // m_TxtDes, or the raw key when there is no localization component, while the row's Des() goes
    // to m_TxtTip.
    m_TxtDes->SetParameter("String", words ? words->GetString(row->Name()) : row->Name());
    m_TxtTip->SetTerm(row->Des());
}

}  // namespace OrvelUI
