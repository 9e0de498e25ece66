/*
 * Turns queued asset requests into finished ones. LoadAsset stamps each request with a due time
 * and an order number, and ModuleUpdate later takes out the due ones, sorts them and hands each to
 * Run, which reports what Load returned. Load picks between an injected failure, a registered
 * template and a file on disk; templates are built under a hidden holder object, while files pass
 * through the variant lookup and the store. Two caches sit behind this, loaded_ for parsed assets
 * and existing_ for paths found on disk, and changing the folders, the mode or the variant has to
 * empty both.
 */
#include "platform/framework/resource_component.h"

#include <algorithm>
#include <exception>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/framework/framework_exception.h"
#include "platform/framework/move_out.h"

namespace Framework {

// Wraps each callback in a lambda that holds its own reference to owner and tests it when the load
// completes, not when it is asked for. An empty callback stays empty, so the null tests in Run
// still tell whether the caller wanted that report.
LoadAssetCallbacks GuardCallbacks(const Engine::Object& owner, LoadAssetCallbacks callbacks) {
    const Engine::Ref<const Engine::Object> alive(owner);
    LoadAssetCallbacks guarded;
    if (callbacks.Success)
        guarded.Success = [alive, f = std::move(callbacks.Success)](const std::string& path, const AssetPtr& asset, float duration,
                                                                   const AnyRef& userData) {
            if (alive) f(path, asset, duration, userData);
        };
    if (callbacks.Failure)
        guarded.Failure = [alive, f = std::move(callbacks.Failure)](const std::string& path, LoadResourceStatus status,
                                                                   const std::string& message, const AnyRef& userData) {
            if (alive) f(path, status, message, userData);
        };
    if (callbacks.Dependency)
        guarded.Dependency = [alive, f = std::move(callbacks.Dependency)](const std::string& path, const std::string& dependency,
                                                                         int loaded, int total, const AnyRef& userData) {
            if (alive) f(path, dependency, loaded, total, userData);
        };
    return guarded;
}

std::string_view LoadResourceStatusName(LoadResourceStatus status) {
    switch (status) {
        case LoadResourceStatus::Success: return "Success";
        case LoadResourceStatus::NotExist: return "NotExist";
        case LoadResourceStatus::NotReady: return "NotReady";
        case LoadResourceStatus::DependencyError: return "DependencyError";
        case LoadResourceStatus::TypeError: return "TypeError";
        case LoadResourceStatus::AssetError: return "AssetError";
    }
    // Reached by a value outside the enum, such as one cast from an integer. With no default case
    // in the switch, a compiler can warn when a new status is added without a name.
    return "Unknown";
}

ResourceComponent::ResourceComponent() : FrameworkComponent(ModulePriority::Resource), store_({}) {}

ResourceComponent::ResourceComponent(std::vector<std::filesystem::path> packageFolders)
    : FrameworkComponent(ModulePriority::Resource), store_(std::move(packageFolders)) {}

ResourceComponent::~ResourceComponent() = default;

// The new store starts without the read-write folder, so an updatable component hands its folder
// over before the old store is replaced. Without that step, changing the package folders would
// also drop updatable mode.
void ResourceComponent::SetPackageFolders(std::vector<std::filesystem::path> packageFolders) {
    AssetStore store(std::move(packageFolders));
    if (store_.Mode() == AssetMode::Updatable) store.UseReadWriteFolder(store_.ReadWriteFolder());
    store_ = std::move(store);
    ForgetLoadedFiles();
}

void ResourceComponent::UseUpdatableMode(std::filesystem::path readWriteFolder) {
    store_.UseReadWriteFolder(std::move(readWriteFolder));
    ForgetLoadedFiles();
}

void ResourceComponent::UsePackageMode() {
    store_.UsePackageOnly();
    ForgetLoadedFiles();
}

void ResourceComponent::SetCurrentVariant(std::string variant) {
    // Kept assets are filed under the path that was asked for, not under the variant file that
    // served it. If they outlived a switch, a load of "a/b.png" would go on returning the previous
    // variant's picture. Setting the same variant again keeps the cache.
    if (variant != variant_) ForgetLoadedFiles();
    variant_ = std::move(variant);
}

void ResourceComponent::InitResources(std::function<void()> callback) {
    // The callback is just queued here; ModuleUpdate sets initialised_ and runs it.
    if (callback) initCallbacks_.push_back(std::move(callback));
}

// Returns the path unchanged, with its root prefix, because templates_ is keyed by the full asset
// path that LoadAsset receives. The store's relative form serves as a check and is then dropped.
std::string ResourceComponent::ConfinedOrThrow(std::string_view assetPath) {
    std::string error;
    if (!AssetStore::RelativePath(assetPath, error)) throw FrameworkException(error);
    return std::string(assetPath);
}

// All three checks run before templates_ is touched, so a throw leaves the earlier registrations
// as they were. The builder itself does not run until the first load, and the null third field
// marks the template as not built yet.
void ResourceComponent::RegisterTemplate(std::string assetPath, TemplateBuilder builder, std::vector<std::string> dependencies) {
    ConfinedOrThrow(assetPath);
    if (!builder) throw FrameworkException("Template builder of '" + assetPath + "' is invalid.");
    if (templates_.contains(assetPath)) throw FrameworkException("Asset '" + assetPath + "' is already registered.");
    templates_.emplace(std::move(assetPath), TemplateEntry{std::move(builder), std::move(dependencies), nullptr});
}

bool ResourceComponent::HasRegisteredTemplate(std::string_view assetPath) const {
    return templates_.find(assetPath) != templates_.end();
}

// A refused path gives false instead of throwing. Templates are looked up before files, the same
// precedence that Load uses.
bool ResourceComponent::HasAsset(std::string_view assetPath) const {
    std::string error;
    if (!AssetStore::RelativeView(assetPath, error)) return false;
    if (templates_.find(assetPath) != templates_.end()) return true;
    return FileExists(assetPath);
}

// Only a yes is remembered. A file that was missing a moment ago may have been downloaded since,
// so a no goes back to the store each time.
bool ResourceComponent::FileExists(std::string_view assetPath) const {
    if (existing_.contains(assetPath)) return true;
    if (!store_.Exists(assetPath)) return false;
    existing_.emplace(assetPath);
    return true;
}

void ResourceComponent::LoadAsset(std::string_view assetPath, AssetType type, int priority, LoadAssetCallbacks callbacks,
                                  AnyRef userData) {
    const double now = Engine::Time::UnscaledNow();
    float latency = latency_;
    // A latency set for this path replaces the general one, even when it is shorter.
    if (const auto it = pathLatency_.find(assetPath); it != pathLatency_.end()) latency = it->second;
    // A negative latency counts as zero. With a latency of 0.5, a request made at 10.0 falls due
    // at 10.5, yet its reported duration is still measured from 10.0. The path is copied, so the
    // caller's view need not outlive the call.
    tasks_.push_back(Task{std::string(assetPath), type, priority, nextOrder_++, now, now + std::max(0.0f, latency),
                          std::move(callbacks), std::move(userData)});
}

void ResourceComponent::InjectFailure(std::string assetPath, LoadResourceStatus status, std::string message) {
    // Assignment lets a second injection for the same path replace the first.
    failures_[std::move(assetPath)] = Injected{status, std::move(message)};
}

void ResourceComponent::ClearInjections() {
    failures_.clear();
    pathLatency_.clear();
    latency_ = 0.0f;
}

void ResourceComponent::ModuleUpdate(float, float) {
    if (!initCallbacks_.empty()) {
        // The flag is set before the callbacks run, so they already see the resources as
        // initialised.
        initialised_ = true;
        std::vector<std::function<void()>> callbacks;
        // The swap leaves initCallbacks_ empty, so a callback that calls InitResources queues for
        // the next update and cannot disturb the vector being walked.
        callbacks.swap(initCallbacks_);
        for (auto& callback : callbacks) callback();
    }
    if (tasks_.empty()) return;

    // Take out what is due before calling anyone, so callbacks may queue freely.
    const double now = Engine::Time::UnscaledNow();
    due_.clear();
    // A request made by a callback further down lands in tasks_, which this update does not look
    // at again. That is why even a load with no latency completes in a later update.
    MoveOutIf(tasks_, due_, [now](const Task& t) { return t.dueTime <= now; });
    // order is unique, so this order is total: std::sort gives what a stable sort would, without its buffer.
    std::sort(due_.begin(), due_.end(), [](const Task& a, const Task& b) {
        // Higher priority comes first, then the earlier request. Orders 1, 2 and 3 with priorities
        // 0, 5 and 0 run as 2, 1, 3.
        return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
    });
    std::vector<Task>& running = running_;  // kept with due_: their buffers serve later frames
    running.swap(due_);
    for (Task& task : running) Run(task);
    running.clear();
}

void ResourceComponent::Run(Task& task) {
    Outcome outcome = Load(task);
    // Taken after Load, so the time spent reading, parsing or building counts towards the
    // duration.
    const float duration = static_cast<float>(Engine::Time::UnscaledNow() - task.requestTime);
    if (outcome.status != LoadResourceStatus::Success) {
        Engine::Log::Warning("Load asset '{0}' failure, status '{1}', error message '{2}'.", task.path,
                             LoadResourceStatusName(outcome.status), outcome.message);
        // The failure is logged even when the caller gave no Failure callback. Neither Dependency
        // nor Success is called for this request.
        if (task.callbacks.Failure) task.callbacks.Failure(task.path, outcome.status, outcome.message, task.userData);
        return;
    }
    // The dependencies are a view into the template entry's own list, which stays in place because
    // map entries do not move when a callback registers more templates. For a file the list is
    // empty and no Dependency call is made.
    const int total = static_cast<int>(outcome.dependencies.size());
    if (task.callbacks.Dependency)
        for (int i = 0; i < total; ++i)
            task.callbacks.Dependency(task.path, outcome.dependencies[static_cast<std::size_t>(i)], i + 1, total, task.userData);
    if (task.callbacks.Success) task.callbacks.Success(task.path, outcome.asset, duration, task.userData);
}

// The order of the tests decides the result: a refused path first, then an injected failure, which
// thereby overrides both templates and files, then a registered template, then a file.
ResourceComponent::Outcome ResourceComponent::Load(const Task& task) {
    std::string error;
    if (!AssetStore::RelativeView(task.path, error)) return {nullptr, LoadResourceStatus::NotExist, error, {}};
    if (const auto it = failures_.find(task.path); it != failures_.end())
        return {nullptr, it->second.status, it->second.message, {}};

    // Scenes are built by the scene component's registered builders, never loaded here.
    if (templates_.find(task.path) != templates_.end()) {
        // A path with a builder never falls through to the disk, so asking for it as a sprite is a
        // TypeError even if a file lies there.
        if (task.type != AssetType::Template)
            return {nullptr, LoadResourceStatus::TypeError,
                    fmt::format("Asset '{0}' is a {1}, not a {2}.", task.path, AssetTypeName(AssetType::Template),
                                AssetTypeName(task.type)),
                    {}};
        return LoadTemplate(task.path);
    }
    if (task.type == AssetType::Template || task.type == AssetType::Scene)
        return {nullptr, LoadResourceStatus::NotExist,
                fmt::format("No {0} is registered at '{1}'.", AssetTypeName(task.type), task.path), {}};
    return LoadFile(task.path, task.type);
}

ResourceComponent::Outcome ResourceComponent::LoadTemplate(const std::string& path) {
    TemplateEntry& entry = templates_.find(path)->second;
    // Dependencies are tested for existence and not loaded. This happens on every load, also when
    // the template is already built, so one whose file has vanished starts to fail.
    for (const std::string& dependency : entry.dependencies)
        if (!HasAsset(dependency))
            return {nullptr, LoadResourceStatus::DependencyError,
                    fmt::format("Dependency asset '{0}' of '{1}' does not exist.", dependency, path), {}};
    // A built template whose root object is gone is built again and gets a new asset in place of
    // the old one.
    if (!entry.built || !entry.built->Root()) {
        Engine::SceneObject& holder = TemplateHolder();
        // The root is named after the file up to its first dot:
        // "Assets/GameMain/UI/UIForms/RoomForm.prefab" gives "RoomForm". Without a slash, rfind
        // gives npos, and adding one wraps to 0, so the whole path is used.
        std::string name = path.substr(path.rfind('/') + 1);
        name = name.substr(0, name.find('.'));
        Engine::SceneObject& root = Engine::SceneObject::Create(std::move(name), &holder);
        try {
            entry.builder(root);
        } catch (const std::exception& e) {
            // The half-built root is removed and entry.built is not set, so the next load runs the
            // builder afresh.
            root.Destroy();
            return {nullptr, LoadResourceStatus::AssetError,
                    fmt::format("Template '{0}' could not be built: {1}", path, e.what()), {}};
        }
        entry.built = std::make_shared<TemplateAsset>(path, root);
    }
    return {entry.built, LoadResourceStatus::Success, {}, entry.dependencies};
}

std::string ResourceComponent::VariantPath(const std::string& path) const {
    if (variant_.empty()) return path;
    const auto slash = path.rfind('/');
    // The search starts after the last slash, so a dot in a folder name is not taken for the
    // extension. It finds the first dot of the name: with variant "en", "ui/hero.skel.json"
    // becomes "ui/hero.en.skel.json". A name without a dot has no variant, and a variant file that
    // does not exist falls back to the plain path.
    const auto dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos) return path;
    std::string candidate = path.substr(0, dot) + "." + variant_ + path.substr(dot);
    return FileExists(candidate) ? candidate : path;
}

