/*
 * Drives scenes of objects and their behaviours frame by frame. RunFrame sets the clocks, then
 * runs frame-start steps, queued Start steps, modules, Update, routines, LateUpdate and
 * end-of-frame routines, and finally carries out the destroys requested meanwhile. Activity
 * changes go through RefreshTree and RefreshBehaviour, which run the create, enable and disable
 * steps at once but leave Start to the next start step. behaviours_ and passes_ are parallel
 * arrays: removal only empties a slot, so indexes stay valid until CompactBehaviours closes the
 * gaps at the end of the frame. The Time functions read the world that current points to.
 */
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/transform.h"

namespace Engine {

// How far ahead the frame loops prefetch, in behaviours: about one in three
// is called, and a few calls cover a miss to memory.
constexpr std::size_t kPrefetchAhead = 16;

namespace {
// Worlds nest: the constructor saves the old value in previous_ and the destructor puts it back,
// so worlds must be destroyed in reverse order of creation.
World* current = nullptr;

// Visits a parent before its children, which RefreshTree relies on. The child count is read again
// on each step, so children appended by f are visited too.
template <typename F>
void ForEachInTree(SceneObject& root, F&& f) {
    f(root);
    for (std::size_t i = 0; i < root.ChildCount(); ++i) ForEachInTree(root.Child(i), f);
}

// Gathers plain pointers first, so that the steps run on them afterwards may change the tree
// without disturbing a walk.
void CollectBehaviours(SceneObject& root, std::vector<Behaviour*>& out) {
    ForEachInTree(root, [&](SceneObject& o) {
        for (const auto& c : o.Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
    });
}
}  // namespace

RoutineScheduler* CurrentScheduler() {
    return current ? &current->Scheduler() : nullptr;
}

World* World::Current() {
    return current;
}

World::World(std::string startupSceneName)
    : previous_(current),
      clock_(std::make_unique<ManualClock>()),
      scheduler_(std::make_unique<RoutineScheduler>()) {
    current = this;
    sharedHost_.world = this;
    SeedRandom(Random::DefaultSeed());
    // The persistent scene is always first in scenes_. Its flag keeps it from being found by name,
    // made active or unloaded.
    auto persistent = std::unique_ptr<Scene>(new Scene("Persistent"));
    persistent->persistent_ = true;
    persistentScene_ = persistent.get();
    scenes_.push_back(std::move(persistent));
    activeScene_ = &CreateScene(std::move(startupSceneName));
    behaviours_.reserve(256);
    passes_.reserve(256);
    startQueue_.reserve(64);
    startRunning_.reserve(64);
}

World::~World() {
    // From here on RefreshBehaviour and RequestDestroy return at once and the shared host refuses
    // routines, so the steps below can not enable behaviours or queue destroys.
    tearingDown_ = true;
    // Every live behaviour gets its disable and destroy steps; repeat while
    // those steps leave new ones behind.
    for (;;) {
        std::vector<Behaviour*> live;
        for (const auto& scene : scenes_)
            for (const auto& root : scene->roots_) CollectBehaviours(*root, live);
        // DisableAndDestroySteps sets destroyed_, so each round sees only behaviours that appeared
        // since the last one.
        live.erase(std::remove_if(live.begin(), live.end(), [](Behaviour* b) { return b->destroyed_; }), live.end());
        if (live.empty()) break;
        for (Behaviour* b : live) DisableAndDestroySteps(*b);
    }
    sharedHost_.StopAllRoutines();
    scheduler_->StopEverything();
    // Objects go while every Scene still exists, so their scene_ pointers hold during destructors.
    for (auto& scene : scenes_) scene->roots_.clear();
    scenes_.clear();
    while (!locals_.empty()) {
        LocalEntry last = std::move(locals_.back());  // a destructor may still make another local
        locals_.pop_back();
    }
    // Restored last, so that steps and destructors above still reach this world through Time and
    // CurrentScheduler.
    current = previous_;
}

void World::SeedRandom(std::uint32_t seed) {
    randomSeed_ = seed;
    random_.seed(seed);
}

bool World::SharedHost::CanHostRoutines() const {
    return !world->tearingDown_;
}

std::size_t World::RunningRoutineCount() const {
    return scheduler_->RunningCount();
}

// --- frames ---

void World::SetFrameClock(std::unique_ptr<FrameClock> clock) {
    // A null clock is ignored: RunFrame uses clock_ without a check.
    if (clock) clock_ = std::move(clock);
}

// The returned reference is valid until the clock is replaced, since clock_ owns the object.
ManualClock& World::UseManualClock(double stepSeconds) {
    auto clock = std::make_unique<ManualClock>(stepSeconds);
    ManualClock& ref = *clock;
    clock_ = std::move(clock);
    return ref;
}

// Keeps a throwing step from ending the frame. Callers set their state flags before the call, so a
// failed step counts as done and is not repeated. The behaviour must still be allocated
// afterwards, as the log line reads its owner.
template <typename F>
void World::Invoke(Behaviour& b, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("{0} of {1} on '{2}' failed: {3}", step, typeid(b).name(), b.Owner().Path(), e.what());
    } catch (...) {
        Log::Error("{0} of {1} on '{2}' failed with an unknown exception", step, typeid(b).name(), b.Owner().Path());
    }
}

void World::RunFrame() {
    // A rate of 50 asks the clock for 0.02 seconds; zero or a negative rate passes 0.
    double target = time_.targetFrameRate > 0 ? 1.0 / time_.targetFrameRate : 0.0;
    double dt = clock_->NextFrame(target);
    // Written as a negation so that NaN becomes 0 as well as negative steps.
    if (!(dt >= 0.0)) dt = 0.0;
    ++time_.frame;
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.unscaledTime += dt;
    // The maximum limits scaled time only. With dt 0.5, a maximum of 0.1 and a scale of 2,
    // deltaTime is 0.2 while unscaledDeltaTime stays 0.5.
    double scaled = std::min(dt, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;
    time_.deltaTime = static_cast<float>(scaled);
    time_.time += scaled;
    scheduler_->SetClocks({time_.frame, time_.time, time_.unscaledTime});

    input_.BeginFrame();
    for (std::size_t i = 0; i < frameStartSteps_.size(); ++i) {
        try {
            frameStartSteps_[i]();
        } catch (const std::exception& e) {
            Log::Error("Frame-start step failed: {0}", e.what());
        }
    }

    RunStartStep();

    // While this is set AddModule puts entries aside in modulesAdded_ and RemoveModule only nulls
    // them, so modules_ never shifts under the loop. A module added by another module's update
    // first runs in the next frame.
    updatingModules_ = true;
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        FrameModule* m = modules_[i].module;
        if (!m) continue;
        try {
            m->Update(time_.deltaTime, time_.unscaledDeltaTime);
        } catch (const std::exception& e) {
            Log::Error("Update of module {0} failed: {1}", typeid(*m).name(), e.what());
        }
    }
    updatingModules_ = false;
    if (modulesDirty_) {
        std::erase_if(modules_, [](const ModuleEntry& e) { return e.module == nullptr; });
        modulesDirty_ = false;
    }
    for (const ModuleEntry& e : modulesAdded_) InsertModule(e);
    modulesAdded_.clear();

    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        PrefetchBehaviour(i + kPrefetchAhead, kUpdatePass);
        // The bits alone decide most skips, without touching the behaviour's memory. Behaviours
        // registered during the pass are appended but lack kLive until their Start step, so they
        // wait for a later frame.
        if ((passes_[i] & (kLive | kUpdatePass)) != (kLive | kUpdatePass)) continue;
        Behaviour* b = behaviours_[i];
        // Checked again on the object because a destroy request leaves kLive set.
        if (b && b->started_ && b->enabledState_ && !b->IsDestroyPending()) {
            Invoke(*b, "Update", [b] { b->Update(); });
            // Once defaultUpdate_ is seen after a call, this behaviour leaves the Update pass for
            // good: only Register sets the bit. The slot is compared again because the call may
            // have emptied it.
            if (b->defaultUpdate_ && behaviours_[i] == b) passes_[i] &= ~kUpdatePass;
        }
    }

