// Treasures: the venue's permanent buffs, one "Treasure" row per buff kind,
// decided on the device and kept in the player record (levels and the start
// of a running upgrade). Level 1 is bought with ore at once; every later level
// is paid with ore and ripens on the wall clock, timed by the venue map
// (BuffStart, BuffEventArgs), and a watched advert finishes it.
//
// TreasureForm (form 31): one TreasureItem cell per row (the cells stand on
// the template, in table order), the owned count, the resource bar's ore
// item while open. TreasureItem: the cell's colours and marks; its press
// opens the detail. TreasureUpgradeForm (form 32): one treasure's level,
// effect, cost button or progress panel, previous and next by Id.
//
// Ore is spent with the local add operation: no request carries it, so no
// server charges it, and the balance the button compares is the server's.
#pragma once
#include <vector>

#include "config/data_rows.h"
#include "game/events/all_events.h"
#include "kit/sdk_components.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/frame/upgrade_button.h"

namespace OrvelUI {

class TreasureItem final : public Engine::Behaviour {
public:
    TreasureItem() = default;
    TreasureItem(const TreasureItem& other) : Behaviour(other) {}

    void OnInit();
    void SetData(const OrvelKit::DRTreasure& row);
    void UpdateUI();
    void ShowTip(bool show);
    void ShowArrow(bool show);
    Framework::Button* GetButton() const { return ItemButton.Get(); }
    const OrvelKit::DRTreasure* Data() const { return m_Data; }

private:
    Engine::Ref<Framework::Image> BGImage, Icon, NameBoard;
    Engine::Ref<Framework::Text> NameText;
    Engine::Ref<Framework::Button> ItemButton;
    Engine::Ref<Engine::SceneObject> Arrow, Tip;
    const OrvelKit::DRTreasure* m_Data = nullptr;
    bool m_Bound = false;
};

class TreasureForm final : public BaseForm {
public:
    TreasureForm() = default;
    TreasureForm(const TreasureForm& other) : BaseForm(other) {}

    void Redraw();
    // The first cell's button (the tutorial points at it).
    Framework::Button* GetGuideButton() const;
    const std::vector<TreasureItem*>& Items() const { return m_Items; }
    int SevenDayTreasureId() const { return m_7dayTreasureId; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void OnUpgradeFormClose(const Framework::AnyRef&, const OrvelGame::TreasureUpgradeFormCloseArgs&) { Redraw(); }

    Engine::Ref<Framework::Text> OwnText;
    std::vector<TreasureItem*> m_Items;
    int m_7dayTreasureId = 0;
};

class TreasureUpgradeForm final : public BaseForm, public OrvelKit::IAdSource {
public:
    // The detail's user data, pooled: released by the form when it closes.
    class FormData final : public Engine::IReference {
    public:
        static FormData* Create(const OrvelKit::DRTreasure& treasure, bool isUnlock);
        void Clear() override {
            Treasure = nullptr;
            IsUnlock = false;
        }
        const OrvelKit::DRTreasure* Treasure = nullptr;
        bool IsUnlock = false;
    };

    TreasureUpgradeForm() = default;
    TreasureUpgradeForm(const TreasureUpgradeForm& other) : BaseForm(other) {}

    void AdEvent(bool played, OrvelKit::AdType adType) override;
    void Redraw();
    void OnUpgrade();
    void OnPrev() { Step(-1); }
    void OnNext() { Step(+1); }
    void OnFinish();
    UpgradeButton* GetUpgradeButton() const { return m_UpgradeButton.Get(); }
    const OrvelKit::DRTreasure* TreasureData() const { return m_TreasureData; }
    int Lv() const { return m_Lv; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void Step(int delta);
    void LoadIcon();
    void OnBuff(const Framework::AnyRef&, const OrvelGame::BuffEventArgs& e);

    Engine::Ref<Framework::Text> NameText, DescText, LvText, BuffText, ProgressText;
    Engine::Ref<Framework::Image> BGImage, Icon, NameBoard, UpgradeProgress;
    Engine::Ref<Framework::Button> PrevButton, NextButton, FinishButton;
    Engine::Ref<UpgradeButton> m_UpgradeButton;
    Engine::Ref<Engine::SceneObject> LoginGetText, MaxPanel, UpgradePanel;
    FormData* m_Data = nullptr;
    const OrvelKit::DRTreasure* m_TreasureData = nullptr;
    int m_Lv = 0;
    int m_MaxLv = 0;
    int m_Cost = 0;
    bool m_Upgrading = false;
};

// The template names of the treasure and collection screens.
void RegisterTreasureComponents();

}  // namespace OrvelUI
