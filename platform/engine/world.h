// The world: every loaded scene with its objects, the frame loop, time, the
// routine scheduler and the random generator of gameplay draws. One world runs
// at a time; it is the "current" one from construction to destruction, and
// SceneObject::Create, Time, Random and routines use it. State that higher
// layers keep for the whole run (registries, pending callbacks) lives in the
// world too (Local<T>), so a world torn down and built again starts clean.
//
// One frame (RunFrame), in this fixed order:
//   1. time advances (the frame clock decides the unscaled delta)
//   2. frame-start steps: the world's input snapshot first (Input::BeginFrame)
//   3. Start of behaviours enabled since the last frame
//   4. update: framework modules by priority, then every behaviour's Update
//   5. routine step: routines whose wait is over resume
//   6. LateUpdate of every behaviour
//   7. end of frame: end-of-frame waits resume, then deferred destroys run
// Objects and behaviours created during a frame start in the next one;
// adding or removing during a pass never disturbs it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/input.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

namespace Engine {

class RoutineScheduler;

// A framework module updated once per frame, before behaviours, in the order
// of priority (lower first; equal priorities in registration order). A module
// added during the module pass first updates in the next frame.
class FrameModule {
public:
    virtual ~FrameModule() = default;
    virtual void Update(float deltaTime, float unscaledDeltaTime) = 0;  // seconds, scaled / unscaled
};

// A group of root objects loaded together.
class Scene {
public:
    const std::string& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

private:
    friend class World;
    friend class SceneObject;
    explicit Scene(std::string name) : name_(std::move(name)) {}
    std::string name_;
    bool loaded_ = true;
    bool persistent_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

class World {
public:
    // The clock defaults to a ManualClock of 1/30 s; the start-up scene is active.
    explicit World(std::string startupSceneName = "Startup");
    ~World();  // runs OnDisable/OnDestroy of every live behaviour
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // --- frames ---
    void SetFrameClock(std::unique_ptr<FrameClock> clock);
    ManualClock& UseManualClock(double stepSeconds = 1.0 / 30.0);
    void RunFrame();
    void RunFrames(int count);
    // Frames run while until() holds and no stop is requested.
    void RunWhile(const std::function<bool()>& until);
    void RequestStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }

    void AddModule(FrameModule& module, int priority);
    void RemoveModule(FrameModule& module);
    // Runs at the start of every frame, after the input snapshot and before any Start or Update.
    void AddFrameStartStep(std::function<void()> step);

    // The touches, mouse and keys of this world: fed between frames (by a
    // window or a test), turned into the frame's snapshot as the frame starts.
    Input& GetInput() { return input_; }
    const Input& GetInput() const { return input_; }

    // --- scenes and objects ---
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Copies a template tree: names, active flags, layers, flags, transforms
    // and every copyable component (a component type that cannot be copied is
    // logged and left out). The copy is built before any of its behaviours
    // sees it; then they get their creation and enable steps as for new ones.
    // Components are copied member by member: pointers they hold still point
    // into the template, so components look their parts up by path instead.
    SceneObject& Clone(const SceneObject& original, SceneObject* parent = nullptr);
    void Destroy(SceneObject& object) { object.Destroy(); }

    Scene& CreateScene(std::string name);
    Scene* FindScene(std::string_view name) const;
    Scene& ActiveScene() const { return *activeScene_; }
    void SetActiveScene(Scene& scene);
    // Destroys every root of the scene at the end of the frame and forgets the
    // scene; objects marked to survive live in the persistent scene instead.
    void UnloadScene(Scene& scene);
    Scene& PersistentScene() const { return *persistentScene_; }
    std::vector<Scene*> Scenes() const;

    // An active object by "Root/Child" path (or a root name) over every loaded scene.
    SceneObject* Find(std::string_view path) const;
    // The first component of type T on any object of any loaded scene.
    template <typename T>
    T* FindComponent(bool includeInactive = false) const;

    // --- routines ---
    // The shared host lives as long as the world.
    RoutineHost& SharedRoutineHost() { return sharedHost_; }
    RoutineHandle StartSharedRoutine(Routine routine) { return sharedHost_.StartRoutine(std::move(routine)); }
    void StopSharedRoutines() { sharedHost_.StopAllRoutines(); }
    std::size_t RunningRoutineCount() const;

    // --- time (read through Engine::Time) ---
    struct TimeState {
        std::uint64_t frame = 0;
        float deltaTime = 0.0f;          // seconds, scaled
        float unscaledDeltaTime = 0.0f;  // seconds, unscaled
        double time = 0.0;               // seconds, scaled
        double unscaledTime = 0.0;       // seconds, unscaled
        float timeScale = 1.0f;
        int targetFrameRate = 30;      // frames per second; 0 or less: unthrottled
        float maximumDeltaTime = 1.0f / 3.0f;  // seconds
    };
    const TimeState& GetTime() const { return time_; }
    TimeState& MutableTime() { return time_; }

