// Watches the shown venue for the headless run: every frame it sees which
// visitors are shown and the service step each reached; every 10 s of game
// time it prints one summary line (FormatVenueSummary).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "config/game_enums.h"
#include "venue/venue_services.h"

// The room kinds a visitor is served in, in summary order.
enum class ServiceKind { Reception, FittingRoom, Exercise, Exam, Leisure, Show, Count };

struct VenueSummary {
    double gameSeconds = 0;  // game time of the line, s
    int spawned = 0;         // visitors shown so far
    int present = 0;         // shown now
    int left = 0;            // hidden after their out step
    std::array<int, static_cast<int>(ServiceKind::Count)> services{};  // services begun, by kind
    OrvelGame::VenuePayments paid;  // what the services added to the balances
    double longestWait = 0;  // the longest any visitor stayed in one step so far, s
    int longestWaitStep = 0; // that step
    std::int64_t coins = 0, jade = 0, fame = 0;  // the balances as the server last reported them
};

// "Venue at 10 s: visitors 3 spawned, 2 in the venue, 1 left; services reception 2, fitting room 1,
// exercise 1, exam 0, leisure 0, show 0; paid coins 20, jade 0, fame 2; server balances coins 1000,
// jade 10, fame 0"
std::string FormatVenueSummary(const VenueSummary& s);
// "Venue longest wait: 12 s in step 3" (the run's longest stay of a visitor in one step).
std::string FormatLongestWait(const VenueSummary& s);

// The service kind a visitor's step begins, if any.
bool ServiceOfStep(OrvelGame::MonsterStep step, ServiceKind& kind);

class VenueWatch {
public:
    static constexpr double kSummarySeconds = 10.0;  // game time between lines, s

    explicit VenueWatch(const OrvelGame::VenuePayments& payments) : payments_(payments) {}
    // After every frame; prints a line whenever 10 s of game time have passed
    // since the map was first shown.
    void OnFrame();
    VenueSummary Current() const;
    int Lines() const { return lines_; }

private:
    const OrvelGame::VenuePayments& payments_;
    std::map<int, OrvelGame::MonsterStep> shown_;  // serial id -> last step seen
    std::map<int, double> since_;                  // serial id -> game time it reached that step, s
    VenueSummary counts_;
    double started_ = -1.0;  // game time the map was first seen, s
    double next_ = 0.0;
    int lines_ = 0;
};
