// The kit's dictionary parser for the localisation component:
//   <Dictionaries><Dictionary Language="English">
//     <String Key="Dialog.ConfirmButton" Value="OK" />
//   </Dictionary></Dictionaries>
// Only the dictionary of the component's current language is read; other
// elements are skipped. The parsing is the platform's one dictionary reader
// (Framework::ParseXmlDictionary).
#pragma once
#include <string_view>

#include "platform/framework/any_ref.h"

namespace Framework {
class LocalizationComponent;
}

namespace OrvelKit {

class XmlLocalizationHelper {
public:
    // Adds every key of the current language's dictionary as a raw string. False
    // (with a logged warning) on a parse error, another root, or a key that is
    // empty or already present; then nothing of the document is added.
    static bool ParseData(Framework::LocalizationComponent& localization, std::string_view dictionary,
                          const Framework::AnyRef& userData = {});
};

}  // namespace OrvelKit
