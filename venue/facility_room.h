// FacilityRoom: what the leisure rooms and the show room share beyond the
// engine: one facility object (a seat or a stand) per service place, built
// from the template of the current facility asset, placeholders on the places
// that are not open yet, the construction effect, and the queue of objects
// built while the room's form is open, whose construction the map replays
// when the form closes.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/geometry.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "venue/building.h"

namespace Framework {
class TemplateAsset;
}

namespace OrvelGame {

class FacilityRoom : public Building {
public:
    static constexpr const char* kUnlockEffect = "P_DecorateUnlock";
    static constexpr float kDelayEffectWait = 0.1f;  // seconds, scaled

    std::string UnlockEffectPrefab = kUnlockEffect;  // effect entity name
    std::optional<std::string> CurPrefabAsset;       // none until the first facilities are built
    std::shared_ptr<const Framework::TemplateAsset> CurPrefab;
    std::vector<Engine::Ref<Engine::SceneObject>> ServiceObjects;
    std::vector<Engine::Ref<Engine::SceneObject>> NeedDelayEffectObjects;

    bool HasDelayConstructEffect() const { return !NeedDelayEffectObjects.empty(); }
    // A box of no size at the room's position, grown to hold every queued object.
    Engine::Bounds CalculateDelayEffectObjectsBounds() const;
    // Activates the object, plays the unlock effect under it and sound 7.
    void PlayConstructEffect(Engine::SceneObject& object);
    bool IsQueued(const Engine::SceneObject& object) const;

protected:
    FacilityRoom() = default;
    FacilityRoom(const FacilityRoom& other) : Building(other) {}

    // One refresh of the facility objects 0..count-1 (count objects of asset).
    struct FacilityRefresh {
        std::string asset;
        int seenId = 0;     // recorded in the room's shown list when the objects are (re)built
        int count = 0;      // facility objects in use
        int seats = 0;      // open places the refresh leads to
        bool delayAnim = false;
        bool byUnlock = false;
        // A whole new set queued for the replay is hidden until then (else it stays visible).
        bool hideNewSetWhenQueued = true;
        // With delayAnim and no object added, the top object is queued when the open places change.
        bool queueTopOnSeatChange = false;
    };
    void RefreshFacilities(const FacilityRefresh& r);
    // The initial-facility template on every place from `from` on.
    void InitPlaceholders(int from);
    // Queues the object for the replay once; hidden when asked.
    void QueueDelayed(Engine::SceneObject& object, bool hide);
    // Construction now, or queued (hidden) for the replay.
    void Construct(Engine::SceneObject& object, bool delayAnim);

    // Where facility object i stands.
    virtual Engine::SceneObject* FacilityParent(int i) const;
    // After the objects of a refresh exist (count in use).
    virtual void AfterFacilities(int count) { (void)count; }
    // The room's shown-decoration list.
    virtual std::vector<int> LoadSeen() const = 0;
    virtual void StoreSeen(const std::vector<int>& ids) const = 0;

    // Open places at the room's seat level, and the facility objects they take.
    virtual int SeatCount() const = 0;
    virtual int FacilityCount(int seats) const { return seats; }
    // The replay of the queue: effects, open places, then the queue is emptied.
    Engine::Routine DelayConstructEffectCo();
    void DestroyFacilities();

private:
    bool PlaceFacility(int i, const std::shared_ptr<const Framework::TemplateAsset>& t);

    // While a set's template loads: the objects the latest refresh asks for (-1: none loading).
    int m_LoadingCount = -1;
};

}  // namespace OrvelGame
