// The resource component: loads assets asynchronously on the main thread.
//
// Assets are addressed by paths under "Assets/GameMain/", confined to that
// root (".." segments, absolute paths, NUL and backslashes are refused). Files
// come from the asset store (the data/ folder, in updatable mode first the
// read-write folder); templates and scenes are builders registered here:
//
//   resource.RegisterTemplate("Assets/GameMain/UI/UIForms/RoomForm.prefab",
//       [](Engine::SceneObject& root) { BuildRoomForm(root); });
//
// LoadAsset never calls back from inside the call: the request completes in a
// later module update (after the injected latency, if any), with success or
// failure, higher priority first among requests that are due together. A
// callback may ask for any path again, the same one included: that request
// is queued like any other and completes in a later update.
// A template is built once, on its first load, into an inactive holder that
// survives scene changes; every load hands out the same template asset.
// A file read as a sprite, sprite collection, audio clip or skeletal data is
// read once and kept: later loads of the path hand out the same asset until
// the files' source changes (folders, mode, variant, an update writing
// files). Text and bytes are read each time (they are read once and dropped).
// A missing or broken file is never kept: every load of it fails and logs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/asset.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/component.h"
#include "platform/framework/module_priority.h"
#include "platform/framework/resource_updater.h"

namespace Framework {

enum class LoadResourceStatus {
    Success,
    NotExist,         // no file and no registered builder at the path, or the path is refused
    NotReady,         // the resources are not initialised (not used in package mode)
    DependencyError,  // a dependency of the template is missing
    TypeError,        // the path holds another kind of asset
    AssetError,       // the file is broken or the builder failed
};

std::string_view LoadResourceStatusName(LoadResourceStatus status);

struct LoadAssetCallbacks {
    // duration: seconds, unscaled, from the request to the completion
    std::function<void(const std::string& assetPath, const AssetPtr& asset, float duration, const AnyRef& userData)> Success;
    std::function<void(const std::string& assetPath, LoadResourceStatus status, const std::string& errorMessage,
                       const AnyRef& userData)>
        Failure;
    // One dependency of a template has loaded; called before Success.
    std::function<void(const std::string& assetPath, const std::string& dependencyAssetPath, int loadedCount,
                       int totalCount, const AnyRef& userData)>
        Dependency;
};

// The callbacks, each run only while owner lives: a load that completes after
// the component that asked for it is gone is dropped. Callbacks that point at
// owner may capture it bare.
LoadAssetCallbacks GuardCallbacks(const Engine::Object& owner, LoadAssetCallbacks callbacks);

class ResourceComponent final : public FrameworkComponent {
public:
    ResourceComponent();
    explicit ResourceComponent(std::vector<std::filesystem::path> packageFolders);
    ~ResourceComponent() override;

    // --- where assets come from ---
    void SetPackageFolders(std::vector<std::filesystem::path> packageFolders);
    // Updatable mode: files in readWriteFolder shadow the shipped ones.
    void UseUpdatableMode(std::filesystem::path readWriteFolder);
    void UsePackageMode();
    AssetMode Mode() const { return store_.Mode(); }
    const AssetStore& Store() const { return store_; }

    // While a variant is current, a file "dir/name.ext" is served by its copy
    // "dir/name.<variant>.ext" when that exists. Empty: no variant.
    void SetCurrentVariant(std::string variant);
    const std::string& CurrentVariant() const { return variant_; }

    // Calls back in a later module update, once the resources are ready.
    void InitResources(std::function<void()> callback);
    bool ResourcesInitialised() const { return initialised_; }

    // The updatable mode's version list, resource check and downloads.
    ResourceUpdater& Updater() { return updater_; }
    const ResourceUpdater& Updater() const { return updater_; }

    // --- builders (misuse, a bad path or a second builder for one path, throws) ---
    // dependencies: asset paths the template needs (sprite collections, ...);
    // each must exist when the template loads, and is reported as it is checked.
    void RegisterTemplate(std::string assetPath, TemplateBuilder builder, std::vector<std::string> dependencies = {});
    bool HasRegisteredTemplate(std::string_view assetPath) const;

