/*
 * Keeps one entry per requested scene and moves it through waiting, building, loaded and
 * unloading. LoadScene and UnloadScene only check the request and change the entry list; the
 * engine scenes are created, built and unloaded in ModuleUpdate, which calls BuildStep for the
 * loads in progress. An entry holds its path until ModuleUpdate erases it. Refused requests and
 * failed builds both report through Fail, as an event and not as a return value.
 */
#include "platform/framework/scene_component.h"

#include <algorithm>
#include <exception>
#include <fmt/format.h>

#include "platform/engine/time.h"
#include "platform/framework/asset_load_queue.h"
#include "platform/framework/load_events.h"

namespace Framework {

// CreateObject is not told a scene, so the one being built is made active around the call. The
// previous scene is put back because a build can span several frames, and objects created
// elsewhere meanwhile must not land in the unfinished scene.
Engine::SceneObject& SceneBuildContext::CreateRoot(std::string name) {
    Engine::Scene& previous = world_.ActiveScene();
    world_.SetActiveScene(scene_);
    Engine::SceneObject& root = world_.CreateObject(std::move(name));
    world_.SetActiveScene(previous);
    return root;
}

SceneComponent::~SceneComponent() = default;

void SceneComponent::OnComponentCreate() { world_ = &Owner().GetWorld(); }

void SceneComponent::RegisterSceneBuilder(std::string assetPath, SceneBuilder builder) {
    builders_.insert_or_assign(std::move(assetPath), std::move(builder));
}

const SceneComponent::Entry* SceneComponent::Find(std::string_view assetPath) const {
    for (const auto& e : entries_)
        if (e->assetPath == assetPath) return e.get();
    return nullptr;
}

void SceneComponent::Fail(std::string assetPath, std::string message, AnyRef userData) {
    FireLoadFailure<LoadSceneFailureEventArgs>(this, std::move(assetPath), std::move(message), std::move(userData));
}

void SceneComponent::LoadScene(std::string_view assetPath, int priority, AnyRef userData) {
    // An entry in any state blocks its path. After UnloadScene the same path is refused until the
    // next update has erased the entry.
    if (const Entry* entry = Find(assetPath)) {
        const char* why = entry->state == State::Loaded      ? "is already loaded"
                          : entry->state == State::Unloading ? "is being unloaded"
                                                             : "is being loaded";
        Fail(std::string(assetPath), fmt::format("Scene asset '{}' {}.", assetPath, why), std::move(userData));
        return;
    }
    if (!HasSceneBuilder(assetPath)) {
        Fail(std::string(assetPath), fmt::format("Scene asset '{}' has no builder.", assetPath), std::move(userData));
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->assetPath = std::string(assetPath);
    entry->priority = priority;
    entry->userData = std::move(userData);
    // Taken at the request, so the start time given to the success event includes the wait before
    // the first build step.
    entry->requestTime = Engine::Time::UnscaledNow();
    entries_.push_back(std::move(entry));
}

bool SceneComponent::UnloadScene(std::string_view assetPath) {
    // Find returns a const pointer for the query methods; the entries themselves are not const, so
    // casting it away here is valid.
    Entry* entry = const_cast<Entry*>(Find(assetPath));
    if (entry == nullptr) {
        Engine::Log::Error("Scene asset '{0}' is not loaded.", assetPath);
        return false;
    }
    if (entry->state != State::Loaded) {
        Engine::Log::Error("Scene asset '{0}' is {1}.", assetPath,
                           entry->state == State::Unloading ? "being unloaded" : "being loaded");
        return false;
    }
    // Only a mark: the engine scene stays until the next ModuleUpdate, but GetScene returns
    // nullptr from here on.
    entry->state = State::Unloading;
    return true;
}

bool SceneComponent::SceneIsLoaded(std::string_view assetPath) const {
    const Entry* e = Find(assetPath);
    return e && e->state == State::Loaded;
}

bool SceneComponent::SceneIsLoading(std::string_view assetPath) const {
    const Entry* e = Find(assetPath);
    return e && (e->state == State::Waiting || e->state == State::Building);
}

bool SceneComponent::SceneIsUnloading(std::string_view assetPath) const {
    const Entry* e = Find(assetPath);
    return e && e->state == State::Unloading;
}

std::vector<std::string> SceneComponent::GetLoadedSceneAssetNames() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e->state == State::Loaded) out.push_back(e->assetPath);
    return out;
}

