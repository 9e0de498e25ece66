/*
 * Draws a function card, plays its unlock and fills the popup that describes it. OnShow or
 * FreshState supplies a pooled record with the card's index, the room level and the index of a
 * newly unlocked card, and Redraw turns it into icon, lock and resting animations. While the
 * new-card index is 0 or more the lock is left as it stands; the event of the closed popup starts
 * the unlock on the matching card and sets the index to -1. The unlock runs as a chain in which
 * each animation's end starts the next. A tap on an unlocked card opens the popup with a pooled
 * record of its own.
 */
#include "ui/venue/item_card.h"

#include "config/data_rows.h"
#include "config/state/setting_extension.h"
#include "game/guide.h"
#include "kit/game_instance.h"
#include "kit/sound_type.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "ui/frame/frame_services.h"
#include "ui/venue/room_tracks.h"

namespace OrvelUI {

namespace {
constexpr int kFunctionCardGuideChapter = 1;  // the conditional tutorial chapter of the first card
}

// ---- ItemCard::ItemData ----

ItemCard::ItemData* ItemCard::ItemData::Create(int index, int level, int newCardIndex, const OrvelKit::DRFunctionCard* row) {
    // The caller owns the record until it hands it to a cell through OnShow; FreshState makes one
    // for the cell itself.
    auto* data = Engine::ReferencePool::Acquire<ItemData>();
    data->SetData(index, level, newCardIndex, row);
    return data;
}

void ItemCard::ItemData::SetData(int index, int level, int newCardIndex, const OrvelKit::DRFunctionCard* row) {
    Index = index;
    Level = level;
    UnlockedNewFunctionCardIndex = newCardIndex;
    Data = row;
}

void ItemCard::ItemData::Clear() {
    Index = 0;
    Level = 0;
    UnlockedNewFunctionCardIndex = 0;
    Data = nullptr;
}

// ---- ItemCard ----

ItemCard::~ItemCard() { ReleaseData(); }

// Clearing the pointer makes repeated calls harmless: OnHide followed by the destructor gives the
// record back once.
void ItemCard::ReleaseData() {
    if (m_ItemData == nullptr) return;
    Engine::ReferencePool::Release(m_ItemData);
    m_ItemData = nullptr;
}

void ItemCard::OnInit() {
    // OnCreate, OnShow and FreshState all come through here; a second run would add a second click
    // listener and open the popup twice per tap.
    if (IsInitialized()) return;
    BaseItem::OnInit();
    m_ImgIcon = FindWidget<Framework::Image>(Owner(), "m_ImgIcon");
    m_BtnInfo = FindWidget<Framework::Button>(Owner(), "m_BtnInfo");
    m_LockPanel = FindWidget<Engine::SceneObject>(Owner(), "m_LockPanel");
    m_SGUnlockAnim = FindWidget<Engine::SkeletonGraphic>(Owner(), "m_SGUnlockAnim");
    m_DGUnlockAnim = TweenAnimation::FindById(Owner(), "Unlock");
    m_ItemShowAnim = TweenAnimation::FindById(Owner(), "Show");
    m_ItemShrinkAnim = TweenAnimation::FindById(Owner(), "Shrink");
    if (TweenAnimation* unlock = m_DGUnlockAnim.Get()) {
        // The last link of the unlock chain: the lock vanishes only when its own tween has ended,
        // then the cell's tween starts.
        unlock->SetOnComplete([this] {
            if (Engine::SceneObject* lock = m_LockPanel.Get()) lock->SetActive(false);
            if (TweenAnimation* show = m_ItemShowAnim.Get()) show->Restart();
            m_UnlockPlaying = false;
        });
    }
    if (Framework::Button* info = m_BtnInfo.Get()) info->OnClick().AddListener([this] { OnBtnInfoClick(); });
}

// The subscription lasts as long as the cell is enabled, so a disabled card doesn't hear the popup
// close.
void ItemCard::OnEnable() {
    BaseItem::OnEnable();
    Subscribe<&ItemCard::OnNewLockFormClosed>(this);
}

void ItemCard::OnDisable() {
    BaseItem::OnDisable();
    UnsubscribeAll();
}

void ItemCard::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    BaseItem::OnShow(userData);
    ItemData* data = userData.As<ItemData>();
    // The cell takes over the record. If the same one is passed again it must not be released, or
    // it would be back in the pool while still in use.
    if (data != m_ItemData) {
        ReleaseData();
        m_ItemData = data;
    }
    Redraw(true);
}

