/*
 * Shows the game pass with a level cell and a reward cell per table row, and claims rewards singly
 * or all together. OnOpen takes a snapshot of the level and the claimed levels, then starts a
 * routine that loads missing templates, makes missing cells and fills them. One index links a row,
 * its two cells and its entry in the list of claimable rewards. Claims are refused until the
 * routine has finished and while another claim awaits its answer. Answers are dropped once OnClose
 * has reset the claim flag. Each reward cell owns the pooled data it shows.
 */
#include "ui/social/game_pass_form.h"

#include <algorithm>
#include <fmt/format.h>

#include "cloud/player_info.h"
#include "config/data_rows.h"
#include "config/shop_extension.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/asset_utility.h"
#include "kit/resource_extension.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"
#include "ui/frame/frame_services.h"
#include "ui/social/shop_items.h"
#include "ui/social/social_widgets.h"

namespace OrvelUI {

using OrvelGame::GameController;
using OrvelGame::PlayerInfo;
using Social::Show;

namespace {

// Null if the component or the table is missing; OnOpen then works with no rows and an empty
// progress bar.
const OrvelKit::DataTableRows<OrvelKit::DRGamePass>* PassTable() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<OrvelKit::DRGamePass>() : nullptr;
}

// The same event follows a claim, a successful purchase result and the shop's buy reply, so
// listeners must look up what changed.
void RaisePassReward(const Framework::AnyRef& sender) { OrvelGame::RaiseEvent(sender, OrvelGame::GamePassRewardEventArgs::Fill()); }

}  // namespace

// ---- cells ----

GamePassRewardData* GamePassRewardData::Create(bool locked, int count, bool claimed) {
    // The object comes from a pool. Ownership passes to the reward cell through OnShow, and the
    // cell returns it to the pool.
    auto* data = Engine::ReferencePool::Acquire<GamePassRewardData>();
    data->Locked = locked;
    data->Count = count;
    data->Claimed = claimed;
    return data;
}

void GamePassLvItem::SetLevel(int level) {
    // The widget is searched for on every call, as this cell keeps no references; if it is
    // missing, nothing changes.
    if (Framework::Text* text = FindWidget<Framework::Text>(Owner(), "m_TxtLevel"))
        OrvelKit::TextLocalizationExtensions::SetParameterValueInt(*text, level);
}

void GamePassLvItem::SetBackgroundImage(std::string_view collection, std::string_view sprite) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    Framework::Image* image = FindWidget<Framework::Image>(Owner(), "m_ImgBackground");
    if (resource && image) OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, collection, sprite, *image);
}

void GamePassRewardItem::OnInit() {
    // ShowCells calls this right after making a cell and OnShow calls it again, so repeated calls
    // must do nothing.
    if (IsInitialized()) return;
    BaseItem::OnInit();
    SetCachedTransform(&Owner().GetTransform());
    m_ImgLight = FindWidget<Framework::Image>(Owner(), "m_ImgLight");
    m_ImgTick = FindWidget<Framework::Image>(Owner(), "m_ImgTick");
    m_ImgIcon = FindWidget<Framework::Image>(Owner(), "m_ImgIcon");
    m_TxtCount = FindWidget<Framework::Text>(Owner(), "m_TxtCount");
    m_LockPanel = FindWidget<Engine::SceneObject>(Owner(), "m_LockPanel");
    m_BtnMain = FindWidget<Framework::Button>(Owner(), "m_BtnMain");
    if (!m_ImgLight || !m_ImgTick || !m_TxtCount || !m_LockPanel || !m_BtnMain)
        Engine::Log::Error("Game-pass reward cell '{0}' lacks one of its widgets.", Owner().Name());
}

void GamePassRewardItem::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    BaseItem::OnShow(userData);
    // Cells are reused, so data from an earlier show goes back to the pool first. The caller must
    // pass a new object: passing the one already held would release it while still in use.
    if (m_Data != nullptr) Engine::ReferencePool::Release(m_Data);
    m_Data = userData.As<GamePassRewardData>();
    Redraw();
}

