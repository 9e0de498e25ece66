/*
 * Apply sets the language, empties the string store, refills it from the built-in dictionary and
 * then from the language's dictionary asset, and last has the texts translated again. The order
 * matters: clearing after a load would drop the new strings, and texts translated any earlier
 * would miss them.
 */
#include "kit/language_change.h"

#include "kit/asset_utility.h"
#include "kit/builtin_data_component.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/widget_graphic.h"

namespace OrvelKit {

bool LanguageChange::Apply(Framework::Language language) {
    Framework::LocalizationComponent* localization = GameInstance::Localization();
    if (!localization) {
        Engine::Log::Error("Language change: no localization component.");
        return false;
    }
    localization->SetLanguage(language);
    localization->RemoveAllRawStrings();
    if (BuiltinDataComponent* builtin = GameInstance::BuiltinData()) builtin->InitDefaultDictionary();
    const std::string path = AssetUtility::GetDictionaryAsset(language, "Default", false);
    std::string error;
    const bool read = localization->ReadDataNow(path, &error);
    if (!read) Engine::Log::Error("Language change: can not read dictionary '{0}': {1}", path, error);
    // Runs after a failed read too, since the old strings are already gone and the texts should
    // not go on showing them.
    RelocalizeAllTexts();
    return read;
}

void LanguageChange::RelocalizeAllTexts() {
    Engine::World* world = Engine::World::Current();
    if (!world) return;
    std::vector<Framework::Text*> texts;
    for (Engine::Scene* scene : world->Scenes())
        for (const auto& root : scene->Roots()) root->GetComponentsInChildren(texts, true);
    for (Framework::Text* text : texts) text->Localize();
}

}  // namespace OrvelKit
