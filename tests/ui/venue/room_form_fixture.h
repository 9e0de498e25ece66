// The exercise-room form on a venue map: three exercise rooms (4, 5, 6 in
// slots 0, 1, 2; 6 stays locked) placed from data/Venue/VenueLayout.json,
// their tables, the form templates read from data/UI/Forms, fake frame
// services (balances, sounds) and the rooms' fakes (player, tutorial,
// controller), on a manual clock of 1/32 s per frame. The UI probe clicks
// through the real hit test.
#pragma once
#include <string>
#include <vector>

#include "game/game_controller.h"
#include "game/guide.h"
#include "kit/asset_utility.h"
#include "kit/ui_form_type.h"
#include "platform/framework/memory_setting_helper.h"
#include "protocol/messages.h"
#include "tests/ui/frame/frame_fixture.h"
#include "tests/venue/room_fixture.h"
#include "ui/venue/item_position.h"
#include "ui/venue/room_form.h"
#include "venue/building_map.h"
#include "venue/exercise_room.h"

namespace RoomFormTest {

class RoomFormFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 32.0;  // seconds per frame, exact in binary

    RoomFormFixture() {
        Engine::Application::Reset();
        settings.SetHelper(std::make_unique<Framework::MemorySettingHelper>());
        ui.SetUIGroupHelperFactory(OrvelKit::CanvasUIGroupHelper::Factory());
        ui.AddUIGroup("Default", 1);
        ui.AddUIGroup("Dialog", 2);
        ui.AddUIGroup("Top", 3);
        ui.AddUIGroup("Guide", 4);
        OrvelUI::SetFrameServices(&services);
        OrvelUI::RegisterFrameComponents();
        OrvelUI::RegisterVenueComponents();
        LoadFile<OrvelKit::DRUIForm>("data/DataTables/UIForm.txt");
        OrvelUI::FormTemplateLoader::RegisterDirectory(resource, std::string(ORVEL_SOURCE_DIR) + "/data/UI/Forms");
        OrvelKit::RegisterEmptyUIFormTemplates(resource, *tables.GetDataTable<OrvelKit::DRUIForm>());
        probe.SetFormHost(&host);
        OrvelGame::RoomServices::Install(&player, &guide, &controller);
        OrvelGame::AccountServices::Install(nullptr, &playerInfo, nullptr, nullptr);
        OrvelGame::Guide::Instance().OnLeave();  // no script started, not guiding
        LoadTables();
        std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/data/Venue/VenueLayout.json", std::ios::binary);
        const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        layout = OrvelGame::VenueLayout::Parse(json, error);
        EXPECT_TRUE(layout) << error;
        nodes.SetData<Framework::VarInt16>("player.guide", 1);  // no visitors restored
        map = &world.CreateObject("Map");
        venue = &map->AddComponent<OrvelGame::BuildingMap>();
        OrvelGame::GameController::Instance().SetBuildingMap(venue);
        // Everything affordable unless a test says otherwise.
        for (int type : {1, 2, 3, 4}) {
            services.balances[type] = 1000000;
            player.balances[type] = 1000000;
        }
    }
    ~RoomFormFixture() override {
        OrvelGame::GameController::Instance().ClearBuildingMap();
        OrvelGame::RoomServices::Uninstall();
        OrvelGame::AccountServices::Uninstall();
        OrvelUI::SetFrameServices(nullptr);
        Engine::Application::Reset();
    }

