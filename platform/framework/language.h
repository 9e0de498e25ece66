// The languages the framework knows, by the names that dictionaries and the
// "Setting.Language" setting use ("ChineseSimplified", "English" ...).
#pragma once
#include <optional>
#include <string_view>

namespace Framework {

enum class Language {
    Unspecified,
    ChineseSimplified,
    ChineseTraditional,
    English,
    Korean,
    Japanese,
    French,
    German,
    Spanish,
    Portuguese,
    Russian,
    Italian,
    Thai,
    Vietnamese,
    Indonesian,
};

std::string_view LanguageName(Language language);
// Exact letter case; nothing for a name the framework does not know.
std::optional<Language> LanguageFromName(std::string_view name);
// From a POSIX locale text ("zh_CN.UTF-8", "zh_TW", "en_US", "ko"); Unspecified when
// it names no known language. zh_TW, zh_HK, zh_MO and zh_Hant are traditional Chinese.
Language LanguageFromLocale(std::string_view locale);

}  // namespace Framework