    scheduler_->ResumePass();

    // Follows the same rules as the Update loop. A behaviour disabled during Update or by a
    // routine has lost kLive by now and is skipped.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        PrefetchBehaviour(i + kPrefetchAhead, kLateUpdatePass);
        if ((passes_[i] & (kLive | kLateUpdatePass)) != (kLive | kLateUpdatePass)) continue;
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enabledState_ && !b->IsDestroyPending()) {
            Invoke(*b, "LateUpdate", [b] { b->LateUpdate(); });
            if (b->defaultLateUpdate_ && behaviours_[i] == b) passes_[i] &= ~kLateUpdatePass;
        }
    }

    scheduler_->EndOfFramePass();
    // Destroys wait until no pass is running, which keeps pointers held by the loops and by
    // RefreshTree valid. Compaction must follow, since the destroys are what open the gaps.
    ProcessDestroys();
    CompactBehaviours();
    scheduler_->Compact();
}

// The index may lie past the end, so the loops can add kPrefetchAhead without a check.
void World::PrefetchBehaviour(std::size_t i, Pass pass) const {
    if (i < behaviours_.size() && (passes_[i] & (kLive | pass)) == (kLive | pass)) {
        // The first two cache lines hold the vtable pointer and the flags.
        const char* b = reinterpret_cast<const char*>(behaviours_[i]);
        __builtin_prefetch(b);
        __builtin_prefetch(b + 64);
    }
}

