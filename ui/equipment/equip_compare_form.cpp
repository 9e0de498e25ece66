/*
 * Lets the player compare a new piece with the one worn in its slot, and decide whether to wear or
 * sell it. The comparison opens on a box index and keeps its own copies of both pieces, which the
 * click handlers weigh. A choice goes straight to PlayerInfo, or first through the confirmation
 * form, which receives the box and the kind of choice packed into one integer. The change event
 * then closes the comparison, so equipping or selling from it does not close it directly. The
 * details form draws one worn piece from a pooled slot number that it holds until it closes.
 */
#include "ui/equipment/equip_compare_form.h"

#include <fmt/format.h>

#include "cloud/player_info.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "ui/equipment/equip_form.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {
namespace {

using OrvelGame::PlayerInfo;


// The first non-zero of the six common values, 0 when all are.
int ShownValue(const OrvelGame::EquipInfo& piece) {
    for (int v : piece.Attribute.CommonAtti)
        if (v != 0) return v;
    return 0;
}

// The first position where a differs from b: +1 a higher, -1 lower, 0 all equal.
int FirstDifference(const OrvelGame::EquipInfo& a, const OrvelGame::EquipInfo& b, bool lookForHigher) {
    // The whole array is searched for one wanted direction; a difference the other way is only
    // remembered. With a = {5, 0, ...} and b = {3, 4, ...}, looking for higher returns 1 at
    // position 0, while looking for lower passes position 0 and returns -1 at position 1. Such a
    // mixed piece therefore counts as a reason to equip as well as a reason to sell.
    bool differs = false;
    for (std::size_t i = 0; i < a.Attribute.CommonAtti.size(); ++i) {
        const int x = a.Attribute.CommonAtti[i], y = b.Attribute.CommonAtti[i];
        if (lookForHigher ? x > y : x < y) return lookForHigher ? 1 : -1;
        if (x != y) differs = true;
    }
    // Reached when no value differs in the wanted direction. If something differed, it was the
    // other way: looking for higher gives -1 and looking for lower gives 1. Equal arrays give 0.
    return differs ? (lookForHigher ? -1 : 1) : 0;
}

void LoadFrameSprite(Framework::Image* image, int quality) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (image == nullptr || resource == nullptr) return;
    OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kFormsSpriteCollection, QualityFrameSprite(quality), *image);
}

}  // namespace

// ---- EquipCompareForm ----

void EquipCompareForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    TipsPanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "TipsPanel"));
    OldEquipPanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "OldEquipPanel"));
    CurrFramePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "CurrFramePanel"));
    NewFramePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "NewFramePanel"));
    CurrCommonAttiPanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "CurrCommonAttiPanel"));
    NewCommonAttiPanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "NewCommonAttiPanel"));
    SellBtn = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "SellBtn"));
    EquipBtn = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "EquipBtn"));
    // The checks below dereference these widgets, so a failed lookup has to stop here.
    if (InitFailed()) return;
    // The four children are read by position in DrawPiece: 0 icon, 1 level, 2 name, 3 quality. The
    // frame's own image carries the quality sprite.
    for (Engine::SceneObject* frame : {CurrFramePanel.Get(), NewFramePanel.Get()})
        if (frame->Children().size() < 4 || !frame->GetComponent<Framework::Image>()) FailInit("EquipCompareForm: a piece frame lacks its image, icon, level, name or quality.");
    // The value text is a child of the name text, not its sibling: row, child 0 is the name, and
    // child 0 of that is the value.
    for (Engine::SceneObject* row : {CurrCommonAttiPanel.Get(), NewCommonAttiPanel.Get()}) {
        Engine::SceneObject* name = Child(row, 0);
        if (!name || !name->GetComponent<Framework::Text>() || !ChildWidget<Framework::Text>(name, 0))
            FailInit("EquipCompareForm: an attribute row lacks its name or value text.");
    }
    // The arrow is demanded of the new row alone. OnOpen uses it without a null test and relies on
    // this check.
    if (!ChildWidget<Framework::Image>(Child(NewCommonAttiPanel.Get(), 0), 1)) FailInit("EquipCompareForm: the new row lacks its arrow.");
    if (InitFailed()) return;
    SellBtn->OnClick().AddListener([this] { OnSellClick(); });
    EquipBtn->OnClick().AddListener([this] { OnEquipClick(); });
}

