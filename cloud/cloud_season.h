// A battle season (server class "Season").
#pragma once
#include <cstdint>

#include "cloud/cloud_record.h"

namespace OrvelGame {

// Read-only view of a season: it offers getters but no Init.
class CloudSeason final : public CloudRecord<CloudSeason> {
public:
    static constexpr const char* CClassName = "Season";
    CloudSeason() : CloudRecord(CClassName) {}

    std::int32_t No() const { return Read<std::int32_t>("No", 0); }
    // A missing or differently typed time reads as the earliest possible time, in End() too, so
    // min() means no time.
    Sdk::BackendTime Start() const { return Read<Sdk::BackendTime>("Start", Sdk::BackendTime::min()); }
    Sdk::BackendTime End() const { return Read<Sdk::BackendTime>("End", Sdk::BackendTime::min()); }
};

}  // namespace OrvelGame
