/*
 * Activates a room's decoration object and runs its construction effect on the first sighting. The
 * seen list gathers new ids in memory, and the caller has to store them afterwards.
 */
#include "venue/room_decorations.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "venue/building.h"

namespace OrvelGame {

bool SeenDecorations::Contains(int id) const { return std::find(m_Ids.begin(), m_Ids.end(), id) != m_Ids.end(); }

bool SeenDecorations::Remember(int id) {
    if (Contains(id)) return false;
    m_Ids.push_back(id);
    m_Changed = true;
    return true;
}

void ShowSceneDecoration(Building& room, const std::string& path, int id, SeenDecorations& seen,
                         const std::function<void(Engine::SceneObject&)>& construct) {
    Engine::SceneObject* object = room.Owner().Find(path);
    if (object == nullptr) {
        Engine::Log::Error("Room {0}: decoration {1} names \"{2}\", which the room lacks.", room.BuildId(), id, path);
        return;
    }
    object->SetActive(true);
    // Remembering comes after the lookup, so an id whose object is missing stays unseen and can
    // still play its effect later.
    if (!seen.Remember(id)) return;  // shown before: no effect
    if (object->ChildCount() == 0) construct(*object);
    else
        for (const auto& child : object->Children()) construct(*child);
}

}  // namespace OrvelGame
