// Room fixtures with the leisure rooms, the booth and the show room: their
// "Build" rows, small "Leisure", "Item", "Idle", "Show" and "ShowDecorate"
// tables, and the facility templates they load.
#pragma once
#include <string>

#include "config/data_rows.h"
#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "room_fixture.h"

namespace VenueTest {

class LeisureRoomsFixture : public RoomFixture {
protected:
    // Build rows: leisure rooms 12 (subtype 5, slot 0), 13 (bath, subtype 2,
    // slot 1), 14 (subtype 1, slot 2); the show room 22 (costs currency 1);
    // the booth 23 (outputs currency 1).
    static std::string BuildRow(int id, int type, int subtype, int queue, int position, const std::string& prefab,
                                const std::string& facility, const std::string& collection) {
        return "\t" + std::to_string(id) + "\t" + std::to_string(type) + "\t" + std::to_string(subtype) + "\t0\t0\t1\t0\t1\tB\tN" +
               std::to_string(id) + "\tD" + std::to_string(id) + "\t" + std::to_string(queue) + "\t0\t0\t0\t1\t" + std::to_string(position) +
               "\t0\t" + prefab + "\t" + facility + "\t" + collection + "\t0\n";
    }

    LeisureRoomsFixture() {
        tables.DestroyDataTable<OrvelKit::DRBuild>();
        LoadTable<OrvelKit::DRBuild>(BuildRow(12, 5, 5, 5, 10, "Rooms/Leisure1", "Facility/Leisure1_0", "Decorate/Leisure1") +
                                     BuildRow(13, 5, 2, 5, 11, "Rooms/Leisure2", "Facility/Leisure2_0", "Decorate/Leisure2") +
                                     BuildRow(14, 5, 1, 5, 12, "Rooms/Leisure3", "Facility/Leisure3_0", "Decorate/Leisure3") +
                                     BuildRow(22, 7, 1, 5, 19, "", "Facility/Stage_0", "Decorate/Show") +
                                     BuildRow(23, 8, 1, 0, 18, "Rooms/Booth", "", "Decorate/Booth"));
        // Leisure (Id Room Type Special Lv Effect Type2 Cost Item Income Fame FameAdd), rooms 12 to 14:
        // items 1 and 2; seats 2, 5, 6 at seat levels 1 to 3; 4 s, then 0 s at time levels 1, 2.
        std::string leisure;
        int id = 1;
        const auto add = [&](int room, int kind, int lv, const char* effect) {
            leisure += "\t" + std::to_string(id++) + "\t" + std::to_string(room) + "\t" + std::to_string(kind) + "\t0\t" + std::to_string(lv) +
                       "\t" + effect + "\t1\t0\t0\t0\t0\t0\n";
        };
        for (int room : {12, 13, 14}) {
            add(room, 1, 0, "1");
            add(room, 1, 0, "2");
            add(room, 2, 1, "2");
            add(room, 2, 2, "5");
            add(room, 2, 3, "6");
            add(room, 3, 1, "4");
            add(room, 3, 2, "0");
        }
        LoadTable<OrvelKit::DRLeisure>(leisure);
        // Item (Id Room ItemID Lv Icon Name Des Type Cost Income Fame FameAdd Prefab Type2 Scale Position):
        // item 1 the seat (Type 5): Seat_A at 1 and 2, Seat_B at 3; item 2 a decoration, variants Deco11, Deco12.
        LoadTable<OrvelKit::DRItem>(
            "\t101\t12\t1\t1\tI\tN\tD\t5\t0\t4\t0\t0\tSeat_A\t1\t\t\n"
            "\t102\t12\t1\t2\tI\tN\tD\t5\t0\t5\t0\t0\tSeat_A\t1\t\t\n"
            "\t103\t12\t1\t3\tI\tN\tD\t5\t0\t6\t0\t0\tSeat_B\t1\t\t\n"
            "\t201\t12\t2\t1\tI\tN\tD\t1\t0\t6\t0\t0\tDeco11\t2\t\t\n"
            "\t202\t12\t2\t2\tI\tN\tD\t1\t0\t7\t0\t0\tDeco12\t2\t\t\n");
        for (const char* name : {"Seat_A", "Seat_B", "Facility/Leisure1_0", "Facility/Leisure2_0", "Facility/Leisure3_0", "Facility/Stage_0",
                                 "Facility/Stage_1", "Facility/Stage_2"}) {
            const std::string n = std::string(name).substr(std::string(name).rfind('/') + 1);
            resource.RegisterTemplate(OrvelKit::AssetUtility::GetEntityAsset(name), [n](Engine::SceneObject& o) {
                o.SetName(n);
                Engine::SceneObject::Create("ChairR", &o);
                Engine::SceneObject::Create("Chair_BottomR", &o);
            });
        }
        // The layout's other templates; the stand-ins above replace its facilities.
        if (layout)
            for (const std::string& path : layout->TemplatePaths())
                if (!resource.HasRegisteredTemplate(path))
                    resource.RegisterTemplate(path, [l = *layout, path](Engine::SceneObject& root) { l.Build(path, root); });
    }

    const OrvelKit::DRBuild& Row(int id) { return *tables.GetDataTable<OrvelKit::DRBuild>()->GetDataRow(id); }
    const OrvelKit::DRItem& ItemRow(int id) { return *tables.GetDataTable<OrvelKit::DRItem>()->GetDataRow(id); }

    // An item level: type 0 leisure items, 3 booth items.
    void SetItem(int type, int id, int level) {
        const auto path = *OrvelGame::DataNodePath::Item::Path(*OrvelGame::DataNodePath::ItemKey(type, id));
        Network::Messages::Item item;
        item.m_type = static_cast<std::int8_t>(type);
        item.m_id = static_cast<std::int8_t>(id);
        item.m_level = static_cast<std::int8_t>(level);
        nodes.SetData(path, OrvelGame::VarItemInfo::Wrap(item));
    }
    void SetServerTime(std::int64_t s) { nodes.SetData<Framework::VarInt64>("player.serverTime", s); }
    void RaiseBuildingUpdate(std::vector<std::int8_t> ids) {
        OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::Event::BuildingUpdateArgs::Create(std::move(ids)));
        world.RunFrames(3);
    }
    // The room template's tree under a new object on the map, with its component.
    template <typename Room>
    Room& Place(const std::string& templateName, int queueZ = 0) {
        Engine::SceneObject& plot = Engine::SceneObject::Create("Plot", map);
        Engine::SceneObject::Create("Unlock", &plot).SetActive(false);
        Engine::SceneObject& anchor = Engine::SceneObject::Create("Anchor", &plot);
        Engine::SceneObject& object = Engine::SceneObject::Create(templateName, &anchor);
        EXPECT_TRUE(layout->Build("Assets/GameMain/Entities/Rooms/" + templateName + ".prefab", object));
        Room& room = object.AddComponent<Room>();
        Engine::SceneObject& queue = Engine::SceneObject::Create("Queue", map);
        queue.GetTransform().SetPosition({0.0f, 0.0f, static_cast<float>(queueZ)});
        room.QueuePositions.emplace_back(&queue.GetTransform());
        return room;
    }
    static int Count(const std::vector<std::string>& list, const std::string& value) {
        return static_cast<int>(std::count(list.begin(), list.end(), value));
    }
};

}  // namespace VenueTest