void ItemCard::OnHide(bool isShutDown) {
    BaseItem::OnHide(isShutDown);
    ReleaseData();
}

// Updates the card in place, reusing the held record if there is one. A cell not yet shown is
// shown first, with empty data, because the record is set right after. With refresh false the icon
// isn't loaded again.
void ItemCard::FreshState(int index, int level, int newCardIndex, const OrvelKit::DRFunctionCard* row, bool refresh) {
    OnInit();
    if (!IsAvailable()) BaseItem::OnShow({});
    SetVisible(true);
    if (m_ItemData) m_ItemData->SetData(index, level, newCardIndex, row);
    else m_ItemData = ItemData::Create(index, level, newCardIndex, row);
    Redraw(refresh);
}

int ItemCard::Power() const { return m_ItemData && m_ItemData->Data ? m_ItemData->Data->Power() : 0; }

void ItemCard::Redraw(bool refresh) {
    if (m_ItemData == nullptr) return;
    if (refresh && m_ItemData->Data) LoadSpriteInto(m_ImgIcon.Get(), "Icon", m_ItemData->Data->Icon(), true);
    // Integer division counts the unlocked cards: level 19 gives 0, levels 20 to 39 give 1 (card 0
    // only), level 40 gives 2 (cards 0 and 1).
    m_State = m_ItemData->Index < m_ItemData->Level / 20;
    // The card the last level reply unlocked keeps its lock until the popup closes.
    if (m_ItemData->UnlockedNewFunctionCardIndex >= 0) return;
    if (Engine::SceneObject* lock = m_LockPanel.Get()) lock->SetActive(!m_State);
    // Both tweens and the skeleton go back to their start, so a reused cell doesn't keep the end
    // pose of an earlier unlock.
    if (TweenAnimation* t = m_DGUnlockAnim.Get()) t->Rewind();
    if (TweenAnimation* t = m_ItemShowAnim.Get()) t->Rewind();
    if (Engine::SkeletonGraphic* sg = m_SGUnlockAnim.Get()) sg->Initialize(sg->SkeletonDataAsset());
    m_UnlockPlaying = false;
}

void ItemCard::OnNewLockFormClosed(const Framework::AnyRef&, const OrvelGame::NewLockFormClosedArgs&) {
    if (m_ItemData == nullptr || !IsAvailable()) return;
    // Every card that holds a record and is shown gets this far, but only the newly unlocked one
    // plays. The -1 is set on the others too, so their next Redraw handles the lock again.
    if (m_ItemData->UnlockedNewFunctionCardIndex == m_ItemData->Index) DoPlayUnlockAnim();
    m_ItemData->UnlockedNewFunctionCardIndex = -1;
}

