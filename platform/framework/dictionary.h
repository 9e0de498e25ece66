// The raw strings of the current language, the positional "{0}" format that
// GetString fills, and the parser of XML dictionaries:
//
//   <Dictionaries>
//     <Dictionary Language="English">
//       <String Key="Dialog.ConfirmButton" Value="OK" />
//     </Dictionary>
//   </Dictionaries>
//
// Only the dictionary of the given language is read; other elements are skipped.
// Document type declarations and entity references to outside files are never
// followed (the parser has no such feature).
#pragma once
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/framework/language.h"

namespace Framework {

class Dictionary {
public:
    // False for an empty key or a key already present (the old value stays).
    bool AddRawString(std::string_view key, std::string_view value);
    bool HasRawString(std::string_view key) const { return strings_.contains(key); }
    // The stored text, or nullptr.
    const std::string* GetRawString(std::string_view key) const;
    bool RemoveRawString(std::string_view key);
    void RemoveAllRawStrings() { strings_.clear(); }
    std::size_t Count() const { return strings_.size(); }

private:
    std::map<std::string, std::string, std::less<>> strings_;
};

// Replaces "{0}", "{1}" ... with the arguments; "{{" and "}}" stand for braces. A
// placeholder without its argument, or any other text in braces, is kept as it
// stands, so a translation never makes formatting fail.
std::string FormatPositional(std::string_view format, std::span<const std::string> args);
// The same, written over out (its storage is reused).
void FormatPositionalInto(std::string& out, std::string_view format, std::span<const std::string> args);

// Adds every String of the dictionary for language to dictionary. All or nothing:
// on a malformed document, a root other than "Dictionaries", or a key that is empty
// or already present (in the document or the dictionary), nothing is added, the
// warning is logged (and written to *reason when given) and the result is false.
bool ParseXmlDictionary(std::string_view xml, Language language, Dictionary& dictionary, std::string* reason = nullptr);

}  // namespace Framework
