// The headless run of the game against its embedded loopback server, run as
// a separate process: visitors come and are served in the developed venue,
// the summary lines come every 10 s of game time, and a bad world is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

struct GameRun {
    int status = -1;  // exit code; -1 when it did not exit
    std::string out;  // stdout and stderr
};

// Runs the game with these arguments, killed after 200 s of wall time.
GameRun RunGame(const std::string& args) {
    GameRun run;
    const std::string command = std::string("timeout 200 '") + ORVEL_APP + "' " + args + " 2>&1";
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
    const GameRun run = RunGame(std::string("--headless --unthrottled --seed 5 --frames 1800 --world '") + ORVEL_DEVELOPED_WORLD + "'");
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
    const GameRun missing = RunGame("--headless --unthrottled --frames 30 --world /nonexistent/world.json");
    EXPECT_EQ(missing.status, 1) << missing.out;
    EXPECT_NE(missing.out.find("/nonexistent/world.json"), std::string::npos) << missing.out;
    EXPECT_TRUE(SummaryLines(missing.out).empty());

    const GameRun both = RunGame(std::string("--headless --frames 30 --server 127.0.0.1:1 --world '") + ORVEL_DEVELOPED_WORLD + "'");
    EXPECT_NE(both.status, 0) << both.out;
    EXPECT_NE(both.out.find("excludes"), std::string::npos) << both.out;
}