// A stop request takes effect between frames; the frame that raised it runs to its end.
void World::RunFrames(int count) {
    for (int i = 0; i < count && !stopRequested_; ++i) RunFrame();
}

// Goes on as long as the callback answers true. It is asked before each frame, and no longer once
// a stop was requested.
void World::RunWhile(const std::function<bool()>& until) {
    while (!stopRequested_ && until()) RunFrame();
}

void World::RunStartStep() {
    // startRunning_ is empty between calls, so the swap leaves an empty queue. Behaviours enabled
    // by a Start step land there and start in the next frame.
    std::swap(startQueue_, startRunning_);
    for (std::size_t i = 0; i < startRunning_.size(); ++i) {
        Behaviour* b = startRunning_[i];
        // Unregister nulls the entry of a behaviour destroyed while waiting.
        if (!b) continue;
        // Cleared before the test below; otherwise RefreshBehaviour would not queue a behaviour
        // that is disabled now and enabled later.
        b->startQueued_ = false;
        if (b->started_ || b->destroyed_ || !b->enabledState_) continue;  // requeued when enabled again
        // Set before Start runs, so Update follows in this same frame even when Start throws.
        b->started_ = true;
        SyncLive(*b);
        Invoke(*b, "Start", [b] { b->Start(); });
    }
    startRunning_.clear();
}

// Adding a module twice does nothing, and the first priority stays.
void World::AddModule(FrameModule& module, int priority) {
    for (const auto& e : modules_)
        if (e.module == &module) return;
    for (const auto& e : modulesAdded_)
        if (e.module == &module) return;
    if (updatingModules_) modulesAdded_.push_back({&module, priority});
    else InsertModule({&module, priority});
}

// Keeps ascending priority, with equals in order of arrival: into priorities 0, 0, 5 a new 0 goes
// third.
void World::InsertModule(ModuleEntry entry) {
    auto at = std::find_if(modules_.begin(), modules_.end(), [&](const ModuleEntry& e) { return e.priority > entry.priority; });
    modules_.insert(at, entry);
}

