// The game dictionaries against every term the templates, the tables and the code
// registry name: each term has an entry in every language with the parameters its
// callers fill, no entry is unused, and no key is both a default-dictionary and a
// game-dictionary key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "config/table_set.h"
#include "kit/code_terms.h"
#include "platform/framework/dictionary.h"
#include "tests/data/sample_names.h"

namespace {

using Framework::Language;
using OrvelData::Params;
using OrvelData::TermUses;

constexpr Language kLanguages[] = {Language::English, Language::ChineseSimplified, Language::ChineseTraditional};

// Every key of one language's dictionary in a file, with its text.
std::map<std::string, std::string> Entries(const std::filesystem::path& file, Language language) {
    const std::string xml = OrvelData::ReadFile(file);
    std::map<std::string, std::string> out;
    // The dictionary keeps no key list: the keys come from the text, the values from the parser.
    Framework::Dictionary all;
    std::string reason;
    EXPECT_TRUE(Framework::ParseXmlDictionary(xml, language, all, &reason)) << file << ": " << reason;
    for (std::size_t at = xml.find("Key=\""); at != std::string::npos; at = xml.find("Key=\"", at + 1)) {
        const std::size_t end = xml.find('"', at + 5);
        const std::string key = xml.substr(at + 5, end - at - 5);
        if (const std::string* text = all.GetRawString(key)) out.emplace(key, *text);
    }
    EXPECT_EQ(out.size(), all.Count()) << file;
    return out;
}

std::filesystem::path GameDictionary(Language language) {
    return std::filesystem::path(ORVEL_SOURCE_DIR) / "data/Localization" / std::string(Framework::LanguageName(language)) /
           "Dictionaries/Default.xml";
}

TEST(GameDictionaries, HoldEveryUsedTermWithItsParametersAndNothingElse) {
    const TermUses uses = OrvelData::GatherTermUses();
    ASSERT_GT(uses.size(), 300u) << "the gathering found the templates and tables";
    for (Language language : kLanguages) {
        const auto entries = Entries(GameDictionary(language), language);
        for (const auto& [term, use] : uses) {
            const auto it = entries.find(term);
            if (it == entries.end()) {
                ADD_FAILURE() << Framework::LanguageName(language) << " has no entry for '" << term << "' (" << use.where << ")";
                continue;
            }
            EXPECT_EQ(OrvelData::ParametersOf(it->second), use.parameters)
                << Framework::LanguageName(language) << " '" << term << "' = \"" << it->second << "\" (" << use.where << ")";
        }
        for (const auto& [key, text] : entries)
            EXPECT_TRUE(uses.contains(key)) << Framework::LanguageName(language) << " holds '" << key << "', which nothing shows";
    }
}

TEST(GameDictionaries, ShareNoKeyWithTheDefaultDictionary) {
    const std::filesystem::path defaults = std::filesystem::path(ORVEL_SOURCE_DIR) / "data/Configs/DefaultDictionary.xml";
    for (Language language : kLanguages) {
        const auto game = Entries(GameDictionary(language), language);
        for (const auto& [key, text] : Entries(defaults, language))
            EXPECT_FALSE(game.contains(key)) << "'" << key << "' is in both dictionaries of " << Framework::LanguageName(language);
    }
}

TEST(GameDictionaries, ParametersAreReadByName) {
    struct Case {
        std::string text;
        Params expected;
    };
    for (const Case& c : {Case{"Lv.{[Int]}", {"Int"}}, Case{"{[Int1]}/{[Int2]} and {[Int1]}", {"Int1", "Int2"}},
                          Case{"no parameter {0}", {}}, Case{"{[String]", {}}}) {
        EXPECT_EQ(OrvelData::ParametersOf(c.text), c.expected) << c.text;
    }
}

}  // namespace