void ItemCard::DoPlayUnlockAnim() {
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) {
        // The guide runs for the first unlock only; the flag is set right after it starts, so
        // later unlocks skip it.
        if (!OrvelGame::SettingExtension::IsPassConditionGuide(*setting, kFunctionCardGuideChapter)) {
            OrvelGame::Guide::Instance().FunCardGuide();
            OrvelGame::SettingExtension::SetPassConditionGuide(*setting, kFunctionCardGuideChapter, true);
        }
    }
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_FunctionUnlock);
    m_UnlockPlaying = true;
    Engine::SkeletonGraphic* sg = m_SGUnlockAnim.Get();
    Engine::AnimationState* state = sg ? sg->GetAnimationState() : nullptr;
    std::shared_ptr<Engine::TrackEntry> entry = state ? state->SetAnimation(0, kUnlockAnimation, false) : nullptr;
    // Without a skeleton, a state or the animation no completion would ever come and the lock
    // would stay, so the chain goes on at once.
    if (!entry) {
        Engine::Log::Warning("Function card '{0}' has no \"{1}\" animation; its unlock goes straight to the tween.", Owner().Name(),
                             kUnlockAnimation);
        OnSkeletonCompleted();
        return;
    }
    // The listener keeps a Ref and tests it, because the cell may be gone before the animation
    // ends.
    entry->AddCompleteListener([card = Engine::Ref<ItemCard>(this)](Engine::TrackEntry&) {
        if (ItemCard* c = card.Get()) c->OnSkeletonCompleted();
    });
}

// With an "Unlock" tween the rest is left to the callback set in OnInit, and m_UnlockPlaying stays
// true until then. Without one the same closing steps are done here.
void ItemCard::OnSkeletonCompleted() {
    if (TweenAnimation* unlock = m_DGUnlockAnim.Get()) {
        unlock->Restart();
        return;
    }
    if (Engine::SceneObject* lock = m_LockPanel.Get()) lock->SetActive(false);
    if (TweenAnimation* show = m_ItemShowAnim.Get()) show->Restart();
    m_UnlockPlaying = false;
}

void ItemCard::OnBtnInfoClick() {
    if (!m_State || m_ItemData == nullptr || m_ItemData->Data == nullptr) return;
    const OrvelKit::DRFunctionCard& row = *m_ItemData->Data;
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr) return;
    auto* data = TranningCardInfoForm::FormData::Create(row.Name(), row.Icon(), row.Des(), row.Power());
    // An opened form gives the record back in its OnClose; if opening fails no form will, so it is
    // released here.
    if (!OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_TranningCardInfo, Framework::AnyRef(data)))
        Engine::ReferencePool::Release(data);
}

// ---- TranningCardInfoForm ----

TranningCardInfoForm::FormData* TranningCardInfoForm::FormData::Create(std::string title, std::string iconAssetName, std::string des,
                                                                       int value) {
    auto* data = Engine::ReferencePool::Acquire<FormData>();
    data->Title = std::move(title);
    data->IconAssetName = std::move(iconAssetName);
    data->Des = std::move(des);
    data->Value = value;
    return data;
}

void TranningCardInfoForm::FormData::Clear() {
    Title.clear();
    IconAssetName.clear();
    Des.clear();
    Value = 0;
}

void TranningCardInfoForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_ImgIcon = RequireWidget<Framework::Image>(*this, "m_ImgIcon");
    m_TxtDes = RequireWidget<Framework::Text>(*this, "m_TxtDes");
    m_TxtValue = RequireWidget<Framework::Text>(*this, "m_TxtValue");
}

void TranningCardInfoForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    // The record is taken before the InitFailed test, so OnClose can return it even when the form
    // shuts at once.
    m_Data = RequireUserData<FormData>(*this, userData);
    if (m_Data == nullptr || InitFailed()) {
        CloseForMissingData();
        return;
    }
    // Title and description are set as localization terms, while the power goes in as a parameter
    // of its text.
    m_TxtTitle->SetTerm(m_Data->Title);
    LoadSpriteInto(m_ImgIcon.Get(), "Icon", m_Data->IconAssetName, true);
    m_TxtDes->SetTerm(m_Data->Des);
    OrvelKit::TextLocalizationExtensions::SetParameterValueInt(*m_TxtValue, m_Data->Value);
}

void TranningCardInfoForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    if (m_Data) {
        Engine::ReferencePool::Release(m_Data);
        m_Data = nullptr;
    }
}

}  // namespace OrvelUI
