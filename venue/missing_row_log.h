// Remembers, per track, the level last reported as missing from a room's
// table, so that a level without a row is logged once when it changes and not
// on every frame that reads the row in effect.
#pragma once
#include <map>
#include <string_view>

#include "platform/engine/log.h"

namespace OrvelGame {

class MissingRowLog {
public:
    // True the first time this level is seen for the track since another level was.
    bool First(int track, int level) const {
        const auto [it, added] = m_Last.try_emplace(track, level);
        if (added) return true;
        if (it->second == level) return false;
        it->second = level;
        return true;
    }
    // The track has its row again: a later miss at the same level is new.
    void Found(int track) const { m_Last.erase(track); }

    // Checks the row a look-up put in effect for a track's level (nullptr: the
    // track has no row) and logs a miss once.
    template <typename Row>
    const Row* Check(const Row* row, std::string_view room, int buildId, std::string_view table, int track, int level) const {
        if (row != nullptr && row->Lv() == level) {
            Found(track);
        } else if (First(track, level)) {
            if (row == nullptr)
                Engine::Log::Error("{0} {1}: no \"{2}\" row for track {3}.", room, buildId, table, track);
            else
                Engine::Log::Error("{0} {1}: no \"{2}\" row for track {3} at level {4}; the row of level {5} stays in effect.", room,
                                   buildId, table, track, level, row->Lv());
        }
        return row;
    }

private:
    mutable std::map<int, int> m_Last;
};

}  // namespace OrvelGame
