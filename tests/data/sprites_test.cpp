// Every sprite that the templates, the tables, the venue view and the code registry
// name is in its collection, and every collection parses as the game reads it.
#include <gtest/gtest.h>

#include <map>

#include "platform/framework/asset.h"
#include "tests/data/sample_names.h"

namespace {

// Walks the gathered uses and looks each sprite up by name in its parsed collection. Failures are
// EXPECTs, so one run lists all missing sprites.
TEST(SpriteCollections, HoldEverySpriteTheGameNames) {
    const OrvelData::SpriteUses uses = OrvelData::GatherSpriteUses();
    ASSERT_GT(uses.size(), 300u) << "the gathering found the templates and tables";
    // Caches the parse result per collection. A collection that is absent or does not parse is
    // stored as an empty optional, so its error is reported once and not for each of its sprites.
    std::map<std::string, std::optional<std::vector<Framework::Sprite>>> collections;
    int missing = 0;
    for (const auto& [name, where] : uses) {
        const auto& [collection, sprite] = name;
        auto it = collections.find(collection);
        if (it == collections.end()) {
            const auto file = std::filesystem::path(ORVEL_SOURCE_DIR) / "data/SpriteAtlas" / (collection + ".asset");
            std::string error;
            std::optional<std::vector<Framework::Sprite>> sprites;
            if (std::filesystem::exists(file)) sprites = Framework::AssetReader::ParseSpriteCollection(collection, OrvelData::ReadFile(file), error);
            EXPECT_TRUE(sprites) << "collection '" << collection << "' (named by " << where << "): " << (error.empty() ? "no file" : error);
            it = collections.emplace(collection, std::move(sprites)).first;
        }
        // The collection's own failure is already reported, so its sprites are skipped and missing
        // counts only names absent from collections that did parse.
        if (!it->second) continue;
        bool found = false;
        for (const Framework::Sprite& s : *it->second) found = found || s.Name == sprite;
        if (!found) ++missing;
        EXPECT_TRUE(found) << "'" << sprite << "' is not in '" << collection << "' (named by " << where << ")";
    }
    EXPECT_EQ(missing, 0);
}

}  // namespace
