// Every asset path of the game, built from fixed templates under the asset root
// "Assets/GameMain/". The texts are part of the data layout: change none.
#pragma once
#include <string>
#include <string_view>

#include "platform/framework/language.h"

namespace OrvelKit {

class AssetUtility {
public:
    static constexpr std::string_view RootDir = "Assets/GameMain/";
    static constexpr std::string_view TextureDir = "Assets/GameMain/Textures/";
    static constexpr std::string_view TextureDir2 = "Assets/GameMain/Textures/Effect/Scene";
    static constexpr std::string_view UIDir = "Assets/GameMain/UI/";
    static constexpr std::string_view UIItemDir = "Assets/GameMain/UI/UIItems/";
    // The scene files' extension, without the point.
    static constexpr std::string_view SceneExtension = "scene";

    // Sprite collections, by the names GetSpriteCollectionAsset takes.
    static constexpr std::string_view SpriteAtlas_SceneDecorate = "SceneDecorate";
    static constexpr std::string_view SpriteAtlas_UICommon = "UI/UICommon";
    static constexpr std::string_view SpriteAtlas_UIGame = "UI/UIGame";
    static constexpr std::string_view SpriteAtlas_UIForm = "UI/UIForms";
    static constexpr std::string_view SpriteAtlas_Icon = "Icon";
    static constexpr std::string_view SpriteAtlas_Role = "Role";
    static constexpr std::string_view SpriteAtlas_Equip = "Battle/Equip";
    static constexpr std::string_view SpriteAtlas_Monster = "Battle/Monster";

    // fromBytes picks "bytes"; otherwise "txt" (dictionaries: "xml").
    static std::string GetConfigAsset(std::string_view name, bool fromBytes);
    static std::string GetDataTableAsset(std::string_view name, bool fromBytes);
    // Under the framework's current language (English, with a logged error,
    // when the scene has no localisation component).
    static std::string GetDictionaryAsset(std::string_view name, bool fromBytes);
    static std::string GetDictionaryAsset(Framework::Language language, std::string_view name, bool fromBytes);
    static std::string GetScriptableObjectAsset(std::string_view name);
    static std::string GetFontAsset(std::string_view name);
    static std::string GetSceneAsset(std::string_view name);
    static std::string GetMusicAsset(std::string_view name);
    static std::string GetSoundAsset(std::string_view name, std::string_view extension);
    static std::string GetEntityAsset(std::string_view name);
    // The same written into out, whose storage is reused (for shows on the frame).
    static void GetEntityAssetInto(std::string& out, std::string_view name);
    static std::string GetStudentEntityAsset(std::string_view name);
    static std::string GetSceneEntityAsset(std::string_view name);
    static std::string GetCoachEntityAsset(std::string_view name);
    static std::string GetEffectEntityAsset(std::string_view name);
    static std::string GetUIFormAsset(std::string_view name);
    static std::string GetUIItemAsset(std::string_view name);
    static std::string GetUISoundAsset(std::string_view name, std::string_view extension);
    static std::string GetMaterialAsset(std::string_view name);
    static std::string GetLightmapAsset(std::string_view folder, int index);
    static std::string GetDirectionalLightmapAsset(std::string_view folder, int index);
    static std::string GetSpriteAsset(std::string_view folder, std::string_view name);
    static std::string GetSpriteAltasAsset(std::string_view name);
    static std::string GetSpriteCollectionAsset(std::string_view name);
    static std::string GetUIEffectAsset(std::string_view name);
    static std::string GetUIEffectMaterialAssetPath(std::string_view name);

    // The icon of the resources-table row whose id is the cost type; empty
    // (with a logged warning) when the table or the row is missing.
    static std::string GetCostSpriteName(int costType);
};

}  // namespace OrvelKit
