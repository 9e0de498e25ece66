// Asset loading shared per path: every request for a path that is already
// loading joins that load, and all of them are called back in request order
// when it ends (with the asset, or with no asset and the error text). Sprites
// come from sprite collections and are set on images and sprite renderers,
// which are held by handles: a target destroyed before its sprite arrives is
// left alone. Waiting requests belong to the current world: one torn down
// drops its own without calling them, and a new one starts with none.
//
//   OrvelKit::ResourceExtension::LoadAndSetSprite(resource, AssetUtility::SpriteAtlas_Icon,
//                                                 "icon_coin", *m_Icon, true);
#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/asset.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/widget_graphic.h"

namespace OrvelKit {

// One waiting request: the asset kind it asked for and its callback, which
// gets the path, the asset (nullptr on failure or for another kind) and the
// error text (empty on success).
class LoadAssetCallbackInfo final : public Engine::IReference {
public:
    using ErasedCallback =
        std::function<void(const std::string& assetPath, const Framework::AssetPtr& asset, const std::string& error)>;

    Framework::AssetType Type = Framework::AssetType::Text;
    ErasedCallback Callback;

    static LoadAssetCallbackInfo* Create(Framework::AssetType type, ErasedCallback callback);
    void Clear() override;
};

template <typename T>
using LoadAssetCallback =
    std::function<void(const std::string& assetPath, std::shared_ptr<const T> asset, const std::string& error)>;

// The asset kind that loads a class.
template <typename T>
struct AssetTypeOf;
template <>
struct AssetTypeOf<Framework::TemplateAsset> {
    static constexpr Framework::AssetType value = Framework::AssetType::Template;
};
template <>
struct AssetTypeOf<Framework::SpriteAsset> {
    static constexpr Framework::AssetType value = Framework::AssetType::Sprite;
};
template <>
struct AssetTypeOf<Framework::SpriteCollection> {
    static constexpr Framework::AssetType value = Framework::AssetType::SpriteCollection;
};
template <>
struct AssetTypeOf<Framework::AudioClip> {
    static constexpr Framework::AssetType value = Framework::AssetType::AudioClip;
};
template <>
struct AssetTypeOf<Framework::SkeletalData> {
    static constexpr Framework::AssetType value = Framework::AssetType::SkeletalData;
};
template <>
struct AssetTypeOf<Framework::TextAsset> {
    static constexpr Framework::AssetType value = Framework::AssetType::Text;
};

// Anything that shows one sprite and can tell when it is destroyed.
template <typename R>
concept SpriteTarget = std::derived_from<R, Engine::Object> && requires(R& r, Framework::SpriteRef s) { r.SetSprite(s); };

class ResourceExtension {
public:
    using LoadAssetCallbackInfos = std::vector<LoadAssetCallbackInfo*>;
    using LoadSpriteCallback =
        std::function<void(const std::string& spriteName, const Framework::Sprite* sprite, const std::string& error)>;

    // The shared load. Requests joining a load must ask for the same kind;
    // one of another kind is warned about and gets no asset.
    static void LoadObject(Framework::ResourceComponent& resource, std::string_view assetPath, Framework::AssetType type,
                           LoadAssetCallbackInfo::ErasedCallback callback);
    template <typename T>
    static void LoadObject(Framework::ResourceComponent& resource, std::string_view assetPath, LoadAssetCallback<T> callback) {
        LoadObject(resource, assetPath, AssetTypeOf<T>::value,
                   [callback = std::move(callback)](const std::string& path, const Framework::AssetPtr& asset,
                                                    const std::string& error) {
                       if (callback) callback(path, std::dynamic_pointer_cast<const T>(asset), error);
                   });
    }
    static void LoadPrefab(Framework::ResourceComponent& resource, std::string_view assetPath,
                           LoadAssetCallback<Framework::TemplateAsset> callback) {
        LoadObject<Framework::TemplateAsset>(resource, assetPath, std::move(callback));
    }
    static void LoadSprite(Framework::ResourceComponent& resource, std::string_view assetPath,
                           LoadAssetCallback<Framework::SpriteAsset> callback) {
        LoadObject<Framework::SpriteAsset>(resource, assetPath, std::move(callback));
    }

    // The named sprite of the collection at GetSpriteCollectionAsset(collectionName);
    // no sprite and the error text when the collection fails or lacks the sprite.
    static void LoadSprite(Framework::ResourceComponent& resource, std::string_view collectionName,
                           std::string_view spriteName, LoadSpriteCallback callback);
    // When the sprite arrives: the image's colour at the call is restored, the
    // sprite set and, if asked, the image sized to it. Nothing changes when the
    // image is gone by then or no sprite came.
    static void LoadAndSetSprite(Framework::ResourceComponent& resource, std::string_view collectionName,
                                 std::string_view spriteName, Framework::Image& image, bool setNativeSize = false);
    template <SpriteTarget R>
    static void LoadAndSetSprite(Framework::ResourceComponent& resource, std::string_view collectionName,
                                 std::string_view spriteName, R& renderer) {
        LoadSprite(resource, collectionName, spriteName,
                   [target = Engine::Ref<R>(renderer), collection = std::string(collectionName)](
                       const std::string&, const Framework::Sprite* sprite, const std::string&) {
                       R* r = target.Get();
                       if (!r || r->IsDestroyPending() || !sprite) return;
                       r->SetSprite(Framework::SpriteRef{collection, sprite->Name, sprite->Size});
                   });
    }

    // The waiting requests of a path, made and registered when missing.
    static LoadAssetCallbackInfos& GetLoadAssetCallbackInfos(std::string_view assetPath);
    // Returns every record of the list to the pool, empties it and forgets the path.
    static void RemoveLoadAssetCallbackInfos(std::string_view assetPath, LoadAssetCallbackInfos& infos);
    // A load of the path is under way.
    static bool IsLoading(std::string_view assetPath);
};

}  // namespace OrvelKit