void World::RemoveModule(FrameModule& module) {
    std::erase_if(modulesAdded_, [&](const ModuleEntry& e) { return e.module == &module; });
    for (auto& e : modules_)
        if (e.module == &module) {
            // Nulling takes effect at once, even for a module due later in the running update.
            // RunFrame erases the entry after its module loop.
            e.module = nullptr;
            modulesDirty_ = true;
        }
}

void World::AddFrameStartStep(std::function<void()> step) {
    frameStartSteps_.push_back(std::move(step));
}

// --- behaviours ---

void World::Register(Behaviour& b) {
    // The index must be set before RefreshBehaviour, because SyncLive finds the pass bits through
    // it.
    b.updateIndex_ = behaviours_.size();
    behaviours_.push_back(&b);
    passes_.push_back(kUpdatePass | kLateUpdatePass);
    RefreshBehaviour(b);
}

// Mirrors started_ and enabledState_ into kLive, so it has to be called after either changes on a
// registered behaviour. An unregistered one fails the index test and is left alone.
void World::SyncLive(const Behaviour& b) {
    if (b.updateIndex_ >= behaviours_.size() || behaviours_[b.updateIndex_] != &b) return;
    std::uint8_t& passes = passes_[b.updateIndex_];
    passes = b.started_ && b.enabledState_ ? passes | kLive : passes & ~kLive;
}

// Compares the wanted state with the current one and runs steps only on a difference, so repeated
// calls are harmless. Flags change before each step, so a step that leads back here sees the new
// state and does not run twice.
void World::RefreshBehaviour(Behaviour& b) {
    if (b.destroyed_ || tearingDown_) return;
    SceneObject& o = b.Owner();
    if (o.activeInHierarchy_ && !b.created_) {
        b.created_ = true;
        Invoke(b, "OnCreate", [&b] { b.OnCreate(); });
        if (b.destroyed_) return;
    }
    // Worked out after OnCreate, which may have changed enabled_ or the object's activity.
    bool want = b.created_ && b.enabled_ && o.activeInHierarchy_;
    if (want && !b.enabledState_) {
        b.enabledState_ = true;
        SyncLive(b);
        // A behaviour disabled and enabled again before its first start step is still queued, so
        // startQueued_ prevents a second entry.
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            startQueue_.push_back(&b);
        }
        Invoke(b, "OnEnable", [&b] { b.OnEnable(); });
    } else if (!want && b.enabledState_) {
        b.enabledState_ = false;
        SyncLive(b);
        b.StopAllRoutines();
        Invoke(b, "OnDisable", [&b] { b.OnDisable(); });
    }
}

