// The terms and sprites that the sample templates, tables, venue view and the code
// registry (kit/code_terms.h) name, for the dictionary and sprite tests.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace OrvelData {

using Params = std::set<std::string>;

struct TermUse {
    Params parameters;  // what the callers fill
    std::string where;  // the first place that names it
};
using TermUses = std::map<std::string, TermUse, std::less<>>;

// (collection, sprite) to the first place that names it.
using SpriteUses = std::map<std::pair<std::string, std::string>, std::string>;

std::string ReadFile(const std::filesystem::path& file);
// The names of the "{[Name]}" parameters of a text.
Params ParametersOf(std::string_view text);

TermUses GatherTermUses();
SpriteUses GatherSpriteUses();

}  // namespace OrvelData