    // Room 4: levels 1..100 (Effect lv + 0.5, FameAdd 1), seats 1..8 (FameAdd 2),
    // times 1..5 (Effect 6.5 - lv s, FameAdd 3), eleven decorations (Effect1
    // 10 (k + 1), Effect2 k + 1, Effect3 -0.05 for row 1 and 0.1 for row 2),
    // cards of power 5, 8 and 10, power 20. Room 5: levels 1..40, seats
    // 1..6, times 1..3, five decorations, one card. Room 6: like 5 without
    // the level-6 row and without cards; locked unless a test places it.
    void LoadTables() {
        LoadTable<OrvelKit::DRBuild>(
            "\t4\t4\t1\t0\t0\t1\t0\t1\tB4\tRoom_4\tD4\t5\t20\t0\t0\t1\t0\t0\tRooms/Exercise1\t\tUI/Decorate1\t0\n"
            "\t5\t4\t2\t0\t0\t1\t0\t1\tB5\tRoom_5\tD5\t5\t30\t0\t0\t1\t0\t0\tRooms/Exercise2\t\tUI/Decorate2\t0\n"
            "\t6\t4\t3\t0\t0\t1\t0\t1\tB6\tRoom_6\tD6\t5\t30\t0\t0\t1\t0\t0\tRooms/Exercise3\t\tUI/Decorate3\t0\n");
        std::string exercise, decorate;
        int id = 1;
        auto step = [&](int room, int type, int lv, double effect, int fameAdd) {
            exercise += fmt::format("\t{0}\t{1}\t{2}\t{3}\t{4}\t1\t100\t0\t{3}\t0\t{5}\n", id++, room, type, lv, effect, fameAdd);
        };
        for (int room : {4, 5, 6}) {
            const int levels = room == 4 ? 100 : 40, seats = room == 4 ? 8 : 6, times = room == 4 ? 5 : 3;
            for (int lv = 1; lv <= levels; ++lv)
                if (room != 6 || lv != 6) step(room, 1, lv, lv + 0.5, 1);  // room 6 lacks its level-6 row
            for (int lv = 1; lv <= seats; ++lv) step(room, 2, lv, lv, 2);
            for (int lv = 1; lv <= times; ++lv) step(room, 3, lv, 6.5 - lv, 3);
            const int decorations = room == 4 ? 11 : 5;
            for (int k = 0; k < decorations; ++k) {
                const char* effect3 = room == 4 && k == 1 ? "-0.05" : room == 4 && k == 2 ? "0.1" : "0";
                // Id Room Index Icon Name Effect1 Effect2 Effect3 Des Prefab Type Scale Position
                decorate += fmt::format("\t{0}\t{1}\t{2}\tdeco_{2}\tDeco_{1}_{2}\t{3}\t{4}\t{5}\tDecoDes_{2}\t{6}\t{7}\t1,1\t5,-5\n",
                                        room * 100 + k, room, k, 10 * (k + 1), k + 1, effect3, k == 0 ? "Seat_A" : "None", k == 0 ? 1 : 3);
            }
        }
        LoadTable<OrvelKit::DRExercise>(exercise);
        LoadTable<OrvelKit::DRDecorate>(decorate);
        // Id Room Icon Name Des Power
        LoadTable<OrvelKit::DRFunctionCard>("\t1\t4\tcard_1\tCard_1\tCardDes_1\t5\n\t2\t5\tcard_5\tCard_5\tCardDes_5\t7\n"
                                            "\t3\t4\tcard_2\tCard_2\tCardDes_2\t8\n\t4\t4\tcard_3\tCard_3\tCardDes_3\t10\n");
        // Id Type Icon Name Des Prefab; CoachUpgrade: Id CoachID Lv Item Cost IncomeRate SuccessRate PowerAdd SpeedupRate Fame
        LoadTable<OrvelKit::DRCoach>("\t1\t4\tcoach_1\tCoach_1\tCoachDes_1\tCoach_1\n\t2\t5\tcoach_2\tCoach_2\tCoachDes_2\tCoach_2\n");
        LoadTable<OrvelKit::DRCoachUpgrade>(
            "\t1\t1\t1\t0\t10\t0\t0.1\t0\t0\t0\n\t2\t1\t2\t0\t20\t0\t0.1\t0\t0\t0\n\t3\t1\t3\t0\t30\t0\t0.1\t0\t0\t0\n"
            "\t4\t1\t4\t0\t40\t0\t0.1\t0\t0\t0\n\t5\t1\t5\t0\t50\t0.05\t0.1\t0\t0\t0\n\t6\t1\t6\t0\t60\t0.1\t0.2\t12\t0\t0\n");
        resource.RegisterTemplate(OrvelKit::AssetUtility::GetEntityAsset("Seat_A"), [](Engine::SceneObject& o) { o.SetName("Seat_A"); });
    }

