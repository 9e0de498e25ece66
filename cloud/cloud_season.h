// The battle season (server class "Season"), the ranking rows ("Rank") and a
// player's adventures in a season ("Adventure").
#pragma once
#include <cstdint>
#include <string>

#include "cloud/cloud_record.h"

namespace OrvelGame {

class CloudSeason final : public CloudRecord<CloudSeason> {
public:
    static constexpr const char* CClassName = "Season";
    CloudSeason() : CloudRecord(CClassName) {}

    std::int32_t No() const { return Read<std::int32_t>("No", 0); }
    void SetNo(std::int32_t v) { Set("No", v); }
    Sdk::BackendTime Start() const { return Read<Sdk::BackendTime>("Start", Sdk::BackendTime::min()); }
    void SetStart(Sdk::BackendTime v) { Set("Start", v); }
    Sdk::BackendTime End() const { return Read<Sdk::BackendTime>("End", Sdk::BackendTime::min()); }
    void SetEnd(Sdk::BackendTime v) { Set("End", v); }
};

class CloudRank final : public CloudRecord<CloudRank> {
public:
    static constexpr const char* CClassName = "Rank";
    CloudRank() : CloudRecord(CClassName) {}

    std::int32_t Season() const { return Read<std::int32_t>("Season", 0); }
    void SetSeason(std::int32_t v) { Set("Season", v); }
    std::string PlayerId() const { return Text("PlayerId"); }
    void SetPlayerId(std::string v) { Set("PlayerId", std::move(v)); }
    std::int32_t Count() const { return Read<std::int32_t>("Count", 0); }
    void SetCount(std::int32_t v) { Set("Count", v); }
    std::string NickName() const { return Text("NickName"); }
    void SetNickName(std::string v) { Set("NickName", std::move(v)); }
    std::int32_t Ranking() const { return Read<std::int32_t>("Ranking", 0); }
    void SetRanking(std::int32_t v) { Set("Ranking", v); }
};

class CloudAdventure final : public CloudRecord<CloudAdventure> {
public:
    static constexpr const char* CClassName = "Adventure";
    CloudAdventure() : CloudRecord(CClassName) {}

    std::int32_t Season() const { return Read<std::int32_t>("Season", 0); }
    void SetSeason(std::int32_t v) { Set("Season", v); }
    std::string PlayerId() const { return Text("PlayerId"); }
    void SetPlayerId(std::string v) { Set("PlayerId", std::move(v)); }
    std::int32_t Count() const { return Read<std::int32_t>("Count", 0); }
    void SetCount(std::int32_t v) { Set("Count", v); }
};

}  // namespace OrvelGame