void GamePassRewardItem::OnHide(bool isShutDown) {
    BaseItem::OnHide(isShutDown);
    if (m_Data != nullptr) Engine::ReferencePool::Release(m_Data);
    // Cleared so that the next OnShow does not release the same object a second time, and so that
    // Data() reports an empty cell.
    m_Data = nullptr;
}

void GamePassRewardItem::MarkClaimed() {
    // A cell hidden in the meantime has no data left to mark.
    if (m_Data == nullptr) return;
    m_Data->Claimed = true;
    Redraw();
}

// At most one of the three marks is shown, and the lock wins: a cell both locked and claimed shows
// only the lock panel. Without data all three are hidden and the count reads 0.
void GamePassRewardItem::Redraw() {
    const bool locked = m_Data && m_Data->Locked;
    const bool claimed = m_Data && m_Data->Claimed;
    Show(m_LockPanel, locked);
    Show(m_ImgLight, m_Data && !locked && !claimed);
    Show(m_ImgTick, m_Data && !locked && claimed);
    Social::SetPlain(m_TxtCount, fmt::format("{0}", m_Data ? m_Data->Count : 0));
}

// ---- GamePassForm ----

void GamePassForm::OnInit(const Framework::AnyRef& userData) {
    ChargeBaseForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_TxtPrice = RequireWidget<Framework::Text>(*this, "m_TxtPrice");
    m_BtnPurchase = RequireWidget<Framework::Button>(*this, "m_BtnPurchase");
    m_BtnClaimAll = RequireWidget<Framework::Button>(*this, "m_BtnClaimAll");
    m_Purchased = RequireWidget<Engine::SceneObject>(*this, "m_Purchased");
    m_LvContent = RequireWidget<Engine::SceneObject>(*this, "m_LvContent");
    m_RewardContent = RequireWidget<Engine::SceneObject>(*this, "m_RewardContent");
    m_ImgProgress = RequireWidget<Framework::Image>(*this, "m_ImgProgress");
    // The lines below dereference the widgets, so a failed init must stop here.
    if (InitFailed()) return;
    m_BtnClaimAll->OnClick().AddListener([this] { OnBtnClaimAllClick(); });
    m_BtnPurchase->OnClick().AddListener([this] { OnBtnPurchaseClick(); });
    m_ImgProgress->SetFillAmount(0.0f);
}

void GamePassForm::OnOpen(const Framework::AnyRef& userData) {
    ChargeBaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&GamePassForm::OnShopBuy>(this);
    PlayerInfo& info = PlayerInfo::Instance();
    const int level = info.CurrLv();
    // Copied because the cells may be filled some frames later, when the player's record can have
    // changed. The whole opening thus works from one state.
    const std::vector<int> claimed(info.GamePassClaimLevels().begin(), info.GamePassClaimLevels().end());
    const auto* table = PassTable();
    // The rows belong to the table, and the form holds only pointers. Their order fixes the index
    // used throughout the form.
    m_Rows = table ? table->GetAllDataRows() : std::vector<const OrvelKit::DRGamePass*>{};
    // The title shows the sum over all rows, whether reached or claimed or not.
    int total = 0;
    for (const auto* row : m_Rows) total += row->Num();
    Social::SetInt(m_TxtTitle, total);
    mShopItem = nullptr;
    // The first row of Type 1 counts as the pass; later ones are ignored.
    for (const OrvelKit::DRShop* row : ShopData::Rows())
        if (row->Type() == 1) {
            mShopItem = row;
            break;
        }
    if (mShopItem == nullptr) Engine::Log::Error("The Shop table has no game-pass row (the first of Type 1).");
    Social::SetFloat(m_TxtPrice, mShopItem ? mShopItem->Cost() : 0.0f);
    ShowPurchased(info.HasGamePass());
    m_ImgProgress->SetFillAmount(table ? std::min(1.0f, OrvelKit::GamePassFill(*table, level)) : 0.0f);
    // The old state must be cleared before the routine starts, as it appends to m_AbleToClaim and
    // sets m_CellsReady at its end.
    m_AbleToClaim.clear();
    m_CellsReady = false;
    m_Claiming = false;
    StartRoutine(ShowCells(level, claimed));
}

