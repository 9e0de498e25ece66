// The scene component: scenes loaded beside the start-up scene, each built by the
// C++ builder registered for its asset path ("Assets/GameMain/Scenes/Main.scene").
// A load runs over one or more frames: from the component's next update the builder
// is called once per update until it reports Done or Failed, raising
// LoadSceneUpdateEventArgs after every step that is not the last, then
// LoadSceneSuccessEventArgs or LoadSceneFailureEventArgs. A loaded scene becomes the
// active one, so objects the game creates later belong to it and leave with it.
// UnloadScene takes the scene down in the next update; its objects are destroyed at
// the end of that frame. The start-up scene is not the component's and never unloads.
//
//   scenes.RegisterSceneBuilder("Assets/GameMain/Scenes/Main.scene", [](Framework::SceneBuildContext& c) {
//       c.CreateRoot("Venue");
//       return Framework::SceneBuildStep::Done;
//   });
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/component.h"
#include "platform/framework/load_events.h"
#include "platform/framework/module_priority.h"

namespace Framework {

enum class SceneBuildStep { Continue, Done, Failed };

class SceneBuildContext {
public:
    SceneBuildContext(Engine::World& world, Engine::Scene& scene) : world_(world), scene_(scene) {}

    Engine::Scene& Scene() const { return scene_; }
    int Step() const { return step_; }  // 0 in the first call
    // A new root object of the scene being built.
    Engine::SceneObject& CreateRoot(std::string name);

    float progress = 0.0f;  // 0 to 1, reported with the update event after a Continue
    std::string error;      // the failure message after a Failed

private:
    friend class SceneComponent;
    Engine::World& world_;
    Engine::Scene& scene_;
    int step_ = 0;
};

using SceneBuilder = std::function<SceneBuildStep(SceneBuildContext&)>;

class SceneComponent final : public FrameworkComponent {
public:
    SceneComponent() : FrameworkComponent(ModulePriority::Scene) {}
    ~SceneComponent() override;

    // Replaces the builder registered for the path.
    void RegisterSceneBuilder(std::string assetPath, SceneBuilder builder);
    bool HasSceneBuilder(std::string_view assetPath) const { return builders_.contains(assetPath); }

    // Refused with a failure event when the scene is loaded, loading or unloading, or
    // has no builder.
    void LoadScene(std::string_view assetPath, int priority = 0, AnyRef userData = {});
    // False with a logged error when the scene is not loaded by this component or is
    // loading or unloading already.
    bool UnloadScene(std::string_view assetPath);

    bool SceneIsLoaded(std::string_view assetPath) const;
    bool SceneIsLoading(std::string_view assetPath) const;
    bool SceneIsUnloading(std::string_view assetPath) const;
    std::vector<std::string> GetLoadedSceneAssetNames() const;  // in load order
    std::vector<std::string> GetLoadingSceneAssetNames() const;
    std::vector<std::string> GetUnloadingSceneAssetNames() const;
    // The engine scene of a loaded scene, or nullptr.
    Engine::Scene* GetScene(std::string_view assetPath) const;

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentCreate() override;

private:
    enum class State { Waiting, Building, Loaded, Unloading };
    struct Entry {
        std::string assetPath;
        State state = State::Waiting;
        int priority = 0;
        AnyRef userData;
        double requestTime = 0.0;  // seconds, unscaled
        Engine::Scene* scene = nullptr;
        std::unique_ptr<SceneBuildContext> context;
    };

    const Entry* Find(std::string_view assetPath) const;
    void Fail(std::string assetPath, std::string message, AnyRef userData);
    void BuildStep(Entry& entry);

    Engine::World* world_ = nullptr;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::vector<std::unique_ptr<Entry>> entries_;  // in request order; entries keep their addresses
};

}  // namespace Framework
