/*
 * Drives the tutorial overlay: a mask with a hole over the target, a dialogue panel with a typed
 * line and an animated speaker, and a pool of pointing hands. OnInit resolves the widgets and
 * gives the mask a material of its own; later calls work through those references. HitRect and
 * HitCollider describe the target twice, in local units for the mask and as an element or screen
 * rectangle for input, and IsRaycastLocationValid uses the latter to let taps through. Speaker
 * figures come from the game controller's object pool, and OnClose ends the typing and forgets the
 * target.
 */
#include "guide/guide_form.h"

#include <cmath>

#include <fmt/format.h>

#include "config/buff_tables.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "platform/engine/canvas.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/screen.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/world.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/text_typewriter.h"

namespace OrvelGuide {

namespace {

// One tween engine per world, shared by the guide forms in it; running records that it has already
// been added as a module.
struct GuideTweens {
    Engine::TweenEngine tweens;
    bool running = false;
};

Engine::Vector2 ScreenSize() { return {static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())}; }

template <typename T>
Engine::Ref<T> Widget(Framework::LogicBehaviour& logic, std::string_view name) {
    return Engine::Ref<T>(OrvelUI::RequireWidget<T>(logic, name));
}

// Waits while the animation plays. A missing or destroyed animation ends the wait at once, so a
// routine cannot hang on it.
class TweenAnimationWait final : public Engine::CustomWait {
public:
    explicit TweenAnimationWait(Engine::Ref<OrvelUI::TweenAnimation> animation) : animation_(std::move(animation)) {}
    bool KeepWaiting() override {
        const OrvelUI::TweenAnimation* a = animation_.Get();
        return a != nullptr && a->IsPlaying();
    }

private:
    Engine::Ref<OrvelUI::TweenAnimation> animation_;
};

}  // namespace

// Needs a current world. The engine is added to that world on the first call only, since a second
// AddModule would register the same engine twice.
Engine::TweenEngine& GuideForm::Tweens() {
    Engine::World* world = Engine::World::Current();
    GuideTweens& local = world->Local<GuideTweens>();
    if (!local.running) {
        world->AddModule(local.tweens, 0);
        local.running = true;
    }
    return local.tweens;
}

// Destroys the idle hands only. A hand that is still lent out is not in the list and stays with
// the parent it was given.
GuideForm::~GuideForm() {
    m_MaskMaterial.reset();
    for (auto& hand : m_AvailableGuideHands)
        if (Engine::SceneObject* h = hand.Get()) h->Destroy();
}

void GuideForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    BG = Widget<Engine::SceneObject>(*this, "BG");
    DialogPanel = Widget<Engine::SceneObject>(*this, "DialogPanel");
    if (auto* left = OrvelUI::RequireWidget<Engine::SceneObject>(*this, "LeftRoleCont")) LeftRoleCont = Engine::Ref<Engine::Transform>(&left->GetTransform());
    if (auto* right = OrvelUI::RequireWidget<Engine::SceneObject>(*this, "RightRoleCont"))
        RightRoleCont = Engine::Ref<Engine::Transform>(&right->GetTransform());
    m_TxtMessage = Widget<Framework::Text>(*this, "m_TxtMessage");
    LeftRoleNameText = Widget<Framework::Text>(*this, "LeftRoleNameText");
    RightRoleNameText = Widget<Framework::Text>(*this, "RightRoleNameText");
    // The order of the children matters: ShowRole takes role 1 from the first child, role 2 from
    // the second, and so on.
    if (auto* prefabs = OrvelUI::RequireWidget<Engine::SceneObject>(*this, "RolePrefabs"))
        for (const auto& child : prefabs->Children()) RolePrefabs.emplace_back(child.get());
    m_GuideHand = Widget<Engine::SceneObject>(*this, "m_GuideHand");
    if (DialogPanel.Get()) m_AnimationDialogShow = Engine::Ref<OrvelUI::TweenAnimation>(DialogPanel->GetComponent<OrvelUI::TweenAnimation>());
    // BG may carry several TweenAnimation components, so the right one is picked by its Id, and
    // the first match wins.
    if (Engine::SceneObject* bg = BG.Get())
        for (const auto& c : bg->Components())
            if (auto* tween = dynamic_cast<OrvelUI::TweenAnimation*>(c.get()); tween && tween->Id == kShow2) {
                m_AnimDialogShow2 = Engine::Ref<OrvelUI::TweenAnimation>(tween);
                break;
            }
    m_ImgMask = Engine::Ref<Framework::Image>(Owner().GetComponent<Framework::Image>());
    if (Framework::Image* mask = m_ImgMask.Get()) {
        const auto& shared = mask->GetMaterial();
        // The mask gets a copy because ClipArea writes the hole into the material; writing to the
        // shared one would change every image that uses it.
        m_MaskMaterial = shared ? std::make_shared<Engine::Material>(*shared) : std::make_shared<Engine::Material>("GuideMask");
        mask->SetMaterial(m_MaskMaterial);
    } else {
        FailInit("the guide overlay has no mask image on its root");
    }
    // The walk goes on to the root without stopping at a match, so the outermost scaler that acts
    // sets the factor.
    for (const Engine::SceneObject* o = &Owner(); o != nullptr; o = o->Parent())
        if (const auto* scaler = o->GetComponent<Engine::CanvasScaler>(); scaler != nullptr && scaler->Acts())
            m_ScaleFactor = scaler->ScaleFactor(ScreenSize());
}

void GuideForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    // Both name plates, the parents of the labels, stay hidden until ShowRole picks a side.
    if (Framework::Text* left = LeftRoleNameText.Get(); left && left->Owner().Parent()) left->Owner().Parent()->SetActive(false);
    if (Framework::Text* right = RightRoleNameText.Get(); right && right->Owner().Parent()) right->Owner().Parent()->SetActive(false);
    if (Framework::Text* text = m_TxtMessage.Get()) {
        text->ClearTerm();
        text->SetText({});
    }
    ActiveGuidePanel(false);
    ShowForm(true);  // the exam guide hides it for its visitor; a reused form shows it again
}

void GuideForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    if (OrvelUI::TweenAnimation* show2 = m_AnimDialogShow2.Get()) show2->Rewind();
    // The typing runs on the world's tween engine, not on the form, so closing the form would not
    // stop it by itself.
    m_Typing.Kill(false);
    ResetTouchArea();
}

// ---- dialogue ----

void GuideForm::ActiveGuidePanel(bool active) {
    if (Engine::SceneObject* panel = DialogPanel.Get()) panel->SetActive(active);
    if (Engine::Transform* left = LeftRoleCont.Get()) left->Owner().SetActive(active);
    if (Engine::Transform* right = RightRoleCont.Get()) right->Owner().SetActive(active);
}

// Call this before asking for WaitForGuideShowCompletion: an animation that is not yet playing
// counts as finished.
void GuideForm::PlayGuideShow() {
    ActiveGuidePanel(true);
    if (OrvelUI::TweenAnimation* show = m_AnimationDialogShow.Get()) show->Restart();
}

std::unique_ptr<Engine::CustomWait> GuideForm::WaitForGuideShowCompletion() {
    return std::make_unique<TweenAnimationWait>(m_AnimationDialogShow);
}

void GuideForm::PlayGuideShow2() {
    ActiveGuidePanel(true);
    if (OrvelUI::TweenAnimation* show = m_AnimDialogShow2.Get()) show->Restart();
}

// The same order holds here: PlayGuideShow2 first, then the wait.
std::unique_ptr<Engine::CustomWait> GuideForm::WaitForGuideShow2Completion() {
    return std::make_unique<TweenAnimationWait>(m_AnimDialogShow2);
}

