// The canvas side of UI objects, as data (nothing draws yet): canvases with
// their sorting, alpha groups, and the hit-test flag that lets an object tree
// receive pointer hits. Widgets are further components on the same objects.
#pragma once
#include "platform/engine/behaviour.h"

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