void World::RefreshTree(SceneObject& root) {
    // Steps may refresh other trees: each depth has its own list.
    if (refreshDepth_ == refreshLists_.size()) refreshLists_.push_back(std::make_unique<std::vector<Behaviour*>>());
    // The lists are held by pointer, so this reference survives when a nested call grows
    // refreshLists_.
    std::vector<Behaviour*>& touched = *refreshLists_[refreshDepth_];
    touched.clear();
    // Counts the nesting and counts back on every way out, including the early return below.
    struct Depth {
        std::size_t& depth;
        explicit Depth(std::size_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(refreshDepth_);
    // Activity is settled for the whole tree before any step runs, so no step sees a half-updated
    // tree. Each object reads its parent's flag, already computed because parents come first.
    ForEachInTree(root, [&](SceneObject& o) {
        o.activeInHierarchy_ = o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
        for (const auto& c : o.components_)
            if (Behaviour* b = c->AsBehaviour()) touched.push_back(b);
    });
    if (touched.empty()) return;
    // Steps may create or destroy objects; the ones collected stay allocated
    // until the end of the frame, so the list remains valid.
    for (Behaviour* b : touched) RefreshBehaviour(*b);
}

// Runs OnDisable before OnDestroy, each at most once thanks to the flags. A behaviour that was
// never created gets no OnDestroy.
void World::DisableAndDestroySteps(Behaviour& b) {
    if (b.enabledState_) {
        b.enabledState_ = false;
        b.StopAllRoutines();
        Invoke(b, "OnDisable", [&b] { b.OnDisable(); });
    }
    if (!b.destroyed_) {
        b.destroyed_ = true;
        if (b.created_) Invoke(b, "OnDestroy", [&b] { b.OnDestroy(); });
    }
    // Stops again for routines that the steps above may have started.
    b.StopAllRoutines();
    Unregister(b);
}

void World::Unregister(Behaviour& b) {
    if (b.updateIndex_ < behaviours_.size() && behaviours_[b.updateIndex_] == &b) {
        // Only empties the slot: erasing it would shift the entries a running pass is walking.
        behaviours_[b.updateIndex_] = nullptr;
        passes_[b.updateIndex_] = 0;
        ++removedBehaviours_;
    }
    // The largest index fails every bounds test, so later SyncLive and Unregister calls find no
    // slot.
    b.updateIndex_ = static_cast<std::size_t>(-1);
    if (b.startQueued_) {
        // Both lists are searched, because the start step may be walking startRunning_ right now.
        std::replace(startQueue_.begin(), startQueue_.end(), &b, static_cast<Behaviour*>(nullptr));
        std::replace(startRunning_.begin(), startRunning_.end(), &b, static_cast<Behaviour*>(nullptr));
        b.startQueued_ = false;
    }
}

// Moves survivors down in their order, taking pass bits and stored index along. Slots A, empty, B
// become A, B, and B's index goes from 2 to 1.
void World::CompactBehaviours() {
    if (removedBehaviours_ == 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b) continue;
        b->updateIndex_ = out;
        passes_[out] = passes_[i];
        behaviours_[out++] = b;
    }
    behaviours_.resize(out);
    passes_.resize(out);
    removedBehaviours_ = 0;
}

// --- destruction ---

void World::RequestDestroy(Object& o, bool isObject) {
    // Repeated requests are dropped, so an object is queued once. A descendant of a pending object
    // is already marked and gets no entry of its own.
    if (tearingDown_ || o.destroyPending_) return;
    if (isObject) {
        // The whole tree is marked now, so passes skip it for the rest of the frame, but only its
        // root is queued.
        ForEachInTree(static_cast<SceneObject&>(o), [](SceneObject& s) {
            s.destroyPending_ = true;
            for (const auto& c : s.components_) c->destroyPending_ = true;
        });
    } else {
        o.destroyPending_ = true;
    }
    pendingDestroys_.push_back(&o);
    // The lifeline outlives the object and its pointer then reads null, which lets ProcessDestroys
    // pass over an object that died with an ancestor.
    pendingLifelines_.push_back(o.Lifeline());
}

void World::ProcessDestroys() {
    // Destroy steps may request more destroys; the list grows while we walk it.
    for (std::size_t i = 0; i < pendingLifelines_.size(); ++i) {
        Object* o = pendingLifelines_[i]->object;
        if (!o) continue;  // went with an ancestor
        if (auto* so = dynamic_cast<SceneObject*>(o)) {
            DestroyTreeNow(*so);
        } else {
            auto* c = static_cast<Component*>(o);
            // The steps run while the component is still attached to its owner; the list is
            // searched only afterwards because they may change it.
            if (Behaviour* b = c->AsBehaviour()) DisableAndDestroySteps(*b);
            auto& list = c->owner_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
    }
    pendingLifelines_.clear();
    pendingDestroys_.clear();
    // An unloaded scene stays allocated until its last root is gone, and for as long as it is the
    // active scene.
    std::erase_if(scenes_, [this](const std::unique_ptr<Scene>& s) {
        return !s->loaded_ && s->roots_.empty() && s.get() != activeScene_;
    });
}

// All steps run while the tree is still whole and attached. They may add behaviours, so the walk
// repeats until none is left without its steps; only then is the tree taken out and freed.
void World::DestroyTreeNow(SceneObject& root) {
    for (;;) {
        std::vector<Behaviour*> live;
        CollectBehaviours(root, live);
        std::erase_if(live, [](Behaviour* b) { return b->destroyed_; });
        if (live.empty()) break;
        for (Behaviour* b : live) DisableAndDestroySteps(*b);
    }
    auto owned = Detach(root);
    owned.reset();
}

// Hands ownership to the caller. The object must be in its parent's children or its scene's roots,
// as the search result is used unchecked.
std::unique_ptr<SceneObject> World::Detach(SceneObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&o](const auto& p) { return p.get() == &o; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    o.parent_ = nullptr;
    return owned;
}

void World::AttachRoot(std::unique_ptr<SceneObject> o, Scene& scene) {
    o->parent_ = nullptr;
    ForEachInTree(*o, [&scene](SceneObject& s) { s.scene_ = &scene; });
    scene.roots_.push_back(std::move(o));
}

// --- scenes and objects ---

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& o = *owned;
    if (parent) {
        o.parent_ = parent;
        o.scene_ = parent->scene_;
        o.activeInHierarchy_ = parent->activeInHierarchy_;
        // A child made under a pending parent is marked as well, so the passes skip it. It needs
        // no request because it dies with that parent.
        if (parent->destroyPending_) {
            o.destroyPending_ = true;
            o.components_.front()->destroyPending_ = true;
        }
        parent->children_.push_back(std::move(owned));
    } else {
        AttachRoot(std::move(owned), *activeScene_);
    }
    return o;
}

SceneObject& World::Clone(const SceneObject& original, SceneObject* parent) {
    SceneObject& copy = CreateObject(original.name_, parent);
    // Kept inactive while it is filled, so RefreshBehaviour holds back OnCreate until the whole
    // copy exists. SetActive then brings it up if the original was active itself.
    copy.activeSelf_ = false;
    copy.activeInHierarchy_ = false;
    CloneInto(original, copy);
    if (auto* r = copy.GetRectTransform()) r->Layout();  // in the new parent's rectangle
    if (original.activeSelf_) copy.SetActive(true);
    return copy;
}

void World::CloneInto(const SceneObject& original, SceneObject& copy) {
    copy.layer_ = original.layer_;
    copy.hideFlags_ = original.hideFlags_;
    // Slot 0 holds the transform, which replaces the one the new object came with; the loop below
    // therefore starts at 1.
    const Component& t = *original.components_.front();
    auto tc = t.cloner_(t);
    // Carried over so that the copy can itself be cloned.
    tc->cloner_ = t.cloner_;
    copy.ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(tc.release())));
    for (std::size_t i = 1; i < original.components_.size(); ++i) {
        const Component& c = *original.components_[i];
        if (c.destroyPending_) continue;
        // Such a component is logged and left out, and the rest of the copy goes on.
        if (!c.cloner_) {
            Log::Error("Component {0} of '{1}' can not be copied", typeid(c).name(), original.Path());
            continue;
        }
        auto cc = c.cloner_(c);
        cc->cloner_ = c.cloner_;
        copy.Attach(std::move(cc));
    }
    for (const auto& child : original.children_) {
        if (child->destroyPending_) continue;
        SceneObject& cc = CreateObject(child->name_, &copy);
        cc.activeSelf_ = child->activeSelf_;
        cc.activeInHierarchy_ = false;
        CloneInto(*child, cc);
    }
}

