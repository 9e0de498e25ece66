/*
 * Builds asset path strings by putting names into fmt templates, without checking that the asset
 * exists. Names go in unchanged, so a name may hold subfolders, and an empty one still yields a
 * path. The functions keep no state of their own and need no call order. Two of them read outside
 * data: the GetDictionaryAsset without a language parameter asks the localisation component for
 * it, and GetCostSpriteName looks up a data table row and returns its icon text.
 */
#include "kit/asset_utility.h"

#include <fmt/format.h>
#include <iterator>

#include "config/data_rows.h"
#include "kit/table_rows.h"
#include "platform/framework/localization_component.h"
#include "platform/engine/log.h"

namespace OrvelKit {

namespace {
// Returns a view, not a copy, so text must outlive the result; the callers here pass string
// literals, which do.
std::string_view Ext(bool fromBytes, std::string_view text) { return fromBytes ? "bytes" : text; }
}  // namespace

std::string AssetUtility::GetConfigAsset(std::string_view name, bool fromBytes) {
    return fmt::format("Assets/GameMain/Configs/{0}.{1}", name, Ext(fromBytes, "txt"));
}

std::string AssetUtility::GetDataTableAsset(std::string_view name, bool fromBytes) {
    return fmt::format("Assets/GameMain/DataTables/{0}.{1}", name, Ext(fromBytes, "txt"));
}

std::string AssetUtility::GetDictionaryAsset(std::string_view name, bool fromBytes) {
    Framework::Language language = Framework::Language::English;
    // English is set beforehand so that a null component still gives a full path.
    if (Framework::LocalizationComponent* localization = GameInstance::Localization())
        language = localization->GetLanguage();
    else
        Engine::Log::Error("Localization component is invalid; dictionary '{0}' is taken from English.", name);
    return GetDictionaryAsset(language, name, fromBytes);
}

std::string AssetUtility::GetDictionaryAsset(Framework::Language language, std::string_view name, bool fromBytes) {
    return fmt::format("Assets/GameMain/Localization/{0}/Dictionaries/{1}.{2}", Framework::LanguageName(language), name,
                       Ext(fromBytes, "xml"));
}

std::string AssetUtility::GetScriptableObjectAsset(std::string_view name) {
    return fmt::format("Assets/GameMain/Configs/{0}.asset", name);
}

std::string AssetUtility::GetFontAsset(std::string_view name) { return fmt::format("Assets/GameMain/Fonts/{0}.ttf", name); }

std::string AssetUtility::GetSceneAsset(std::string_view name) {
    return fmt::format("Assets/GameMain/Scenes/{0}.{1}", name, SceneExtension);
}

std::string AssetUtility::GetMusicAsset(std::string_view name) { return fmt::format("Assets/GameMain/Music/{0}.mp3", name); }

std::string AssetUtility::GetSoundAsset(std::string_view name, std::string_view extension) {
    return fmt::format("Assets/GameMain/Sounds/{0}.{1}", name, extension);
}

std::string AssetUtility::GetEntityAsset(std::string_view name) {
    std::string path;
    GetEntityAssetInto(path, name);
    return path;
}

void AssetUtility::GetEntityAssetInto(std::string& out, std::string_view name) {
    // Clearing comes first because format_to only appends here; without it a second call would add
    // its path to the first. name must not view out's own characters, as they are gone before
    // formatting.
    out.clear();
    fmt::format_to(std::back_inserter(out), "Assets/GameMain/Entities/{0}.prefab", name);
}

std::string AssetUtility::GetStudentEntityAsset(std::string_view name) {
    return fmt::format("Assets/GameMain/Entities/Role/Student/{0}.prefab", name);
}

std::string AssetUtility::GetSceneEntityAsset(std::string_view name) {
    return fmt::format("Assets/GameMain/Entities/Scene/{0}.prefab", name);
}

std::string AssetUtility::GetCoachEntityAsset(std::string_view name) {
    return fmt::format("Assets/GameMain/Entities/Role/Coach/{0}.prefab", name);
}

std::string AssetUtility::GetEffectEntityAsset(std::string_view name) {
    return fmt::format("Assets/GameMain/Entities/Effect/{0}.prefab", name);
}

std::string AssetUtility::GetUIFormAsset(std::string_view name) {
    return fmt::format("Assets/GameMain/UI/UIForms/{0}.prefab", name);
}

std::string AssetUtility::GetUIItemAsset(std::string_view name) {
    return fmt::format("Assets/GameMain/UI/UIItems/{0}.prefab", name);
}

std::string AssetUtility::GetUISoundAsset(std::string_view name, std::string_view extension) {
    return fmt::format("Assets/GameMain/UI/UISounds/{0}.{1}", name, extension);
}

std::string AssetUtility::GetMaterialAsset(std::string_view name) {
    return fmt::format("Assets/GameMain/Materials/{0}.mat", name);
}

// folder is the whole path, as no root is put before it: "A/B" with index 0 gives
// "A/B/Lightmap-0_comp_light.exr".
std::string AssetUtility::GetLightmapAsset(std::string_view folder, int index) {
    return fmt::format("{0}/Lightmap-{1}_comp_light.exr", folder, index);
}

std::string AssetUtility::GetDirectionalLightmapAsset(std::string_view folder, int index) {
    return fmt::format("{0}/Lightmap-{1}_comp_dir.png", folder, index);
}

// TextureDir already ends in a slash and the template adds the next one, so folder needs none at
// either end: "Icon" and "coin" give "Assets/GameMain/Textures/Icon/coin.png".
std::string AssetUtility::GetSpriteAsset(std::string_view folder, std::string_view name) {
    return fmt::format("{0}{1}/{2}.png", TextureDir, folder, name);
}

std::string AssetUtility::GetSpriteAltasAsset(std::string_view name) {
    return fmt::format("{0}{1}/{2}.spriteatlas", RootDir, "SpriteAtlas", name);
}

// Shares its folder with GetSpriteAltasAsset and differs only in the extension; the slash in a
// name such as "UI/UICommon" becomes a subfolder, giving
// "Assets/GameMain/SpriteAtlas/UI/UICommon.asset".
std::string AssetUtility::GetSpriteCollectionAsset(std::string_view name) {
    return fmt::format("{0}{1}/{2}.asset", RootDir, "SpriteAtlas", name);
}

std::string AssetUtility::GetUIEffectAsset(std::string_view name) {
    return fmt::format("Assets/GameMain/Entities/UIEffect/{0}.prefab", name);
}

std::string AssetUtility::GetUIEffectMaterialAssetPath(std::string_view name) {
    return fmt::format("Assets/GameMain/Materials/UI/{0}.mat", name);
}

std::string AssetUtility::GetCostSpriteName(int costType) {
    const Framework::DataTable<DRResources>* table = TableOf<DRResources>();
    // A missing table and a missing row both end as nullptr, so the one check below covers both.
    const DRResources* row = table ? table->GetDataRow([costType](const DRResources& r) { return r.Id() == costType; }) : nullptr;
    if (!row) {
        Engine::Log::Warning("Can not find cost type '{0}' in the resources table.", costType);
        return {};
    }
    return row->Icon();
}

}  // namespace OrvelKit
