// GuideForm (form 1): the tutorial's overlay. A full-screen mask with one
// rectangular hole, a dialogue panel with a typewriter line and a speaking
// figure on the left or the right, a pool of pointing hands, and a hit test
// that lets touches through the hole only while pass-through is on. The
// tutorial's routines drive it (guide/guide_blocks.h); it decides nothing.
//
// Hole units: "_Origin" of the mask's own material is (centre x, centre y,
// half width, half height) in the form's local canvas units; m_TouchRect is
// in screen pixels (x, y from the bottom left, width, height).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "config/data_rows.h"
#include "platform/engine/camera.h"
#include "platform/engine/material.h"
#include "platform/engine/routine.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/tween.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_pointer.h"
#include "ui/frame/base_form.h"

namespace OrvelGuide {

struct ScreenRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // screen pixels
    bool IsZero() const { return x == 0.0f && y == 0.0f && width == 0.0f && height == 0.0f; }
    bool Contains(Engine::Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class GuideForm final : public OrvelUI::BaseForm, public Framework::RaycastFilter, public Framework::PointerClickHandler {
public:
    static constexpr std::string_view kShow2 = "Show2";
    static constexpr std::string_view kStaticAnimation = "Static";

    GuideForm() = default;
    GuideForm(const GuideForm& other) : BaseForm(other) {}
    ~GuideForm() override;

    // Dialogue.
    void ActiveGuidePanel(bool active);
    void PlayGuideShow();
    std::unique_ptr<Engine::CustomWait> WaitForGuideShowCompletion();
    void PlayGuideShow2();
    std::unique_ptr<Engine::CustomWait> WaitForGuideShow2Completion();
    // Types the term's translation into the line over duration (seconds, scaled).
    Engine::Tween ChangeGuideDesc(const std::string& term, float duration);
    void ShowRole(const OrvelKit::DRGuide& row);

    // Taps.
    void SubscribeClickAction(std::function<void()> action) { m_ClickAction = std::move(action); }
    void UnsubscribeClickAction() { m_ClickAction = nullptr; }
    std::function<void()> m_ClickAction;
    void OnPointerClick(const Framework::PointerEventData& e) override;
    bool IsRaycastLocationValid(Engine::Vector2 screenPoint) const override;

    // Mask and hole.
    void ChangeMaskAlpha(float alpha);
    void ClipArea(Engine::Vector4 origin);
    // Over a UI element (reference: the form's root when null).
    void HitRect(Engine::RectTransform& element, Engine::Transform* reference, bool passEvent, float yOffset, bool blackMask);
    // Over a point of the scene; size in screen pixels.
    void HitRect(Engine::Vector3 worldCenter, Engine::Vector2 size, const Engine::Camera& camera, bool passEvent);
    // Over a 2D collider's box (centre offset and size in world units) at a world position.
    void HitCollider(Engine::Vector3 position, Engine::Vector2 offset, Engine::Vector2 size, const Engine::Camera& camera,
                     bool passEvent);
    void ResetTouchArea();
    void ShowForm(bool show);
    void EnableGuideMask(bool enable);

    // Hands.
    Engine::SceneObject* SpawnGuideHand(Engine::Transform& parent);
    void UnspawnGuideHand(Engine::SceneObject& hand);

    // Reading.
    Framework::Image* MaskImage() const { return m_ImgMask.Get(); }
    Engine::Material* MaskMaterial() const { return m_MaskMaterial.get(); }
    float ScaleFactor() const { return m_ScaleFactor; }
    bool PassEvent() const { return m_PassEvent; }
    const ScreenRect& TouchRect() const { return m_TouchRect; }
    Engine::RectTransform* TouchArea() const { return m_TouchArea.Get(); }
    Engine::SceneObject* RoleObject() const { return m_RoleObject.Get(); }
    Framework::Text* Message() const { return m_TxtMessage.Get(); }
    std::size_t AvailableHandCount() const { return m_AvailableGuideHands.size(); }
    // The tweens the overlay's routines run on (one engine per world).
    static Engine::TweenEngine& Tweens();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void AnimationComplete();
    Engine::Vector3 ToLocal(Engine::Vector3 screenPoint) const;

    Engine::Ref<Engine::SceneObject> BG;
    Engine::Ref<Engine::SceneObject> DialogPanel;
    Engine::Ref<Engine::Transform> LeftRoleCont;
    Engine::Ref<Engine::Transform> RightRoleCont;
    Engine::Ref<Framework::Text> m_TxtMessage;
    Engine::Ref<Framework::Text> LeftRoleNameText;
    Engine::Ref<Framework::Text> RightRoleNameText;
    std::vector<Engine::Ref<Engine::SceneObject>> RolePrefabs;
    Engine::Ref<Engine::SceneObject> m_GuideHand;
    Engine::Ref<Engine::SceneObject> m_RoleObject;
    Engine::Ref<OrvelUI::TweenAnimation> m_AnimationDialogShow;
    Engine::Ref<OrvelUI::TweenAnimation> m_AnimDialogShow2;
    Engine::Ref<Engine::RectTransform> m_TouchArea;
    ScreenRect m_TouchRect;
    Engine::Ref<Framework::Image> m_ImgMask;
    std::shared_ptr<Engine::Material> m_MaskMaterial;
    float m_ScaleFactor = 1.0f;
    bool m_PassEvent = false;
    std::vector<Engine::Ref<Engine::SceneObject>> m_AvailableGuideHands;
    Engine::Tween m_Typing;
    // The figure's entry animation whose completion starts the idle loop.
    std::shared_ptr<Engine::TrackEntry> m_RoleEntry;
    int m_RoleEntryListener = 0;
};

}  // namespace OrvelGuide
