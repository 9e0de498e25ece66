// The role album: one entry per "Role" row, opened once the fame balance
// reaches the role's first demon level, its progress the best power recorded
// for the role against up to three power targets (phases). Each reached phase
// pays once, on the device: coins worth RewardCoin minutes of the venue's
// income at the claim, and RewardGem jade; the claims are kept in the player
// record, the new-role flags in the preference store.
//
// CollectionForm (form 8): CollectionItem cells made from the template once
// and reused. CollectionInfoForm (form 25): one role's phases and claims; the
// third claim opens the role's showcase (form 26). IllustrationForm (form 18):
// the jade balance.
//
// A phase exists when its Target, RewardCoin and RewardGem entries exist and
// its target is above 0; a list shorter than three is a logged table error
// whose missing phases are hidden.
#pragma once
#include <array>
#include <vector>

#include "config/data_rows.h"
#include "game/events/all_events.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

// A role's album values read from its row.
struct RoleAlbum {
    static constexpr int kPhases = 3;
    std::vector<int> Targets;      // at most three
    std::vector<double> Coins;     // minutes of income, per phase
    std::vector<int> Gems;         // jade, per phase
    bool Exists(int k) const;      // phase k (0-based) exists
    int Phase(int power) const;    // 0 to 3: the reached phases
    float Fill(int power) const;   // power over the largest positive target, 0..1
    int LargestTarget() const;     // 0 when none is positive
};
// Parsed from the row; malformed or short lists are logged when log is set.
RoleAlbum ReadRoleAlbum(const OrvelKit::DRRole& role, bool log);

// The coins a phase pays: minutes x income a second x 60, cut to whole.
std::int64_t PhaseCoins(double minutes, double incomePerSecond);
// Written "#,###" below 1000, in the kit's number format from 1000 on.
std::string PhaseCoinText(double coins);

class CollectionItem final : public BaseItem {
public:
    class CollectionItemData final : public Engine::IReference {
    public:
        static CollectionItemData* Create(const OrvelKit::DRRole& role, int power);
        void Clear() override {
            Role = nullptr;
            TotalPower = 0;
        }
        const OrvelKit::DRRole* Role = nullptr;
        int TotalPower = 0;
    };

    CollectionItem() = default;
    CollectionItem(const CollectionItem& other) : BaseItem(other) {}

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    void SetData(const OrvelKit::DRRole& role, int power);
    void UpdateTip();
    void OnPress();
    Framework::Button* GetGuideButton() const { return DetailButton.Get(); }
    int Phase() const { return m_Phase; }
    bool Unlocked() const { return m_Unlocked; }
    const OrvelKit::DRRole* Role() const { return m_Role; }

private:
    Engine::Ref<Framework::Image> Icon, PhaseIcon;
    Engine::Ref<Framework::Text> NameText, FameText;
    Engine::Ref<Engine::SceneObject> LockPanel, TipObject;
    Engine::Ref<Framework::Button> DetailButton;
    CollectionItemData* m_Data = nullptr;
    const OrvelKit::DRRole* m_Role = nullptr;
    RoleAlbum m_Album;
    int m_Phase = 0;
    bool m_Unlocked = false;
    bool m_Bound = false;
};

class CollectionForm final : public BaseForm {
public:
    CollectionForm() = default;
    CollectionForm(const CollectionForm& other) : BaseForm(other) {}

    Framework::Button* GetGuideButton() const;
    const std::vector<Engine::Ref<CollectionItem>>& ItemList() const { return m_ItemList; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void OnInfoClosed(const Framework::AnyRef&, const OrvelGame::CollectionInfoFormClosedArgs&);

    Engine::Ref<Engine::SceneObject> ItemCont, m_ItemTemplate;
    std::vector<Engine::Ref<CollectionItem>> m_ItemList;
};

class CollectionInfoForm final : public BaseForm {
public:
    CollectionInfoForm() = default;
    CollectionInfoForm(const CollectionInfoForm& other) : BaseForm(other), ReachSprite(other.ReachSprite), UnReachSprite(other.UnReachSprite) {}

    // Template values.
    Framework::SpriteRef ReachSprite, UnReachSprite;

    void Claim(int k);
    Framework::Button* GetGuideButton() const { return ClaimButtons[2].Get(); }
    const OrvelKit::DRRole* RoleData() const { return m_RoleData; }
    int Phase() const { return m_Phase; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    template <typename T>
    using Three = std::array<Engine::Ref<T>, RoleAlbum::kPhases>;

    Engine::Ref<Framework::Image> Icon, ProgressBar;
    Engine::Ref<Framework::Text> NameText, DescText, CurPowerText;
    Engine::Ref<Engine::SceneObject> PowerCusor;
    Three<Engine::SceneObject> PhaseTargetItems, ClaimedPanels, UnReachPanels;
    Three<Framework::Image> RewardItems;
    Three<Framework::Text> PhaseTargetText, CoinRewardText, GemRewardText;
    Three<Framework::Button> ClaimButtons;
    const OrvelKit::DRRole* m_RoleData = nullptr;
    RoleAlbum m_Album;
    int m_Phase = 0;
};

class IllustrationForm final : public BaseForm {
public:
    IllustrationForm() = default;
    IllustrationForm(const IllustrationForm& other) : BaseForm(other) {}

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    void Write();
    void OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e);

    Engine::Ref<Framework::Text> m_TxtMana;
};

}  // namespace OrvelUI
