/*
 * Runs routines for callers that have no behaviour of their own, on a single host object that is
 * found or made through Instance and remembered in mInstance.
 */
#include "kit/coroutiner.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace OrvelKit {

Coroutiner* Coroutiner::Instance() {
    // A host already marked for destruction counts as gone, since routines started on it would end
    // with it; a new one is made instead.
    if (Coroutiner* host = mInstance.Get(); host && !host->IsDestroyPending()) return host;
    Engine::World* world = Engine::World::Current();
    if (!world) return nullptr;
    Engine::SceneObject& object = world->CreateObject(ObjectName);
    object.SetHideFlags(Engine::HideFlags::HideAndDontSave);
    Coroutiner& host = object.AddComponent<Coroutiner>();
    mInstance = &host;
    object.MarkSurviveSceneChange();
    return &host;
}

void Coroutiner::OnCreate() {
    // Every world frame is play time here (there is no editor mode), so the
    // host always outlives scene loads.
    if (!Owner().SurvivesSceneChange()) Owner().MarkSurviveSceneChange();
}

Engine::RoutineHandle Coroutiner::Start(Engine::Routine routine) {
    Coroutiner* host = Instance();
    if (!host) {
        Engine::Log::Error("Coroutiner.Start: no world is running, the routine is dropped.");
        return {};
    }
    return host->StartRoutine(std::move(routine));
}

void Coroutiner::StopAll() {
    // Reads the reference directly and not through Instance, so stopping never creates a host.
    if (Coroutiner* host = mInstance.Get()) host->StopAllRoutines();
}

}  // namespace OrvelKit
