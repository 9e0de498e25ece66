// The standalone server keeping its world in a save, killed (SIGKILL) in the
// middle of a burst of upgrades: the save opens, passes its integrity check
// and holds every upgrade that was answered, each with the balance it left.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "channel_fixture.h"
#include "tools/loopback_server/world_store.h"

namespace LoopbackTest {
namespace {

constexpr std::int64_t kRich = 1'000'000'000'000;  // every balance of the test's world

class KilledServer : public ChannelTest {
protected:
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(dir);
    }

    // Starts the standalone server on the save; its game port from its first line.
    std::uint16_t StartServer() {
        int out[2];
        if (pipe(out) != 0) return 0;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(ORVEL_LOOPBACK_SERVER_APP, ORVEL_LOOPBACK_SERVER_APP, "--world", worldFile.c_str(), "--save",
                  save.c_str(), "--game-port", "0", "--http-port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        unsigned port = 0;
        const bool read = lines && std::fscanf(lines, "game 127.0.0.1:%u", &port) == 1;
        if (lines) std::fclose(lines);
        return read ? static_cast<std::uint16_t>(port) : 0;
    }

    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("world_store_kill_" + std::to_string(getpid()));
    std::string worldFile = (dir / "world.json").string();
    std::string save = (dir / "world.sqlite").string();
    pid_t pid = -1;
};

TEST_F(KilledServer, TheSaveHoldsEveryAnsweredUpgrade) {
    std::filesystem::create_directories(dir);
    // The starting world with room 4 at level 1 and riches enough for every level.
    nlohmann::json rich = nlohmann::json::parse(std::ifstream(ORVEL_LOOPBACK_WORLD));
    for (auto& r : rich["player"]["resources"]) r["balance"] = kRich;
    std::ofstream(worldFile) << rich.dump();

    const std::uint16_t port = StartServer();
    ASSERT_NE(port, 0);
    channel->Connect("127.0.0.1", port);
    ASSERT_TRUE(RunUntil([&] { return Heard("connected"); }));

    // One level upgrade a frame; the kill comes once 20 are answered, with more on the way.
    const auto answered = [&] { return std::count(dispatched.begin(), dispatched.end(), "MSG_GS2U_Buildings"); };
    auto& up = M::U2GS_UpBuilding::sharedInstance();
    up.m_id = 4;
    up.m_type = 1;
    int sent = 0;
    ASSERT_TRUE(RunUntil([&] {
        if (answered() >= 20) return true;
        if (sent < 59) {
            channel->Send(up);
            ++sent;
        }
        return false;
    })) << testing::PrintToString(dispatched) << testing::PrintToString(heard);
    for (int i = 0; i < 5 && sent < 59; ++i, ++sent) {
        channel->Send(up);
        world.RunFrame();
    }
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    waitpid(pid, nullptr, 0);
    pid = -1;
    const auto heard = answered();
    const std::int64_t lastCoins = balances[1];

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);

    auto seed = Loopback::World::Load(worldFile);
    ASSERT_TRUE(seed);
    const auto store = Loopback::WorldStore::Open(save, *seed);
    ASSERT_TRUE(store);
    const Loopback::PlayerState& p = store->Loaded().player;
    const auto room = std::find_if(p.buildings.begin(), p.buildings.end(), [](const auto& b) { return b.id == 4; });
    ASSERT_NE(room, p.buildings.end());
    // Every answered upgrade is saved; one more may be, saved and not yet answered.
    EXPECT_GE(room->level, 1 + heard);
    EXPECT_LE(room->level, 1 + sent);
    const auto coins = std::find_if(p.resources.begin(), p.resources.end(), [](const auto& r) { return r.id == 1; });
    ASSERT_NE(coins, p.resources.end());
    if (room->level == 1 + heard) EXPECT_EQ(coins->balance, lastCoins);
    else EXPECT_LT(coins->balance, lastCoins);
}

}  // namespace
}  // namespace LoopbackTest
