// A single-line input field. Typed characters that the content type refuses,
// or that pass the character limit (counted in code points, UTF-8), are
// dropped; control characters never enter. The shown text and the
// placeholder follow the content (the placeholder shows while it is empty).
#pragma once
#include <string>
#include <string_view>

#include "platform/framework/widget_link.h"
#include "platform/framework/widget_selectable.h"

namespace Framework {

class Text;

class InputField final : public Selectable, public PointerClickHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };

    InputField() = default;
    InputField(const InputField& o)
        : Selectable(o), text_(o.text_), contentType_(o.contentType_), characterLimit_(o.characterLimit_),
          textComponent_(o.textComponent_), placeholder_(o.placeholder_) {}

    const std::string& GetText() const { return text_; }
    // Replaces the content (filtered like typing); raises a change when it differs.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    ContentType GetContentType() const { return contentType_; }
    void SetContentType(ContentType t) { contentType_ = t; }
    int CharacterLimit() const { return characterLimit_; }  // 0: no limit
    void SetCharacterLimit(int limit);

    // Focus: a click while interactable focuses; typing needs focus.
    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    // Ends editing: raises the end-edit listeners with the content.
    void DeactivateInputField();
    // Appends what was typed (while focused); answers whether anything entered.
    bool Type(std::string_view typed);
    // Removes the last character (while focused).
    void Backspace();

    Signal<const std::string&>& OnValueChanged() { return onValueChanged_; }
    Signal<const std::string&>& OnEndEdit() { return onEndEdit_; }

    void SetTextComponent(Engine::SceneObject* text);
    void SetPlaceholder(Engine::SceneObject* placeholder);

    void OnPointerClick(const PointerEventData& e) override;
    std::string Describe() const override;

protected:
    void OnDisable() override;

private:
    std::string Filter(std::string_view current, std::string_view typed) const;
    void Assign(std::string text, bool notify);
    void UpdateLabel();

    std::string text_;
    ContentType contentType_ = ContentType::Standard;
    int characterLimit_ = 0;
    bool focused_ = false;
    ObjectLink textComponent_, placeholder_;
    Signal<const std::string&> onValueChanged_;
    Signal<const std::string&> onEndEdit_;
};

}  // namespace Framework
