/*
 * Starts and stops track animations through two shared helpers, Play and Stop, which work on the
 * common SkeletonRenderer type. The public overloads only forward to them, so world and UI
 * skeletons behave alike. Both helpers check IsValid before they touch the skeleton or its
 * animation state.
 */
#include "kit/rig_animation_extension.h"

#include "platform/engine/log.h"

namespace OrvelKit {

namespace {

std::shared_ptr<Engine::TrackEntry> Play(Engine::SkeletonRenderer& skeleton, int trackIndex, std::string_view animName,
                                         bool loop, std::string_view skinName, std::function<void()> callBack) {
    // The skeleton and its animation state are used without further checks below, so an
    // uninitialised one has to leave here.
    if (!skeleton.IsValid()) {
        Engine::Log::Warning("Skeleton on '{0}' is not initialised; can not play '{1}'.", skeleton.Owner().Name(),
                             animName);
        return nullptr;
    }
    // An empty skin name keeps the skin that is already set.
    if (!skinName.empty()) skeleton.GetSkeleton()->SetSkin(skinName);
    std::shared_ptr<Engine::TrackEntry> entry = skeleton.GetAnimationState()->SetAnimation(trackIndex, animName, loop);
    // Without an entry there is nothing to listen to, so callBack is dropped and never runs.
    if (entry && callBack) {
        // The entry holds its listener; the listener must not hold the entry.
        auto id = std::make_shared<int>(0);
        *id = entry->AddCompleteListener([id, callBack = std::move(callBack)](Engine::TrackEntry& e) {
            // A looping entry completes again at the end of each loop; removing the listener at
            // the first one keeps callBack to a single run.
            e.RemoveCompleteListener(*id);
            callBack();
        });
    }
    return entry;
}

std::shared_ptr<Engine::TrackEntry> Stop(Engine::SkeletonRenderer& skeleton, int trackIndex, float mixDuration) {
    // Unlike Play, this returns nullptr without a warning, so callers that use the entry must
    // check it.
    if (!skeleton.IsValid()) return nullptr;
    return skeleton.GetAnimationState()->SetEmptyAnimation(trackIndex, mixDuration);
}

}  // namespace

std::shared_ptr<Engine::TrackEntry> RigAnimationExtension::PlayAnimation(Engine::SkeletonAnimation& skeleton,
                                                                         int trackIndex, std::string_view animName,
                                                                         bool loop, std::string_view skinName,
                                                                         std::function<void()> callBack) {
    return Play(skeleton, trackIndex, animName, loop, skinName, std::move(callBack));
}

std::shared_ptr<Engine::TrackEntry> RigAnimationExtension::PlayAnimation(Engine::SkeletonGraphic& skeleton,
                                                                         int trackIndex, std::string_view animName,
                                                                         bool loop, std::string_view skinName,
                                                                         std::function<void()> callBack) {
    return Play(skeleton, trackIndex, animName, loop, skinName, std::move(callBack));
}

std::shared_ptr<Engine::TrackEntry> RigAnimationExtension::StopAnimation(Engine::SkeletonAnimation& skeleton,
                                                                         int trackIndex, float mixDuration) {
    return Stop(skeleton, trackIndex, mixDuration);
}

std::shared_ptr<Engine::TrackEntry> RigAnimationExtension::StopAnimation(Engine::SkeletonGraphic& skeleton,
                                                                         int trackIndex, float mixDuration) {
    return Stop(skeleton, trackIndex, mixDuration);
}

}  // namespace OrvelKit
