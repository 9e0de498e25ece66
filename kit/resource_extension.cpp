/*
 * Merges asset requests by path, so one LoadAsset call can answer many waiters. LoadObject appends
 * a pooled record to the path's entry in the current world's map, and only a record that finds the
 * list empty starts a load. The load's callbacks carry its number to Finish, which takes the entry
 * out, calls the waiters and returns their records to the pool. LoadSprite and LoadAndSetSprite
 * build on this by wrapping the caller's callback or target in the callback they pass down.
 */
#include "kit/resource_extension.h"

#include <map>
#include <utility>

#include "kit/asset_utility.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace OrvelKit {

namespace {

struct PendingLoad {
    Engine::Ref<Framework::ResourceComponent> owner;  // the component the load was asked of
    std::uint64_t load = 0;                          // which load of the path; 0 before one starts
    ResourceExtension::LoadAssetCallbackInfos infos;
};

// The current world's loads. A world torn down drops the ones still waiting
// without calling them back; their records go back to the pool.
struct WorldLoads {
    // The transparent std::less<> lets a string_view be looked up without building a string; one
    // is built only when an entry is added.
    std::map<std::string, PendingLoad, std::less<>> loads;
    WorldLoads() = default;
    // A copy would hold the same record pointers, and both destructors would release them.
    WorldLoads(const WorldLoads&) = delete;
    WorldLoads& operator=(const WorldLoads&) = delete;
    ~WorldLoads() {
        for (auto& [path, pending] : loads)
            for (LoadAssetCallbackInfo* info : pending.infos) Engine::ReferencePool::Release(info);
    }
};

std::map<std::string, PendingLoad, std::less<>>& Loads() {
    return Engine::World::CurrentLocal<WorldLoads>().loads;
}

// Raised before use, so the first load is 1 and the 0 of an unstarted entry matches no load. It is
// shared by all worlds, so a late report from an old world can't match a load of the new one.
std::uint64_t nextLoad = 0;

// Calls back everyone waiting for this load of the path. The list is taken out
// first, so a callback that asks for the same path starts a load of its own.
void Finish(const std::string& path, std::uint64_t load, const Framework::AssetPtr& asset, const std::string& error) {
    auto& loads = Loads();
    const auto it = loads.find(path);
    // A report can arrive after its entry was dropped. If load 7 was dropped and the path asked
    // for again as load 8, the report of 7 finds 8 here and leaves the new waiters alone.
    if (it == loads.end() || it->second.load != load) return;
    ResourceExtension::LoadAssetCallbackInfos infos = std::move(it->second.infos);
    loads.erase(it);
    for (LoadAssetCallbackInfo* info : infos) {
        // A waiter of another kind gets nullptr along with the load's own error text, which is
        // empty when the load itself succeeded.
        const Framework::AssetPtr given = asset && asset->Type() == info->Type ? asset : nullptr;
        if (info->Callback) info->Callback(path, given, error);
    }
    // Released in a second pass, so no record goes back to the pool while its Callback is still
    // running.
    for (LoadAssetCallbackInfo* info : infos) Engine::ReferencePool::Release(info);
}

}  // namespace

// The caller owns the record until it hands it to ReferencePool::Release.
LoadAssetCallbackInfo* LoadAssetCallbackInfo::Create(Framework::AssetType type, ErasedCallback callback) {
    auto* info = Engine::ReferencePool::Acquire<LoadAssetCallbackInfo>();
    info->Type = type;
    info->Callback = std::move(callback);
    return info;
}

void LoadAssetCallbackInfo::Clear() {
    Type = Framework::AssetType::Text;
    // Dropping the callback also frees what it captured, which a pooled record would otherwise
    // keep alive.
    Callback = nullptr;
}

// The reference points into the map entry and holds until that entry is erased, by Finish or by
// RemoveLoadAssetCallbackInfos. An entry made here has no owner and load number 0, so IsLoading
// stays false for it.
ResourceExtension::LoadAssetCallbackInfos& ResourceExtension::GetLoadAssetCallbackInfos(std::string_view assetPath) {
    auto& loads = Loads();
    auto it = loads.find(assetPath);
    if (it == loads.end()) it = loads.try_emplace(std::string(assetPath)).first;
    return it->second.infos;
}

void ResourceExtension::RemoveLoadAssetCallbackInfos(std::string_view assetPath, LoadAssetCallbackInfos& infos) {
    // The list may live inside the entry erased below, as it does when LoadObject calls this, so
    // it is released and cleared first. The waiting callbacks are not called.
    for (LoadAssetCallbackInfo* info : infos) Engine::ReferencePool::Release(info);
    infos.clear();
    auto& loads = Loads();
    if (const auto it = loads.find(assetPath); it != loads.end()) loads.erase(it);
}

