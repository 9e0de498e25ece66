/*
 * Fills one string table from XML dictionaries and answers lookups from it, directly or through
 * the term library. A dictionary comes in by the queued path, which reads at the next update and
 * reports by event, or by the immediate path, which returns the result. Both end in ParseData,
 * which uses the language current at that moment, so a language change must come before the parse.
 * Text widgets reach the same strings through a translator installed on creation and removed on
 * destruction.
 */
#include "platform/framework/localization_component.h"

#include "platform/framework/widget_graphic.h"

#include <cstdlib>

#include "platform/framework/load_events.h"

namespace Framework {

namespace {

// The first variable that is set and not empty decides, even when it names no known language:
// LC_ALL=C with LANG=zh_CN gives Unspecified.
Language LanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return LanguageFromLocale(value);
    }
    return Language::Unspecified;
}

}  // namespace

LocalizationComponent::LocalizationComponent()
    : FrameworkComponent(ModulePriority::Localization), systemLanguage_(LanguageFromEnvironment()) {
    // The game ships these three; any other system language starts in English.
    if (systemLanguage_ == Language::ChineseSimplified || systemLanguage_ == Language::ChineseTraditional)
        language_ = systemLanguage_;
}

void LocalizationComponent::SetLanguage(Language language) {
    if (language == Language::Unspecified) {
        Engine::Log::Error("Language is invalid.");
        return;
    }
    language_ = language;
}

// Only queues the request; the asset is read and parsed in ModuleUpdate, under the language set by
// then.
void LocalizationComponent::ReadData(std::string_view assetPath, int priority, AnyRef userData) {
    loads_.Add(std::string(assetPath), priority, std::move(userData));
}

bool LocalizationComponent::ParseData(std::string_view xml, std::string* reason) {
    return ParseXmlDictionary(xml, language_, strings_, reason);
}

bool LocalizationComponent::ReadDataNow(std::string_view assetPath, std::string* reason) {
    std::string error;
    std::optional<std::string> text;
    if (!store_) error = fmt::format("No asset store to read dictionary '{}' from.", assetPath);
    else text = store_->ReadText(assetPath, error);
    // error holds the reason from whichever step failed: no store, the read, or the parse.
    if (text && ParseData(*text, &error)) return true;
    if (reason) *reason = error;
    return false;
}

void LocalizationComponent::OnComponentCreate() {
    // The callback captures this, so OnComponentDestroy has to remove it before the component goes
    // away.
    Text::SetTranslator([this](std::string_view term, std::span<const TermParameter> parameters) {
        return terms_.Translate(term, parameters);
    });
}

void LocalizationComponent::OnComponentDestroy() { Text::SetTranslator(nullptr); }

void LocalizationComponent::ModuleUpdate(float, float) {
    for (const auto& request : loads_.TakeAll()) {
        std::string error;
        std::optional<std::string> text;
        if (!store_) {
            error = fmt::format("No asset store to read dictionary '{}' from.", request.assetPath);
        } else {
            text = store_->ReadText(request.assetPath, error);
        }
        // A failed parse drops the text, so read and parse failures share the failure event below.
        if (text && !ParseData(*text, &error)) text.reset();
        if (text) {
            FireLoadSuccess<LoadDictionarySuccessEventArgs>(this, request.assetPath, request.requestTime,
                                                            request.userData);
        } else {
            FireLoadFailure<LoadDictionaryFailureEventArgs>(this, request.assetPath, std::move(error),
                                                            request.userData);
        }
    }
}

// Returns a copy, which stays valid after the key is removed or replaced.
std::optional<std::string> LocalizationComponent::GetRawString(std::string_view key) const {
    const std::string* text = strings_.GetRawString(key);
    if (!text) return std::nullopt;
    return *text;
}

// A key stays in warned_ for the component's life, so it is not reported again even if it is added
// and later removed.
void LocalizationComponent::WarnMissingOnce(std::string_view key) const {
    // Looked up first: inserting a known key would still build its string.
    if (warned_.contains(key)) return;
    warned_.emplace(key);
    Engine::Log::Warning("Localization string '{0}' is missing.", key);
}

void LocalizationComponent::GetStringInto(std::string& out, std::string_view key) const {
    const std::string* text = strings_.GetRawString(key);
    if (text == nullptr) {
        WarnMissingOnce(key);
        // The key itself becomes the text, replacing whatever out held before.
        out.assign(key);
        return;
    }
    FormatPositionalInto(out, *text, {});
}

std::string LocalizationComponent::Format(std::string_view key, std::span<const std::string> args) const {
    const std::string* text = strings_.GetRawString(key);
    if (text == nullptr) {
        WarnMissingOnce(key);
        std::string out(key);
        // Key "Shop.Buy" with arguments "3" and "Gold" gives "Shop.Buy 3 Gold", so the values
        // still show without a format text.
        for (const std::string& arg : args) (out += ' ') += arg;
        return out;
    }
    return FormatPositional(*text, args);
}

}  // namespace Framework
