/*
 * Keeps one group's forms in a vector ordered from top to bottom and tells each form when its
 * place in that stack changes. Add and Refocus only reorder the vector, and Remove covers, pauses
 * and drops one form; the caller must run Refresh afterwards to bring the remaining forms up to
 * date. SetDepth and SetPause call Refresh themselves. The entries are references that can turn
 * empty, so the lookups skip empty ones.
 */
#include "platform/framework/ui_group.h"

#include <algorithm>

namespace Framework {

void UIGroup::SetDepth(int depth) {
    if (depth_ == depth) return;
    depth_ = depth;
    if (helper_) helper_->SetDepth(depth);
    Refresh();
}

void UIGroup::SetPause(bool pause) {
    if (pause_ == pause) return;
    pause_ = pause;
    Refresh();
}

UIFormLogic* UIGroup::CurrentUIForm() const {
    for (const auto& ref : forms_)
        if (UIFormLogic* f = ref.Get()) return f;
    return nullptr;
}

UIFormLogic* UIGroup::GetUIForm(int serialId) const {
    for (const auto& ref : forms_)
        if (UIFormLogic* f = ref.Get(); f && f->SerialId() == serialId) return f;
    return nullptr;
}

UIFormLogic* UIGroup::GetUIForm(std::string_view assetPath) const {
    for (const auto& ref : forms_)
        if (UIFormLogic* f = ref.Get(); f && f->UIFormAssetName() == assetPath) return f;
    return nullptr;
}

std::vector<UIFormLogic*> UIGroup::GetUIForms(std::string_view assetPath) const {
    std::vector<UIFormLogic*> out;
    for (const auto& ref : forms_)
        if (UIFormLogic* f = ref.Get(); f && f->UIFormAssetName() == assetPath) out.push_back(f);
    return out;
}

std::vector<UIFormLogic*> UIGroup::GetAllUIForms() const {
    std::vector<UIFormLogic*> out;
    for (const auto& ref : forms_)
        if (UIFormLogic* f = ref.Get()) out.push_back(f);
    return out;
}

void UIGroup::Add(UIFormLogic& form) {
    // These flags describe a running, revealed form, so the first Refresh sends a new top form
    // neither OnResume nor OnReveal. Clearing depthTold_ forces OnDepthChanged even if the stored
    // numbers happen to match.
    form.paused_ = false;
    form.covered_ = false;
    form.depthTold_ = false;
    forms_.insert(forms_.begin(), Engine::Ref<UIFormLogic>(form));
}

void UIGroup::Remove(UIFormLogic& form) {
    // OnCover may destroy the form, so self is tested before form is touched again. The erase
    // below compares only addresses and also sweeps out empty entries.
    Engine::Ref<UIFormLogic> self(form);
    if (!form.covered_) {
        form.covered_ = true;
        form.OnCover();
    }
    if (self && !form.paused_) {
        form.paused_ = true;
        form.OnPause();
    }
    forms_.erase(std::remove_if(forms_.begin(), forms_.end(),
                                [&](const Engine::Ref<UIFormLogic>& r) { return !r || r.Get() == &form; }),
                 forms_.end());
}

void UIGroup::Refocus(UIFormLogic& form) {
    const auto it = std::find_if(forms_.begin(), forms_.end(), [&](const auto& r) { return r.Get() == &form; });
    if (it == forms_.end()) return;
    // Moves one entry to the front and keeps the order of the rest: [A, B, C] refocused on C
    // becomes [C, A, B].
    std::rotate(forms_.begin(), it, it + 1);
}

void UIGroup::Refresh() {
    // Steps may open or close forms: walk a copy and skip what left meanwhile.
    const std::vector<Engine::Ref<UIFormLogic>> forms = forms_;
    bool pause = pause_;
    bool cover = false;
    int depth = static_cast<int>(forms.size());
    for (const auto& ref : forms) {
        UIFormLogic* form = ref.Get();
        // Counted down before the skip, so with three entries the numbers are 3, 2, 1 even when
        // the middle one is passed over.
        const int depthInGroup = depth--;
        if (!form || form->group_ != this || !form->available_) continue;
        if (!form->depthTold_ || form->groupDepth_ != depth_ || form->depthInGroup_ != depthInGroup) {
            // Stored before the callback, so a Refresh started from inside it sees the form as
            // already told.
            form->depthTold_ = true;
            form->groupDepth_ = depth_;
            form->depthInGroup_ = depthInGroup;
            form->OnDepthChanged(depth_, depthInGroup);
            if (!ref) continue;
        }
        if (pause) {
            if (!form->covered_) {
                form->covered_ = true;
                form->OnCover();
            }
            if (ref && !form->paused_) {
                form->paused_ = true;
                form->OnPause();
            }
            continue;
        }
        if (form->paused_) {
            form->paused_ = false;
            form->OnResume();
            if (!ref) continue;
        }
        // Set only after this form was resumed, so it keeps running itself and only the forms
        // below it pause.
        if (form->pauseCovered_) pause = true;
        if (cover) {
            if (!form->covered_) {
                form->covered_ = true;
                form->OnCover();
            }
        } else {
            if (form->covered_) {
                form->covered_ = false;
                form->OnReveal();
            }
            cover = true;
        }
    }
}

}  // namespace Framework
