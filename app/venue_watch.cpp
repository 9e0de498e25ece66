/*
 * Turns a per-frame look at the shown visitors into running counts and prints them at a fixed step
 * of game time. OnFrame compares a visitor's present step with the one stored under its serial id;
 * a difference counts as a step begun, and an id no longer seen is dropped. The maps shown_ and
 * since_ share their keys and must gain and lose ids together. Current joins the counts with
 * payments and server balances into the snapshot that the format functions print.
 */
#include "app/venue_watch.h"

#include <set>

#include <fmt/format.h>

#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "platform/engine/time.h"
#include "platform/framework/entity_component.h"
#include "venue/monster.h"

using OrvelGame::MonsterStep;

// On false, kind is left unassigned, so the result has to be tested first. A visitor that goes
// from one exam queue step to the other counts as two exams.
bool ServiceOfStep(MonsterStep step, ServiceKind& kind) {
    switch (step) {
    case MonsterStep::RecruitSign: kind = ServiceKind::Reception; return true;
    case MonsterStep::ChangingPoint: kind = ServiceKind::FittingRoom; return true;
    case MonsterStep::Exercising: kind = ServiceKind::Exercise; return true;
    case MonsterStep::Test1Queue:
    case MonsterStep::Test2Queue: kind = ServiceKind::Exam; return true;
    case MonsterStep::Leisure: kind = ServiceKind::Leisure; return true;
    case MonsterStep::Showing: kind = ServiceKind::Show; return true;
    default: return false;
    }
}

std::string FormatVenueSummary(const VenueSummary& s) {
    const auto service = [&s](ServiceKind k) { return s.services[static_cast<int>(k)]; };
    return fmt::format(
        "Venue at {0:.0f} s: visitors {1} spawned, {2} in the venue, {3} left; services reception {4}, fitting room {5}, "
        "exercise {6}, exam {7}, leisure {8}, show {9}; paid coins {10}, jade {11}, fame {12}; "
        "server balances coins {13}, jade {14}, fame {15}",
        s.gameSeconds, s.spawned, s.present, s.left, service(ServiceKind::Reception), service(ServiceKind::FittingRoom),
        service(ServiceKind::Exercise), service(ServiceKind::Exam), service(ServiceKind::Leisure), service(ServiceKind::Show),
        s.paid.coins, s.paid.jade, s.paid.fame, s.coins, s.jade, s.fame);
}

std::string FormatLongestWait(const VenueSummary& s) {
    return fmt::format("Venue longest wait: {0:.0f} s in step {1}", s.longestWait, s.longestWaitStep);
}

void VenueWatch::OnFrame() {
    if (OrvelGame::GameController::Instance().BuildingMap() == nullptr) return;
    const double now = Engine::Time::Now();
    if (started_ < 0) {
        started_ = now;
        next_ = now + kSummarySeconds;
    }
    Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity();
    Framework::EntityGroup* group = entities ? entities->GetEntityGroup("Role") : nullptr;
    std::set<int> seen;
    if (group != nullptr) {
        for (Framework::EntityLogic* e : group->GetAllEntities()) {
            const auto* m = dynamic_cast<const OrvelGame::Monster*>(e);
            if (m == nullptr || m->MonsterRecord() == nullptr) continue;
            seen.insert(m->SerialId());
            // An existing entry is left alone here, so it still holds the step of an earlier
            // frame, while a new entry holds the present step. The next test therefore needs
            // added: without it a new visitor would look unchanged and its first step would go
            // uncounted.
            auto [it, added] = shown_.try_emplace(m->SerialId(), m->Step());
            if (added) ++counts_.spawned;
            if (!added && it->second == m->Step()) {
                if (const double stay = now - since_[m->SerialId()]; stay > counts_.longestWait) {
                    counts_.longestWait = stay;
                    counts_.longestWaitStep = static_cast<int>(m->Step());
                }
                continue;
            }
            it->second = m->Step();
            since_[m->SerialId()] = now;
            if (ServiceKind kind; ServiceOfStep(m->Step(), kind)) ++counts_.services[static_cast<int>(kind)];
        }
    }
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        // A visitor that vanishes in another step is forgotten without counting as left.
        if (it->second == MonsterStep::Out) ++counts_.left;
        since_.erase(it->first);
        it = shown_.erase(it);
    }
    // A long frame is caught up line by line: with the map first seen at 3 s, a frame at 33.5 s
    // prints lines for 10, 20 and 30 s, all with the same counts. The 1e-9 keeps a rounding error
    // from pushing a line that is due into the next frame.
    while (now + 1e-9 >= next_) {
        VenueSummary s = Current();
        s.gameSeconds = next_ - started_;
        fmt::print("{}\n{}\n", FormatVenueSummary(s), FormatLongestWait(s));
        std::fflush(stdout);
        ++lines_;
        next_ += kSummarySeconds;
    }
}

VenueSummary VenueWatch::Current() const {
    VenueSummary s = counts_;
    s.gameSeconds = started_ < 0 ? 0.0 : Engine::Time::Now() - started_;
    s.present = static_cast<int>(shown_.size());
    s.paid = payments_;
    using OrvelGame::CostType;
    s.coins = OrvelGame::ReadResourceBalance(static_cast<int>(CostType::Coin));
    s.jade = OrvelGame::ReadResourceBalance(static_cast<int>(CostType::Jade));
    s.fame = OrvelGame::ReadResourceBalance(static_cast<int>(CostType::Fame));
    return s;
}
