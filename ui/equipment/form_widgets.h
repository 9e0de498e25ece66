// Widget look-ups and visibility shared by the treasure and album screens.
#pragma once
#include <string_view>
#include <type_traits>

#include "platform/engine/log.h"
#include "ui/frame/base_form.h"

namespace OrvelUI::FormWidgets {

// A cell's widget; a miss is logged (the cell then lacks that part).
template <typename T>
Engine::Ref<T> CellWidget(const Engine::SceneObject& root, std::string_view name) {
    T* found = FindWidget<T>(root, name);
    if (found == nullptr) Engine::Log::Error("Cell '{0}' has no widget '{1}'.", root.Name(), name);
    return Engine::Ref<T>(found);
}

// A form's widget; a miss fails the form's init.
template <typename T>
Engine::Ref<T> Required(Framework::LogicBehaviour& form, std::string_view name) {
    return Engine::Ref<T>(RequireWidget<T>(form, name));
}

// Shows or hides a widget's object (nothing when the widget is missing).
template <typename W>
void Show(const Engine::Ref<W>& w, bool visible) {
    if (!w) return;
    if constexpr (std::is_same_v<W, Engine::SceneObject>)
        w->SetActive(visible);
    else
        w->Owner().SetActive(visible);
}

}  // namespace OrvelUI::FormWidgets