// Resolves the box index to a pending piece, copies it and the worn piece of the same slot, then
// draws both. The copies keep the comparison stable while the form is open, and the click handlers
// use them too.
void EquipCompareForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    const int* index = userData.As<const int>();
    // User data without an integer falls back to kPendingIndex, which then goes through the same
    // range test as a given index.
    mBoxIndex = index ? *index : kPendingIndex;
    const PlayerInfo& info = PlayerInfo::Instance();
    mNewEquip.reset();
    mOldEquip.reset();
    if (mBoxIndex >= 0 && mBoxIndex < kBoxFrameCount) mNewEquip = info.UnSelectEquip()[static_cast<std::size_t>(mBoxIndex)];
    // Type counts from 1 and is used below as Type - 1 to index the worn list and the common
    // values, so a value outside 1..kEquipSlotCount must not get past this point.
    if (!mNewEquip || mNewEquip->Type < 1 || mNewEquip->Type > kEquipSlotCount) {
        Engine::Log::Warning("EquipCompareForm: no piece is pending at box {0}; the comparison closes.", mBoxIndex);
        mNewEquip.reset();
        CloseForMissingData();
        return;
    }
    // Subscribing waits until a piece is known to be pending, so the missing-data path leaves no
    // handler behind.
    Subscribe<&EquipCompareForm::OnChangeEquip>(this);
    if (const auto& worn = info.EquipList()[static_cast<std::size_t>(mNewEquip->Type - 1)]) mOldEquip = worn;
    // With an empty slot there is nothing to compare: the tips, the old panel and the sell button
    // are hidden, and equipping is the one choice left.
    const bool worn = mOldEquip.has_value();
    TipsPanel->SetActive(worn);
    OldEquipPanel->SetActive(worn);
    SellBtn->Owner().SetActive(worn);
    if (worn) DrawPiece(*CurrFramePanel, *CurrCommonAttiPanel, *mOldEquip);
    DrawPiece(*NewFramePanel, *NewCommonAttiPanel, *mNewEquip);
    Framework::Image* arrow = ChildWidget<Framework::Image>(Child(NewCommonAttiPanel.Get(), 0), 1);
    // The arrow looks at a single common value, the one at the slot's own position, whereas the
    // click handlers weigh the whole array. For a piece of Type 2 it compares CommonAtti[1]: 120
    // worn against 150 new shows the high arrow, and equal values or an empty slot show none.
    const std::size_t k = static_cast<std::size_t>(mNewEquip->Type - 1);
    const bool differ = worn && mOldEquip->Attribute.CommonAtti[k] != mNewEquip->Attribute.CommonAtti[k];
    arrow->Owner().SetActive(differ);
    if (differ) arrow->SetSprite(mOldEquip->Attribute.CommonAtti[k] < mNewEquip->Attribute.CommonAtti[k] ? AttiHighArrow : AttiLowArrow);
}

void EquipCompareForm::DrawPiece(Engine::SceneObject& frame, Engine::SceneObject& row, const OrvelGame::EquipInfo& piece) {
    LoadFrameSprite(frame.GetComponent<Framework::Image>(), piece.Quality);
    // Without a table row the icon and the name's term are left as they were; level, quality and
    // value come from the piece itself and are still drawn.
    const OrvelKit::DREquip* data = EquipRow(piece.Id);
    if (Framework::Image* icon = ChildWidget<Framework::Image>(&frame, 0); icon && data)
        SetEquipIcon(*icon, *data, EquipForm::CCompareIconScale, EquipForm::CCompareIconScale);
    if (Framework::Text* level = ChildWidget<Framework::Text>(&frame, 1)) level->SetText(fmt::format("Lv.{0}", piece.Attribute.Level));
    if (Framework::Text* name = ChildWidget<Framework::Text>(&frame, 2)) {
        if (data) name->SetTerm(data->Name());
        name->SetColor(QualityTint(piece.Quality));
    }
    if (Framework::Text* quality = ChildWidget<Framework::Text>(&frame, 3)) {
        quality->SetTerm(fmt::format("Quality{0}", piece.Quality));
        quality->SetColor(QualityTextColor(piece.Quality));
    }
    // Both rows take their label from the new piece's Type, so the two values stand under the same
    // attribute name. OnOpen must therefore set mNewEquip before it draws either piece.
    Engine::SceneObject* nameObject = Child(&row, 0);
    if (Framework::Text* name = nameObject ? nameObject->GetComponent<Framework::Text>() : nullptr)
        name->SetTerm(fmt::format("BasicAttribute{0}", mNewEquip ? mNewEquip->Type : piece.Type));
    if (Framework::Text* value = ChildWidget<Framework::Text>(nameObject, 0)) value->SetText(std::to_string(ShownValue(piece)));
}

