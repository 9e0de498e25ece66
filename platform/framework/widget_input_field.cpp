/*
 * Keeps the text of an input field valid while it is typed, set or trimmed. Incoming text passes
 * through Filter, and every change then goes through Assign, which stores it, refreshes the label
 * and placeholder, and notifies listeners if asked. Typing and Backspace need focus, which a left
 * click or ActivateInputField gives. Editing happens only at the end of the text, as there is no
 * caret.
 */
#include "platform/framework/widget_input_field.h"

#include <fmt/format.h>

#include "platform/framework/widget_graphic.h"

namespace Framework {

namespace {

// Length of the UTF-8 sequence starting with this byte; 0 for a stray byte.
std::size_t SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 0;
}

std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes of "é"
    // count once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string InputField::Filter(std::string_view current, std::string_view typed) const {
    std::string out(current);
    std::size_t count = CodePoints(out);
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t len = SequenceLength(static_cast<unsigned char>(typed[i]));
        if (len == 0 || i + len > typed.size()) {  // broken UTF-8: skip the byte
            ++i;
            continue;
        }
        bool continuationOk = true;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(typed[i + k]) & 0xC0) != 0x80) continuationOk = false;
        if (!continuationOk) {
            ++i;
            continue;
        }
        std::string_view ch = typed.substr(i, len);
        i += len;
        // The limit counts code points, not bytes. Once it is reached nothing further can fit, so
        // the loop ends instead of skipping.
        if (characterLimit_ > 0 && count >= static_cast<std::size_t>(characterLimit_)) break;
        const char c = ch[0];
        if (len == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) continue;
        bool ok = true;
        switch (contentType_) {
            case ContentType::Standard:
            case ContentType::Password: break;
            // A minus is accepted only as the first character: typing "1-2" into an empty field
            // leaves "12". A lone "-" passes too, so code parsing the text must expect it.
            case ContentType::IntegerNumber: ok = len == 1 && (IsDigit(c) || (c == '-' && out.empty())); break;
            case ContentType::DecimalNumber:
                // Only the first point is kept: "1.2.3" becomes "1.23".
                ok = len == 1 && (IsDigit(c) || (c == '-' && out.empty()) ||
                                  (c == '.' && out.find('.') == std::string::npos));
                break;
            case ContentType::Alphanumeric:
                ok = len == 1 && (IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
                break;
        }
        if (!ok) continue;
        out.append(ch);
        ++count;
    }
    return out;
}

void InputField::Assign(std::string text, bool notify) {
    // Unchanged text raises no event, which also ends the recursion when a listener sets the same
    // text again.
    if (text == text_) return;
    text_ = std::move(text);
    // The label is refreshed before listeners run, so they find it matching the new text.
    UpdateLabel();
    if (notify) onValueChanged_.Invoke(text_);
}

void InputField::SetText(std::string_view text) {
    Assign(Filter("", text), true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    Assign(Filter("", text), false);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Trimming refilters from the start and keeps the leading characters: "hello" with limit 3
    // becomes "hel", and listeners are told.
    if (characterLimit_ > 0 && CodePoints(text_) > static_cast<std::size_t>(characterLimit_))
        Assign(Filter("", text_), true);
}

void InputField::ActivateInputField() {
    if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Focus is cleared before the event, so a listener that deactivates the field again does not
    // raise a second one.
    focused_ = false;
    onEndEdit_.Invoke(text_);
}

bool InputField::Type(std::string_view typed) {
    if (!focused_ || !IsInteractable()) return false;
    std::string next = Filter(text_, typed);
    // Compared before Assign, because next is moved from there and a listener may change text_
    // again.
    const bool changed = next != text_;
    Assign(std::move(next), true);
    return changed;
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    // Steps back over continuation bytes to remove a whole code point: for "añ" (3 bytes) end goes
    // from 2 to 1, leaving "a".
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    Assign(text_.substr(0, end), true);
}

void InputField::SetTextComponent(Engine::SceneObject* text) {
    textComponent_.Set(Owner(), text);
    UpdateLabel();
}

void InputField::SetPlaceholder(Engine::SceneObject* placeholder) {
    placeholder_.Set(Owner(), placeholder);
    UpdateLabel();
}

void InputField::UpdateLabel() {
    // References resolve from the owner, so a detached field changes only its stored text.
    if (!IsAttached()) return;
    if (Text* t = textComponent_.ResolveAs<Text>(Owner()))
        t->SetText(contentType_ == ContentType::Password ? std::string(CodePoints(text_), '*') : text_);
    // The placeholder shows only while the text is empty, and SetActive is called only when its
    // state has to change.
    if (Engine::SceneObject* p = placeholder_.Resolve(Owner()))
        if (p->ActiveSelf() != text_.empty()) p->SetActive(text_.empty());
}

void InputField::OnPointerClick(const PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Unlike DeactivateInputField, disabling drops the focus without raising onEndEdit_.
    focused_ = false;
}

std::string InputField::Describe() const {
    // Passwords are masked here as in the label, one asterisk per code point, so the description
    // gives only their length.
    const std::string shown = contentType_ == ContentType::Password ? std::string(CodePoints(text_), '*') : text_;
    return fmt::format("InputField \"{}\"", shown) + (focused_ ? " focused" : "") + StateText();
}

}  // namespace Framework