AssetPtr ResourceComponent::LoadedAsset(std::string_view assetPath, AssetType type) const {
    // The pair holds a view of the path, and the map's transparent comparison accepts it, so a
    // lookup builds no string.
    const auto it = loaded_.find(std::pair{assetPath, type});
    return it != loaded_.end() ? it->second : nullptr;
}

ResourceComponent::Outcome ResourceComponent::LoadFile(const std::string& path, AssetType type) {
    const bool keep = type != AssetType::Text && type != AssetType::Bytes;
    if (keep)
        if (AssetPtr asset = LoadedAsset(path, type)) return {std::move(asset), LoadResourceStatus::Success, {}, {}};
    Outcome outcome = ReadFile(path, type);
    // The type is part of the key, so one path read as two types is kept as two assets. A failed
    // read is not stored, which lets a later load succeed once the file is there.
    if (keep && outcome.status == LoadResourceStatus::Success && outcome.asset)
        loaded_.emplace(LoadedKey{path, type}, outcome.asset);
    return outcome;
}

ResourceComponent::Outcome ResourceComponent::ReadFile(const std::string& path, AssetType type) {
    std::string error;
    const std::string file = VariantPath(path);
    if (!FileExists(file)) return {nullptr, LoadResourceStatus::NotExist, fmt::format("Asset '{0}' does not exist.", path), {}};
    const std::optional<std::vector<std::uint8_t>> bytes = store_.ReadBytes(file, error);
    if (!bytes) {
        // The existence answer may be an old one from existing_, so the store is asked again. A
        // file that is still there could not be read and is an AssetError. One that is gone loses
        // its remembered yes, and a vanished variant file then gives way to the plain one on the
        // next load.
        if (store_.Exists(file)) return {nullptr, LoadResourceStatus::AssetError, error, {}};
        existing_.erase(file);  // removed since it was found
        return {nullptr, LoadResourceStatus::NotExist, fmt::format("Asset '{0}' does not exist.", path), {}};
    }
    // A view over the bytes, not a copy; the parsers below must be done with it before bytes goes
    // out of scope at the return.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Captures error by reference, so it reports the text the failing parser has just written.
    const auto broken = [&] { return Outcome{nullptr, LoadResourceStatus::AssetError, error, {}}; };
    switch (type) {
        case AssetType::Text:
        // The assets made here carry the requested path, not the variant's file name, so callers
        // see the name they asked for.
        case AssetType::Bytes: return {std::make_shared<TextAsset>(type, path, std::string(text)), LoadResourceStatus::Success, {}, {}};
        case AssetType::Sprite: {
            std::optional<Sprite> sprite = AssetReader::ParsePng(path, *bytes, error);
            if (!sprite) return broken();
            return {std::make_shared<SpriteAsset>(path, std::move(*sprite)), LoadResourceStatus::Success, {}, {}};
        }
        case AssetType::SpriteCollection: {
            std::optional<std::vector<Sprite>> sprites = AssetReader::ParseSpriteCollection(path, text, error);
            if (!sprites) return broken();
            return {std::make_shared<SpriteCollection>(path, std::move(*sprites)), LoadResourceStatus::Success, {}, {}};
        }
        case AssetType::AudioClip: {
            const std::optional<float> length = AssetReader::AudioLength(path, *bytes, error);
            if (!length) return broken();
            return {std::make_shared<AudioClip>(path, bytes->size(), *length), LoadResourceStatus::Success, {}, {}};
        }
        case AssetType::SkeletalData: {
            std::optional<SkeletalData> data = AssetReader::ParseSkeletalData(path, text, error);
            if (!data) return broken();
            return {std::make_shared<SkeletalData>(std::move(*data)), LoadResourceStatus::Success, {}, {}};
        }
        case AssetType::Template:
        // Load answers both of these types before it gets here; listing them keeps the switch
        // complete without a default.
        case AssetType::Scene: break;
    }
    return {nullptr, LoadResourceStatus::TypeError, fmt::format("Asset '{0}' cannot be read as a {1}.", path, AssetTypeName(type)), {}};
}

Engine::SceneObject& ResourceComponent::TemplateHolder() {
    // The holder is made on first use, and again if the earlier one has been destroyed in the
    // meantime.
    if (Engine::SceneObject* holder = holder_.Get()) return *holder;
    Engine::SceneObject& holder = Engine::SceneObject::Create("[Asset Templates]");
    holder.SetActive(false);  // templates never run: only their copies do
    holder.MarkSurviveSceneChange();
    holder_ = Engine::Ref<Engine::SceneObject>(holder);
    return holder;
}

void ResourceComponent::OnComponentDestroy() {
    // Waiting requests are dropped without a Success or Failure call. The registrations in
    // templates_ stay, and just their built assets are released.
    tasks_.clear();
    initCallbacks_.clear();
    if (Engine::SceneObject* holder = holder_.Get()) holder->Destroy();
    for (auto& [path, entry] : templates_) entry.built.reset();
    ForgetLoadedFiles();
}

}  // namespace Framework
