/*
 * Keeps raw strings by key, fills numbered placeholders in a text, and loads the strings of one
 * language from XML. The XML parser gathers and checks its entries before it adds the first one,
 * so a refused document leaves the dictionary as it was.
 */
#include "platform/framework/dictionary.h"

#include <charconv>
#include <pugixml.hpp>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace Framework {

bool Dictionary::AddRawString(std::string_view key, std::string_view value) {
    if (key.empty()) return false;
    return strings_.try_emplace(std::string(key), value).second;
}

const std::string* Dictionary::GetRawString(std::string_view key) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? nullptr : &it->second;
}

bool Dictionary::RemoveRawString(std::string_view key) {
    // The map's transparent comparison finds a string_view key without building a std::string; the
    // erase then uses the iterator.
    auto it = strings_.find(key);
    if (it == strings_.end()) return false;
    strings_.erase(it);
    return true;
}

std::string FormatPositional(std::string_view format, std::span<const std::string> args) {
    std::string out;
    FormatPositionalInto(out, format, args);
    return out;
}

void FormatPositionalInto(std::string& out, std::string_view format, std::span<const std::string> args) {
    // out is cleared before format is read, so neither format nor args may refer to it.
    out.clear();
    out.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Tested before the placeholder, so "{{0}}" comes out as "{0}" and is not filled.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = format.find('}', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view digits = format.substr(i + 1, close - i - 1);
                std::size_t index = 0;
                const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The text between the braces must be one whole number below args.size(). With two
                // arguments "{1}" is filled, while "{2}", "{}" and "{0:x}" fall through and are
                // copied character by character.
                if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size() && index < args.size()) {
                    // The inserted text is not scanned again, so braces inside an argument stay as
                    // they are.
                    out += args[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
}

namespace {

bool Refuse(std::string* reason, std::string message) {
    Engine::Log::Warning("{0}", message);
    if (reason) *reason = std::move(message);
    return false;
}

}  // namespace

bool ParseXmlDictionary(std::string_view xml, Language language, Dictionary& dictionary, std::string* reason) {
    pugi::xml_document document;
    // Default options: no document type handling, so no entity is ever fetched.
    const pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!result) {
        return Refuse(reason, fmt::format("Can not parse dictionary data with exception '{} at offset {}'.",
                                          result.description(), result.offset));
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "Dictionaries") {
        return Refuse(reason, fmt::format("Can not parse dictionary data with exception 'the root element is '{}', "
                                          "not 'Dictionaries''.",
                                          root.name()));
    }
    const std::string_view wanted = LanguageName(language);
    // The views point into document's text and hold only while it lives; AddRawString makes the
    // copies.
    std::vector<std::pair<std::string_view, std::string_view>> found;
    std::set<std::string_view> keys;
    for (const pugi::xml_node& node : root.children("Dictionary")) {
        // Several elements for the same language are merged. keys spans them all, so a key
        // repeated across two of them is refused.
        if (std::string_view(node.attribute("Language").value()) != wanted) continue;
        for (const pugi::xml_node& string : node.children("String")) {
            const std::string_view key = string.attribute("Key").value();
            const std::string_view value = string.attribute("Value").value();
            // A String without a Key attribute reads as an empty key and is refused; one without
            // Value counts as empty text.
            if (key.empty() || dictionary.HasRawString(key) || !keys.insert(key).second) {
                return Refuse(reason,
                              fmt::format("Can not add raw string with key '{}' which may be invalid or duplicate.", key));
            }
            found.emplace_back(key, value);
        }
    }
    for (const auto& [key, value] : found) dictionary.AddRawString(key, value);
    return true;
}

}  // namespace Framework
