// The localisation component: the current and the system language, the raw strings
// of the current language's dictionaries, GetString with positional "{0}" arguments,
// and the term library over the same strings. ReadData reads an XML dictionary asset
// (see dictionary.h) in the next update and raises LoadDictionarySuccessEventArgs or
// LoadDictionaryFailureEventArgs. Changing the language does not reload anything:
// the caller reads the new language's dictionaries.
#pragma once
#include <fmt/format.h>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/asset_load_queue.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/component.h"
#include "platform/framework/load_events.h"
#include "platform/framework/dictionary.h"
#include "platform/framework/language.h"
#include "platform/framework/module_priority.h"
#include "platform/framework/term_library.h"

namespace Framework {

class LocalizationComponent final : public FrameworkComponent {
public:
    // The system language comes from LC_ALL, LC_MESSAGES or LANG; the current language
    // starts as the system language when the game ships it (English, Simplified or
    // Traditional Chinese), else English.
    LocalizationComponent();

    void SetAssetStore(std::shared_ptr<const AssetStore> store) { store_ = std::move(store); }

    Language GetLanguage() const { return language_; }
    void SetLanguage(Language language);  // Unspecified is refused with an error
    Language SystemLanguage() const { return systemLanguage_; }
    void SetSystemLanguage(Language language) { systemLanguage_ = language; }  // platform bridges, tests

    void ReadData(std::string_view assetPath, int priority = 0, AnyRef userData = {});
    // Reads and parses a dictionary asset at once, with no event (a language change
    // re-reads its dictionaries this way); false with the reason when it fails.
    bool ReadDataNow(std::string_view assetPath, std::string* reason = nullptr);
    // Parses an XML dictionary for the current language; see ParseXmlDictionary.
    bool ParseData(std::string_view xml, std::string* reason = nullptr);

    bool AddRawString(std::string_view key, std::string_view value) { return strings_.AddRawString(key, value); }
    bool HasRawString(std::string_view key) const { return strings_.HasRawString(key); }
    // The stored text; nothing when absent.
    std::optional<std::string> GetRawString(std::string_view key) const;
    bool RemoveRawString(std::string_view key) { return strings_.RemoveRawString(key); }
    void RemoveAllRawStrings() { strings_.RemoveAllRawStrings(); }
    std::size_t DictionaryCount() const { return strings_.Count(); }

    // The string with "{0}", "{1}" ... replaced by the arguments (each written as fmt
    // writes it). A missing key answers the key followed by the arguments and logs a
    // warning once per key.
    template <typename... Args>
    std::string GetString(std::string_view key, const Args&... args) const {
        const std::vector<std::string> texts{fmt::format("{}", args)...};
        return Format(key, texts);
    }

    // GetString(key) without arguments, written over out (its storage is reused).
    void GetStringInto(std::string& out, std::string_view key) const;

    const TermLibrary& Terms() const { return terms_; }
    const Dictionary& Strings() const { return strings_; }

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    // Text widgets translate their terms through this component while it lives.
    void OnComponentCreate() override;
    void OnComponentDestroy() override;

private:
    std::string Format(std::string_view key, std::span<const std::string> args) const;

    std::shared_ptr<const AssetStore> store_;
    Language systemLanguage_ = Language::Unspecified;
    Language language_ = Language::English;
    Dictionary strings_;
    TermLibrary terms_{strings_};
    void WarnMissingOnce(std::string_view key) const;
    mutable std::set<std::string, std::less<>> warned_;
    AssetLoadQueue<> loads_;
};

}  // namespace Framework