    RoutineScheduler& Scheduler() { return *scheduler_; }

    // --- random (read through Engine::Random) ---
    // Seeded with Random::DefaultSeed() when the world is made.
    std::mt19937& RandomGenerator() { return random_; }
    std::uint32_t RandomSeed() const { return randomSeed_; }
    void SeedRandom(std::uint32_t seed);

    // --- state of higher layers, one T per world ---
    // Made on first use; destroyed, newest first, after every behaviour's
    // destroy step when the world goes, so those steps may still use it.
    template <typename T>
    T& Local();
    // The current world's T, or a process-wide one while no world exists.
    template <typename T>
    static T& CurrentLocal();

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class Component;

    class SharedHost final : public RoutineHost {
    public:
        World* world = nullptr;
        bool CanHostRoutines() const override;
        const char* HostName() const override { return "shared routine host"; }
    };

    struct ModuleEntry {
        FrameModule* module;
        int priority;
    };

    // Behaviour state changes, called by SceneObject and Behaviour.
    void Register(Behaviour& b);
    void RefreshBehaviour(Behaviour& b);
    void RefreshTree(SceneObject& root);
    void RequestDestroy(Object& o, bool isObject);
    void ProcessDestroys();
    void DestroyTreeNow(SceneObject& root);
    void DisableAndDestroySteps(Behaviour& b);
    void Unregister(Behaviour& b);
    void CompactBehaviours();
    std::unique_ptr<SceneObject> Detach(SceneObject& o);
    void AttachRoot(std::unique_ptr<SceneObject> o, Scene& scene);
    void CloneInto(const SceneObject& original, SceneObject& copy);
    void RunStartStep();

    template <typename F>
    void Invoke(Behaviour& b, const char* step, F&& f);
    template <typename T>
    static T* FindIn(const SceneObject& o, bool includeInactive);

    World* previous_;
    std::unique_ptr<FrameClock> clock_;
    std::unique_ptr<RoutineScheduler> scheduler_;
    SharedHost sharedHost_;
    TimeState time_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    std::vector<Behaviour*> behaviours_;  // registration order; nullptr once destroyed
    // Beside each of behaviours_, which passes may call it: the loops skip the
    // rest without touching the behaviour (most are idle or off).
    enum Pass : std::uint8_t { kUpdatePass = 1, kLateUpdatePass = 2, kLive = 4 };  // kLive: started and enabled
    std::vector<std::uint8_t> passes_;
    void SyncLive(const Behaviour& b);
    // With thousands of behaviours the loops wait on memory: each asks the
    // cache for one that the pass calls, a few places ahead.
    void PrefetchBehaviour(std::size_t i, Pass pass) const;
    std::size_t removedBehaviours_ = 0;
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> startRunning_;
    std::vector<ModuleEntry> modules_;
    std::vector<ModuleEntry> modulesAdded_;  // during the module pass; merged after it
    bool updatingModules_ = false;
    bool modulesDirty_ = false;
    void InsertModule(ModuleEntry entry);
    Input input_;
    std::vector<std::function<void()>> frameStartSteps_;
    std::vector<Object*> pendingDestroys_;
    std::vector<std::shared_ptr<Detail::Lifeline>> pendingLifelines_;  // tells which are still alive
    bool tearingDown_ = false;
    bool stopRequested_ = false;
    std::mt19937 random_;
    std::uint32_t randomSeed_ = 0;
    struct LocalEntry {
        std::type_index type;
        std::unique_ptr<void, void (*)(void*)> value;
    };
    std::vector<LocalEntry> locals_;
    // RefreshTree's lists, one per nesting depth, kept so a show or hide allocates nothing.
    std::vector<std::unique_ptr<std::vector<Behaviour*>>> refreshLists_;
    std::size_t refreshDepth_ = 0;
};

template <typename T>
T& World::Local() {
    for (const LocalEntry& e : locals_)
        if (e.type == std::type_index(typeid(T))) return *static_cast<T*>(e.value.get());
    locals_.push_back({std::type_index(typeid(T)), {new T(), [](void* p) { delete static_cast<T*>(p); }}});
    return *static_cast<T*>(locals_.back().value.get());
}

template <typename T>
T& World::CurrentLocal() {
    if (World* w = Current()) return w->Local<T>();
    static T outside;
    return outside;
}

template <typename T>
T* World::FindIn(const SceneObject& o, bool includeInactive) {
    return o.IsDestroyPending() ? nullptr : o.GetComponentInChildren<T>(includeInactive);
}

template <typename T>
T* World::FindComponent(bool includeInactive) const {
    for (const auto& scene : scenes_) {
        if (!scene->loaded_) continue;
        for (const auto& root : scene->roots_)
            if (T* t = FindIn<T>(*root, includeInactive)) return t;
    }
    return nullptr;
}

}  // namespace Engine
