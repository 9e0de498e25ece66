// The engine layer: a headless, deterministic host for the game. Read this first.
//
// - World (world.h) owns everything and runs frames. Exactly one is current;
//   SceneObject::Create, Time and routines use it. Tests build one per test on
//   a ManualClock; the app uses a RealClock at Time::TargetFrameRate() (30).
// - SceneObject (scene_object.h) is a node of a scene tree: name, active flag,
//   layer, parent/children, a Transform (or RectTransform for UI) and components.
//   Find("BottomBar/Btn_Role/Icon") walks child paths (inactive included);
//   World::Find searches active objects everywhere. Components are looked up
//   by type: GetComponent<T>(), GetComponentInChildren<T>(includeInactive),
//   GetComponentsInChildren<T>(out, includeInactive), GetComponentInParent<T>().
// - Behaviour (behaviour.h) is a component with steps OnCreate, OnEnable, Start,
//   Update, LateUpdate, OnDisable, OnDestroy and an enabled flag. A shell like
//   GameInstance is a behaviour on a start-up object; framework components are
//   behaviours on the same object, found there by type in Start.
// - Framework modules (FrameModule) register with World::AddModule(module,
//   priority) and update before behaviours, lowest priority first.
// - Routines (routine.h) are C++20 coroutines returning Engine::Routine, started
//   with StartRoutine on a behaviour (or the world's shared host); they
//   co_await NextFrame, EndOfFrame, WaitSeconds, WaitRealSeconds, another
//   routine, or a CustomWait, and end with their host's disable or destroy.
// - Destroy() is deferred to the end of the frame; keep Ref<T> (object.h), never
//   a raw pointer, to an object that may die first.
// - Forms and entities are trees built once as inactive templates and copied
//   with World::Clone; components of a copy find their parts by path in OnCreate.
// - Stand-ins for the animation and drawing runtimes, each in its own header:
//   tween.h (TweenEngine, a frame module), skeleton_armature.h and
//   skeleton_track.h (the two skeletal runtimes, driven by JSON data giving
//   each animation's length and events), animator.h (clips with events),
//   particles.h (CPU particles), render_target.h (render textures, camera
//   targets) and renderer.h (renderer bounds).
// - Stand-ins for the venue's scene services: grid_path_finder.h (A* on a
//   walkable grid, answered through an agent's callback in a later frame),
//   trigger_2d.h (tagged trigger zones on the ground plane) and
//   scene_layout.h (templates of scene trees read from JSON).
// - Random (random.h) is the world's one seeded generator: every gameplay draw
//   comes from it, and ids and secrets never do (they use OsRandom).
// - Everything runs on the main thread except Log, which any thread may use.
//   What behaviours point at from outside must outlive the world: its
//   destructor still runs their OnDisable and OnDestroy.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/canvas.h"
#include "platform/engine/layer.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
