// The components the venue layout's templates carry beside their anchors, each
// built from its settings in the layout ("Components" of a node):
//   "Skeleton":  {"Data": "Facility"}  a track-based skeletal figure on the data
//                of "Assets/GameMain/Skeletons/{Data}.json" (the rooms' facilities)
//   "Particles": {"Duration": s, "Lifetime": s, "Burst": n, "Rate": n, "Loop": false}
//                a particle system, stopped until played (the effects)
//   "Image":     {"Fill": "Horizontal", "Amount": 0}  a filled image (the progress bar)
//   "Animator":  {"Clips": {"Grow": 3.2, ...}}  an animator on a controller of
//                those clips (lengths in s), the first its default
//   "RecruitBoss", "IdleBoss", "DrinkBoss", "TheatreBoss": {}  a boss figure
//                looping the node's skeleton (listed after its "Skeleton")
// Times are seconds of scaled game time. Settings are checked when the layout
// is parsed; an unknown type or key is an error naming it.
#pragma once
#include <string>

#include "platform/engine/scene_layout.h"

namespace Framework {
class AssetStore;
}

namespace OrvelGame {

// Reads skeleton data from store, once per file; with no store the figures
// are built without data and play nothing.
Engine::ComponentResolver VenueLayoutComponents(const Framework::AssetStore* store);

}  // namespace OrvelGame