// Types the localised line and returns the running tween, or an empty one when the label is
// missing. It hides both name plates, so a speaker's name stays visible only if ShowRole is called
// afterwards.
Engine::Tween GuideForm::ChangeGuideDesc(const std::string& term, float duration) {
    ActiveGuidePanel(true);
    if (Framework::Text* left = LeftRoleNameText.Get(); left && left->Owner().Parent()) left->Owner().Parent()->SetActive(false);
    if (Framework::Text* right = RightRoleNameText.Get(); right && right->Owner().Parent()) right->Owner().Parent()->SetActive(false);
    Framework::Text* text = m_TxtMessage.Get();
    if (text == nullptr) return {};
    std::string line = term;
    // Without a localization component the term itself is typed.
    if (Framework::LocalizationComponent* localization = OrvelKit::GameInstance::Localization()) line = localization->GetString(term);
    // The previous line has to stop first, or two tweens would write to the same label.
    m_Typing.Kill(false);
    m_Typing = Framework::TypeText(Tweens(), *text, std::move(line), duration, true);
    return m_Typing;
}

void GuideForm::ShowRole(const OrvelKit::DRGuide& row) {
    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
    if (Engine::SceneObject* shown = m_RoleObject.Get()) {
        // The figure goes back to a pool and may be used again, so the listener comes off first;
        // otherwise a late completion of the old animation would act on the next figure.
        if (m_RoleEntry && m_RoleEntryListener != 0) m_RoleEntry->RemoveCompleteListener(m_RoleEntryListener);
        m_RoleEntry.reset();
        m_RoleEntryListener = 0;
        controller.UnspawnInstantiatedObject(shown);
        m_RoleObject = {};
    }
    // Position 1 means left and any other value puts the figure on the right. The name plates are
    // stricter: position 3 would show the figure on the right with neither plate.
    const bool left = row.Position() == 1;
    Engine::Transform* container = left ? LeftRoleCont.Get() : RightRoleCont.Get();
    if (Framework::Text* l = LeftRoleNameText.Get(); l && l->Owner().Parent()) l->Owner().Parent()->SetActive(row.Position() == 1);
    if (Framework::Text* r = RightRoleNameText.Get(); r && r->Owner().Parent()) r->Owner().Parent()->SetActive(row.Position() == 2);
    // Roles count from 1, so role 3 reads RolePrefabs[2], while role 0 gives index -1 and is
    // refused. By then the previous figure is already gone, so a refused row leaves no speaker.
    const int index = row.Role() - 1;
    Engine::SceneObject* prefab = index >= 0 && index < static_cast<int>(RolePrefabs.size()) ? RolePrefabs[index].Get() : nullptr;
    if (prefab == nullptr || container == nullptr) {
        Engine::Log::Error("GuideForm: the dialogue row {0} names role {1}, which the overlay has no figure of.", row.Id(), row.Role());
        return;
    }
    const std::string& key = prefab->Name();
    Engine::SceneObject* figure = nullptr;
    // Figures are pooled under the prefab's name. The clone is made when the pool has none to
    // give, and is registered under that same key so that later rows can reuse it.
    if (controller.CanSpawnInstantiatedObject(key)) {
        figure = controller.SpawnInstantiatedObject(key, &container->Owner());
    } else {
        figure = &Owner().GetWorld().Clone(*prefab, &container->Owner());
        figure->SetName(key);
        figure->SetActive(true);
        controller.RegisterInstantiatedObject(key, *figure, true);
    }
    if (figure == nullptr) return;
    m_RoleObject = Engine::Ref<Engine::SceneObject>(figure);
    auto* skeleton = figure->GetComponentInChildren<Engine::SkeletonGraphic>(true);
    Engine::AnimationState* state = skeleton ? skeleton->GetAnimationState() : nullptr;
    if (state == nullptr) {
        Engine::Log::Error("GuideForm: the figure '{0}' has no skeleton.", key);
    } else if (auto entry = state->SetAnimation(0, row.Animation(), false)) {
        m_RoleEntry = entry;
        m_RoleEntryListener = entry->AddCompleteListener([this](Engine::TrackEntry&) { AnimationComplete(); });
    }
    Framework::Text* name = left ? LeftRoleNameText.Get() : RightRoleNameText.Get();
    if (name != nullptr) name->SetTerm(OrvelKit::GuideSpeakerNameTerm(row));
}

