// The headless run of the game against its embedded loopback server, run as
// a separate process: visitors come and are served in the developed venue,
// the summary lines come every 10 s of game time, and a bad world is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tools/loopback_server/world_store.h"

namespace {

struct GameRun {
    int status = -1;  // exit code; -1 when it did not exit
    std::string out;  // stdout and stderr
};

// A data folder of its own for a test's runs (preferences and saved world),
// never the user's.
struct DataFolder {
    std::filesystem::path path;
    explicit DataFolder(const std::string& suffix = "")
        : path(std::filesystem::temp_directory_path() /
               ("orvel_app_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~DataFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path Orvel() const { return path / "orvel"; }
};

// Runs the game with these arguments on that data folder, killed after 200 s
// of wall time; out holds stdout, and the log too unless logless.
GameRun RunGame(const std::string& args, const DataFolder& data, bool logless = false) {
    GameRun run;
    const std::string command = "env -u ORVEL_PREFERENCES XDG_DATA_HOME='" + data.path.string() + "' timeout 200 '" +
                                ORVEL_APP + "' " + args + (logless ? " 2>/dev/null" : " 2>&1");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct Line {
    double at = 0;
    int spawned = 0, present = 0, left = 0;
    int reception = 0, fitting = 0, exercise = 0, exam = 0, leisure = 0, show = 0;
    long long coins = 0, jade = 0, fame = 0;
    long long serverCoins = 0, serverJade = 0, serverFame = 0;
};

std::vector<Line> SummaryLines(const std::string& out) {
    static const std::regex line(
        R"(Venue at (\d+) s: visitors (\d+) spawned, (\d+) in the venue, (\d+) left; services reception (\d+), )"
        R"(fitting room (\d+), exercise (\d+), exam (\d+), leisure (\d+), show (\d+); paid coins (\d+), jade (\d+), fame (\d+); )"
        R"(server balances coins (-?\d+), jade (-?\d+), fame (-?\d+)\n)");
    std::vector<Line> lines;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const auto n = [&m](int i) { return std::stoll(m[i].str()); };
        lines.push_back({static_cast<double>(n(1)), int(n(2)), int(n(3)), int(n(4)), int(n(5)), int(n(6)), int(n(7)),
                         int(n(8)), int(n(9)), int(n(10)), n(11), n(12), n(13), n(14), n(15), n(16)});
    }
    return lines;
}

}  // namespace

TEST(HeadlessVenue, TheDevelopedVenueServesVisitorsAndSumsItUpEveryTenGameSeconds) {
    // 1800 frames of 1/30 s: 60 s of game time, of which the login takes some
    // (the server answers in wall time while the frames run back to back), so
    // lines at 10, 20, 30 s ... of the shown venue, then the closing one.
    const DataFolder data;
    const GameRun run =
        RunGame(std::string("--headless --unthrottled --seed 5 --frames 1800 --world '") + ORVEL_DEVELOPED_WORLD + "'", data);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<Line> lines = SummaryLines(run.out);
    ASSERT_GE(lines.size(), 4u) << run.out;
    ASSERT_LE(lines.size(), 7u) << run.out;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].at, 10.0 * double(i + 1));
    EXPECT_GE(lines.back().at, lines[lines.size() - 2].at);  // the closing line, at the end of the run
    for (const Line& l : lines) EXPECT_EQ(l.spawned, l.present + l.left) << l.at;
    const Line& first = lines.front();
    const Line& last = lines.back();
    EXPECT_GT(first.spawned, 0);
    for (int served : {last.reception, last.fitting, last.exercise}) EXPECT_GT(served, 0);
    EXPECT_GT(last.exercise, first.exercise);
    // Services pay coins, and more as the run goes on; the counts only grow.
    EXPECT_GT(first.coins, 0);
    EXPECT_GT(lines[1].coins, first.coins);
    EXPECT_GT(lines[2].coins, lines[1].coins);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_GE(lines[i].spawned, lines[i - 1].spawned);
        EXPECT_GE(lines[i].left, lines[i - 1].left);
        EXPECT_GE(lines[i].reception, lines[i - 1].reception);
    }
    // The developed world's balances, as its server reports them (none sent since the login).
    EXPECT_EQ(first.serverCoins, 101000);
    EXPECT_EQ(first.serverJade, 1010);
    EXPECT_NE(run.out.find("Venue: map shown; rooms [4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 23]"),
              std::string::npos)
        << run.out;
    // Each line is followed by the longest stay of a visitor in one step so far.
    static const std::regex wait(R"(Venue longest wait: (\d+) s in step (\d+)\n)");
    const auto waits = std::distance(std::sregex_iterator(run.out.begin(), run.out.end(), wait), std::sregex_iterator());
    EXPECT_EQ(static_cast<std::size_t>(waits), lines.size()) << run.out;
}