void EquipCompareForm::OnEquipClick() {
    if (!mNewEquip) return;
    // Zero or more means that some value is higher or that the two are equal. The question is left
    // for a piece that is higher nowhere and lower somewhere, such as {3, 0, ...} against a worn
    // {5, 0, ...}.
    if (!mOldEquip || FirstDifference(*mNewEquip, *mOldEquip, true) >= 0) {
        EquipNow();
        return;
    }
    if (!PlayerInfo::Instance().EquipSellTips) {
        EquipNow();
        return;
    }
    // The plain box index is the code for equipping. The comparison stays open underneath, and
    // without a UI component the click has no effect.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_SellConfirm, Framework::AnyRef(BoxedInt(mBoxIndex)));
}

void EquipCompareForm::OnSellClick() {
    if (!mNewEquip) return;
    // The mirror of the equip test: zero or less means that some value is lower or that the two
    // are equal. Selling is questioned when the new piece is lower nowhere and higher somewhere.
    if (!mOldEquip || FirstDifference(*mNewEquip, *mOldEquip, false) <= 0) {
        SellNow();
        return;
    }
    if (!PlayerInfo::Instance().EquipSellTips) {
        SellNow();
        return;
    }
    // Adding CSellOpCodeBase marks the code as a sale: box 2 is sent as 102, where equipping it
    // would send 2.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_SellConfirm,
                                          Framework::AnyRef(BoxedInt(SellConfirmForm::CSellOpCodeBase + mBoxIndex)));
}

// The form does not close here; it waits for OnChangeEquip. SellConfirmForm calls PlayerInfo
// itself and does not pass through this method or SellNow.
void EquipCompareForm::EquipNow() {
    FrameServices().PlaySound(Sound_Equip);
    PlayerInfo::Instance().UseNewEquip(mBoxIndex);
}

void EquipCompareForm::SellNow() {
    FrameServices().PlaySound(Sound_EquipSale);
    PlayerInfo::Instance().SellNewEquip(mBoxIndex);
}

// The event's contents are not examined, so a change to another box or slot closes the comparison
// as well.
void EquipCompareForm::OnChangeEquip(const Framework::AnyRef&, const OrvelGame::Event::ChangeEquipEventArgs&) { Close(); }

void EquipCompareForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    UnsubscribeAll();
    // With the copies gone, a late click stops at the first test of its handler.
    mNewEquip.reset();
    mOldEquip.reset();
    BaseForm::OnClose(isShutdown, userData);
}

// ---- SellConfirmForm ----

void SellConfirmForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    DesTxt = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "DesTxt"));
    ConfirmBtn = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "ConfirmBtn"));
    TipsBtn = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "TipsBtn"));
    TipsObj = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "TipsObj"));
    if (InitFailed()) return;
    ConfirmBtn->OnClick().AddListener([this] { OnConfirmClick(); });
    TipsBtn->OnClick().AddListener([this] { OnTipsClick(); });
}

// Unpacks the code made by EquipCompareForm: the remainder by CSellOpCodeBase is the box, and a
// code at or above the base means selling. 102 gives box 2 to sell, 2 gives box 2 to equip. Box
// indexes must stay below the base for this to work.
void SellConfirmForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    const int* code = RequireUserData<const int>(*this, userData);
    // A negative code is refused before the remainder is taken, because % on a negative number
    // would give a negative or zero box.
    if (code == nullptr || *code < 0 || *code % CSellOpCodeBase >= kBoxFrameCount) {
        if (code) Engine::Log::Error("SellConfirmForm: code {0} names no box.", *code);
        CloseForMissingData();
        return;
    }
    m_IsSellOperation = *code >= CSellOpCodeBase;
    mBoxIndex = *code % CSellOpCodeBase;
    DesTxt->SetTerm(std::string(m_IsSellOperation ? CSellTips : CEquipTips));
    // The mark has the opposite sense of the flag: it is visible while the questions are switched
    // off.
    TipsObj->SetActive(!PlayerInfo::Instance().EquipSellTips);
}

// The flag is changed at once, whether or not the player goes on to confirm. It affects later
// choices in the comparison, not the one being asked about now.
void SellConfirmForm::OnTipsClick() {
    PlayerInfo& info = PlayerInfo::Instance();
    info.EquipSellTips = !info.EquipSellTips;
    TipsObj->SetActive(!info.EquipSellTips);
}

void SellConfirmForm::OnConfirmClick() {
    if (m_IsSellOperation)
        PlayerInfo::Instance().SellNewEquip(mBoxIndex);
    else
        PlayerInfo::Instance().UseNewEquip(mBoxIndex);
    // This form closes first, then the comparison beneath it by its type, without waiting for the
    // change event.
    Close();
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::CloseUIFormByType(*ui, OrvelKit::UIFormType::U_EquipCompare);
}