std::vector<std::string> SceneComponent::GetLoadingSceneAssetNames() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e->state == State::Waiting || e->state == State::Building) out.push_back(e->assetPath);
    return out;
}

std::vector<std::string> SceneComponent::GetUnloadingSceneAssetNames() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e->state == State::Unloading) out.push_back(e->assetPath);
    return out;
}

Engine::Scene* SceneComponent::GetScene(std::string_view assetPath) const {
    const Entry* e = Find(assetPath);
    return e && e->state == State::Loaded ? e->scene : nullptr;
}

void SceneComponent::BuildStep(Entry& entry) {
    // The engine scene and its context are created on the first step, so a waiting entry has
    // neither.
    if (entry.state == State::Waiting) {
        entry.scene = &world_->CreateScene(entry.assetPath);
        entry.context = std::make_unique<SceneBuildContext>(*world_, *entry.scene);
        entry.state = State::Building;
    }
    SceneBuildContext& context = *entry.context;
    // Starts as Failed so that a missing builder takes the same cleanup path as a failed one.
    SceneBuildStep step = SceneBuildStep::Failed;
    // Looked up on every step, so a builder replaced during a load takes over from the next step
    // with the same context.
    auto it = builders_.find(entry.assetPath);
    if (it == builders_.end()) {
        context.error = fmt::format("Scene asset '{}' has no builder.", entry.assetPath);
    } else {
        try {
            step = it->second(context);
        } catch (const std::exception& e) {
            context.error = fmt::format("Scene asset '{}' builder failed: {}", entry.assetPath, e.what());
            step = SceneBuildStep::Failed;
        }
    }
    // Raised after the call: a builder that needs three calls sees Step() as 0, 1 and 2.
    ++context.step_;
    switch (step) {
        case SceneBuildStep::Continue: {
            auto* e = LoadSceneUpdateEventArgs::Acquire();
            e->AssetName = entry.assetPath;
            e->Progress = std::clamp(context.progress, 0.0f, 1.0f);
            e->UserData = entry.userData;
            FireLoadEvent(this, e, "scene load progress of '" + entry.assetPath + "'");
            return;
        }
        case SceneBuildStep::Done:
            // State and active scene are set before the success event is raised, so a handler run
            // at once already finds the scene through GetScene.
            entry.state = State::Loaded;
            entry.context.reset();
            world_->SetActiveScene(*entry.scene);
            FireLoadSuccess<LoadSceneSuccessEventArgs>(this, entry.assetPath, entry.requestTime, entry.userData);
            return;
        case SceneBuildStep::Failed:
            if (context.error.empty()) context.error = fmt::format("Scene asset '{}' failed to build.", entry.assetPath);
            world_->UnloadScene(*entry.scene);
            // The message is moved out before the context that owns it is destroyed below.
            Fail(entry.assetPath, std::move(context.error), entry.userData);
            // Cleared so that the scene just unloaded is not unloaded again. The entry is not
            // erased here, because ModuleUpdate still holds pointers to the entries it is
            // stepping.
            entry.scene = nullptr;
            entry.context.reset();
            entry.state = State::Unloading;  // with no scene: dropped after this pass
            return;
    }
}

void SceneComponent::ModuleUpdate(float, float) {
    if (world_ == nullptr) return;
    // Unloads first, so a scene unloaded and loaded again in one frame is free by now.
    std::erase_if(entries_, [&](const std::unique_ptr<Entry>& e) {
        if (e->state != State::Unloading) return false;
        if (e->scene != nullptr) world_->UnloadScene(*e->scene);
        return true;
    });
    // A separate pointer list lets the sort leave entries_ in request order. A builder may also
    // call LoadScene: entries_ grows without moving the entries, and the new request waits for the
    // next update.
    std::vector<Entry*> building;
    for (const auto& e : entries_)
        if (e->state == State::Waiting || e->state == State::Building) building.push_back(e.get());
    // Higher priority goes first and equal ones keep request order: priorities 0, 5, 0 run as
    // second, first, third. Priority sets only the order, as each load still gets one step per
    // update.
    std::stable_sort(building.begin(), building.end(), [](const Entry* a, const Entry* b) { return a->priority > b->priority; });
    for (Entry* entry : building) BuildStep(*entry);
    // Drop the loads that failed in this pass.
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->state == State::Unloading && e->scene == nullptr; });
}

}  // namespace Framework