Scene& World::CreateScene(std::string name) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(std::move(name))));
    return *scenes_.back();
}

Scene* World::FindScene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->loaded_ && !s->persistent_ && s->name_ == name) return s.get();
    return nullptr;
}

void World::SetActiveScene(Scene& scene) {
    if (!scene.loaded_ || scene.persistent_) {
        Log::Error("Scene '{0}' can not be the active scene", scene.name_);
        return;
    }
    activeScene_ = &scene;
}

void World::UnloadScene(Scene& scene) {
    if (scene.persistent_ || !scene.loaded_) return;
    // Hides the scene from FindScene, Scenes and Find at once, while ProcessDestroys removes the
    // scene itself later.
    scene.loaded_ = false;
    for (const auto& root : scene.roots_) root->Destroy();
    if (activeScene_ == &scene) {
        activeScene_ = nullptr;
        for (const auto& s : scenes_)
            if (s->loaded_ && !s->persistent_) {
                activeScene_ = s.get();
                break;
            }
        // activeScene_ must not stay null, since CreateObject puts objects without a parent into
        // it.
        if (!activeScene_) activeScene_ = &CreateScene("Untitled");
    }
}

std::vector<Scene*> World::Scenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

// "/A/B" tries only roots named A, while "A/B" tries every object named A, parents first. Scenes
// are searched in order of creation. Pending or inactive objects do not match, and an A without a
// matching B does not end the search.
SceneObject* World::Find(std::string_view path) const {
    bool fromRoot = !path.empty() && path.front() == '/';
    if (fromRoot) path.remove_prefix(1);
    if (path.empty()) return nullptr;
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    auto match = [&](SceneObject& o) -> SceneObject* {
        if (o.destroyPending_ || !o.activeInHierarchy_ || o.name_ != first) return nullptr;
        SceneObject* t = o.Find(rest);
        return t && t->activeInHierarchy_ ? t : nullptr;
    };
    for (const auto& scene : scenes_) {
        if (!scene->loaded_) continue;
        for (const auto& root : scene->roots_) {
            if (fromRoot) {
                if (SceneObject* t = match(*root)) return t;
                continue;
            }
            SceneObject* found = nullptr;
            // ForEachInTree can not stop early, so the test on found turns the remaining visits
            // into no-ops and keeps the first match.
            ForEachInTree(*root, [&](SceneObject& o) {
                if (!found) found = match(o);
            });
            if (found) return found;
        }
    }
    return nullptr;
}

