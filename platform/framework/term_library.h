// Terms: the translations that forms and tips show, looked up by term in the current
// language's dictionary, with named parameters. A parameter is written "{[Name]}" in
// the translation ("Collect {[Int]} coins"); names are case-sensitive, a parameter
// without a value stays as written, and values are inserted in one pass (a value that
// itself contains "{[...]}" is not expanded again).
#pragma once
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/framework/dictionary.h"

namespace Framework {

using TermParameter = std::pair<std::string, std::string>;  // name, value text

class TermLibrary {
public:
    explicit TermLibrary(const Dictionary& dictionary) : dictionary_(&dictionary) {}

    bool HasTerm(std::string_view term) const { return dictionary_->HasRawString(term); }
    // The translation with its parameters filled. A missing term answers the term
    // followed by its parameters' values ("Build_Level 3") and logs a warning the
    // first time that term is asked for.
    std::string Translate(std::string_view term, std::span<const TermParameter> parameters = {}) const;
    static std::string ApplyParameters(std::string_view text, std::span<const TermParameter> parameters);

private:
    const Dictionary* dictionary_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace Framework
