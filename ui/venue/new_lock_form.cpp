/*
 * Fills a popup from one pooled FormData record. The caller packs the values with Create, OnOpen
 * takes the record as user data and turns it into texts, colours and sprites, and OnClose hands it
 * back to the pool. OnInit has to run first: it collects the widgets, the picture's layout
 * position and the tweens the other methods rely on. The close button's tween raises a flag when
 * it completes, and the wait for the opening animation ends on that flag.
 */
#include "ui/venue/new_lock_form.h"

#include <cmath>
#include <limits>

#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/utilities.h"
#include "platform/engine/transform.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {

// The record comes from the pool and may carry values of an earlier use, so every field is
// assigned here. A new field must be set here as well, or reset in Clear.
NewLockForm::FormData* NewLockForm::FormData::Create(OrvelGame::BuildType buildType, std::string title, std::string des,
                                                     std::string iconCollectionName, std::string icon, int income, int fame,
                                                     float success, Engine::Vector2 iconOffset, Engine::Vector2 iconScale,
                                                     Engine::Vector2 effectPos, int incomeType) {
    auto* data = Engine::ReferencePool::Acquire<FormData>();
    data->BuildType = buildType;
    data->Title = std::move(title);
    data->Des = std::move(des);
    data->IconCollectionName = std::move(iconCollectionName);
    data->Icon = std::move(icon);
    data->Income = income;
    data->Fame = fame;
    data->Success = success;
    data->IconOffset = iconOffset;
    data->IconScale = iconScale;
    data->EffectPos = effectPos;
    data->IncomeType = incomeType;
    return data;
}

// Empties the strings; the numbers and vectors keep their old values until Create overwrites them.
void NewLockForm::FormData::Clear() {
    Title.clear();
    Des.clear();
    IconCollectionName.clear();
    Icon.clear();
}

void NewLockForm::OnInit(const Framework::AnyRef& userData) {
    BaseAnimateForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_TxtDes = RequireWidget<Framework::Text>(*this, "m_TxtDes");
    m_ImgIcon = RequireWidget<Framework::Image>(*this, "m_ImgIcon");
    m_IncomeImgIcon = RequireWidget<Framework::Image>(*this, "m_IncomeImgIcon");
    m_TxtIncome = RequireWidget<Framework::Text>(*this, "m_TxtIncome");
    m_TxtFame = RequireWidget<Framework::Text>(*this, "m_TxtFame");
    m_TxtSuccess = RequireWidget<Framework::Text>(*this, "m_TxtSuccess");
    // Read once, before OnOpen first moves the picture. Offsets are added to this base, so they do
    // not pile up from one opening to the next.
    if (Framework::Image* icon = m_ImgIcon.Get()) m_IconPosition = icon->Rect().AnchoredPosition();
    for (TweenAnimation* tween : Owner().GetComponentsInChildren<TweenAnimation>(true)) m_Tweens.emplace_back(tween);
    if (Framework::Button* close = CloseButton()) {
        m_CloseButtonTween = close->Owner().GetComponent<TweenAnimation>();
        // WaitForTweenAnimationCompletion polls this flag, and OnOpen lowers it before restarting
        // the tween.
        if (TweenAnimation* tween = m_CloseButtonTween.Get()) tween->SetOnComplete([this] { m_CloseButtonShown = true; });
    }
}

// Switches the text's parent, so that whatever else sits on the same line goes with it. A text
// without a parent is switched by itself.
void NewLockForm::ShowLine(Framework::Text* text, bool shown) {
    if (!text) return;
    Engine::SceneObject* line = text->Owner().Parent() ? text->Owner().Parent() : &text->Owner();
    line->SetActive(shown);
}

