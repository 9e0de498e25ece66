#include "platform/engine/canvas.h"

#include "platform/engine/math.h"

namespace Engine {

const Canvas* Canvas::ParentCanvas() const {
    for (const SceneObject* o = Owner().Parent(); o; o = o->Parent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->Enabled()) return c;
    return nullptr;
}

bool Canvas::IsRootCanvas() const {
    return ParentCanvas() == nullptr;
}

int Canvas::EffectiveSortingOrder() const {
    const Canvas* c = this;
    while (!c->overrideSorting_) {
        const Canvas* p = c->ParentCanvas();
        if (!p) break;
        c = p;
    }
    return c->sortingOrder_;
}

void AlphaGroup::SetAlpha(float a) {
    alpha_ = Clamp01(a);
}

float AlphaGroup::EffectiveAlpha() const {
    float alpha = alpha_;
    if (ignoreParentGroups_) return alpha;
    for (const SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
        const AlphaGroup* g = o->GetComponent<AlphaGroup>();
        if (!g || !g->Enabled()) continue;
        alpha *= g->alpha_;
        if (g->ignoreParentGroups_) break;
    }
    return alpha;
}

bool ReceivesHits(const SceneObject& object) {
    if (!object.ActiveInHierarchy()) return false;
    bool tested = false;
    bool groupsDone = false;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (!groupsDone) {
            if (const AlphaGroup* g = o->GetComponent<AlphaGroup>(); g && g->Enabled()) {
                if (!g->Interactable()) return false;
                if (g->IgnoreParentGroups()) groupsDone = true;
            }
        }
        if (const HitTest* h = o->GetComponent<HitTest>(); h && h->Enabled()) tested = true;
    }
    return tested;
}

}  // namespace Engine