TEST(HeadlessVenue, AWorldFileThatCannotBeReadOrWithAServerIsRefused) {
    const DataFolder data;
    const GameRun missing = RunGame("--headless --unthrottled --frames 30 --world /nonexistent/world.json", data);
    EXPECT_EQ(missing.status, 1) << missing.out;
    EXPECT_NE(missing.out.find("/nonexistent/world.json"), std::string::npos) << missing.out;
    EXPECT_TRUE(SummaryLines(missing.out).empty());

    const GameRun both =
        RunGame(std::string("--headless --frames 30 --server 127.0.0.1:1 --world '") + ORVEL_DEVELOPED_WORLD + "'", data);
    EXPECT_NE(both.status, 0) << both.out;
    EXPECT_NE(both.out.find("excludes"), std::string::npos) << both.out;

    // A damaged world file: the error names the file and the place of the fault.
    const std::string damaged = (data.path / "damaged.json").string();
    std::FILE* f = std::fopen(damaged.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("{\n  \"player\": {\n    \"account\": {\"uid\": 10001,,\n", f);
    std::fclose(f);
    const GameRun broken = RunGame("--headless --frames 30 --world '" + damaged + "'", data);
    EXPECT_EQ(broken.status, 1) << broken.out;
    EXPECT_NE(broken.out.find("'" + damaged + "' is damaged at line 3, column 30"), std::string::npos) << broken.out;

    // A frame count out of range says the range in words.
    const GameRun negative = RunGame("--headless --frames -1", data);
    EXPECT_NE(negative.status, 0) << negative.out;
    EXPECT_NE(negative.out.find("give a whole number from 0 (run until a signal) to 2147483647"), std::string::npos)
        << negative.out;
}

TEST(HeadlessVenue, TheSavedWorldContinuesAndAWorldFileStartsANewGameKeepingABackup) {
    const DataFolder data;
    const std::string save = (data.Orvel() / "world.sqlite").string();
    const std::string args = "--headless --unthrottled --seed 3 --frames 600";
    // The first run makes the save from the starting world.
    const GameRun first = RunGame(args, data);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("Login: 'Curator'"), std::string::npos) << first.out;
    // Progress as the server saves it: renamed, room 5 bought, coins spent.
    {
        const auto seed = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        ASSERT_TRUE(seed);
        const auto store = Loopback::WorldStore::Open(save, *seed);
        ASSERT_TRUE(store);
        Loopback::World w = store->Loaded();
        w.player.account.nickName = "Keeper";
        w.player.buildings.push_back({5, 1, 1, 1, w.player.createTime});
        w.player.resources[0].balance = 4242;
        ASSERT_TRUE(store->Save(w));
    }
    const GameRun second = RunGame(args, data);
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_NE(second.out.find("Login: 'Keeper'"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("Venue: map shown; rooms [4, 5];"), std::string::npos) << second.out;
    const std::vector<Line> lines = SummaryLines(second.out);
    ASSERT_FALSE(lines.empty()) << second.out;
    EXPECT_EQ(lines.back().serverCoins, 4242);

    // --world: a new game from the file, the save kept as a dated backup beside it.
    const GameRun fresh = RunGame(args + " --world '" + ORVEL_LOOPBACK_WORLD + "'", data);
    ASSERT_EQ(fresh.status, 0) << fresh.out;
    EXPECT_NE(fresh.out.find("Login: 'Curator'"), std::string::npos) << fresh.out;
    std::vector<std::string> backups;
    for (const auto& entry : std::filesystem::directory_iterator(data.Orvel())) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, std::regex(R"(world-\d{8}-\d{6}\.sqlite)"))) backups.push_back(entry.path().string());
    }
    ASSERT_EQ(backups.size(), 1u) << fresh.out;
    const auto kept = Loopback::WorldStore::Open(backups[0], *Loopback::World::Load(ORVEL_LOOPBACK_WORLD));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Loaded().player.account.nickName, "Keeper");
}

