// Arbitrary bytes as a stream of downstream frames: every message the factory
// decodes goes to GameController::AllMsgProc on a fixture tree, after which
// every getter of a time the server sent reads it, then one frame dispatches
// the queued events to a listener of every event. No crash, no sanitizer
// report, no exception out of the frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/data_node_paths.h"
#include "game/event_catalogue.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/timer_component.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/network_component.h"
#include "platform/framework/packet_stream_parser.h"
#include "platform/framework/setting_component.h"
#include "protocol/messages.h"
#include "protocol/network_channel_helper.h"
#include "tests/game/fake_building_map.h"

namespace {

namespace M = Network::Messages;
namespace P = OrvelGame::DataNodePath;

template <typename T>
void LoadTable(Framework::DataTableComponent& tables, std::string_view text) {
    std::string error;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!tables.CreateDataTable<T>().Load(bytes, Framework::DataTableForm::Text, nullptr, error)) std::abort();
}

// The world with the services the mirror reads, on a manual clock.
struct Fixture {
    Fixture() {
        Engine::Log::SetStderrEnabled(false);
        M::MessageFactory::Initialize();
        OrvelGame::ParamUtility::ChapterRankSeasonTime = 7;  // days
        shell.AddComponent<OrvelKit::GameInstance>();
        // Build rows 0 to 3 on islands 0 to 3; Equip rows 1 to 6 on slots 1 to 6.
        std::string build;
        std::string equip;
        for (int id = 0; id < 4; ++id)
            build += "\t" + std::to_string(id) + "\t4\t0\t0\t0\t1\t0\t1\ti\tn\td\t0\t0\t0\t0\t0\t0\t" +
                     std::to_string(id) + "\tp\tf\tc\t0\n";
        for (int id = 1; id <= 6; ++id)
            equip += "\t" + std::to_string(id) + "\ti\tn\t" + std::to_string(id) + "\t1\t1,1\t0,0\n";
        LoadTable<OrvelKit::DRBuild>(tables, build);
        LoadTable<OrvelKit::DREquip>(tables, equip);
        for (const OrvelGame::EventClassInfo& info : OrvelGame::AllEventClasses())
            events.Subscribe(info.eventId(), Framework::EventHandler::WithToken(
                                                 this, [this](const Framework::AnyRef&, const Framework::GameEventArgs&) {
                                                     ++heard;
                                                 }));
        // Rooms on rows 1 and 2 at the highest rate, so every offline sum is taken.
        for (int id : {1, 2}) {
            rooms[id - 1].row = tables.GetDataTable<OrvelKit::DRBuild>()->GetDataRow(id);
            rooms[id - 1].perMinute = std::numeric_limits<int>::max();
        }
        map.exercise = {&rooms[0]};
        map.booth = &rooms[1];
        controller.SetBuildingMap(&map);
        world.RunFrame();
    }

    // Every getter of a server time, on whatever the message left.
    void ReadTimes() {
        volatile std::int64_t sink = controller.GetOfflineIntervalTime();
        sink = sink + controller.ServerTimeNow();
        for (const auto& entry : controller.GetOutLineResource()) sink = sink + entry.second;
        sink = sink + OrvelGame::Player::Instance().SevenDaysEventDay();
        sink = sink + OrvelGame::SettingExtension::GetLastLotusDate(settings).year;
        sink = sink + OrvelGame::SettingExtension::GetLastDrawDate(settings).year;
        (void)sink;
    }

    // Nodes that the in-place rows find.
    void SeedTree() {
        controller.ClearDataNodes();
        for (int id : {1, 2, 4, 109}) nodes.SetData<Framework::VarInt64>(*P::Resource::Path(id), 100);
        M::Building b;
        b.m_id = 1;
        nodes.SetData(*P::Building::Path(1), OrvelGame::VarBuildInfo::Wrap(b));
        M::EquipType slot;
        slot.m_type = 1;
        slot.m_refinement.resize(2);
        slot.m_refinement[1].m_lock = true;
        nodes.SetData(*P::EquipPos::Path(1), OrvelGame::VarEquipTypeInfo::Wrap(slot));
        M::Equip pending;
        pending.m_showId = 2;
        nodes.SetData(std::string(P::TempEquip::Pattern_), OrvelGame::VarEquipInfo::Wrap(pending));
        nodes.SetData(std::string(P::OwnerBox::Pattern_), OrvelGame::VarBoxInfo::Wrap(M::Box{}));
        nodes.SetData(std::string(P::OwnerMails::Pattern_), OrvelGame::VarMailsInfo::Wrap({M::Mail{}}));
        nodes.SetData(std::string(P::ShopCount::Pattern_), OrvelGame::VarShopCountInfo::Wrap({M::ShopCount{}}));
        nodes.SetData(*P::DailyTask::Path(0), OrvelGame::VarDailyTaskInfo::Wrap(M::TaskData{}));
        nodes.SetData(*P::SevenDaysTask::Path(0), OrvelGame::Var7DaysTaskInfo::Wrap(M::TaskData{}));
        nodes.SetData<Framework::VarSByte>(P::SevenDaysTaskReward::Pattern_, 5);
        nodes.SetData<Framework::VarInt16>(P::OwnerLevel::Pattern_, 1);
        nodes.SetData<Framework::VarInt16>(P::MainTask::Pattern_, 0);
        nodes.SetData<Framework::VarInt32>(P::MainTaskProgress::Pattern_, 0);
    }

    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();
    OrvelKit::TimerComponent& timers = shell.AddComponent<OrvelKit::TimerComponent>();
    Framework::NetworkComponent& network = shell.AddComponent<Framework::NetworkComponent>();
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
    GameTest::FakeRoom rooms[2];
    GameTest::FakeMap map;
    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
    std::size_t heard = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture* fixture = new Fixture();  // kept for the run, like the game's services
    fixture->SeedTree();
    OrvelKit::NetworkChannelHelper helper({}, 1 << 16);
    Framework::PacketStreamParser parser(helper);
    parser.Feed(std::span<const std::uint8_t>(data, size), [&](Framework::PacketPtr packet) {
        auto* message = dynamic_cast<M::BaseMessage*>(packet.get());
        if (message == nullptr) __builtin_trap();
        fixture->controller.AllMsgProc(*message);
        fixture->ReadTimes();
    });
    fixture->world.RunFrame();
    if (fixture->events.QueuedCount() != 0) __builtin_trap();  // the frame dispatched everything
    Engine::Log::Clear();
    return 0;
}
