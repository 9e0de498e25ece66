// EquipCompareForm (form 46): the new piece beside the one worn in its slot,
// with Equip and Sell. A choice that looks unwise asks SellConfirmForm (form
// 48) first while PlayerInfo::EquipSellTips is on; the server's answer
// (ChangeEquipEventArgs) closes the comparison. EquipInfoForm (form 45): the
// details of one worn piece; no screen opens it, its change button leads to
// the wardrobe.
#pragma once
#include <optional>

#include "cloud/equipment_records.h"
#include "game/events/all_events.h"
#include "ui/equipment/equip_vocabulary.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class EquipCompareForm final : public BaseForm {
public:
    static constexpr int Sound_Equip = 29;
    static constexpr int Sound_EquipSale = 28;

    EquipCompareForm() = default;
    EquipCompareForm(const EquipCompareForm& other)
        : BaseForm(other), AttiHighArrow(other.AttiHighArrow), AttiLowArrow(other.AttiLowArrow) {}

    void OnEquipClick();
    void OnSellClick();
    int BoxIndex() const { return mBoxIndex; }

    // Template values: the arrow sprites.
    Framework::SpriteRef AttiHighArrow;
    Framework::SpriteRef AttiLowArrow;

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void DrawPiece(Engine::SceneObject& frame, Engine::SceneObject& row, const OrvelGame::EquipInfo& piece);
    void EquipNow();
    void SellNow();
    void OnChangeEquip(const Framework::AnyRef& sender, const OrvelGame::Event::ChangeEquipEventArgs& e);

    Engine::Ref<Engine::SceneObject> TipsPanel, OldEquipPanel, CurrFramePanel, NewFramePanel, CurrCommonAttiPanel,
        NewCommonAttiPanel;
    Engine::Ref<Framework::Button> SellBtn, EquipBtn;
    int mBoxIndex = kPendingIndex;
    std::optional<OrvelGame::EquipInfo> mNewEquip;
    std::optional<OrvelGame::EquipInfo> mOldEquip;
};

class SellConfirmForm final : public BaseForm {
public:
    static constexpr std::string_view CSellTips = "Tips_EquipSell";
    static constexpr std::string_view CEquipTips = "Tips_EquipChange";
    static constexpr int CSellOpCodeBase = 100;

    SellConfirmForm() = default;
    SellConfirmForm(const SellConfirmForm& other) : BaseForm(other) {}

    void OnTipsClick();
    void OnConfirmClick();
    bool IsSellOperation() const { return m_IsSellOperation; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Text> DesTxt;
    Engine::Ref<Framework::Button> ConfirmBtn, TipsBtn;
    Engine::Ref<Engine::SceneObject> TipsObj;
    bool m_IsSellOperation = false;
    int mBoxIndex = 0;
};

class EquipInfoForm final : public BaseForm {
public:
    EquipInfoForm() = default;
    EquipInfoForm(const EquipInfoForm& other) : BaseForm(other) {}

    void OnChangeClick();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Text> EquipNameTxt, EquipQualityTxt;
    Engine::Ref<Engine::SceneObject> FramePanel, CommonAttiPanel, SpecialTitlePanel, SpecialAttiPanel;
    Engine::Ref<Framework::Button> m_BtnChange;
    Engine::Ref<Engine::SceneObject> m_ImgTip;
    PooledVarInt32* m_Data = nullptr;
};

}  // namespace OrvelUI
