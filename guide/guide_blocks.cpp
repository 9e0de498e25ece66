/*
 * A pointing call runs in three parts: BeginPointing brings a hand from the overlay's pool to the
 * target and opens the hole, a wait decides when the player is done, and EndPointing undoes what
 * was set up. The three share one Pointing record, which tells the clean-up what there is to undo.
 * Dialogue and tap waits work through the overlay's single m_ClickAction slot instead, so two of
 * them cannot listen on one overlay at the same time. Overlay, buttons and targets can be
 * destroyed during a wait, so they are held as Ref and read again after it.
 */
#include "guide/guide_blocks.h"

#include <memory>
#include <utility>

#include "kit/camera_controller.h"
#include "kit/senior_button.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/screen.h"
#include "platform/framework/widget_selectable.h"
#include "platform/framework/widget_signal.h"
#include "ui/frame/upgrade_button.h"

namespace OrvelGuide {

namespace {

constexpr float kReferenceWidth = 1080.0f;   // pixels
constexpr float kReferenceHeight = 1920.0f;  // pixels
constexpr float kWholeScreenHole = 9000.0f;  // pixels: the timed hand's hole covers any screen

// A Ref reads null once its object is destroyed, so this also covers an overlay that closed after
// the script got hold of it.
bool FormGone(const Engine::Ref<GuideForm>& form) { return form.Get() == nullptr; }

// What a pointing block keeps from its start to its clean-up.
struct Pointing {
    // Stays null when the overlay has no hand template; the hole and the wait still work then, and
    // EndPointing has nothing to give back.
    Engine::Ref<Engine::SceneObject> hand;
    Engine::Tween pulse;
    // True when this block took the camera lock itself. The button forms never take it, so their
    // clean-up leaves a lock held by the calling script alone.
    bool locked = false;
};

// Steps 1 to 4 of every pointing block: the lock, a hand from the pool at the
// overlay's origin, the 0.5 s move to the target, then the hole, the
// particles and the pulse.
Engine::Routine BeginPointing(Engine::Ref<GuideForm> form, bool lock, Engine::Vector3 screenTarget,
                              std::function<void(GuideForm&)> openHole, std::shared_ptr<Pointing> pointing) {
    // The lock comes before the overlay check and is recorded at once, so a start that ends early
    // on a closed overlay still has its lock released by EndPointing.
    if (lock) {
        GuideBlocks::SetCameraForceLock(true);
        pointing->locked = true;
    }
    GuideForm* f = form.Get();
    if (f == nullptr) co_return;
    Engine::SceneObject* hand = f->SpawnGuideHand(f->Owner().GetTransform());
    if (hand == nullptr) {
        Engine::Log::Error("Guide: the overlay has no hand template; the pointing goes on without a hand.");
    } else {
        pointing->hand = Engine::Ref<Engine::SceneObject>(hand);
        Engine::Tween move = GuideBlocks::DoMove(*hand, {screenTarget.x, screenTarget.y, 0.0f});
        co_await Engine::WaitUntil([&move] { return !move.IsActive(); });
    }
    // The move took half a second and the overlay may have closed meanwhile, so the pointer from
    // before the wait must not be used again.
    f = form.Get();
    if (f == nullptr) co_return;
    // The hole opens once the hand has arrived. The button forms also attach their click listener
    // in this callback, so a click made during the move does not count.
    openHole(*f);
    if (Engine::SceneObject* h = pointing->hand.Get()) {
        if (auto* particles = h->GetComponentInChildren<Engine::ParticleSystem>(true)) particles->Play();
        // The pulse has to wait for the move to end: DoMove scales the same transform to 1 over
        // the same half second, and the two would fight over it.
        pointing->pulse = GuideBlocks::DoScale(*h);
    }
}

// Step 6 after the listener's removal: the lock, the pulse, the hole and the hand.
void EndPointing(const Engine::Ref<GuideForm>& form, Pointing& pointing) {
    // Lock and pulse are undone before the overlay check, since both outlive a closed overlay: the
    // camera would stay locked and the endless tween would go on.
    if (pointing.locked) GuideBlocks::SetCameraForceLock(false);
    pointing.pulse.Kill(false);
    GuideForm* f = form.Get();
    if (f == nullptr) return;
    f->ResetTouchArea();
    if (Engine::SceneObject* hand = pointing.hand.Get()) f->UnspawnGuideHand(*hand);
}

// The list is taken by value so that it lives in this routine's frame while the waits refer into
// it. Conditions are met in order and not looked at again: with two, the first may turn false
// while the second is awaited. An empty list ends at once.
Engine::Routine WaitConditions(std::vector<Condition> conditions) {
    for (const Condition& condition : conditions)
        if (condition) co_await Engine::WaitUntil([&condition] { return condition(); });
}

// The button forms: the hand over a clickable until its click signal fires.
template <typename ButtonType>
Engine::Routine PointAtButton(Engine::Ref<GuideForm> form, Engine::Ref<Engine::Transform> reference, Engine::Ref<ButtonType> button,
                              float handYOffset, float yOffset, bool blackMask) {
    ButtonType* b = button.Get();
    if (b == nullptr || FormGone(form)) {
        Engine::Log::Error("Guide: the button to point at is gone; the hand is skipped.");
        co_return;
    }
    Engine::Vector3 target = b->Owner().GetTransform().Position();
    // The offset is in template units, so it is scaled to the screen: 72.5 at a scale factor of 2
    // raises the hand by 145 pixels.
    target.y += handYOffset * form->ScaleFactor();
    auto pointing = std::make_shared<Pointing>();
    // The flag is shared with the listener, so the listener's copy stays valid whatever happens to
    // this routine's frame.
    auto clicked = std::make_shared<bool>(false);
    Framework::ScopedConnection listener;
    Engine::Routine begin = BeginPointing(
        form, false, target,
        [&](GuideForm& f) {
            // The button is looked up again because this runs after the hand's move; if it is
            // gone, no hole opens and the wait below ends at once.
            ButtonType* live = button.Get();
            if (live == nullptr) return;
            if (Engine::RectTransform* rect = live->Owner().GetRectTransform()) f.HitRect(*rect, reference.Get(), true, yOffset, blackMask);
            listener = live->OnClick().AddListener([clicked] { *clicked = true; });
        },
        pointing);
    co_await std::move(begin);
    const bool* raised = clicked.get();
    // A button destroyed without a click ends the wait too; its signal could never fire any more
    // and the tutorial would hang.
    co_await Engine::WaitUntil([raised, &button] { return *raised || button.Get() == nullptr; });
    listener = {};
    EndPointing(form, *pointing);
}

}  // namespace

// ---- plain operations ----

Engine::Tween GuideBlocks::DoMove(Engine::SceneObject& hand, Engine::Vector3 position) {
    Engine::TweenEngine& tweens = GuideForm::Tweens();
    Engine::Tween move = tweens.Move(hand.GetTransform(), position, kHandMoveSeconds);
    move.SetEase(Engine::Ease::Linear);
    Engine::Tween scale = tweens.Scale(hand.GetTransform(), {1.0f, 1.0f, 1.0f}, kHandMoveSeconds);
    scale.SetEase(Engine::Ease::OutQuad);
    // Both tweens last equally long, so a caller that waits for the returned move can start
    // another scale tween on the hand right after it.
    return move;
}

Engine::Tween GuideBlocks::DoScale(Engine::SceneObject& hand) {
    // With -1 loops this never ends by itself: whoever starts it must keep the handle and kill it
    // before the hand goes back to the pool.
    Engine::Tween pulse = GuideForm::Tweens().Scale(hand.GetTransform(), {1.1f, 1.1f, 1.1f}, 0.5f);
    pulse.SetEase(Engine::Ease::OutQuad).SetLoops(-1, Engine::LoopType::Yoyo);
    return pulse;
}

// Without any camera the result is the zero point, which a caller cannot tell from a real
// projection; the pointing forms therefore check for a camera first.
Engine::Vector3 GuideBlocks::WorldToScreenPoint(Engine::Vector3 position, const Engine::Camera* camera) {
    if (camera == nullptr) camera = Engine::Camera::Main();
    if (camera == nullptr) {
        Engine::Log::Error("Guide: there is no main camera to project a point with.");
        return {0.0f, 0.0f, 0.0f};
    }
    return camera->WorldToScreenPoint(position);
}

// Width and height scale separately, so the shape follows the screen: 900 x 800 becomes 600 x
// 533.3 on 720 x 1280, but 900 x 1000 on 1080 x 2400.
Engine::Vector2 GuideBlocks::StretchRect(Engine::Vector2 size) {
    return {size.x * static_cast<float>(Engine::Screen::Width()) / kReferenceWidth,
            size.y * static_cast<float>(Engine::Screen::Height()) / kReferenceHeight};
}

float GuideBlocks::StreachHeight(float height) { return static_cast<float>(Engine::Screen::Height()) * height / kReferenceHeight; }

// Passes on a plain on or off and counts nothing, so nested holders have to agree among themselves
// on who releases last.
void GuideBlocks::SetCameraForceLock(bool locked) {
    Engine::Camera* camera = Engine::Camera::Main();
    auto* rig = camera ? camera->Owner().GetComponent<OrvelKit::CameraController>() : nullptr;
    if (rig != nullptr) rig->SetForceLock(locked);
}

// ---- dialogue and taps ----

namespace {

// A null row leaves the speaker as the previous line set it. The row is read before the first wait
// and not after.
Engine::Routine TypeLine(Engine::Ref<GuideForm> form, std::string term, const OrvelKit::DRGuide* row) {
    GuideForm* f = form.Get();
    if (f == nullptr) co_return;
    Engine::Tween typing = f->ChangeGuideDesc(term, GuideBlocks::kLineSeconds);
    if (row != nullptr) f->ShowRole(*row);
    // The count alone cannot tell the two kinds of tap apart. A tap at 0.4 s gives count 1 with
    // finishedByTap set, so a second tap is needed; a first tap at 1.5 s gives count 1 without it
    // and goes on.
    struct Taps {
        int count = 0;
        bool finishedByTap = false;
    };
    auto taps = std::make_shared<Taps>();
    f->m_ClickAction = [taps, typing]() mutable {
        ++taps->count;
        if (typing.IsActive()) {
            taps->finishedByTap = true;
            typing.Complete();
        }
    };
    // Trivial captures only: the waits are temporaries of the routine's frame.
    const Taps* counted = taps.get();
    co_await Engine::WaitUntil([&typing, &form] { return !typing.IsActive() || form.Get() == nullptr; });
    // Both waits also end when the overlay closes, since no tap can arrive after that.
    co_await Engine::WaitUntil([counted, &form] {
        return counted->count > 1 || (counted->count > 0 && !counted->finishedByTap) || form.Get() == nullptr;
    });
    // The slot is emptied so that later taps no longer reach this line's finished state.
    if (GuideForm* live = form.Get()) live->m_ClickAction = nullptr;
}

}  // namespace

Engine::Routine GuideBlocks::ChangeGuideDescCo(Engine::Ref<GuideForm> form, const OrvelKit::DRGuide* row) {
    if (row == nullptr) co_return;
    Engine::Routine line = TypeLine(form, row->Des(), row);
    co_await std::move(line);
}

Engine::Routine GuideBlocks::ChangeGuideDescCor(Engine::Ref<GuideForm> form, std::string term) {
    Engine::Routine line = TypeLine(form, std::move(term), nullptr);
    co_await std::move(line);
}

Engine::Routine GuideBlocks::WaitForGuideFormClicked(Engine::Ref<GuideForm> form) {
    GuideForm* f = form.Get();
    if (f == nullptr) co_return;
    auto clicked = std::make_shared<bool>(false);
    f->m_ClickAction = [clicked] { *clicked = true; };
    const bool* raised = clicked.get();
    co_await Engine::WaitUntil([raised, &form] { return *raised || form.Get() == nullptr; });
    if (GuideForm* live = form.Get()) live->m_ClickAction = nullptr;
}

// ---- pointing ----

Engine::Routine GuideBlocks::ShowGuideHand(Engine::Ref<GuideForm> form, Engine::Ref<Engine::Transform> reference,
                                           Engine::Ref<Framework::Button> button, float handYOffset, float yOffset, bool blackMask) {
    // Framework::Button and UpgradeButton need separate overloads but share one template, which
    // asks of them just an owner and a click signal.
    Engine::Routine pointing = PointAtButton(form, reference, button, handYOffset, yOffset, blackMask);
    co_await std::move(pointing);
}

Engine::Routine GuideBlocks::ShowGuideHand(Engine::Ref<GuideForm> form, Engine::Ref<Engine::Transform> reference,
                                           Engine::Ref<OrvelUI::UpgradeButton> button, float handYOffset, float yOffset, bool blackMask) {
    Engine::Routine pointing = PointAtButton(form, reference, button, handYOffset, yOffset, blackMask);
    co_await std::move(pointing);
}

Engine::Routine GuideBlocks::ShowGuideHand(Engine::Ref<GuideForm> form, Engine::Ref<Engine::Transform> reference,
                                           Engine::Ref<Engine::RectTransform> target, std::vector<Condition> conditions) {
    Engine::RectTransform* t = target.Get();
    if (t == nullptr || FormGone(form)) {
        Engine::Log::Error("Guide: the object to point at is gone; the hand is skipped.");
        co_return;
    }
    auto pointing = std::make_shared<Pointing>();
    Engine::Routine begin = BeginPointing(
        form, true, t->Position(),
        [&](GuideForm& f) {
            if (Engine::RectTransform* live = target.Get()) f.HitRect(*live, reference.Get(), true, 0.0f, true);
        },
        pointing);
    co_await std::move(begin);
    Engine::Routine waits = WaitConditions(std::move(conditions));
    co_await std::move(waits);
    EndPointing(form, *pointing);
}

Engine::Routine GuideBlocks::ShowGuideHand(Engine::Ref<GuideForm> form, Engine::Vector3 worldCenter, Engine::Vector2 size,
                                           Engine::Ref<Engine::Camera> camera, std::vector<Condition> conditions) {
    const Engine::Camera* cam = camera.Get();
    if (cam == nullptr) cam = Engine::Camera::Main();
    if (cam == nullptr || FormGone(form)) {
        Engine::Log::Error("Guide: no camera or overlay to point into the venue with; the hand is skipped.");
        co_return;
    }
    auto pointing = std::make_shared<Pointing>();
    // The spot is projected once, at the start, so the hand does not follow a moving camera; a
    // script should let its camera move finish before it calls this.
    Engine::Routine begin = BeginPointing(
        form, true, WorldToScreenPoint(worldCenter, cam),
        [&](GuideForm& f) {
            // The given camera may have gone during the hand's move, so the choice between it and
            // the main camera is made afresh.
            if (const Engine::Camera* live = camera.Get() ? camera.Get() : Engine::Camera::Main()) f.HitRect(worldCenter, size, *live, true);
        },
        pointing);
    co_await std::move(begin);
    Engine::Routine waits = WaitConditions(std::move(conditions));
    co_await std::move(waits);
    EndPointing(form, *pointing);
}

Engine::Routine GuideBlocks::ShowGuideHand(Engine::Ref<GuideForm> form, Engine::Vector3 worldPosition, float seconds) {
    const Engine::Camera* cam = Engine::Camera::Main();
    if (cam == nullptr || FormGone(form)) {
        Engine::Log::Error("Guide: no camera or overlay to point into the venue with; the hand is skipped.");
        co_return;
    }
    auto pointing = std::make_shared<Pointing>();
    Engine::Routine begin = BeginPointing(
        form, true, WorldToScreenPoint(worldPosition, cam),
        [&](GuideForm& f) {
            if (const Engine::Camera* live = Engine::Camera::Main())
                f.HitRect(worldPosition, {kWholeScreenHole, kWholeScreenHole}, *live, true);
        },
        pointing);
    co_await std::move(begin);
    // The time starts when the hand has arrived, so the whole block takes about half a second
    // longer: 2 s here means about 2.5 s.
    co_await Engine::WaitSeconds{seconds};
    EndPointing(form, *pointing);
}

// ---- darkened areas ----

Engine::Routine GuideBlocks::ShowClipArea(Engine::Ref<GuideForm> form, Engine::Ref<Engine::Transform> reference,
                                          Engine::Ref<Engine::RectTransform> target) {
    GuideForm* f = form.Get();
    Engine::RectTransform* t = target.Get();
    if (f == nullptr || t == nullptr) co_return;
    SetCameraForceLock(true);
    // The first false keeps touches from passing through the hole, so a tap on the lit object also
    // reaches the overlay and ends the wait.
    f->HitRect(*t, reference.Get(), false, 0.0f, true);
    Engine::Routine tap = WaitForGuideFormClicked(form);
    co_await std::move(tap);
    // Released before the overlay is looked at, so the camera is freed even if the overlay closed
    // during the wait.
    SetCameraForceLock(false);
    if (GuideForm* live = form.Get()) live->ResetTouchArea();
}

Engine::Routine GuideBlocks::ShowClipArea(Engine::Ref<GuideForm> form, Engine::Vector3 worldCenter, Engine::Vector2 size,
                                          Engine::Ref<Engine::Camera> camera, float seconds) {
    GuideForm* f = form.Get();
    const Engine::Camera* cam = camera.Get() ? camera.Get() : Engine::Camera::Main();
    if (f == nullptr || cam == nullptr) co_return;
    // Unlike the form above, this one does not lock the camera; the hole is worked out once, from
    // the camera's place at this moment.
    f->HitRect(worldCenter, size, *cam, false);
    co_await Engine::WaitSeconds{seconds};
    if (GuideForm* live = form.Get()) live->ResetTouchArea();
}

}  // namespace OrvelGuide