    // A file or builder exists at the (confined) path.
    bool HasAsset(std::string_view assetPath) const;

    // --- loading ---
    void LoadAsset(std::string_view assetPath, AssetType type, int priority, LoadAssetCallbacks callbacks,
                   AnyRef userData = {});
    void LoadAsset(std::string_view assetPath, AssetType type, LoadAssetCallbacks callbacks, AnyRef userData = {}) {
        LoadAsset(assetPath, type, 0, std::move(callbacks), std::move(userData));
    }
    std::size_t LoadingAssetCount() const { return tasks_.size(); }
    // The kept asset of a file loaded earlier as type, or nullptr: a caller
    // may use it at once instead of waiting for a load.
    AssetPtr LoadedAsset(std::string_view assetPath, AssetType type) const;
    // Drops the kept files and existence answers (the files on disk have changed).
    void ForgetLoadedFiles() {
        loaded_.clear();
        existing_.clear();
    }

    // --- test hooks ---
    // seconds, unscaled: requests wait at least this long (a path's own value wins).
    void SetLoadLatency(float seconds) { latency_ = seconds; }
    void SetLoadLatency(std::string assetPath, float seconds) { pathLatency_[std::move(assetPath)] = seconds; }
    // Loads of the path fail with this status and message until cleared.
    void InjectFailure(std::string assetPath, LoadResourceStatus status, std::string message);
    void ClearInjections();

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentDestroy() override;

private:
    struct Task {
        std::string path;
        AssetType type;
        int priority;
        std::uint64_t order;
        double requestTime;  // seconds, unscaled
        double dueTime;      // seconds, unscaled
        LoadAssetCallbacks callbacks;
        AnyRef userData;
    };
    struct TemplateEntry {
        TemplateBuilder builder;
        std::vector<std::string> dependencies;
        std::shared_ptr<const TemplateAsset> built;
    };
    struct Injected {
        LoadResourceStatus status;
        std::string message;
    };
    struct Outcome {
        AssetPtr asset;
        LoadResourceStatus status = LoadResourceStatus::Success;
        std::string message;
        std::span<const std::string> dependencies;  // the template entry's own list
    };

    void Run(Task& task);
    Outcome Load(const Task& task);
    Outcome LoadTemplate(const std::string& path);
    Outcome LoadFile(const std::string& path, AssetType type);
    Outcome ReadFile(const std::string& path, AssetType type);
    std::string VariantPath(const std::string& path) const;
    // The store's answer, kept once yes until the files' source changes
    // (a missing file is asked again each time).
    bool FileExists(std::string_view assetPath) const;
    Engine::SceneObject& TemplateHolder();
    static std::string ConfinedOrThrow(std::string_view assetPath);

    AssetStore store_;
    std::string variant_;
    bool initialised_ = false;
    std::vector<std::function<void()>> initCallbacks_;
    std::map<std::string, TemplateEntry, std::less<>> templates_;
    std::vector<Task> tasks_;
    std::vector<Task> due_;
    std::vector<Task> running_;  // the due tasks while they run
    std::uint64_t nextOrder_ = 0;
    float latency_ = 0.0f;  // seconds, unscaled
    std::map<std::string, float, std::less<>> pathLatency_;
    std::map<std::string, Injected, std::less<>> failures_;
    struct LoadedKey {
        std::string path;
        AssetType type;
    };
    // Orders kept keys and looked-up (path, type) pairs alike, by type then path.
    struct LoadedLess {
        using is_transparent = void;
        static std::pair<AssetType, std::string_view> Of(const LoadedKey& k) { return {k.type, k.path}; }
        static std::pair<AssetType, std::string_view> Of(const std::pair<std::string_view, AssetType>& k) {
            return {k.second, k.first};
        }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const { return Of(a) < Of(b); }
    };
    std::map<LoadedKey, AssetPtr, LoadedLess> loaded_;  // files read once, by asset path and type
    mutable std::set<std::string, std::less<>> existing_;  // asset paths found on disk
    Engine::Ref<Engine::SceneObject> holder_;
    ResourceUpdater updater_{*this};
};

}  // namespace Framework