// ---- EquipInfoForm ----

void EquipInfoForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    EquipNameTxt = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "EquipNameTxt"));
    EquipQualityTxt = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "EquipQualityTxt"));
    FramePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "FramePanel"));
    CommonAttiPanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "CommonAttiPanel"));
    SpecialTitlePanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "SpecialTitlePanel"));
    SpecialAttiPanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "SpecialAttiPanel"));
    m_BtnChange = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "m_BtnChange"));
    m_ImgTip = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "m_ImgTip"));
    if (InitFailed()) return;
    // The counts match what OnOpen reads by position: icon and level in the frame, four common
    // values, and up to four refining lines.
    if (FramePanel->Children().size() < 2 || CommonAttiPanel->Children().size() < 4 || SpecialAttiPanel->Children().size() < 4) {
        FailInit("EquipInfoForm: a panel has fewer children than the details draw.");
        return;
    }
    m_BtnChange->OnClick().AddListener([this] { OnChangeClick(); });
}

void EquipInfoForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // From here the form owns the pooled number. The failure path below does not release it;
    // OnClose does.
    m_Data = RequireUserData<PooledVarInt32>(*this, userData);
    const OrvelGame::EquipInfo* piece = m_Data ? PlayerInfo::Instance().GetCurrentEquip(m_Data->Value()) : nullptr;
    const OrvelKit::DREquip* row = piece ? EquipRow(piece->Id) : nullptr;
    // A slot without a piece and a piece without a table row both end here, so the drawing below
    // can use both pointers freely.
    if (row == nullptr) {
        if (m_Data) Engine::Log::Error("EquipInfoForm: slot {0} holds no piece.", m_Data->Value());
        CloseForMissingData();
        return;
    }
    LoadFrameSprite(FramePanel->GetComponent<Framework::Image>(), piece->Quality);
    if (Framework::Image* icon = ChildWidget<Framework::Image>(FramePanel.Get(), 0))
        SetEquipIcon(*icon, *row, EquipForm::CInfoIconScale, EquipForm::CInfoIconScale);
    if (Framework::Text* level = ChildWidget<Framework::Text>(FramePanel.Get(), 1)) level->SetText(fmt::format("Lv.{0}", piece->Attribute.Level));
    EquipNameTxt->SetTerm(row->Name());
    EquipNameTxt->SetColor(QualityTextColor(piece->Quality));
    EquipQualityTxt->SetTerm(fmt::format("Quality{0}", piece->Quality));
    EquipQualityTxt->SetColor(QualityTextColor(piece->Quality));
    // The texts keep the terms they already have; just their "Int" parameter is filled, from the
    // first four common values.
    for (std::size_t i = 0; i < 4; ++i)
        if (Framework::Text* text = ChildWidget<Framework::Text>(CommonAttiPanel.Get(), i))
            text->SetParameter("Int", std::to_string(piece->Attribute.CommonAtti[i]));
    // A refining line is written only when it holds a roll.
    std::size_t written = 0;
    for (int i = 0; i < 4; ++i) {
        const OrvelGame::Property& line = piece->Attribute.SpecialAtti[static_cast<std::size_t>(i)];
        if (line.Id == 0) continue;
        Framework::Text* text = ChildWidget<Framework::Text>(SpecialAttiPanel.Get(), written++);
        if (text == nullptr) continue;
        text->SetTerm(fmt::format("SpecialAttribute{0}", i + 1));
        text->SetParameter("Float", fmt::format("{}", line.Value));
        text->Owner().SetActive(true);
    }
    for (std::size_t i = written; i < 2; ++i)
        if (Engine::SceneObject* unused = Child(SpecialAttiPanel.Get(), i)) unused->SetActive(false);
    // A piece without any roll hides the title together with the panel, so no empty heading
    // remains.
    SpecialTitlePanel->SetActive(written > 0);
    SpecialAttiPanel->SetActive(written > 0);
    m_ImgTip->SetActive(false);
}

void EquipInfoForm::OnChangeClick() {
    if (m_Data == nullptr) return;
    // The wardrobe gets its own copy: each form releases what it was given.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Appearance, Framework::AnyRef(PooledVarInt32::Create(m_Data->Value())));
    // Closing comes last because m_Data is still read for the copy, and OnClose gives it back to
    // the pool.
    Close();
}

void EquipInfoForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Clearing the pointer after the release keeps a second close from releasing the same object
    // twice, and makes a late click on the change button harmless.
    if (m_Data) {
        Engine::ReferencePool::Release(m_Data);
        m_Data = nullptr;
    }
    BaseForm::OnClose(isShutdown, userData);
}

}  // namespace OrvelUI
