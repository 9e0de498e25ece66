/*
 * Shows the player's invite code, the invited friends and a reward for each kind of invitation
 * goal, and accepts another player's code. OnOpen reads everything from the data nodes, picks one
 * table row per kind, counts the friends who reach its level and then fills the list. The list's
 * cells ask for their data by event, and the form answers with a pooled item that it owns itself.
 * Claims and codes are sent as requests; the reply events update the form. OnClose returns the
 * tabs and the input to their first state.
 */
#include "ui/social/invite_form.h"

#include <fmt/format.h>

#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "kit/asset_utility.h"
#include "kit/resource_extension.h"
#include "kit/sound_type.h"
#include "platform/engine/clipboard.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/widget_input_field.h"
#include "platform/framework/widgets.h"
#include "ui/frame/frame_services.h"
#include "ui/social/social_widgets.h"

namespace OrvelUI {

using OrvelGame::GameController;
namespace Path = OrvelGame::DataNodePath;
using Social::Show;

namespace {

// Keeps the table's order, on which ChooseRow relies. Empty if the table is missing or has no row
// of this kind.
std::vector<const OrvelKit::DRRecruitFriend*> KindRows(int kind) {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* table = tables ? tables->GetDataTable<OrvelKit::DRRecruitFriend>() : nullptr;
    std::vector<const OrvelKit::DRRecruitFriend*> out;
    if (table)
        for (const OrvelKit::DRRecruitFriend* row : table->GetAllDataRows())
            if (row->Type() == kind) out.push_back(row);
    return out;
}

// Id N is bit N - 1: a mask of 5 (binary 101) means ids 1 and 3. The cast to unsigned brings zeros
// in from the left, and the range test keeps the shift between 0 and 63. Ids outside it count as
// unclaimed.
bool Claimed(std::int64_t mask, int id) { return id >= 1 && id <= 64 && ((static_cast<std::uint64_t>(mask) >> (id - 1)) & 1u) != 0; }

// The "id,count;id,count" pairs of a row's Item; malformed pairs are skipped.
std::vector<std::pair<int, int>> Awards(const std::string& items) {
    std::vector<std::pair<int, int>> out;
    std::size_t start = 0;
    while (start < items.size()) {
        // The last pair has no semicolon after it; find then returns npos, and the minimum turns
        // that into the string's end. For "1,50;2,3" the pairs span 0 to 4 and 5 to 8, and start =
        // 9 ends the loop.
        const std::size_t end = std::min(items.find(';', start), items.size());
        const std::string pair = items.substr(start, end - start);
        int id = 0, count = 0;
        char tail = 0;
        // The extra %c catches text after the second number: "3,5" converts 2 values and is kept,
        // "3,5x" converts 3 and "3" only 1, so both are skipped.
        if (std::sscanf(pair.c_str(), "%d,%d%c", &id, &count, &tail) == 2) out.emplace_back(id, count);
        start = end + 1;
    }
    return out;
}

// Follows the path one name at a time and returns null at the first name not found. An empty path
// gives the root itself.
Engine::SceneObject* Child(Engine::SceneObject* root, std::string_view path) {
    Engine::SceneObject* at = root;
    while (at != nullptr && !path.empty()) {
        const std::size_t slash = path.find('/');
        at = at->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

// Accepts null so that the results of Find can be passed in unchecked.
void SetActive(Engine::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// ---- ItemInviteFriend ----

ItemInviteFriend::ItemData* ItemInviteFriend::ItemData::Create(const Network::Messages::Invite& data) {
    // The invite is copied into a pooled item. The form owns it and gives it back in
    // ReleaseFriends.
    auto* item = Engine::ReferencePool::Acquire<ItemData>();
    item->Data = data;
    return item;
}

void ItemInviteFriend::OnInit() {
    m_TxtLevel = FindWidget<Framework::Text>(Owner(), "m_TxtLevel");
    m_TxtName = FindWidget<Framework::Text>(Owner(), "m_TxtName");
    m_TxtOnline = FindWidget<Engine::SceneObject>(Owner(), "m_TxtOnline");
    m_TxtOffline = FindWidget<Engine::SceneObject>(Owner(), "m_TxtOffline");
    if (!m_TxtLevel || !m_TxtName || !m_TxtOnline || !m_TxtOffline)
        Engine::Log::Error("Invited friend cell '{0}' lacks one of its widgets.", Owner().Name());
}

void ItemInviteFriend::OnBind(int index) {
    // Must be set before the event is raised, because the form's handler reads Index() from the
    // sender to choose the friend.
    m_Index = index;
    auto* e = OrvelGame::ItemInviteFriendDataSourceArgs::Acquire();
    e->Index = index;
    OrvelGame::RaiseEvent(this, e);
}

void ItemInviteFriend::OnShow(Framework::AnyRef userData) {
    // Only borrowed: the cell must not release it. Without data the widgets keep what they showed.
    m_ItemData = userData.As<ItemData>();
    if (m_ItemData == nullptr) return;
    Social::SetInt(m_TxtLevel, m_ItemData->Data.m_level);
    Social::SetPlain(m_TxtName, m_ItemData->Data.m_nickname);
    Show(m_TxtOnline, m_ItemData->Data.m_online);
    Show(m_TxtOffline, !m_ItemData->Data.m_online);
}

// Just forgets the pointer, since the form still holds the item and may show it in another cell.
void ItemInviteFriend::OnRecycle() { m_ItemData = nullptr; }

// ---- InviteForm ----

void InviteForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    for (int i = 0; i < kTabs; ++i) {
        m_Toggles[i] = RequireWidget<Framework::Toggle>(*this, fmt::format("m_Toggle{0}", i));
        m_Panels[i] = RequireWidget<Engine::SceneObject>(*this, fmt::format("m_Panel{0}", i));
    }
    m_TxtCode = RequireWidget<Framework::Text>(*this, "m_TxtCode");
    m_BtnCopy = RequireWidget<Framework::Button>(*this, "m_BtnCopy");
    m_BtnSure = RequireWidget<Framework::Button>(*this, "m_BtnSure");
    m_FriendScrollRect = RequireWidget<OrvelKit::RecycleScrollList>(*this, "m_FriendScrollRect");
    m_InputBoard = RequireWidget<Framework::InputField>(*this, "m_InputBoard");
    m_InviteTip = RequireWidget<Engine::SceneObject>(*this, "m_InviteTip");
    for (int k = 0; k < kRewardKinds; ++k) m_InviteRewards[k] = RequireWidget<Engine::SceneObject>(*this, fmt::format("m_InviteReward{0}", k));
    Engine::SceneObject* cell = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemFriend");
    // Everything below dereferences the widgets, so init stops here if one is missing.
    if (InitFailed()) return;
    m_FriendScrollRect->SetCellTemplate(*cell, kFriendRowHeight);
    m_BtnCopy->OnClick().AddListener([this] { OnBtnCopyClick(); });
    m_BtnSure->OnClick().AddListener([this] { OnBtnSureClick(); });
    for (int i = 0; i < kTabs; ++i) m_Toggles[i]->OnValueChanged().AddListener([this, i](bool on) { OnToggle(i, on); });
    for (int i = 0; i < kTabs; ++i) m_Panels[i]->SetActive(i == m_SelectedToggleIndex);
}

void InviteForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // Subscribed before the list is filled, because binding a cell raises the event that
    // OnFriendDataSource answers.
    Subscribe<&InviteForm::OnFriendDataSource>(this);
    Subscribe<&InviteForm::OnFriendSelected>(this);
    Subscribe<&InviteForm::OnInviteCode>(this);
    Subscribe<&InviteForm::OnInviteReward>(this);
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* code = nodes ? nodes->GetData<Path::OwnerCode::Var>(Path::OwnerCode::Pattern_) : nullptr;
    const auto* invites = nodes ? nodes->GetData<Path::OwnerInvite::Var>(Path::OwnerInvite::Pattern_) : nullptr;
    m_code = code ? code->Value() : std::string();
    m_invited = Social::NodeValue<Path::OwnerInvited::Var>(Path::OwnerInvited::Pattern_).value_or(0) != 0;
    m_reward = Social::NodeValue<Path::OwnerReward::Var>(Path::OwnerReward::Pattern_).value_or(0);
    m_invites = invites ? invites->Unwrap() : std::vector<Network::Messages::Invite>{};
    // Kinds count from 1, while widget positions count from 0. The rows must be chosen before the
    // friends are counted, as each count depends on its row's level.
    for (int kind = 1; kind <= kRewardKinds; ++kind) {
        ChooseRow(kind);
        m_FriendLevelDatas[kind] = 0;
    }
    // Returns items left from an earlier opening to the pool before new ones are added.
    ReleaseFriends();
    for (const Network::Messages::Invite& invite : m_invites) {
        // A friend counts once for every kind whose chosen row asks for no more than the friend's
        // level. At level 15 a friend counts toward a row of level 10 but not toward one of level
        // 20.
        for (const auto& [kind, row] : m_AwardItemDatas)
            if (row && invite.m_level >= row->Level()) ++m_FriendLevelDatas[kind];
        m_FriendItemDatas.push_back(ItemInviteFriend::ItemData::Create(invite));
    }
    Social::SetPlain(m_TxtCode, m_code);
    ShowInvited(m_invited);
    // The items must be in place first, since refilled cells look them up by index.
    m_FriendScrollRect->SetTotalCount(static_cast<int>(m_FriendItemDatas.size()));
    m_FriendScrollRect->RefillCells();
    for (int p = 0; p < kRewardKinds; ++p) DrawReward(p);
    // Set without notifying, so opening the form does not run OnToggle.
    m_Toggles[m_SelectedToggleIndex]->SetIsOnWithoutNotify(true);
}

void InviteForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // After a failed init the widgets may be null, so only the data below is cleared.
    if (!InitFailed()) {
        m_Toggles[m_SelectedToggleIndex]->SetIsOnWithoutNotify(false);
        m_SelectedToggleIndex = 0;
        m_Toggles[0]->SetIsOnWithoutNotify(true);
        m_InputBoard->SetTextWithoutNotify("");
        for (int i = 0; i < kTabs; ++i) m_Panels[i]->SetActive(i == 0);
        // The cells hold pointers into the pooled items, so they are cleared before ReleaseFriends
        // gives those back.
        m_FriendScrollRect->ClearCells();
    }
    // -1 means that no reward claim awaits its answer.
    m_CurGetPos = -1;
    ReleaseFriends();
    m_AwardItemDatas.clear();
    m_FriendLevelDatas.clear();
    BaseForm::OnClose(isShutdown, userData);
}

void InviteForm::ReleaseFriends() {
    for (ItemInviteFriend::ItemData* data : m_FriendItemDatas) Engine::ReferencePool::Release(data);
    m_FriendItemDatas.clear();
}

// Null covers both a kind without an entry and one whose table rows are missing.
const OrvelKit::DRRecruitFriend* InviteForm::KindRow(int kind) const {
    const auto it = m_AwardItemDatas.find(kind);
    return it == m_AwardItemDatas.end() ? nullptr : it->second;
}

int InviteForm::FriendCount(int kind) const {
    const auto it = m_FriendLevelDatas.find(kind);
    return it == m_FriendLevelDatas.end() ? 0 : it->second;
}

// Picks the first unclaimed row in table order, or the last row if all are claimed, so that the
// finished state can still be drawn. With ids 1, 2 and 3, a mask of 3 gives id 3 as the open goal,
// and a mask of 7 gives id 3 as claimed.
void InviteForm::ChooseRow(int kind) {
    const std::vector<const OrvelKit::DRRecruitFriend*> rows = KindRows(kind);
    if (rows.empty()) {
        Engine::Log::Error("The RecruitFriend table has no row of Type {0}; its reward is hidden.", kind);
        // A null entry makes DrawReward hide this kind's widget.
        m_AwardItemDatas[kind] = nullptr;
        return;
    }
    const OrvelKit::DRRecruitFriend* chosen = rows.back();
    for (const OrvelKit::DRRecruitFriend* row : rows)
        if (!Claimed(m_reward, row->Id())) {
            chosen = row;
            break;
        }
    m_AwardItemDatas[kind] = chosen;
}

void InviteForm::DrawReward(int position) {
    Engine::SceneObject* object = m_InviteRewards[static_cast<std::size_t>(position)].Get();
    const int kind = position + 1;
    const OrvelKit::DRRecruitFriend* row = KindRow(kind);
    if (object == nullptr) return;
    object->SetActive(row != nullptr);
    if (row == nullptr) return;
    const int friends = FriendCount(kind);
    if (Engine::SceneObject* desc = Child(object, "Bg/Text_Desc"))
        if (Framework::Text* text = desc->GetComponent<Framework::Text>()) {
            text->SetTerm(row->Des());
            // Fills the text's two parameters: the friends who count so far and the number needed.
            OrvelKit::TextLocalizationExtensions::SetParameterValue(*text, friends, row->Value());
        }
    if (Engine::SceneObject* awards = Child(object, "Awards")) {
        const std::vector<std::pair<int, int>> items = Awards(row->Item());
        Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
        // Works with the slots already under the object: with 3 slots and 2 awards the third is
        // hidden, and awards beyond the last slot are not drawn.
        for (std::size_t i = 0; i < awards->Children().size(); ++i) {
            Engine::SceneObject* award = awards->Children()[i].get();
            award->SetActive(i < items.size());
            if (i >= items.size()) continue;
            if (Engine::SceneObject* icon = award->Find("Icon"))
                if (Framework::Image* image = icon->GetComponent<Framework::Image>(); image && resource)
                    OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, "UI/UICommon", OrvelKit::AssetUtility::GetCostSpriteName(items[i].first), *image);
            if (Engine::SceneObject* num = award->Find("Text_Num"))
                if (Framework::Text* text = num->GetComponent<Framework::Text>()) text->SetText(std::to_string(items[i].second));
        }
    }
    Engine::SceneObject* get = object->Find("Btn_Get");
    if (Framework::Button* button = get ? get->GetComponent<Framework::Button>() : nullptr) {
        // This runs at every redraw, so the old listener is removed first; otherwise one press
        // would send several claims.
        button->OnClick().RemoveAllListeners();
        button->OnClick().AddListener([this, position] { OnRewardGetClick(position); });
    }
    // Chooses one of three states. With 2 friends of 3 needed Btn_No is shown, even if the row is
    // already claimed; with 3 it is Btn_Get or, once claimed, Btn_Finish.
    const bool reached = friends >= row->Value();
    const bool claimed = Claimed(m_reward, row->Id());
    SetActive(object->Find("Btn_No"), !reached);
    SetActive(get, reached && !claimed);
    SetActive(object->Find("Btn_Finish"), reached && claimed);
}

void InviteForm::OnRewardGetClick(int position) {
    const OrvelKit::DRRecruitFriend* row = KindRow(position + 1);
    if (row == nullptr) return;
    // Kept because the reply brings only the new mask, and OnInviteReward needs to know which
    // reward to redraw.
    m_CurGetPos = position;
    GameController::Instance().InviteReward(static_cast<std::int8_t>(row->Id()));
}

void InviteForm::OnInviteReward(const Framework::AnyRef&, const OrvelGame::Event::InviteRewardEventArgs& e) {
    // Stored even if no claim is pending. It must come before ChooseRow, which reads the mask to
    // find the next unclaimed row.
    m_reward = e.reward;
    if (m_CurGetPos < 0 || m_CurGetPos >= kRewardKinds) return;
    // The claimed row now gives way to the kind's next one, if there is any, and only this
    // position is redrawn.
    ChooseRow(m_CurGetPos + 1);
    DrawReward(m_CurGetPos);
    m_CurGetPos = -1;
}

// A player can enter a code or has already done so: the input with its button and the tip exclude
// each other.
void InviteForm::ShowInvited(bool invited) {
    if (m_InputBoard) m_InputBoard->Owner().SetActive(!invited);
    Show(m_BtnSure, !invited);
    Show(m_InviteTip, invited);
}

void InviteForm::OnBtnSureClick() {
    const std::string& code = m_InputBoard->GetText();
    // An empty code and the player's own are refused here without a request; any other code is
    // left to the reply.
    if (code.empty() || code == m_code) {
        GameController::Instance().ShowTip("InvalidInviteCode");
        return;
    }
    GameController::Instance().InviteCode(code);
}

void InviteForm::OnInviteCode(const Framework::AnyRef&, const OrvelGame::Event::InviteCodeEventArgs& e) {
    // The input stays visible after a refusal, so another code can be tried.
    if (!e.succeed) {
        GameController::Instance().ShowTip("InvalidInviteCode");
        return;
    }
    // OnOpen reads this node, so the accepted code is still known when the form opens again.
    if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode())
        nodes->SetData<Path::OwnerInvited::Var>(Path::OwnerInvited::Pattern_, true);
    m_invited = true;
    ShowInvited(true);
}

