// The grid path finder: A* over a grid of walkable cells on the ground plane
// (x right, z forward; y up is kept as the area's height), eight neighbours,
// no corner cutting. An agent (Seeker) asks for a path from a point to a
// point; the finder (PathFinder, a behaviour on one scene object) answers in
// its update of a later frame, on the main thread, through the agent's
// callback. An answered path starts at the exact start point and ends at the
// exact target; between them lie the centres of the cells where the route
// turns. A start or target off the walkable cells snaps to the nearest
// walkable cell within the area's snap distance; beyond it the answer is an
// error. Scan rebuilds the cells from the area; answers use the last scan.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"

namespace Engine {

// A rectangle on the ground: x from minX to maxX, z from minZ to maxZ.
struct GroundRect {
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
    bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
    friend bool operator==(const GroundRect&, const GroundRect&) = default;
};

// What a scan turns into cells: a cell is walkable when its centre lies in
// one of the walkable rectangles and in none of the blocked ones.
struct WalkableArea {
    Vector2 origin{0.0f, 0.0f};  // x, z of the grid's lower corner
    float cellSize = 0.5f;       // units
    int width = 0;               // cells along x
    int depth = 0;               // cells along z
    float height = 0.0f;         // y of the path's cell points
    float maxSnapDistance = 1.0f;  // units
    std::vector<GroundRect> walkable;
    std::vector<GroundRect> blocked;
};

class GridGraph {
public:
    void Scan(const WalkableArea& area);
    const WalkableArea& Area() const { return area_; }
    int Width() const { return area_.width; }
    int Depth() const { return area_.depth; }
    bool IsWalkable(int x, int z) const;
    int WalkableCount() const { return walkableCount_; }
    // The cell holding the point, or -1 outside the grid.
    int CellAt(Vector3 p) const;
    Vector3 CellCentre(int cell) const;

    // The route from from to to as points (see the file comment), or false
    // with error set. Reuses the graph's scratch buffers: main thread only.
    bool FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& points, std::string& error) const;

private:
    int Snap(Vector3 p) const;  // nearest walkable cell within the snap distance, or -1

    WalkableArea area_;
    std::vector<std::uint8_t> walkable_;
    int walkableCount_ = 0;
    // A* scratch, valid for the cells stamped with the current search.
    mutable std::vector<float> cost_;
    mutable std::vector<int> parent_;
    mutable std::vector<std::uint32_t> stamp_;   // search that touched the cell
    mutable std::vector<std::uint8_t> closed_;
    mutable std::uint32_t search_ = 0;
    mutable std::vector<std::pair<float, int>> open_;  // heap of (estimate, cell)
    mutable std::vector<int> route_;
    // Routes found, by start and goal cell: visitors walk the same few routes
    // over and over, and a route depends on its two cells only. One route a
    // slot (the newest wins); emptied by a scan.
    struct CachedRoute {
        std::uint64_t key = 0;  // start and goal cells plus one, 0 while empty
        std::vector<int> corners;  // the cells where the route turns
    };
    static constexpr std::size_t kCachedRoutes = 1024;
    mutable std::vector<CachedRoute> routes_;
};

// One answer: the points to walk, or an error.
struct Path {
    // Points that an answer's storage holds from the start: a walk across a
    // scene turns a few times, and a longer one grows it once.
    static constexpr std::size_t kTypicalPoints = 32;
    std::vector<Vector3> vectorPath;
    bool error = false;
    std::string errorLog;
    Vector3 startPoint{0.0f};
    Vector3 endPoint{0.0f};
};

class Seeker;

class PathFinder final : public Behaviour {
public:
    explicit PathFinder(WalkableArea area = {});
    // A copy has the area and scanned cells, never the requests.
    PathFinder(const PathFinder& other);

    const WalkableArea& Area() const { return area_; }
    // Takes effect at the next Scan.
    void SetArea(WalkableArea area) { area_ = std::move(area); }
    void Scan();
    int ScanCount() const { return scans_; }
    const GridGraph& Graph() const { return graph_; }
    std::size_t PendingCount() const { return pending_.size(); }

    // Answers synchronously, with no agent (tools and benchmarks).
    Path FindNow(Vector3 from, Vector3 to) const;
    // The same into an answer whose lists are reused.
    void FindInto(Vector3 from, Vector3 to, Path& path) const;

protected:
    void OnCreate() override;
    // Answers every request made in an earlier frame, in request order.
    void Update() override;

private:
    friend class Seeker;
    struct Request {
        Ref<Seeker> seeker;
        std::uint64_t id;
        std::uint64_t frame;
        Vector3 from, to;
    };
    std::uint64_t Enqueue(Seeker& seeker, Vector3 from, Vector3 to);
    void Cancel(std::uint64_t id);

    WalkableArea area_;
    GridGraph graph_;
    int scans_ = 0;
    std::vector<Request> pending_;
    std::vector<Request> due_;  // Update's list of the frame's answers
    std::uint64_t nextId_ = 0;
};

// The path finder's agent on a walking object: one outstanding request at a
// time; a new request cancels the one before. The finder is the first
// PathFinder of the loaded scenes, looked up again when the one found before
// is gone or inactive.
class Seeker final : public Component {
public:
    using PathCallback = std::function<void(const Path&)>;

    Seeker() = default;
    // A copy (a template's instance) has no callback and no request.
    Seeker(const Seeker& other) : Component(other) {}

    void SetPathCallback(PathCallback callback) { callback_ = std::move(callback); }
    void ClearPathCallback() { callback_ = nullptr; }

    // Asks for a path; the answer comes through the callback in a later frame.
    // Without a path finder in the scenes the answer is an error, also in a later frame.
    void StartPath(Vector3 from, Vector3 to);
    void CancelCurrentPathRequest();
    // No request is outstanding.
    bool IsDone() const { return current_ == 0; }
    // The last answer, or nullptr before the first.
    const Path* GetCurrentPath() const { return last_ ? &*last_ : nullptr; }

private:
    friend class PathFinder;
    void Answer(std::uint64_t id, Path path);
    // The last answer's storage, for the finder to fill in place (its lists
    // keep their room), then Deliver.
    Path& AnswerStorage();
    void Deliver();
    // The answer of a request that no finder takes, in the next frame.
    // Reads this only through seeker, which tells whether it still lives.
    Routine AnswerLater(Ref<Seeker> seeker, std::uint64_t id, Vector3 from, Vector3 to) const;

    PathCallback callback_;
    Ref<PathFinder> finder_;  // of the outstanding request
    Ref<PathFinder> known_;   // found by the last request
    std::uint64_t current_ = 0;
    std::uint64_t orphanRequests_ = 0;  // requests made with no finder in the scenes
    std::optional<Path> last_;
};

}  // namespace Engine
