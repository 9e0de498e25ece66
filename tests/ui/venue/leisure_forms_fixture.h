// The leisure-room form, the show-room form and the booth's item panel on the
// room-form fixture: the leisure room 12, the show room 22 (the map scene's)
// and the booth 23 with small tables, server replies through the controller's
// mirror, and the player's go-to tasks.
#pragma once
#include <string>
#include <vector>

#include "config/constant.h"
#include "game/player.h"
#include "kit/subscriptions.h"
#include "kit/utilities.h"
#include "tests/ui/venue/room_form_fixture.h"
#include "venue/booth_room.h"
#include "venue/show_room.h"

namespace RoomFormTest {

class LeisureFormsFixture : public RoomFormFixture {
protected:
    // Tables:
    // - Item: items 1, 2, 3 of room 12 at levels 1..12; level L costs 10 L
    //   (item 1 in currency 2, the others in 1), needs fame L, gives fame 1, earns L.
    // - Leisure: room 12's item rows for items 1, 2, 3 and one seat row (Type 2, not an item).
    // - Exercise: room 12's seats 1..8 (cost 100 s, income 5 s, fame +2) and times
    //   1..5 (10 - t s, cost 50 t, fame +3); the booth's base income row (30).
    // - Idle: booth items 1, 2, 3 at levels 1..12; level L costs 10 L coins,
    //   needs fame L, gives fame 1, earns 10 L.
    // - Show: room 22's levels 1..50 (income 70 + l, cost 10 coins, fame l,
    //   +1), stands 1..8 and show times 1..50 (60 - t / 2 s); decorations
    //   0..5, decoration k earning 10 (k + 1).
    LeisureFormsFixture() {
        tables.DestroyDataTable<OrvelKit::DRBuild>();
        tables.DestroyDataTable<OrvelKit::DRExercise>();
        // Id Type Subtype Fame FameAdd Resources Cost OutputID Icon Name Des Queue Power UnlockRequisite
        // Conditions Active Position Island Prefab IntialFacility DecorateCollectionName OpenItemId
        LoadTable<OrvelKit::DRBuild>(
            "\t12\t5\t5\t0\t0\t1\t0\t1\tB12\tRoom_12\tD12\t5\t0\t0\t0\t1\t10\t0\tRooms/Leisure1\tFacility/Leisure1_0\tDecorate/Leisure1\t0\n"
            "\t22\t7\t1\t0\t0\t1\t0\t1\tB22\tRoom_22\tD22\t5\t0\t0\t0\t1\t19\t0\t\tFacility/Stage_0\tDecorate/Show\t0\n"
            "\t23\t8\t1\t0\t0\t1\t0\t1\tB23\tRoom_23\tD23\t0\t0\t0\t0\t1\t18\t0\tRooms/Booth\t\tDecorate/Booth\t0\n");
        std::string item, idle, show, decorate;
        for (int i = 1; i <= 3; ++i)
            for (int lv = 1; lv <= 12; ++lv) {
                item += fmt::format("\t{0}\t12\t{1}\t{2}\titem_{1}\tItem_{1}\tItemDes_{1}\t{3}\t{4}\t{2}\t{2}\t1\t\t1\t1,1\t5,-5\n", i * 100 + lv,
                                    i, lv, i == 1 ? 2 : 1, 10 * lv);
                idle += fmt::format("\t{0}\t23\t{1}\t{2}\tbooth_{1}\tBooth_{1}\tBoothDes_{1}\t1\t{3}\t1\t{3}\t0\t{2}\t1\t1,1\t0,10\n",
                                    i * 100 + lv, i, lv, 10 * lv);
            }
        LoadTable<OrvelKit::DRItem>(item);
        LoadTable<OrvelKit::DRIdle>(idle);
        LoadTable<OrvelKit::DRLeisure>("\t1\t12\t1\t0\t0\t1\t0\t0\t0\t0\t0\t0\n\t2\t12\t1\t0\t0\t2\t0\t0\t0\t0\t0\t0\n"
                                       "\t3\t12\t2\t0\t1\t7\t1\t0\t0\t0\t0\t0\n\t4\t12\t1\t0\t0\t3\t0\t0\t0\t0\t0\t0\n");
        std::string exercise;
        int id = 1;
        for (int s = 1; s <= 8; ++s) exercise += fmt::format("\t{0}\t12\t2\t{1}\t{1}\t1\t{2}\t0\t{3}\t0\t2\n", id++, s, 100 * s, 5 * s);
        for (int t = 1; t <= 5; ++t) exercise += fmt::format("\t{0}\t12\t3\t{1}\t{2}\t1\t{3}\t0\t0\t0\t3\n", id++, t, 10 - t, 50 * t);
        exercise += fmt::format("\t{0}\t23\t1\t1\t0\t1\t0\t0\t30\t0\t0\n", id++);
        LoadTable<OrvelKit::DRExercise>(exercise);
        id = 1;
        for (int lv = 1; lv <= 50; ++lv) {
            show += fmt::format("\t{0}\t22\t1\t{1}\t{2}\t10\t{1}\t1\n", id++, lv, 70 + lv);
            show += fmt::format("\t{0}\t22\t3\t{1}\t{2}\t10\t0\t1\n", id++, lv, 60.0 - lv / 2.0);
            if (lv <= 8) show += fmt::format("\t{0}\t22\t2\t{1}\t{1}\t10\t0\t1\n", id++, lv);
        }
        LoadTable<OrvelKit::DRShow>(show);
        for (int k = 0; k <= 5; ++k)
            decorate += fmt::format("\t{0}\t22\tsdeco_{1}\tShowDeco_{1}\t{2}\t{1}\t0\tShowDecoDes_{1}\tNone\t2\t1,1\t0,0\n", 2200 + k, k,
                                    10 * (k + 1));
        LoadTable<OrvelKit::DRShowDecorate>(decorate);
        tasks = &tables.CreateDataTable<OrvelKit::DRTask>();
        daily = &tables.CreateDataTable<OrvelKit::DRDailyTask>();
        // Task: Id Type Param Target Des RewardType RewardValue; DailyTask: Id Type SubType Des Target Item Num Activity.
        LoadInto(*tasks, "\t1\t6\t0\t1\tT\t1\t1\n\t2\t7\t0\t1\tT\t1\t1\n\t3\t11\t2\t1\tT\t1\t1\n\t4\t11\t99\t1\tT\t1\t1\n"
                         "\t5\t5\t0\t1\tT\t1\t1\n\t6\t12\t1\t1\tT\t1\t1\n\t7\t12\t3\t1\tT\t1\t1\n\t8\t1\t0\t1\tT\t1\t1\n");
        LoadInto(*daily, "\t1\t1\t2\tD\t1\t1\t1\t1\n\t2\t1\t3\tD\t1\t1\t1\t1\n");
        if (layout) layout->Build(OrvelGame::VenueLayout::kMapAsset, *map);
        events.Subscribe<&LeisureFormsFixture::OnLeisureItemUpgrade>(this);
    }
    ~LeisureFormsFixture() override {
        OrvelGame::Player::Instance().SetGotoMainTask(nullptr);
        OrvelGame::Player::Instance().SetGotoDailyTask(nullptr);
    }