// Runs over several frames when templates have to be loaded. The claimed levels are taken by value
// so that they live in the routine and not in OnOpen's frame.
Engine::Routine GamePassForm::ShowCells(int level, std::vector<int> claimed) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource == nullptr) co_return;
    struct Load {
        bool done = false;
        std::shared_ptr<const Framework::TemplateAsset> asset;
    };
    // Starts a load and returns its state at once. The callback shares ownership of that state, so
    // it can still write to it if the form has closed and the routine is gone.
    const auto load = [resource](const char* name) {
        auto state = std::make_shared<Load>();
        OrvelKit::ResourceExtension::LoadPrefab(*resource, OrvelKit::AssetUtility::GetUIItemAsset(name),
                                                [state, name](const std::string&, std::shared_ptr<const Framework::TemplateAsset> asset, const std::string& error) {
                                                    // Set on failure too, with a null asset, so that the
                                                    // wait below ends either way.
                                                    state->done = true;
                                                    state->asset = std::move(asset);
                                                    if (!state->asset) Engine::Log::Error("Game-pass cell template '{0}' did not load: {1}", name, error);
                                                });
        return state;
    };
    std::shared_ptr<Load> lv, reward;
    // Templates are kept across openings, so only missing ones are loaded. Both loads start before
    // the wait and can overlap; one that fails is tried again at the next opening.
    if (!m_LvTemplate) lv = load(ItemLvTemplate);
    if (!m_RewardTemplate) reward = load(ItemRewardTemplate);
    while ((lv && !lv->done) || (reward && !reward->done)) co_await Engine::NextFrame{};
    if (lv) m_LvTemplate = lv->asset;
    if (reward) m_RewardTemplate = reward->asset;
    // Without both templates no cell is made, and m_CellsReady stays false, so presses on the
    // claim buttons are ignored.
    if (!m_LvTemplate || !m_RewardTemplate) co_return;
    for (std::size_t i = 0; i < m_Rows.size(); ++i) {
        const OrvelKit::DRGamePass& row = *m_Rows[i];
        const bool isClaimed = std::find(claimed.begin(), claimed.end(), row.Lv()) != claimed.end();
        // Stores the row's index, not its level. At level 5, with rows for levels 1, 5 and 10 and
        // level 1 claimed, only index 1 is added.
        if (level >= row.Lv() && !isClaimed) m_AbleToClaim.push_back(static_cast<int>(i));
        // A cell from an earlier opening is reused; one is made only where the slot is new or its
        // reference is empty.
        if (i >= m_LvItems.size() || !m_LvItems[i]) {
            Engine::SceneObject* cell = m_LvTemplate->Instantiate(m_LvContent.Get());
            GamePassLvItem* item = cell ? cell->GetComponent<GamePassLvItem>() : nullptr;
            // Giving up here also leaves m_CellsReady false. Cells already made stay in the lists
            // for the next opening.
            if (item == nullptr) co_return;
            cell->SetActive(true);
            // Grows the list but never shrinks it: refilling slot 2 of 5 keeps all 5 entries.
            m_LvItems.resize(std::max(m_LvItems.size(), i + 1));
            m_LvItems[i] = Engine::Ref<GamePassLvItem>(item);
        }
        GamePassLvItem& lvItem = *m_LvItems[i];
        lvItem.SetLevel(row.Lv());
        // A level equal to the row's counts as reached, the same rule as for the reward's lock
        // below.
        lvItem.SetBackgroundImage("UI/UIForms", level < row.Lv() ? SpriteName_ItemLvLock : SpriteName_ItemLvUnlock);
        if (i >= m_RewardItems.size() || !m_RewardItems[i]) {
            Engine::SceneObject* cell = m_RewardTemplate->Instantiate(m_RewardContent.Get());
            GamePassRewardItem* item = cell ? cell->GetComponent<GamePassRewardItem>() : nullptr;
            if (item == nullptr) co_return;
            cell->SetActive(true);
            // Must run before MainButton(), whose reference is only found in OnInit.
            item->OnInit();
            // The listener is added only when the cell is made, so a reused cell never claims
            // twice per press. The captured index stays valid because the cell keeps its slot.
            if (Framework::Button* button = item->MainButton())
                button->OnClick().AddListener([this, index = static_cast<int>(i)] { OnRewardClick(index); });
            m_RewardItems.resize(std::max(m_RewardItems.size(), i + 1));
            m_RewardItems[i] = Engine::Ref<GamePassRewardItem>(item);
        }
        m_RewardItems[i]->OnShow(Framework::AnyRef(GamePassRewardData::Create(level < row.Lv(), row.Num(), isClaimed)));
    }
    // Set last, so that no claim can start while some cells are still without data.
    m_CellsReady = true;
}

void GamePassForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    ChargeBaseForm::OnClose(isShutdown, userData);
    // The routine reads m_Rows and fills cells, so it must stop before both are cleared below.
    StopAllRoutines();
    // Hiding returns each cell's data to the pool; the cells and the templates stay for the next
    // opening.
    for (const auto& ref : m_RewardItems)
        if (GamePassRewardItem* cell = ref.Get(); cell && cell->IsAvailable()) cell->OnHide(isShutdown);
    m_AbleToClaim.clear();
    if (Framework::Image* fill = m_ImgProgress.Get()) fill->SetFillAmount(0.0f);
    m_Rows.clear();
    m_CellsReady = false;
    // A claim answer that arrives while the form is closed finds this flag false and does nothing.
    m_Claiming = false;
}

void GamePassForm::ShowPurchased(bool owned) {
    Show(m_BtnPurchase, !owned);
    Show(m_Purchased, owned);
}

// Only plays the effect at the cell's position; the jade itself is credited by the callers.
void GamePassForm::JadeFlight(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_RewardItems.size()) return;
    if (GamePassRewardItem* cell = m_RewardItems[static_cast<std::size_t>(index)].Get())
        FrameServices().PlayUIEffectResource(OrvelGame::CostType::Jade, cell->Owner().GetTransform().Position());
}