void NewLockForm::OnOpen(const Framework::AnyRef& userData) {
    CanvasForm::OnOpen(userData);
    // Must come before the tween restarts below; a flag left from the last opening would end the
    // wait at once.
    m_CloseButtonShown = false;
    m_FormData = RequireUserData<FormData>(*this, userData);
    // Everything below dereferences the record and the widgets without further checks, so the form
    // closes here if either is missing.
    if (!m_FormData || InitFailed()) {
        CloseForMissingData();
        return;
    }
    const FormData& data = *m_FormData;
    m_TxtTitle->SetTerm(data.Title);
    m_TxtDes->SetTerm(data.Des);

    // Zero or negative income hides the line. Its text is still filled in below, but does not
    // show.
    ShowLine(m_TxtIncome.Get(), data.Income > 0);
    if (data.BuildType == OrvelGame::BuildType{8}) {  // the booth: an efficiency line
        m_TxtIncome->SetTerm("IncomeEfficiency");
        m_TxtIncome->SetParameter("String", OrvelKit::Utilities::Format::FormatFloatValue(data.Income));
    } else {
        // Drops the localisation term that a booth opening may have left before plain text is set.
        m_TxtIncome->ClearTerm();
        m_TxtIncome->SetText(fmt::format("+{0}", data.Income));
    }
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource)
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, "UI/UICommon", OrvelKit::AssetUtility::GetCostSpriteName(data.IncomeType),
                                                      *m_IncomeImgIcon, false);

    ShowLine(m_TxtFame.Get(), data.Fame > 0);
    m_TxtFame->SetText(fmt::format("+{0}", data.Fame));

    ShowLine(m_TxtSuccess.Get(), data.Success != 0.0f);
    // In float, as the value is stored: -0.1 gives -10, not -11.
    const int percent = static_cast<int>(std::floor(data.Success * 100.0f));
    // A negative percent brings its own minus, so a plus is put just before zero and above. 0.25
    // gives "+25%"; -0.125 is floored from -12.5 to "-13%".
    m_TxtSuccess->SetText(fmt::format("{0}{1}%", data.Success < 0.0f ? "" : "+", percent));
    m_TxtSuccess->SetColor(data.Success < 0.0f ? NegativeColor : std::string_view("#FFFFFF"));

    Engine::RectTransform& picture = m_ImgIcon->Rect();
    picture.SetLocalScale({data.IconScale.x * 2.0f, data.IconScale.y * 2.0f, 1.0f});
    // The offset is doubled like the scale above, so both keep their proportion: an offset of (10,
    // -5) moves the picture by (20, -10).
    picture.SetAnchoredPosition(m_IconPosition + data.IconOffset * 2.0f);
    if (resource) {
        // The callback works from its own copy of the collection name, not from m_FormData, which
        // OnClose releases. It looks the image up again through the Ref because the image may be
        // gone by then.
        OrvelKit::ResourceExtension::LoadSprite(
            *resource, data.IconCollectionName, data.Icon,
            [image = Engine::Ref<Framework::Image>(m_ImgIcon.Get()), collection = data.IconCollectionName](
                const std::string&, const Framework::Sprite* sprite, const std::string&) {
                Framework::Image* target = image.Get();
                if (!target || !sprite) return;
                target->SetSprite(Framework::SpriteRef{collection, sprite->Name, sprite->Size});
                target->SetNativeSize();
                // Played after the sprite is set, so a picture that fails to load makes no sound.
                FrameServices().PlaySound(Sounds::NewUnlock);
            });
    }
    AnimateOpen();
    if (TweenAnimation* tween = m_CloseButtonTween.Get()) tween->Restart();
}

// Without a tween on the close button the base class decides when the opening is over. Otherwise
// the wait also ends when the form itself is gone, so it cannot hang on a destroyed popup.
std::unique_ptr<Engine::CustomWait> NewLockForm::WaitForTweenAnimationCompletion() {
    if (!m_CloseButtonTween) return BaseAnimateForm::WaitForTweenAnimationCompletion();
    return std::make_unique<Engine::WaitUntil<std::function<bool()>>>(
        std::function<bool()>([form = Engine::Ref<NewLockForm>(this)] { return !form.Get() || form->m_CloseButtonShown; }));
}

void NewLockForm::OnBtnCloseClicked() {
    if (m_FormData && m_FormData->Fame > 0) {
        const Engine::Vector2 at = m_FormData->EffectPos;
        // Just negative infinity selects the close button; any other x is used as given, together
        // with y and a z of 0.
        const bool fromButton = std::isinf(at.x) && at.x < 0.0f;
        FrameServices().PlayUIEffectFame(fromButton ? GetCloseButtonPosition() : Engine::Vector3{at.x, at.y, 0.0f});
    }
    FrameServices().PlaySound(Sounds::UIButton);
    AnimateClose();
}

// The record is released and the pointer nulled before the event goes out, so a listener that
// calls Data() gets null. The tweens are rewound so that the next opening starts from their first
// frame.
void NewLockForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseAnimateForm::OnClose(isShutdown, userData);
    if (m_FormData) {
        Engine::ReferencePool::Release(m_FormData);
        m_FormData = nullptr;
    }
    for (auto& tween : m_Tweens) {
        if (TweenAnimation* t = tween.Get()) t->Rewind();
    }
    OrvelGame::RaiseEvent(this, OrvelGame::NewLockFormClosedArgs::Acquire());
}

}  // namespace OrvelUI
