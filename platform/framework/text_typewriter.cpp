#include "platform/framework/text_typewriter.h"

#include <cmath>
#include <memory>

namespace Framework {

namespace {

// The byte length of the UTF-8 sequence that starts with lead (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The end of a tag starting at i, or npos when '<' starts none.
std::size_t TagEnd(const std::string& s, std::size_t i) {
    const std::size_t close = s.find('>', i + 1);
    if (close == std::string::npos || close == i + 1) return std::string::npos;
    return close + 1;
}

// Walks the characters of full, calling step(begin, end) for each typed one; stops when step answers false.
template <typename Step>
std::size_t Walk(const std::string& full, bool richText, Step step) {
    std::size_t i = 0;
    while (i < full.size()) {
        if (richText && full[i] == '<') {
            if (const std::size_t end = TagEnd(full, i); end != std::string::npos) {
                i = end;
                continue;
            }
        }
        const std::size_t end = std::min(full.size(), i + SequenceLength(static_cast<unsigned char>(full[i])));
        if (!step(i, end)) return i;
        i = end;
    }
    return i;
}

}  // namespace

std::size_t TypedLength(const std::string& full, bool richText) {
    std::size_t count = 0;
    Walk(full, richText, [&](std::size_t, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string TypedPrefix(const std::string& full, std::size_t visible, bool richText) {
    std::size_t shown = 0;
    std::size_t cut = Walk(full, richText, [&](std::size_t, std::size_t) { return shown++ < visible; });
    // Tags right after the last shown character stay, so closing tags are not lost at the end.
    while (richText && cut < full.size() && full[cut] == '<') {
        const std::size_t end = TagEnd(full, cut);
        if (end == std::string::npos) break;
        cut = end;
    }
    return full.substr(0, cut);
}

Engine::Tween TypeText(Engine::TweenEngine& tweens, Text& text, std::string full, float duration, bool richText) {
    text.ClearTerm();
    text.SetText({});
    const float length = static_cast<float>(TypedLength(full, richText));
    auto line = std::make_shared<const std::string>(std::move(full));
    auto progress = std::make_shared<float>(0.0f);
    Engine::Ref<Text> target(&text);
    Engine::Tween tween = tweens.To([progress] { return *progress; },
                                    [progress, line, target, length, richText](float value) {
                                        *progress = value;
                                        if (Text* t = target.Get()) {
                                            const auto shown = static_cast<std::size_t>(std::floor(value * length + 1e-4f));
                                            t->SetText(TypedPrefix(*line, shown, richText));
                                        }
                                    },
                                    1.0f, duration);
    tween.SetEase(Engine::Ease::Linear);
    tweens.SetTarget(tween, text.Owner());
    return tween;
}

}  // namespace Framework
