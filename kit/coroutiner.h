// The shared routine host: one hidden scene object "OrvelKit_Coroutiner" that
// survives scene changes, made on the first Start. Code that is not a
// behaviour (the player state's waiting and offline-income routines) runs its
// routines here.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace OrvelKit {

class Coroutiner final : public Engine::Behaviour {
public:
    static constexpr const char* ObjectName = "OrvelKit_Coroutiner";

    // Runs the routine on the shared host (up to its first wait at once).
    // Without a current world it logs an error and returns an empty handle.
    static Engine::RoutineHandle Start(Engine::Routine routine);
    // Stops every routine running on the shared host, whoever started it.
    static void StopAll();

protected:
    void OnCreate() override;

private:
    // The live host, made when there is none; nullptr without a world.
    static Coroutiner* Instance();

    static inline Engine::Ref<Coroutiner> mInstance;
};

}  // namespace OrvelKit