// --- time ---

namespace {
const World::TimeState* State() {
    return current ? &current->GetTime() : nullptr;
}
}  // namespace

float Time::DeltaTime() { return State() ? State()->deltaTime : 0.0f; }
float Time::UnscaledDeltaTime() { return State() ? State()->unscaledDeltaTime : 0.0f; }
double Time::Now() { return State() ? State()->time : 0.0; }
double Time::UnscaledNow() { return State() ? State()->unscaledTime : 0.0; }
// Advances only when a frame begins, so it stands still within a frame.
double Time::RealtimeSinceStartup() { return UnscaledNow(); }
std::uint64_t Time::FrameCount() { return State() ? State()->frame : 0; }
float Time::TimeScale() { return State() ? State()->timeScale : 1.0f; }
int Time::TargetFrameRate() { return State() ? State()->targetFrameRate : 0; }
float Time::MaximumDeltaTime() { return State() ? State()->maximumDeltaTime : 0.0f; }

void Time::SetTimeScale(float scale) {
    if (!current) return;
    // Zero, negative, infinite and NaN scales all become 0, which stops scaled time while unscaled
    // time runs on.
    current->MutableTime().timeScale = scale > 0.0f && std::isfinite(scale) ? scale : 0.0f;
}

void Time::SetTargetFrameRate(int fps) {
    if (current) current->MutableTime().targetFrameRate = fps;
}

void Time::SetMaximumDeltaTime(float seconds) {
    // Zero, negative and NaN values are ignored and the old maximum stays; a maximum of 0 would
    // hold scaled time still.
    if (current && seconds > 0.0f) current->MutableTime().maximumDeltaTime = seconds;
}

}  // namespace Engine
