/*
 * Turns a term into display text: the dictionary's wording with named values filled in, or the
 * term itself followed by the values when the dictionary has no entry. Only text that was found
 * goes through the marker scan.
 */
#include "platform/framework/term_library.h"

#include "platform/engine/log.h"

namespace Framework {

std::string TermLibrary::Translate(std::string_view term, std::span<const TermParameter> parameters) const {
    const std::string* text = dictionary_->GetRawString(term);
    if (text == nullptr) {
        if (warned_.emplace(term).second) Engine::Log::Warning("Missing translation for term '{}'.", term);
        // The values still show, so a number is never lost with its term.
        std::string out(term);
        for (const TermParameter& p : parameters) (out += ' ') += p.second;
        return out;
    }
    return ApplyParameters(*text, parameters);
}

std::string TermLibrary::ApplyParameters(std::string_view text, std::span<const TermParameter> parameters) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    // With "Collect {[Int]} coins" and Int given as 5, open is 8 and close is 13, so the name is
    // the 3 characters from 10, and the scan resumes at 15.
    while (i < text.size()) {
        const std::size_t open = text.find("{[", i);
        // Leaving here keeps i before the unclosed marker, so the append after the loop copies it
        // unchanged.
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find("]}", open + 2);
        if (close == std::string_view::npos) break;
        out.append(text.substr(i, open - i));
        const std::string_view name = text.substr(open + 2, close - open - 2);
        const TermParameter* match = nullptr;
        for (const TermParameter& p : parameters) {
            if (p.first == name) match = &p;  // the last value given for a name wins
        }
        if (match != nullptr) {
            out += match->second;
        } else {
            out.append(text.substr(open, close + 2 - open));
        }
        i = close + 2;
    }
    out.append(text.substr(i));
    return out;
}

}  // namespace Framework
