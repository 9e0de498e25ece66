// A dropdown: a list of options with one chosen. A click opens or closes the
// list; choosing an option closes it. The caption text and image follow the
// chosen option. Setting the chosen index again raises nothing.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_link.h"
#include "platform/framework/widget_selectable.h"

namespace Framework {

class Dropdown final : public Selectable, public PointerClickHandler {
public:
    struct Option {
        std::string text;
        std::optional<SpriteRef> image;
    };

    Dropdown() = default;
    Dropdown(const Dropdown& o)
        : Selectable(o), options_(o.options_), value_(o.value_), caption_(o.caption_), captionImage_(o.captionImage_) {}

    const std::vector<Option>& Options() const { return options_; }
    void SetOptions(std::vector<Option> options);  // the index is kept inside the new list
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int Value() const { return value_; }  // -1 while there are no options
    // Clamped to the options; raises a change when the index moves.
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    Signal<int>& OnValueChanged() { return onValueChanged_; }

    bool IsExpanded() const { return expanded_; }
    void Show();
    void Hide() { expanded_ = false; }
    // Chooses an option from the open list and closes it; false while closed or out of range.
    bool Choose(int index);

    void SetCaptionText(Engine::SceneObject* text);
    void SetCaptionImage(Engine::SceneObject* image);
    void RefreshShownValue();

    void OnPointerClick(const PointerEventData& e) override;
    std::string Describe() const override;

protected:
    void OnDisable() override;

private:
    void Set(int index, bool notify);

    std::vector<Option> options_;
    int value_ = -1;
    bool expanded_ = false;
    ObjectLink caption_, captionImage_;
    Signal<int> onValueChanged_;
};

}  // namespace Framework
