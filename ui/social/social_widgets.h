// Small helpers the social screens share: showing a widget by its handle,
// filling a text's parameters, reading a data node.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "kit/game_instance.h"
#include "kit/text_localization_extensions.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/widgets.h"

namespace OrvelUI::Social {

template <typename T>
void Show(const Engine::Ref<T>& widget, bool active) {
    if constexpr (std::is_same_v<T, Engine::SceneObject>) {
        if (Engine::SceneObject* o = widget.Get()) o->SetActive(active);
    } else {
        if (T* w = widget.Get()) w->Owner().SetActive(active);
    }
}

inline void SetInt(const Engine::Ref<Framework::Text>& text, int value) {
    if (Framework::Text* t = text.Get()) OrvelKit::TextLocalizationExtensions::SetParameterValueInt(*t, value);
}
inline void SetFloat(const Engine::Ref<Framework::Text>& text, float value) {
    if (Framework::Text* t = text.Get()) OrvelKit::TextLocalizationExtensions::SetParameterValueFloat(*t, value);
}
inline void SetPlain(const Engine::Ref<Framework::Text>& text, std::string value) {
    if (Framework::Text* t = text.Get()) t->SetText(std::move(value));
}

// The value of a data node, or nothing when it is absent.
template <typename Var>
std::optional<std::int64_t> NodeValue(std::string_view path) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const Var* v = nodes ? nodes->GetData<Var>(path) : nullptr;
    if (v == nullptr) return std::nullopt;
    return static_cast<std::int64_t>(v->Value());
}

}  // namespace OrvelUI::Social
