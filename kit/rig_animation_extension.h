// Plays and stops animations on tracks of the track-based skeletons, in the
// world (SkeletonAnimation) or in the UI (SkeletonGraphic); both alike.
#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/skeleton_track.h"

namespace OrvelKit {

class RigAnimationExtension {
public:
    // Sets the skin first when skinName is not empty, then the animation on
    // the track. callBack runs once, at the entry's first completion (for a
    // looping animation the end of its first loop). nullptr when the skeleton
    // is not initialised or has no such animation (logged).
    static std::shared_ptr<Engine::TrackEntry> PlayAnimation(Engine::SkeletonAnimation& skeleton, int trackIndex,
                                                             std::string_view animName, bool loop,
                                                             std::string_view skinName, std::function<void()> callBack);
    static std::shared_ptr<Engine::TrackEntry> PlayAnimation(Engine::SkeletonGraphic& skeleton, int trackIndex,
                                                             std::string_view animName, bool loop,
                                                             std::string_view skinName, std::function<void()> callBack);
    // Mixes the track out to the empty animation over mixDuration (seconds, scaled).
    static std::shared_ptr<Engine::TrackEntry> StopAnimation(Engine::SkeletonAnimation& skeleton, int trackIndex,
                                                             float mixDuration);
    static std::shared_ptr<Engine::TrackEntry> StopAnimation(Engine::SkeletonGraphic& skeleton, int trackIndex,
                                                             float mixDuration);
};

}  // namespace OrvelKit
