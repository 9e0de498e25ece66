#include "kit/xml_localization_helper.h"

#include <pugixml.hpp>

#include "platform/engine/log.h"
#include "platform/framework/localization_component.h"

namespace OrvelKit {

bool XmlLocalizationHelper::ParseData(Framework::LocalizationComponent& localization, std::string_view dictionary,
                                      const Framework::AnyRef&) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(dictionary.data(), dictionary.size());
    if (!parsed) {
        Engine::Log::Warning("Can not parse dictionary data with exception '{0}'.", parsed.description());
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "Dictionaries") {
        Engine::Log::Warning("Can not parse dictionary data with exception '{0}'.",
                             "the root element is not 'Dictionaries'");
        return false;
    }
    const std::string_view language = Framework::LanguageName(localization.GetLanguage());
    for (const pugi::xml_node& dict : root.children("Dictionary")) {
        if (std::string_view(dict.attribute("Language").value()) != language) continue;
        for (const pugi::xml_node& item : dict.children("String")) {
            const char* key = item.attribute("Key").value();
            if (!localization.AddRawString(key, item.attribute("Value").value())) {
                Engine::Log::Warning("Can not add raw string with key '{0}' which may be invalid or duplicate.", key);
                return false;
            }
        }
    }
    return true;
}

}  // namespace OrvelKit