// The same seed and world play the same game at any load: eight runs at once
// beside busy processes print the same, apart from the login line (account
// and port differ per fresh run), and each reaches the main game.
TEST(HeadlessVenue, EightRunsAtOnceBesideACpuLoadPlayTheSameGame) {
    // The load: busy loops on a quarter of the cores, ended by the test (or their own time limit).
    std::vector<pid_t> load;
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency() / 4); ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("timeout", "timeout", "300", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid > 0) load.push_back(pid);
    }
    std::vector<std::unique_ptr<DataFolder>> folders;
    std::vector<GameRun> runs(8);
    // Every folder before any thread: a growing vector would move under the threads reading it.
    for (std::size_t i = 0; i < runs.size(); ++i) folders.push_back(std::make_unique<DataFolder>("_" + std::to_string(i)));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        threads.emplace_back([&runs, &folders, i] {
            runs[i] = RunGame(std::string("--headless --unthrottled --frames 1800 --seed 7 --world '") +
                                  ORVEL_DEVELOPED_WORLD + "'",
                              *folders[i], true);
        });
    }
    for (std::thread& t : threads) t.join();
    for (const pid_t pid : load) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    const auto withoutLogin = [](const std::string& out) {
        std::string kept;
        std::size_t at = 0;
        while (at < out.size()) {
            const std::size_t end = std::min(out.find('\n', at), out.size());
            if (out.compare(at, 7, "Login: ") != 0) kept.append(out, at, end + 1 - at);
            at = end + 1;
        }
        return kept;
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].status, 0) << runs[i].out;
        EXPECT_NE(runs[i].out.find("Venue: map shown; rooms [4, 5, 6"), std::string::npos) << runs[i].out;
        EXPECT_EQ(withoutLogin(runs[i].out), withoutLogin(runs[0].out));
    }
}

// --server at a closed port: one error with the reason, then logins tried
// again after waits that double (1 s, 2 s, 4 s ...), not every frame.
TEST(HeadlessVenue, AClosedServerPortIsOneErrorAndRetriesThatWaitLongerEachTime) {
    const DataFolder data;
    // Port 9 (discard) has no listener on a test machine.
    const GameRun run = RunGame("--headless --frames 240 --server 127.0.0.1:9", data);
    EXPECT_EQ(run.status, 1) << run.out;
    const auto count = [&run](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = run.out.find(what); at != std::string::npos; at = run.out.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("[Error] The login to the server 127.0.0.1:9 failed: "), 1u) << run.out;
    EXPECT_NE(run.out.find("no connection (nothing answers at that address and port)"), std::string::npos) << run.out;
    // 8 s at 30 frames a second: the first try, then after 1, 2 and 4 s at most.
    const std::size_t tries = count("Login failed (");
    EXPECT_GE(tries, 2u) << run.out;
    EXPECT_LE(tries, 4u) << run.out;
}