bool ResourceExtension::IsLoading(std::string_view assetPath) {
    const auto& loads = Loads();
    const auto it = loads.find(assetPath);
    // An entry alone proves nothing: it needs waiters, and the component that runs the load must
    // still exist.
    return it != loads.end() && !it->second.infos.empty() && it->second.owner;
}

void ResourceExtension::LoadObject(Framework::ResourceComponent& resource, std::string_view assetPath,
                                   Framework::AssetType type, LoadAssetCallbackInfo::ErasedCallback callback) {
    auto& loads = Loads();
    auto it = loads.find(assetPath);
    // A load asked of a component that is gone never ends: its waiters are dropped.
    if (it != loads.end() && !it->second.infos.empty() && it->second.owner.Get() != &resource) {
        Engine::Log::Warning("Requests waiting for '{0}' were dropped with the resource component that loaded it.",
                             assetPath);
        RemoveLoadAssetCallbackInfos(assetPath, it->second.infos);
        // The call above erased the entry, so the old iterator must not be used again; end() makes
        // the next line add a fresh one.
        it = loads.end();
    }
    if (it == loads.end()) it = loads.try_emplace(std::string(assetPath)).first;
    PendingLoad& pending = it->second;
    if (!pending.infos.empty() && pending.infos.front()->Type != type)
        Engine::Log::Warning("Asset '{0}' is loading as {1}; a request for a {2} gets no asset.", assetPath,
                             Framework::AssetTypeName(pending.infos.front()->Type), Framework::AssetTypeName(type));
    pending.infos.push_back(LoadAssetCallbackInfo::Create(type, std::move(callback)));
    // Others were waiting already, so their load will answer this request too.
    if (pending.infos.size() > 1) return;

    // Owner and number are stored before LoadAsset is called, so a report made during that call
    // already finds its match in Finish.
    pending.owner = Engine::Ref<Framework::ResourceComponent>(resource);
    pending.load = ++nextLoad;
    const std::uint64_t load = pending.load;
    Framework::LoadAssetCallbacks callbacks;
    callbacks.Success = [load](const std::string& path, const Framework::AssetPtr& asset, float, const Framework::AnyRef&) {
        Finish(path, load, asset, {});
    };
    callbacks.Failure = [load](const std::string& path, Framework::LoadResourceStatus status, const std::string& message,
                               const Framework::AnyRef&) {
        Engine::Log::Error("AssetName:{0} status:{1} error:{2} userdata:{3}", path, Framework::LoadResourceStatusName(status),
                           message, path);
        // Callers tell failure by a non-empty error text.
        Finish(path, load, nullptr, message.empty() ? std::string(Framework::LoadResourceStatusName(status)) : message);
    };
    // Nothing may use pending after this call: if the load ends within it, Finish has erased the
    // entry.
    resource.LoadAsset(assetPath, type, std::move(callbacks));
}

void ResourceExtension::LoadSprite(Framework::ResourceComponent& resource, std::string_view collectionName,
                                   std::string_view spriteName, LoadSpriteCallback callback) {
    LoadObject<Framework::SpriteCollection>(
        resource, AssetUtility::GetSpriteCollectionAsset(collectionName),
        [name = std::string(spriteName), callback = std::move(callback)](
            const std::string& path, std::shared_ptr<const Framework::SpriteCollection> collection, const std::string& error) {
            const Framework::Sprite* sprite = nullptr;
            std::string failure = error;
            if (failure.empty()) {
                // The collection can be null without an error text, when the path was loading as
                // another kind; that ends in the same message as a missing sprite.
                sprite = collection ? collection->GetSprite(name) : nullptr;
                if (!sprite) failure = fmt::format("Sprite '{0}' is not in '{1}'.", name, path);
            }
            if (!failure.empty()) Engine::Log::Write(Engine::LogLevel::Error, "Load Sprite " + name + " from " + path + " failed");
            if (callback) callback(name, sprite, failure);
        });
}

void ResourceExtension::LoadAndSetSprite(Framework::ResourceComponent& resource, std::string_view collectionName,
                                         std::string_view spriteName, Framework::Image& image, bool setNativeSize) {
    LoadSprite(resource, collectionName, spriteName,
               [target = Engine::Ref<Framework::Image>(image), color = image.GetColor(), setNativeSize,
                collection = std::string(collectionName)](const std::string&, const Framework::Sprite* sprite,
                                                          const std::string&) {
                   Framework::Image* img = target.Get();
                   // An image marked for destruction can still be reached through its handle, so
                   // that is checked as well.
                   if (!img || img->IsDestroyPending() || !sprite) return;
                   img->SetColor(color);
                   img->SetSprite(Framework::SpriteRef{collection, sprite->Name, sprite->Size});
                   if (setNativeSize) img->SetNativeSize();
               });
}

}  // namespace OrvelKit
