/*
 * Keeps a list of options, the chosen index and an open flag, and mirrors the choice in a linked
 * caption text and image. The index is -1 exactly while the list is empty, and RefreshShownValue
 * and Describe index the list relying on that. Changes of the list move the index silently; only
 * Set with notify raises the signal.
 */
#include "platform/framework/widget_dropdown.h"

#include <algorithm>
#include <fmt/format.h>

namespace Framework {

void Dropdown::SetOptions(std::vector<Option> options) {
    options_ = std::move(options);
    if (options_.empty()) value_ = -1;
    else value_ = std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options_.push_back({t, std::nullopt});
    if (value_ < 0 && !options_.empty()) value_ = 0;
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = -1;
    RefreshShownValue();
}

void Dropdown::Set(int index, bool notify) {
    if (options_.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
    if (index == value_) return;
    value_ = index;
    RefreshShownValue();
    // Raised last, so listeners already find the new value and caption in place.
    if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::Show() {
    if (IsInteractable() && !options_.empty()) expanded_ = true;
}

bool Dropdown::Choose(int index) {
    if (!expanded_ || index < 0 || index >= static_cast<int>(options_.size())) return false;
    // Closed before SetValue, so listeners see a closed list. Choosing the current index again
    // raises nothing but still returns true.
    expanded_ = false;
    SetValue(index);
    return true;
}

void Dropdown::SetCaptionText(Engine::SceneObject* text) {
    caption_.Set(Owner(), text);
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Engine::SceneObject* image) {
    captionImage_.Set(Owner(), image);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // The caption links are resolved from the owner, so this waits until there is one.
    if (!IsAttached()) return;
    const Option* chosen = value_ >= 0 ? &options_[static_cast<std::size_t>(value_)] : nullptr;
    if (Text* t = caption_.ResolveAs<Text>(Owner())) t->SetText(chosen ? chosen->text : std::string());
    if (Image* i = captionImage_.ResolveAs<Image>(Owner())) {
        if (chosen && chosen->image) i->SetSprite(*chosen->image);
        else i->ClearSprite();
    }
}

void Dropdown::OnPointerClick(const PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    if (expanded_) Hide();
    else Show();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    expanded_ = false;
}

std::string Dropdown::Describe() const {
    std::string s = fmt::format("Dropdown {}", value_);
    if (value_ >= 0) s += fmt::format(" \"{}\"", options_[static_cast<std::size_t>(value_)].text);
    s += fmt::format(" of {}", options_.size());
    if (expanded_) s += " open";
    return s + StateText();
}

}  // namespace Framework