// Lets go of the finished entry before the static loop takes over track 0, so neither the listener
// nor the reference stays on an entry that is being replaced.
void GuideForm::AnimationComplete() {
    Engine::SceneObject* figure = m_RoleObject.Get();
    if (m_RoleEntry && m_RoleEntryListener != 0) m_RoleEntry->RemoveCompleteListener(m_RoleEntryListener);
    m_RoleEntry.reset();
    m_RoleEntryListener = 0;
    if (figure == nullptr) return;
    if (auto* skeleton = figure->GetComponentInChildren<Engine::SkeletonGraphic>(true))
        if (Engine::AnimationState* state = skeleton->GetAnimationState()) state->SetAnimation(0, kStaticAnimation, true);
}

// ---- taps ----

void GuideForm::OnPointerClick(const Framework::PointerEventData&) {
    if (m_ClickAction) {
        auto action = m_ClickAction;  // the action may clear or replace itself
        action();
    }
}

// True means the overlay takes the tap, false lets it fall through to whatever lies below. With
// m_PassEvent off the overlay takes every tap, those inside the hole included.
bool GuideForm::IsRaycastLocationValid(Engine::Vector2 screenPoint) const {
    if (!m_PassEvent) return true;
    // The element's rectangle is read at each test, so the tap area follows an element that moves.
    // The fixed screen rectangle counts only when no live element is set.
    if (const Engine::RectTransform* area = m_TouchArea.Get()) return !Framework::RectContainsScreenPoint(*area, screenPoint);
    return !m_TouchRect.Contains(screenPoint);
}

// ---- mask and hole ----

void GuideForm::ChangeMaskAlpha(float alpha) {
    if (Framework::Image* mask = m_ImgMask.Get()) {
        Engine::Color c = mask->GetColor();
        c.a = alpha;
        mask->SetColor(c);
    }
}

// The vector holds the hole's centre in x and y and its half width and half height in z and w, in
// the local units of the mask.
void GuideForm::ClipArea(Engine::Vector4 origin) {
    if (m_MaskMaterial) m_MaskMaterial->SetVector(Engine::kOriginProperty, origin);
}

// Passes a screen point off as a world position, which holds only while the form sits on an
// overlay canvas.
Engine::Vector3 GuideForm::ToLocal(Engine::Vector3 screenPoint) const { return Owner().GetTransform().InverseTransformPoint(screenPoint); }

// The offset yOffset moves only the drawn hole; taps are still tested against the element itself.
// With blackMask false the mask is fully transparent, yet the hole and the tap area are set all
// the same.
void GuideForm::HitRect(Engine::RectTransform& element, Engine::Transform* reference, bool passEvent, float yOffset, bool blackMask) {
    ChangeMaskAlpha(blackMask ? 0.5f : 0.0f);
    // Both areas are cleared before one is set, because an element left from an earlier call would
    // win over a new screen rectangle.
    m_TouchArea = {};
    m_TouchRect = {};
    m_PassEvent = passEvent;
    const Engine::Transform& ref = reference ? *reference : Owner().GetTransform();
    // On an overlay canvas a UI element's world position is its screen point.
    const Engine::Vector3 local = ref.InverseTransformPoint(element.Position());
    m_TouchArea = Engine::Ref<Engine::RectTransform>(&element);
    const Engine::RectTransform::Rect r = element.GetRect();
    const Engine::Vector3 scale = element.LocalScale();
    // Half extents after scaling: an element 200 by 100 at scale 1.5 gives 150 and 75. A mirrored
    // element has a negative scale, and abs keeps its extents positive.
    ClipArea({local.x, local.y + yOffset, r.width * std::abs(scale.x) / 2.0f, r.height * std::abs(scale.y) / 2.0f});
}

// Here size is in screen pixels, although the centre is a world position.
void GuideForm::HitRect(Engine::Vector3 worldCenter, Engine::Vector2 size, const Engine::Camera& camera, bool passEvent) {
    ChangeMaskAlpha(0.5f);
    m_TouchArea = {};
    m_TouchRect = {};
    m_PassEvent = passEvent;
    const Engine::Vector3 screen = camera.WorldToScreenPoint(worldCenter);
    const Engine::Vector3 local = ToLocal({screen.x, screen.y, 0.0f});
    // Pixels become canvas units through the scale factor: 300 pixels at a factor of 1.5 are 200
    // units, so the half extent is 100.
    ClipArea({local.x, local.y, size.x / m_ScaleFactor / 2.0f, size.y / m_ScaleFactor / 2.0f});
    // The tap rectangle stays in pixels and starts at a corner: a centre at x 500 with width 300
    // runs from 350 to 650.
    m_TouchRect = {screen.x - size.x / 2.0f, screen.y - size.y / 2.0f, size.x, size.y};
}

