// InviteForm (form 77, from the main screen's recruit button and the exam
// form): the player's invitation code with a copy to the clipboard, the entry
// of another player's code while not invited, the invited friends on a
// recycling list (ItemInviteFriend) and four invitation rewards, one per
// "RecruitFriend" Type 1 to 4: the first unclaimed row of the kind (else its
// last), earned by enough friends at or above its Level. A kind without rows
// hides its reward object. State comes from the nodes of GS2U_Invite at
// every opening; a claim's reply redraws its kind.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/data_node_vars.h"
#include "game/game_events.h"
#include "kit/recycle_scroll_list.h"
#include "platform/engine/reference_pool.h"
#include "ui/frame/base_form.h"

namespace OrvelKit {
class DRRecruitFriend;
}

namespace Framework {
class InputField;
class Toggle;
}  // namespace Framework

namespace OrvelUI {

class ItemInviteFriend final : public OrvelKit::RecycleCell {
public:
    struct ItemData final : Engine::IReference {
        Network::Messages::Invite Data;
        static ItemData* Create(const Network::Messages::Invite& data);
        void Clear() override { Data = {}; }
    };

    ItemInviteFriend() = default;
    ItemInviteFriend(const ItemInviteFriend& other) : RecycleCell(other) {}

    void OnInit() override;
    void OnBind(int index) override;
    void OnShow(Framework::AnyRef userData) override;
    void OnRecycle() override;
    int Index() const { return m_Index; }

private:
    Engine::Ref<Framework::Text> m_TxtLevel, m_TxtName;
    Engine::Ref<Engine::SceneObject> m_TxtOnline, m_TxtOffline;
    int m_Index = -1;
    const ItemData* m_ItemData = nullptr;
};

// A second reward cell the form does not use: its drawing and claim are empty.
class ItemInviteReward final : public OrvelKit::RecycleCell {
public:
    struct ItemData {
        const OrvelKit::DRRecruitFriend* Data = nullptr;
    };
    ItemInviteReward() = default;
    ItemInviteReward(const ItemInviteReward& other) : RecycleCell(other) {}
    void OnBind(int index) override { m_Index = index; }
    void OnShow(Framework::AnyRef userData) override { m_ItemData = userData.As<ItemData>(); }
    void OnRecycle() override { m_ItemData = nullptr; }

private:
    int m_Index = -1;
    const ItemData* m_ItemData = nullptr;
};

class InviteForm final : public BaseForm {
public:
    static constexpr int kTabs = 2;
    static constexpr int kRewardKinds = 4;
    static constexpr float kFriendRowHeight = 120.0f;

    InviteForm() = default;
    InviteForm(const InviteForm& other) : BaseForm(other) {}

    void OnToggle(int index, bool on);
    void OnBtnCopyClick();
    void OnBtnSureClick();
    void OnRewardGetClick(int position);
    void OnFriendDataSource(const Framework::AnyRef& sender, const OrvelGame::ItemInviteFriendDataSourceArgs& e);
    void OnFriendSelected(const Framework::AnyRef&, const OrvelGame::ItemInviteFriendSelectedArgs&) {}
    void OnInviteCode(const Framework::AnyRef& sender, const OrvelGame::Event::InviteCodeEventArgs& e);
    void OnInviteReward(const Framework::AnyRef& sender, const OrvelGame::Event::InviteRewardEventArgs& e);

    int SelectedTab() const { return m_SelectedToggleIndex; }
    int CurGetPos() const { return m_CurGetPos; }
    // The row shown for kind (1 to 4), or nullptr.
    const OrvelKit::DRRecruitFriend* KindRow(int kind) const;
    int FriendCount(int kind) const;

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void ChooseRow(int kind);
    void DrawReward(int position);
    void ShowInvited(bool invited);
    void ReleaseFriends();

    std::array<Engine::Ref<Framework::Toggle>, kTabs> m_Toggles;
    std::array<Engine::Ref<Engine::SceneObject>, kTabs> m_Panels;
    Engine::Ref<Framework::Text> m_TxtCode;
    Engine::Ref<Framework::Button> m_BtnCopy, m_BtnSure;
    Engine::Ref<OrvelKit::RecycleScrollList> m_FriendScrollRect;
    Engine::Ref<Framework::InputField> m_InputBoard;
    Engine::Ref<Engine::SceneObject> m_InviteTip;
    std::array<Engine::Ref<Engine::SceneObject>, kRewardKinds> m_InviteRewards;
    std::string m_code;
    bool m_invited = false;
    std::int64_t m_reward = 0;
    std::vector<Network::Messages::Invite> m_invites;
    int m_SelectedToggleIndex = 0;
    int m_CurGetPos = -1;
    std::vector<ItemInviteFriend::ItemData*> m_FriendItemDatas;
    std::map<int, const OrvelKit::DRRecruitFriend*> m_AwardItemDatas;
    std::map<int, int> m_FriendLevelDatas;
};

}  // namespace OrvelUI