void GamePassForm::OnRewardClick(int index) {
    if (m_Claiming || !m_CellsReady) return;
    GameController& game = GameController::Instance();
    // The pass is tested before the cell, so a player without it gets the pass tip even on a
    // locked reward.
    if (!PlayerInfo::Instance().HasGamePass()) {
        game.ShowTip(Tips_GamePass);
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    GamePassRewardItem* cell = at < m_RewardItems.size() ? m_RewardItems[at].Get() : nullptr;
    const GamePassRewardData* data = cell ? cell->Data() : nullptr;
    // Locked, claimed and empty cells share one tip.
    if (data == nullptr || data->Locked || data->Claimed || at >= m_Rows.size()) {
        game.ShowTip(Tips_GamePass2);
        return;
    }
    // Copied now because OnClose clears the rows and releases the cell's data, while the answer
    // may come later.
    const int level = m_Rows[at]->Lv(), count = data->Count;
    // Set before the call because the callback drops any answer that finds it false, even one
    // delivered during the call itself.
    m_Claiming = true;
    // Captures a reference instead of this, so the callback can tell when the form no longer
    // exists.
    PlayerInfo::Instance().ClaimGamePass(level, [self = Engine::Ref<GamePassForm>(this), index, level, count](bool claimed) {
        GamePassForm* form = self.Get();
        if (form == nullptr || !form->m_Claiming) return;  // closed meanwhile
        // Reset before the result is examined, so that a failed claim can be tried again.
        form->m_Claiming = false;
        if (!claimed) {
            Engine::Log::Error("Claim Game pass :{0} failed", level);
            return;
        }
        OrvelGame::Player::Instance().AddJade(count, false);
        GameController::Instance().ShowResourceChangedTip(0, count, 0, 0, 0);
        form->JadeFlight(index);
        // Needs no bounds test: the index was valid at the press, and m_RewardItems never shrinks.
        if (GamePassRewardItem* c = form->m_RewardItems[static_cast<std::size_t>(index)].Get()) c->MarkClaimed();
        RaisePassReward(form);
    });
}

void GamePassForm::OnBtnClaimAllClick() {
    if (m_Claiming || !m_CellsReady) return;
    GameController& game = GameController::Instance();
    if (!PlayerInfo::Instance().HasGamePass()) {
        game.ShowTip(Tips_GamePass);
        return;
    }
    // Two lists in the same order: the indexes find the cells again, the levels go to the cloud.
    std::vector<int> indexes, levels;
    int sum = 0;
    for (int i : m_AbleToClaim) {
        const auto at = static_cast<std::size_t>(i);
        GamePassRewardItem* cell = at < m_RewardItems.size() ? m_RewardItems[at].Get() : nullptr;
        // A single claim marks its cell but leaves m_AbleToClaim as it is, so claimed entries are
        // skipped here. With rewards of 10, 20 and 30 and the first already claimed, the sum is
        // 50.
        if (cell == nullptr || cell->Data() == nullptr || cell->Data()->Claimed || at >= m_Rows.size()) continue;
        indexes.push_back(i);
        levels.push_back(m_Rows[at]->Lv());
        sum += cell->Data()->Count;
    }
    if (indexes.empty()) {
        game.ShowTip(Tips_GamePass2);
        return;
    }
    m_Claiming = true;
    // The indexes and the sum are copied into the callback, so the amount credited is the one
    // added up at the press.
    PlayerInfo::Instance().ClaimAllGamePass(levels, [self = Engine::Ref<GamePassForm>(this), indexes, sum](bool answered) {
        GamePassForm* form = self.Get();
        if (form == nullptr || !form->m_Claiming) return;  // closed meanwhile
        form->m_Claiming = false;
        if (!answered) {
            Engine::Log::Error("Claim all Game pass failed: the cloud did not answer; nothing is credited.");
            return;
        }
        for (int i : indexes) {
            if (GamePassRewardItem* cell = form->m_RewardItems[static_cast<std::size_t>(i)].Get()) cell->MarkClaimed();
            form->JadeFlight(i);
        }
        // Entries are removed only after a good answer; after a failure the same rewards can be
        // claimed again.
        std::erase_if(form->m_AbleToClaim, [&](int i) { return std::find(indexes.begin(), indexes.end(), i) != indexes.end(); });
        // The jade is credited once as a sum, while the effect plays per cell.
        OrvelGame::Player::Instance().AddJade(sum, false);
        GameController::Instance().ShowResourceChangedTip(0, sum, 0, 0, 0);
        RaisePassReward(form);
    });
}

void GamePassForm::OnPurchaseResult(bool succeed) {
    ChargeBaseForm::OnPurchaseResult(succeed);
    if (!succeed) return;
    // A successful payment alone does not show the pass as owned; the player's record must hold
    // it, and OnShopBuy sets that.
    if (PlayerInfo::Instance().HasGamePass()) ShowPurchased(true);
    RaisePassReward(this);
}

void GamePassForm::OnShopBuy(const Framework::AnyRef&, const OrvelGame::Event::ShopBuyEventArgs& e) {
    if (mShopItem == nullptr || !e.Suc || e.ShopId != mShopItem->Id()) return;
    ClearOrder();
    // The flag is set before the event is raised, so that listeners asking HasGamePass() already
    // see the purchase.
    PlayerInfo::Instance().SetGamePass();
    ShowPurchased(true);
    RaisePassReward(this);
}

}  // namespace OrvelUI