void InviteForm::OnBtnCopyClick() { Engine::Clipboard::Current().SetText(m_code); }

void InviteForm::OnToggle(int index, bool on) {
    // Switching tabs may also report the toggle that goes off; only the one going on counts.
    // Selecting the current tab again does nothing and plays no sound.
    if (!on || index == m_SelectedToggleIndex) return;
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_UIButtonSwitch);
    // The old panel is hidden while m_SelectedToggleIndex still names it. The index then always
    // matches the one visible panel, which OnClose relies on.
    m_Panels[m_SelectedToggleIndex]->SetActive(false);
    m_SelectedToggleIndex = index;
    m_InputBoard->SetTextWithoutNotify("");
    m_Panels[index]->SetActive(true);
}

void InviteForm::OnFriendDataSource(const Framework::AnyRef& sender, const OrvelGame::ItemInviteFriendDataSourceArgs&) {
    ItemInviteFriend* cell = sender.As<ItemInviteFriend>();
    // The cell itself is the sender, so any other sender is ignored.
    if (cell == nullptr) return;
    const int index = cell->Index();
    // An index outside the current friends leaves the cell as it is.
    if (index < 0 || index >= static_cast<int>(m_FriendItemDatas.size())) return;
    // Lends the item to the cell; it stays in m_FriendItemDatas until ReleaseFriends.
    cell->OnShow(Framework::AnyRef(m_FriendItemDatas[static_cast<std::size_t>(index)]));
}

}  // namespace OrvelUI
