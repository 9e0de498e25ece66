// The visitors' assets: the track skeleton every visitor figure shares
// (data/Skeletons/Monster.json) and the templates of the role entities the
// game controller shows visitors from, each an object with that skeleton and
// a trigger body (for the arrival bubble's zone).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/skeleton_track.h"

namespace Framework {
class ResourceComponent;
}

namespace OrvelGame {

// The skeleton data read from a track file's text; nullptr (error set) when malformed.
std::shared_ptr<const Engine::SkeletonData> ParseMonsterSkeleton(std::string_view json, std::string& error);

// Registers each asset path as a visitor template on the skeleton.
void RegisterMonsterTemplates(Framework::ResourceComponent& resource, const std::vector<std::string>& assetPaths,
                              std::shared_ptr<const Engine::SkeletonData> skeleton);

}  // namespace OrvelGame