    template <typename T>
    void LoadInto(Framework::DataTable<T>& table, std::string_view text) {
        std::string error;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(table.Load(bytes, Framework::DataTableForm::Text, nullptr, error)) << error;
    }

    // The go-to task by row id of the tables above (the player goes to one
    // task at a time: a daily one replaces a main one); 0 for none.
    void GoTo(int mainTask, int dailyTask = 0) {
        OrvelGame::Player& player = OrvelGame::Player::Instance();
        if (dailyTask) player.SetGotoDailyTask(daily->GetDataRow(dailyTask));
        else player.SetGotoMainTask(mainTask ? tasks->GetDataRow(mainTask) : nullptr);
    }

    // Item levels through the server's item reply (type 0 leisure, 3 booth).
    void ServerItems(int type, const std::vector<std::pair<int, int>>& levels) {
        Network::Messages::GS2U_Items m;
        for (const auto& [id, level] : levels) {
            Network::Messages::Item item;
            item.m_type = static_cast<std::int8_t>(type);
            item.m_id = static_cast<std::int8_t>(id);
            item.m_level = static_cast<std::int8_t>(level);
            m.m_items.push_back(item);
        }
        OrvelGame::GameController::Instance().AllMsgProc(m);
        world.RunFrames(2);
    }

    OrvelGame::ShowRoom& PlaceShowRoom(int level) {
        SetBuilding(22, level, level, level);
        Engine::SceneObject* object = map->Find("ShowRoom");
        EXPECT_NE(object, nullptr);
        auto& room = object->AddComponent<OrvelGame::ShowRoom>();
        room.QueuePositions.emplace_back(&Engine::SceneObject::Create("Queue", map).GetTransform());
        venue->Show = Engine::Ref<OrvelGame::Building>(&room);
        world.RunFrames(3);
        return room;
    }

    OrvelGame::BoothRoom& PlaceBooth() {
        SetBuilding(23, 1, 0, 0);
        Engine::SceneObject& object = Engine::SceneObject::Create("Booth", map);
        EXPECT_TRUE(layout->Build("Assets/GameMain/Entities/Rooms/Booth.prefab", object));
        auto& booth = object.AddComponent<OrvelGame::BoothRoom>();
        booth.QueuePositions.emplace_back(&Engine::SceneObject::Create("Queue", map).GetTransform());
        booth.SetData(*Row(23));
        venue->Booth = Engine::Ref<OrvelGame::Building>(&booth);
        world.RunFrames(2);
        return booth;
    }

    // Opens a form with a room's build row, as the room's click does.
    template <typename Form>
    Form* OpenWith(int formType, int buildId) {
        const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, formType, Framework::AnyRef(Row(buildId)));
        if (!serial) return nullptr;
        world.RunFrames(3);
        auto* form = ui.GetUIForm<Form>(*serial);
        if (form) {
            EXPECT_FALSE(form->InitFailed()) << form->InitError();
        }
        EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "Form template")) << "the template built whole";
        return form;
    }

    bool Shown(Engine::SceneObject& root, std::string_view name) { return W(root, name).ActiveInHierarchy(); }
    bool ShownSelf(Engine::SceneObject& root, std::string_view name) { return W(root, name).ActiveSelf(); }
    float FillOf(Engine::SceneObject& root, std::string_view name) { return W(root, name).GetComponent<Framework::Image>()->FillAmount(); }

    void OnLeisureItemUpgrade(const Framework::AnyRef&, const OrvelGame::LeisureItemUpgradeEventArgs& e) {
        itemUpgrades.push_back({e.BuildData ? e.BuildData->Id() : 0, e.Current ? e.Current->Lv() : -1, e.Next ? e.Next->Lv() : -1});
    }
    struct ItemUpgrade {
        int build, current, next;
        friend bool operator==(const ItemUpgrade&, const ItemUpgrade&) = default;
    };
    std::vector<ItemUpgrade> itemUpgrades;
    Framework::DataTable<OrvelKit::DRTask>* tasks = nullptr;
    Framework::DataTable<OrvelKit::DRDailyTask>* daily = nullptr;
};

}  // namespace RoomFormTest