    template <typename T>
    void LoadTable(std::string_view text) {
        auto& table = tables.CreateDataTable<T>();
        std::string error;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(table.Load(bytes, Framework::DataTableForm::Text, nullptr, error)) << error;
    }
    template <typename T>
    void LoadFile(const std::string& relative) {
        std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
        LoadTable<T>(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
    }

    const OrvelKit::DRBuild* Row(int id) const { return tables.GetDataTable<OrvelKit::DRBuild>()->GetDataRow(id); }

    void SetBuilding(int id, int level, int seatLevel, int timeLevel) {
        Network::Messages::Building b;
        b.m_id = static_cast<std::int8_t>(id);
        b.m_level = static_cast<std::int8_t>(level);
        b.m_holeLevel = static_cast<std::int8_t>(seatLevel);
        b.m_timeLevel = static_cast<std::int8_t>(timeLevel);
        nodes.SetData(*OrvelGame::DataNodePath::Building::Path(id), OrvelGame::VarBuildInfo::Wrap(b));
    }
    // Places an unlocked exercise room in its slot (rooms 4, 5, 6 in slots 0, 1, 2).
    OrvelGame::ExerciseRoom& PlaceRoom(int id, int level, int seatLevel = 1, int timeLevel = 1) {
        SetBuilding(id, level, seatLevel, timeLevel);
        const std::string prefab = fmt::format("Exercise{0}", id - 3);
        Engine::SceneObject& object = Engine::SceneObject::Create(prefab, map);
        EXPECT_TRUE(layout->Build("Assets/GameMain/Entities/Rooms/" + prefab + ".prefab", object));
        auto& room = object.AddComponent<OrvelGame::ExerciseRoom>();
        room.QueuePositions.emplace_back(&Engine::SceneObject::Create("Queue", map).GetTransform());
        venue->ExerciseRoomSlots[static_cast<std::size_t>(id - 4)] = Engine::Ref<OrvelGame::Building>(&room);
        room.SetData(*Row(id));
        world.RunFrames(2);
        return room;
    }

    // Opens the form on a room with its form data (as the map's go-to routine does).
    OrvelUI::RoomForm* Open(int id, bool coachTab = false) {
        auto* data = OrvelUI::RoomForm::FormData::Create(Row(id), coachTab);
        const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_Room, Framework::AnyRef(data));
        if (!serial) return nullptr;
        world.RunFrames(3);
        auto* form = ui.GetUIForm<OrvelUI::RoomForm>(*serial);
        if (form) {
            EXPECT_FALSE(form->InitFailed()) << form->InitError();
        }
        EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "Form template")) << "the template built whole";
        return form;
    }

    // The server's building reply, through the controller's mirror.
    void ServerBuilding(int id, int level, int seatLevel, int timeLevel) {
        Network::Messages::GS2U_Buildings m;
        Network::Messages::Building b;
        b.m_id = static_cast<std::int8_t>(id);
        b.m_level = static_cast<std::int8_t>(level);
        b.m_holeLevel = static_cast<std::int8_t>(seatLevel);
        b.m_timeLevel = static_cast<std::int8_t>(timeLevel);
        m.m_buildings.push_back(b);
        OrvelGame::GameController::Instance().AllMsgProc(m);
        world.RunFrames(2);
    }

    Engine::SceneObject& W(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* found = root.FindDeep(name);
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : root;
    }
    // Clicks the first object of that name under root, through the probe.
    bool Click(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject& target = W(root, name);
        return target.Parent() && probe.Within(*target.Parent()).Click(target.Name());
    }
    Framework::Text& TextOf(Engine::SceneObject& root, std::string_view name) { return *W(root, name).GetComponent<Framework::Text>(); }
    static std::string Param(const Framework::Text& text, std::string_view name = "Int") {
        for (const auto& [key, value] : text.Parameters())
            if (key == name) return value;
        return "(none)";
    }
    static int Count(const std::vector<int>& sounds, int id) { return static_cast<int>(std::count(sounds.begin(), sounds.end(), id)); }

    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(kStep);
    Engine::Input& input = world.GetInput();
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::ResourceComponent& resource = shell.AddComponent<Framework::ResourceComponent>();
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
    OrvelKit::TimerComponent& timers = shell.AddComponent<OrvelKit::TimerComponent>();
    Framework::EntityComponent& entities = shell.AddComponent<Framework::EntityComponent>();
    Framework::UIComponent& ui = shell.AddComponent<Framework::UIComponent>();
    Framework::EventSystem& eventSystem = OrvelKit::AddEventSystem(shell);  // as the start-up scene has it
    KitTest::KitFormHost host{ui};
    TestSupport::UiProbe probe{world, &input};
    std::optional<Engine::SceneLayout> layout;
    Engine::SceneObject* map = nullptr;
    OrvelGame::BuildingMap* venue = nullptr;
    FrameTest::FakeServices services;
    VenueTest::FakePlayer player;
    VenueTest::FakeGuide guide;
    VenueTest::FakeController controller;
    VenueTest::FakePlayerInfo playerInfo;
};

}  // namespace RoomFormTest