// Takes offset and size in world units and leaves the mask's alpha as it was, so the caller
// decides on the dimming.
void GuideForm::HitCollider(Engine::Vector3 position, Engine::Vector2 offset, Engine::Vector2 size, const Engine::Camera& camera,
                            bool passEvent) {
    m_TouchArea = {};
    m_TouchRect = {};
    m_PassEvent = passEvent;
    const float ortho = camera.OrthographicSize();
    // An orthographic camera shows twice its size in height: 1080 pixels at size 5 make 108 pixels
    // per unit, and a collider 2 units wide covers 216. The fallback of 1 avoids a division by
    // zero.
    const float k = ortho > 0.0f ? static_cast<float>(Engine::Screen::Height()) / (2.0f * ortho) : 1.0f;  // pixels per world unit
    const Engine::Vector3 screen = camera.WorldToScreenPoint(position);
    const Engine::Vector2 centre{screen.x + offset.x * k, screen.y + offset.y * k};
    const Engine::Vector2 pixels = size * k;
    const Engine::Vector3 local = ToLocal({centre.x, centre.y, 0.0f});
    ClipArea({local.x, local.y, pixels.x / m_ScaleFactor / 2.0f, pixels.y / m_ScaleFactor / 2.0f});
    m_TouchRect = {centre.x - pixels.x / 2.0f, centre.y - pixels.y / 2.0f, pixels.x, pixels.y};
}

// The material keeps its last hole and m_PassEvent its last value; the mask is merely made
// transparent.
void GuideForm::ResetTouchArea() {
    m_TouchRect = {};
    m_TouchArea = {};
    ChangeMaskAlpha(0.0f);
}

// Switches BG alone. The mask image sits on the form's root and has its own switch in
// EnableGuideMask.
void GuideForm::ShowForm(bool show) {
    if (Engine::SceneObject* bg = BG.Get()) bg->SetActive(show);
}

void GuideForm::EnableGuideMask(bool enable) {
    if (Framework::Image* mask = m_ImgMask.Get()) mask->SetEnabled(enable);
}

// ---- hands ----

Engine::SceneObject* GuideForm::SpawnGuideHand(Engine::Transform& parent) {
    Engine::SceneObject* hand = nullptr;
    // A pooled hand may have been destroyed in the meantime, so dead references are thrown away
    // until a live one turns up or the pool is empty.
    while (!m_AvailableGuideHands.empty() && hand == nullptr) {
        hand = m_AvailableGuideHands.back().Get();
        m_AvailableGuideHands.pop_back();
    }
    if (hand == nullptr) {
        Engine::SceneObject* templ = m_GuideHand.Get();
        // Callers must expect nullptr when the overlay has no hand template.
        if (templ == nullptr) return nullptr;
        hand = &Owner().GetWorld().Clone(*templ, &parent.Owner());
        hand->SetName("GuideHand");
    }
    hand->SetActive(true);
    hand->SetParent(&parent.Owner(), false);
    // A reused hand still has the scale and position its last user left, so both are set afresh
    // under the new parent.
    hand->GetTransform().SetLocalScale({m_ScaleFactor, m_ScaleFactor, m_ScaleFactor});
    hand->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    return hand;
}

// Hand back each hand once: nothing here checks for duplicates, and a hand listed twice would be
// lent to two users.
void GuideForm::UnspawnGuideHand(Engine::SceneObject& hand) {
    hand.SetLayer(0, true);
    hand.SetActive(false);
    // Under the form the idle hand no longer depends on its former parent, which may be destroyed
    // before the hand is needed again.
    hand.SetParent(&Owner(), false);
    m_AvailableGuideHands.emplace_back(&hand);
}

}  // namespace OrvelGuide
