/*
 * Converts languages to names and back, and reads a language from a POSIX locale text, by linear
 * search in two constant tables. One name table serves both directions, so each name given out is
 * also accepted back. The locale path strips encoding and modifier, matches the language code, and
 * looks at the region for Chinese only.
 */
#include "platform/framework/language.h"

#include <array>
#include <utility>

namespace Framework {

namespace {

constexpr std::array<std::pair<Language, std::string_view>, 15> kNames{{
    {Language::Unspecified, "Unspecified"},
    {Language::ChineseSimplified, "ChineseSimplified"},
    {Language::ChineseTraditional, "ChineseTraditional"},
    {Language::English, "English"},
    {Language::Korean, "Korean"},
    {Language::Japanese, "Japanese"},
    {Language::French, "French"},
    {Language::German, "German"},
    {Language::Spanish, "Spanish"},
    {Language::Portuguese, "Portuguese"},
    {Language::Russian, "Russian"},
    {Language::Italian, "Italian"},
    {Language::Thai, "Thai"},
    {Language::Vietnamese, "Vietnamese"},
    {Language::Indonesian, "Indonesian"},
}};

// "zh" alone means simplified; LanguageFromLocale switches to traditional by region.
constexpr std::array<std::pair<std::string_view, Language>, 13> kLocaleCodes{{
    {"zh", Language::ChineseSimplified},
    {"en", Language::English},
    {"ko", Language::Korean},
    {"ja", Language::Japanese},
    {"fr", Language::French},
    {"de", Language::German},
    {"es", Language::Spanish},
    {"pt", Language::Portuguese},
    {"ru", Language::Russian},
    {"it", Language::Italian},
    {"th", Language::Thai},
    {"vi", Language::Vietnamese},
    {"id", Language::Indonesian},
}};

}  // namespace

std::string_view LanguageName(Language language) {
    for (const auto& [value, name] : kNames) {
        if (value == language) return name;
    }
    return "Unspecified";
}

std::optional<Language> LanguageFromName(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

Language LanguageFromLocale(std::string_view locale) {
    // "zh_TW.UTF-8" becomes "zh_TW"; with neither mark, end is npos and the whole text stays.
    const std::size_t end = locale.find_first_of(".@");
    locale = locale.substr(0, end);
    const std::string_view code = locale.substr(0, locale.find_first_of("_-"));
    for (const auto& [text, language] : kLocaleCodes) {
        if (text != code) continue;
        if (language == Language::ChineseSimplified) {
            // "zh_TW" gives "TW", from index 3. Plain "zh" has no index 3 and substr would throw,
            // hence the size test. "zh-Hant-HK" gives "Hant-HK", hence the prefix test below.
            const std::string_view region = code.size() < locale.size() ? locale.substr(code.size() + 1) : "";
            if (region == "TW" || region == "HK" || region == "MO" || region.starts_with("Hant")) {
                return Language::ChineseTraditional;
            }
        }
        return language;
    }
    return Language::Unspecified;
}

}  // namespace Framework
