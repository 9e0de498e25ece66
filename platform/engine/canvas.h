// The canvas side of UI objects: canvases with their sorting, the scaler that
// fits a screen canvas to the screen, alpha groups, and the hit-test flag that
// lets an object tree receive pointer hits. Widgets are further components on
// the same objects; a window draws them (nothing draws headless).
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"

namespace Engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Behaviour {
public:
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v) { overrideSorting_ = v; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }

    // No canvas above it, or it sorts on its own.
    bool IsRootCanvas() const;
    // The order it draws at: its own when it is a root or overrides sorting,
    // otherwise that of the nearest canvas above it that does.
    int EffectiveSortingOrder() const;

private:
    const Canvas* ParentCanvas() const;

    bool overrideSorting_ = false;
    int sortingOrder_ = 0;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
};

// Fits its screen-space canvas to the screen: the canvas's rect covers the
// screen, in units of the reference resolution scaled by one factor, so that
// a template authored for the reference screen keeps its proportions on any
// screen; positions on the canvas are then screen pixels. Only the outermost
// scaler acts (one on a canvas under a scaled canvas does nothing). It lays
// the canvas out when enabled and at every late update, following the
// screen's size.
class CanvasScaler final : public Behaviour {
public:
    enum class ScreenMatchMode {
        MatchWidthOrHeight,  // between the width's and the height's ratio, by MatchWidthOrHeight
        Expand,              // the smaller ratio: the whole reference area fits on the screen
        Shrink,              // the larger ratio: the reference area covers the screen
    };

    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler&) = default;

    Vector2 ReferenceResolution() const { return referenceResolution_; }  // pixels
    void SetReferenceResolution(Vector2 pixels);  // sides below 1 become 1
    ScreenMatchMode MatchMode() const { return matchMode_; }
    void SetMatchMode(ScreenMatchMode mode) { matchMode_ = mode; }
    // 0 follows the width, 1 the height, in between a geometric blend.
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = Clamp01(match); }

    // Screen pixels per canvas unit on a screen of that size (pixels).
    float ScaleFactor(Vector2 screenSize) const;
    // Lays the canvas out over the current screen now (when this scaler acts).
    void Apply();
    // An enabled canvas on its object, in a screen mode, and no enabled scaler above.
    bool Acts() const;

protected:
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    Vector2 referenceResolution_{1080.0f, 1920.0f};  // pixels
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0f;
};

// Multiplies the alpha of everything under it; can turn off interaction.
class AlphaGroup final : public Behaviour {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float a);  // clamped to [0, 1]
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool BlocksHits() const { return blocksHits_; }
    void SetBlocksHits(bool v) { blocksHits_ = v; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // This group's alpha times that of enabled groups above it (up to one
    // that ignores its parents).
    float EffectiveAlpha() const;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksHits_ = true;
    bool ignoreParentGroups_ = false;
};

// Marks a canvas's tree as one that pointer hits are tested against while enabled.
class HitTest final : public Behaviour {
public:
    bool IgnoreReversed() const { return ignoreReversed_; }  // faces turned away get no hits
    void SetIgnoreReversed(bool v) { ignoreReversed_ = v; }

private:
    bool ignoreReversed_ = true;
};

// Whether pointer input reaches the object: an enabled HitTest above it (or
// on it), every enabled alpha group on the way interactable, and the object
// active in the hierarchy.
bool ReceivesHits(const SceneObject& object);

}  // namespace Engine
