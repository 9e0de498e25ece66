// What the rooms with scene decorations share: the list of decoration ids
// the player has seen built (kept in the settings, so that a decoration's
// construction effect plays once), and the showing of one decoration object
// of a room.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/scene_object.h"

namespace OrvelGame {

class Building;

// A room's seen list as loaded for one refresh; store Ids() when Changed().
class SeenDecorations {
public:
    explicit SeenDecorations(std::vector<int> ids) : m_Ids(std::move(ids)) {}
    bool Contains(int id) const;
    // Adds the id; true when it was not in the list yet.
    bool Remember(int id);
    bool Changed() const { return m_Changed; }
    const std::vector<int>& Ids() const { return m_Ids; }

private:
    std::vector<int> m_Ids;
    bool m_Changed = false;
};

// Shows the decoration object at path under the room (a logged error when
// the room lacks it). The first time its id is seen, construct runs on each
// of its children, or on the object itself when it has none.
void ShowSceneDecoration(Building& room, const std::string& path, int id, SeenDecorations& seen,
                         const std::function<void(Engine::SceneObject&)>& construct);

}  // namespace OrvelGame
