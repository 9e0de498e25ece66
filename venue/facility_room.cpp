/*
 * Keeps one object per service place in step with the asset and count a refresh asks for.
 * RefreshFacilities takes one of three paths: a changed asset clears the used places and loads its
 * template, a refresh during that load only updates the wanted count, and otherwise missing
 * objects are filled in from the top place downward. New objects either play their construction
 * effect at once or join NeedDelayEffectObjects, which DelayConstructEffectCo later replays and
 * empties. Loads end in callbacks, so these check that the room still exists before they touch it.
 */
#include "venue/facility_room.h"

#include <algorithm>

#include "config/data_rows.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/sound_extension.h"
#include "kit/sound_type.h"
#include "platform/engine/log.h"
#include "platform/framework/asset.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/sound_component.h"
#include "venue/room_decorations.h"

namespace OrvelGame {

bool FacilityRoom::IsQueued(const Engine::SceneObject& object) const {
    return std::any_of(NeedDelayEffectObjects.begin(), NeedDelayEffectObjects.end(),
                       [&object](const Engine::Ref<Engine::SceneObject>& o) { return o.Get() == &object; });
}

// An object already in the queue is not added again, so the replay plays its effect once. The hide
// request still applies to it.
void FacilityRoom::QueueDelayed(Engine::SceneObject& object, bool hide) {
    if (!IsQueued(object)) NeedDelayEffectObjects.emplace_back(&object);
    if (hide) object.SetActive(false);
}

void FacilityRoom::Construct(Engine::SceneObject& object, bool delayAnim) {
    if (delayAnim) QueueDelayed(object, true);
    else PlayConstructEffect(object);
}

void FacilityRoom::PlayConstructEffect(Engine::SceneObject& object) {
    object.SetActive(true);
    PlayEffectOnce(UnlockEffectPrefab, object);
    if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
        OrvelKit::SoundExtension::PlaySound(*sound, OrvelKit::SoundType::Sound_DecorateUnlock);
}

Engine::Bounds FacilityRoom::CalculateDelayEffectObjectsBounds() const {
    // Both corners start at the room's position, so the box also covers the room's origin. A room
    // at (0,0,0) with one queued object at (3,0,-2) gives low (0,0,-2) and high (3,0,0).
    const Engine::Vector3 centre = GetTransform().Position();
    Engine::Vector3 low = centre, high = centre;
    for (const auto& o : NeedDelayEffectObjects) {
        if (!o) continue;
        const Engine::Vector3 p = o->GetTransform().Position();
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return Engine::Bounds::FromMinMax(low, high);
}

Engine::SceneObject* FacilityRoom::FacilityParent(int i) const {
    if (i < 0 || i >= static_cast<int>(ServicePositions.size()) || !ServicePositions[i]) return nullptr;
    return &ServicePositions[i]->Owner();
}

// Overwrites slot i without destroying what it held, so callers destroy the old object first or
// call this for an empty place. False means that nothing now stands there, and callers skip the
// effect for that place.
bool FacilityRoom::PlaceFacility(int i, const std::shared_ptr<const Framework::TemplateAsset>& t) {
    if (!t || i < 0 || i >= static_cast<int>(ServiceObjects.size())) return false;
    Engine::SceneObject* parent = FacilityParent(i);
    if (parent == nullptr) {
        Engine::Log::Error("Room {0}: facility {1} has no service place to stand on.", BuildId(), i);
        return false;
    }
    ServiceObjects[i] = t->Instantiate(parent);
    return static_cast<bool>(ServiceObjects[i]);
}

// Empties the slots but keeps the vector's size, so index i still stands for service place i.
void FacilityRoom::DestroyFacilities() {
    for (auto& o : ServiceObjects) {
        if (o) o->Destroy();
        o.Reset();
    }
}

void FacilityRoom::RefreshFacilities(const FacilityRefresh& r) {
    const int n = std::clamp(r.count, 0, static_cast<int>(ServiceObjects.size()));
    // Has to be read before CurPrefabAsset is assigned below. An empty optional differs from every
    // string, so the first refresh always takes the loading path.
    const bool first = !CurPrefabAsset.has_value();
    if (r.asset != CurPrefabAsset) {
        CurPrefabAsset = r.asset;
        for (int i = 0; i < n; ++i) {
            if (!ServiceObjects[i]) continue;
            // The queue entry is found by comparing references, so it must go before Reset()
            // clears the slot. Places at n and above keep their objects.
            std::erase(NeedDelayEffectObjects, ServiceObjects[i]);
            ServiceObjects[i]->Destroy();
            ServiceObjects[i].Reset();
        }
        Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
        if (resource == nullptr) {
            Engine::Log::Error("Room {0}: no resource component; facility {1} is not built.", BuildId(), r.asset);
            return;
        }
        Engine::Ref<FacilityRoom> self(this);
        // Set before the load starts, so the callback finds the count even if it runs inside
        // LoadPrefab.
        m_LoadingCount = n;
        OrvelKit::ResourceExtension::LoadPrefab(
            *resource, OrvelKit::AssetUtility::GetEntityAsset(r.asset),
            [self, r, first](const std::string&, std::shared_ptr<const Framework::TemplateAsset> t, const std::string& error) {
                FacilityRoom* room = self.Get();
                if (room == nullptr || room->CurPrefabAsset != r.asset) return;  // a later refresh took over
                // Refreshes that came while the template loaded leave their count here.
                const int n = std::clamp(room->m_LoadingCount, 0, static_cast<int>(room->ServiceObjects.size()));
                // Cleared before the template is checked, so a failed load also ends the loading
                // state and later refreshes don't wait for it.
                room->m_LoadingCount = -1;
                if (!t) {
                    Engine::Log::Error("Room {0}: facility {1} did not load: {2}", room->BuildId(), r.asset, error);
                    return;
                }
                room->CurPrefab = t;
                SeenDecorations seen(room->LoadSeen());
                for (int i = 0; i < n && i < static_cast<int>(room->ServiceObjects.size()); ++i) {
                    if (room->ServiceObjects[i]) {  // a placeholder that arrived meanwhile
                        std::erase(room->NeedDelayEffectObjects, room->ServiceObjects[i]);
                        room->ServiceObjects[i]->Destroy();
                    }
                    if (!room->PlaceFacility(i, t)) continue;
                    seen.Remember(r.seenId);
                    // The room's first set simply appears, without effect or queueing, unless an
                    // unlock caused it. The decoration is recorded as seen in either case.
                    if (first && !r.byUnlock) continue;
                    Engine::SceneObject& object = *room->ServiceObjects[i];
                    if (r.delayAnim) room->QueueDelayed(object, r.hideNewSetWhenQueued);
                    else room->PlayConstructEffect(object);
                }
                // The list is read once before the loop and written once after it, and only when
                // an id was added.
                if (seen.Changed()) room->StoreSeen(seen.Ids());
                room->AfterFacilities(n);
            });
        return;
    }
    if (m_LoadingCount >= 0) {  // the set's template is still loading; it builds this many objects
        m_LoadingCount = n;
        return;
    }
    if (!CurPrefab) return;  // the set's template did not load
    // Every open place below the first real object gets one: empty places and
    // placeholders alike (one placeholder replaced per refresh would leave the
    // others standing on open places).
    const auto placeholder = [this](const Engine::SceneObject& o) {
        // Every name starts with an empty prefix, so without the first test an empty
        // InitFacilityName would make real objects count as placeholders and be rebuilt.
        return !InitFacilityName.empty() && o.Name().starts_with(InitFacilityName);
    };
    int k = n - 1;
    bool filled = false;
    // With n = 4, real objects at 0 and 1, a placeholder at 2 and nothing at 3, the loop fills 3,
    // replaces 2 and stops at k = 1.
    for (; k >= 0 && (!ServiceObjects[k] || placeholder(*ServiceObjects[k])); --k) {
        if (ServiceObjects[k]) {
            std::erase(NeedDelayEffectObjects, ServiceObjects[k]);
            ServiceObjects[k]->Destroy();
            ServiceObjects[k].Reset();
        }
        if (!PlaceFacility(k, CurPrefab)) continue;
        Construct(*ServiceObjects[k], r.delayAnim);
        filled = true;
    }
    // When nothing was built but the number of open places changed, the object at k is queued
    // instead, still visible, so the replay has something to show.
    if (k >= 0 && ServiceObjects[k] && r.queueTopOnSeatChange && r.delayAnim && UnlockedServiceCount != r.seats && !filled &&
        !IsQueued(*ServiceObjects[k]))
        QueueDelayed(*ServiceObjects[k], false);
    AfterFacilities(n);
}

void FacilityRoom::InitPlaceholders(int from) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource == nullptr || m_BuildData == nullptr || m_BuildData->IntialFacility().empty()) return;
    Engine::Ref<FacilityRoom> self(this);
    OrvelKit::ResourceExtension::LoadPrefab(
        *resource, OrvelKit::AssetUtility::GetEntityAsset(m_BuildData->IntialFacility()),
        [self, from](const std::string& path, std::shared_ptr<const Framework::TemplateAsset> t, const std::string& error) {
            FacilityRoom* room = self.Get();
            if (room == nullptr) return;
            if (!t) {
                Engine::Log::Error("Room {0}: initial facility {1} did not load: {2}", room->BuildId(), path, error);
                return;
            }
            // Only empty places are filled, so objects built while this template was loading stay.
            // A negative start counts as 0.
            for (int i = std::max(0, from); i < static_cast<int>(room->ServiceObjects.size()); ++i)
                if (!room->ServiceObjects[i]) room->PlaceFacility(i, t);
        });
}

Engine::Routine FacilityRoom::DelayConstructEffectCo() {
    co_await Engine::WaitSeconds{kDelayEffectWait};
    // Iterates over a copy, so a change to the queue during an effect can't invalidate the loop.
    // References to objects destroyed during the wait are skipped.
    const std::vector<Engine::Ref<Engine::SceneObject>> pending = NeedDelayEffectObjects;
    for (const auto& o : pending)
        if (o) PlayConstructEffect(*o);
    const int seats = SeatCount();
    // Updated before AfterFacilities, so an override that reads it sees the new number of open
    // places.
    UnlockedServiceCount = seats;
    AfterFacilities(FacilityCount(seats));
    NeedDelayEffectObjects.clear();
}

}  // namespace OrvelGame
