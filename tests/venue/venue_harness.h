// The headless venue: the sample tables and the venue layout, the initial
// state of the loopback server's world replayed through the game
// controller's mirror (tutorial step 11, so the rooms restore their
// visitors), the venue map shown as an entity with its real reception,
// fitting room, exercise and exam rooms, leisure rooms, booth and show room,
// its recruit place and real bubbles, fixed frames of 1/30 s and one seed.
// Visitors come from the recruit place at the rhythm of the recruit level, up
// to a limit; it hides the visitors that walk out. Every frame the
// harness records each visitor's steps and checks the lines.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "room_fixture.h"
#include "venue/building_map.h"
#include "venue/monster.h"
#include "venue/recruit_place.h"
#include "venue/venue_view.h"

namespace VenueHarness {

using OrvelGame::MonsterStep;

struct BubbleShown {
    int bubbleType = 0;
    int buildType = 0;
    MonsterStep step = MonsterStep::Born;  // of the visitor it followed
    int visitorSerial = 0;                  // of the visitor it followed, 0 for none
    int entityId = 0;                       // the bubble entity's id, 0 when nothing was shown
    int raisedFrame = 0;                    // the harness frame that raised it
    int visibleFrame = -1;                  // the first frame it was seen at full size, -1 before
};

struct QueueState {
    int type = 0;  // BuildType: 1 reception, 2 fitting room
    int queueIndex = -1;
    int num = 0;
    friend bool operator==(const QueueState&, const QueueState&) = default;
};

// The steps of one showing of a visitor, each once per change.
struct VisitorLog {
    int serial = 0;  // the entity's serial id of that showing
    int birthMode = 0;
    std::vector<MonsterStep> steps;
    // The services reached, in order: "Sign", "Fit", "Ex<i>", "Test1", "Test2",
    // "Leisure<i>", "Show" (i the room's index in the map's array), and "Out".
    std::vector<std::string> route;
    std::vector<int> powers;  // the visitor's power when each route entry started
    int power = 0;            // its power when last seen
    int targetPower = 0;
    bool left = false;  // hidden at an out point
    int longestStepFrames = 0;
    double shownAt = 0.0;  // s, unscaled, since the harness started
};

struct Scenario {
    std::string name;
    std::vector<int> buildings;           // unlocked in addition to the world's (Build ids)
    std::vector<int> lockedBuildings;     // of the world's, left out
    std::map<int, int> receptionLines;    // line (from 1) -> level, replacing the world's
    std::map<int, int> fittingLines;
    std::uint32_t seed = 7;
    // The recruit place's level (building 3): level 9 has Duration 6, a visitor every 10 s of game time.
    int recruitLevel = 9;
    int spawnLimit = 1;  // visitors the recruit place may spawn
    bool leisureStandIn = false;  // leisure rooms serve 4 s and pay nothing instead of the real ones
    float timeScale = 1.0f;   // the training speed-up's scale
    bool speedUp = false;     // the advert speed-up is on
    int guideStep = 11;
    float stage2Rate = 0.6f;
    std::vector<int> refusingRooms;  // Build ids whose lines take nobody
    bool pooledEffects = false;      // effects come from the pool at once, not through a callback
};

class Harness {
public:
    static constexpr double kFrame = 1.0 / 30.0;  // s per frame

    explicit Harness(const Scenario& scenario);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    OrvelGame::RecruitPlace* Recruit() const;
    // When each visitor of birth mode 1 appeared: s, unscaled, since the harness started.
    std::vector<double> SpawnTimes() const;
    int Frame() const { return frame_; }
    // Effects served from the pool (Scenario::pooledEffects).
    int PooledEffectsTaken() const;
    void Run(int frames);
    // Runs until done() holds or limit frames have run; the frames run.
    int RunUntil(const std::function<bool()>& done, int limit);

    OrvelGame::BuildingMap* Map() const;
    // The placed rooms with the reception and the fitting room.
    std::vector<OrvelGame::Building*> Rooms() const;
    std::vector<OrvelGame::Monster*> Visitors() const;
    const std::vector<VisitorLog>& Logs() const { return logs_; }
    const std::vector<BubbleShown>& Bubbles() const { return bubbles_; }
    const std::vector<QueueState>& QueueStates() const { return queueStates_; }
    int Spawned() const { return static_cast<int>(logs_.size()); }
    int Left() const;
    int Present() const { return static_cast<int>(Visitors().size()); }
    std::int64_t CoinsPaid() const;
    std::int64_t Paid(int itemType) const;  // the sum of the player's changes of that item (1 coins, 2 jade)
    // Problems seen by the per-frame checks (a visitor in two lines or
    // places, a line longer than its room's Queue), one line each.
    const std::vector<std::string>& Faults() const { return faults_; }
    // A text of every visitor's steps, for comparing runs.
    std::string LogText() const;
    std::vector<std::string> Errors() const;  // the error lines logged so far
    // How the venue is seen (data/Venue/VenueView.json); its sprites are on the templates.
    const OrvelGame::VenueView* View() const;
    VenueTest::FakePlayerInfo& PlayerInfo();
    VenueTest::FakePlayer& Player();
    // Shows one visitor through the game controller and runs the frame that
    // shows it; nullptr when none of that birth mode appeared.
    OrvelGame::Monster* ShowVisitor(int birthMode, bool ad = false, Engine::Vector3 at = Engine::Vector3(0.0f), int roomIndex = 0);

    Engine::World world;

private:
    void Replay(const Scenario& scenario);
    void Record();
    void Check();

    Engine::ManualClock& clock_;
    Engine::SceneObject& shell_;
    std::unique_ptr<struct HarnessServices> services_;
    std::vector<VisitorLog> logs_;
    std::map<int, std::size_t> logBySerial_;
    std::map<int, int> stepFrames_;  // serial -> frames in the current step
    std::vector<BubbleShown> bubbles_;
    std::vector<QueueState> queueStates_;
    std::vector<std::string> faults_;
    double started_ = 0.0;
    int frame_ = 0;
    int mapId_ = 0;
};

}  // namespace VenueHarness
