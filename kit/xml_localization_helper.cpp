/*
 * Passes the dictionary text straight on to the component's own ParseData and returns its result;
 * the user data is ignored.
 */
#include "kit/xml_localization_helper.h"

#include "platform/framework/localization_component.h"

namespace OrvelKit {

bool XmlLocalizationHelper::ParseData(Framework::LocalizationComponent& localization, std::string_view dictionary,
                                      const Framework::AnyRef&) {
    return localization.ParseData(dictionary);
}

}  // namespace OrvelKit
