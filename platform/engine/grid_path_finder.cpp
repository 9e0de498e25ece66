/*
 * Answers path requests over a grid of square cells on the ground plane. Scan turns the area's
 * rectangles into open and closed cells; FindPath snaps both ends to open cells, looks in a small
 * route cache and otherwise runs A*. A Seeker queues its request with a PathFinder, whose Update
 * answers it in a later frame by writing into the seeker's own path and calling Deliver. The
 * seeker's current_ id ties the two together: an answer counts only while its id is still the
 * current one, and 0 means that nothing is awaited.
 */
#include "platform/engine/grid_path_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace Engine {

namespace {

constexpr float kDiagonal = 1.41421356f;

// Octile distance in cells: the exact cost of an unobstructed eight-way walk.
float Octile(int ax, int az, int bx, int bz) {
    // For offsets of 5 and 2 cells: two diagonal steps and three straight ones, 5 + 0.414 * 2 =
    // 5.83.
    const float dx = static_cast<float>(std::abs(ax - bx));
    const float dz = static_cast<float>(std::abs(az - bz));
    return std::max(dx, dz) + (kDiagonal - 1.0f) * std::min(dx, dz);
}

// Smallest estimate on top; a function object so that the heap calls inline.
struct HeapLess {
    // The standard heap functions keep the greatest element in front, so the comparison is
    // reversed to bring up the smallest.
    bool operator()(const std::pair<float, int>& a, const std::pair<float, int>& b) const { return a.first > b.first; }
};

std::string PointText(Vector3 p) { return fmt::format("({0:.2f}, {1:.2f}, {2:.2f})", p.x, p.y, p.z); }

}  // namespace

// --- GridGraph ---

void GridGraph::Scan(const WalkableArea& area) {
    area_ = area;
    if (area_.width < 0) area_.width = 0;
    if (area_.depth < 0) area_.depth = 0;
    // Written as a negation so that a NaN cell size is refused as well.
    if (!(area_.cellSize > 0.0f)) {
        Log::Error("Walkable area has cell size {0}; no cell is walkable.", area_.cellSize);
        area_.width = area_.depth = 0;
    }
    const std::size_t n = static_cast<std::size_t>(area_.width) * static_cast<std::size_t>(area_.depth);
    walkable_.assign(n, 0);
    walkableCount_ = 0;
    for (int z = 0; z < area_.depth; ++z) {
        for (int x = 0; x < area_.width; ++x) {
            // The cell's centre alone decides: a blocked rectangle that covers only a cell's edge
            // leaves it open. The origin is a 2D point whose y is the world's z.
            const float cx = area_.origin.x + (static_cast<float>(x) + 0.5f) * area_.cellSize;
            const float cz = area_.origin.y + (static_cast<float>(z) + 0.5f) * area_.cellSize;
            const auto inside = [cx, cz](const GroundRect& r) { return r.Contains(cx, cz); };
            const bool open = std::any_of(area_.walkable.begin(), area_.walkable.end(), inside) &&
                              std::none_of(area_.blocked.begin(), area_.blocked.end(), inside);
            walkable_[static_cast<std::size_t>(z) * area_.width + x] = open ? 1 : 0;
            walkableCount_ += open ? 1 : 0;
        }
    }
    // Cached corners are cell indices of the previous grid, so they must go with it.
    routes_.assign(kCachedRoutes, {});
    cost_.assign(n, 0.0f);
    parent_.assign(n, -1);
    stamp_.assign(n, 0);
    closed_.assign(n, 0);
    // Stamps and counter both restart at 0; the first search raises the counter to 1, so no cell
    // looks visited.
    search_ = 0;
}

bool GridGraph::IsWalkable(int x, int z) const {
    if (x < 0 || z < 0 || x >= area_.width || z >= area_.depth) return false;
    return walkable_[static_cast<std::size_t>(z) * area_.width + x] != 0;
}

int GridGraph::CellAt(Vector3 p) const {
    if (area_.width == 0 || area_.depth == 0) return -1;
    const float fx = std::floor((p.x - area_.origin.x) / area_.cellSize);
    const float fz = std::floor((p.z - area_.origin.y) / area_.cellSize);
    // The range is tested on the floats, since converting NaN or a huge value to int is undefined.
    if (!(fx >= 0.0f && fz >= 0.0f && fx < static_cast<float>(area_.width) && fz < static_cast<float>(area_.depth)))
        return -1;  // also NaN
    return static_cast<int>(fz) * area_.width + static_cast<int>(fx);
}

Vector3 GridGraph::CellCentre(int cell) const {
    const int x = cell % area_.width;
    const int z = cell / area_.width;
    return {area_.origin.x + (static_cast<float>(x) + 0.5f) * area_.cellSize, area_.height,
            area_.origin.y + (static_cast<float>(z) + 0.5f) * area_.cellSize};
}

int GridGraph::Snap(Vector3 p) const {
    const int cell = CellAt(p);
    if (cell >= 0 && walkable_[static_cast<std::size_t>(cell)]) return cell;
    if (area_.width == 0 || area_.depth == 0 || !std::isfinite(p.x) || !std::isfinite(p.z)) return -1;
    // Rings of cells around the point's cell (clamped into the grid), nearest centre first.
    const float limit = std::max(0.0f, area_.maxSnapDistance);
    // Counts the cells the snap distance can span, plus one for the point's place within its cell:
    // a limit of 1.2 with cells of 0.5 gives 3 + 1 = 4.
    const int radius = static_cast<int>(std::ceil(limit / area_.cellSize)) + 1;
    const float px = (p.x - area_.origin.x) / area_.cellSize;
    const float pz = (p.z - area_.origin.y) / area_.cellSize;
    // The clamp keeps the conversion to int in range for points far outside. The distance below is
    // still measured from the real point, so such a point finds no cell.
    const int ox = static_cast<int>(std::floor(std::clamp(px, -1.0f * radius, static_cast<float>(area_.width + radius))));
    const int oz = static_cast<int>(std::floor(std::clamp(pz, -1.0f * radius, static_cast<float>(area_.depth + radius))));
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int z = oz - radius; z <= oz + radius; ++z) {
        for (int x = ox - radius; x <= ox + radius; ++x) {
            if (!IsWalkable(x, z)) continue;
            const Vector3 c = CellCentre(z * area_.width + x);
            const float d = std::hypot(c.x - p.x, c.z - p.z);
            // Strictly less: of equally near cells the first one scanned wins, lowest z and then
            // lowest x, which keeps the result repeatable.
            if (d <= limit && d < bestDistance) {
                bestDistance = d;
                best = z * area_.width + x;
            }
        }
    }
    return best;
}

bool GridGraph::FindPath(Vector3 from, Vector3 to, std::vector<Vector3>& points, std::string& error) const {
    points.clear();
    const int start = Snap(from);
    if (start < 0) {
        error = fmt::format("start point {0} is off the walkable area", PointText(from));
        return false;
    }
    const int goal = Snap(to);
    if (goal < 0) {
        error = fmt::format("target {0} is off the walkable area", PointText(to));
        return false;
    }
    const int w = area_.width;
    // The caller's exact points stay at both ends, even where they were snapped, so a successful
    // path has at least two points.
    const auto answer = [&](const std::vector<int>& corners) {
        points.push_back(from);
        for (int c : corners) points.push_back(CellCentre(c));
        points.push_back(to);
        return true;
    };
    // Adding one to both halves means that no real route has the key 0.
    const std::uint64_t key = (static_cast<std::uint64_t>(start) + 1) << 32 | (static_cast<std::uint64_t>(goal) + 1);
    // Each key maps to a single slot, and a new route overwrites the one there. Comparing the
    // whole key afterwards tells apart routes that share a slot.
    CachedRoute& slot = routes_[(key * 0x9E3779B97F4A7C15ull >> 40) % routes_.size()];
    if (slot.key == key) return answer(slot.corners);
    const int gx = goal % w, gz = goal / w;
    // A cell's cost, parent and closed flag count only if its stamp equals this number, which
    // saves clearing the arrays for each search.
    if (++search_ == 0) {  // the stamps wrapped: start over
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        search_ = 1;
    }
    const auto touch = [this](int cell, float cost, int parent) {
        stamp_[cell] = search_;
        cost_[cell] = cost;
        parent_[cell] = parent;
        closed_[cell] = 0;
    };
    open_.clear();
    touch(start, 0.0f, -1);
    open_.emplace_back(Octile(start % w, start / w, gx, gz), start);
    bool found = false;
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), HeapLess{});
        const int cell = open_.back().second;
        open_.pop_back();
        if (closed_[cell]) continue;  // a stale entry of a cell reached more cheaply since
        closed_[cell] = 1;
        // The search ends when the goal is taken off the heap, not when it is first reached,
        // because a cheaper way to it may still be waiting.
        if (cell == goal) {
            found = true;
            break;
        }
        const int cx = cell % w, cz = cell / w;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dz == 0) continue;
                const int nx = cx + dx, nz = cz + dz;
                if (!IsWalkable(nx, nz)) continue;
                // No corner cutting: a diagonal step needs both side cells open.
                if (dx != 0 && dz != 0 && (!IsWalkable(cx + dx, cz) || !IsWalkable(cx, cz + dz))) continue;
                const int next = nz * w + nx;
                const float cost = cost_[cell] + ((dx != 0 && dz != 0) ? kDiagonal : 1.0f);
                // A cheaper way to an open cell pushes a second entry instead of changing the
                // first; the closed check above drops the leftover.
                if (stamp_[next] == search_ && (closed_[next] || cost_[next] <= cost)) continue;
                touch(next, cost, cell);
                open_.emplace_back(cost + Octile(nx, nz, gx, gz), next);
                std::push_heap(open_.begin(), open_.end(), HeapLess{});
            }
        }
    }
    // Failures are not cached, so asking again for an unreachable target searches again.
    if (!found) {
        error = fmt::format("no path from {0} to {1}", PointText(from), PointText(to));
        return false;
    }
    // Back from the goal; keep only the cells where the direction changes.
    std::vector<int>& cells = route_;
    cells.clear();
    // The start's parent of -1 ends the walk.
    for (int c = goal; c >= 0; c = parent_[c]) cells.push_back(c);
    std::reverse(cells.begin(), cells.end());
    slot.key = key;
    slot.corners.clear();
    // The end cells are left out, as the exact points stand in for them. Cells (0,0), (1,0),
    // (2,0), (3,1) keep only (2,0), where the step turns from (1,0) to (1,1).
    for (std::size_t i = 1; i + 1 < cells.size(); ++i) {
        const int ax = cells[i - 1] % w, az = cells[i - 1] / w;
        const int bx = cells[i] % w, bz = cells[i] / w;
        const int cx = cells[i + 1] % w, cz = cells[i + 1] / w;
        if (bx - ax != cx - bx || bz - az != cz - bz) slot.corners.push_back(cells[i]);
    }
    return answer(slot.corners);
}

// --- PathFinder ---

PathFinder::PathFinder(WalkableArea area) : area_(std::move(area)) {}

// The copy takes the scanned grid and the scan count, so its OnCreate does not scan again; waiting
// requests stay with the original.
PathFinder::PathFinder(const PathFinder& other)
    : Behaviour(other), area_(other.area_), graph_(other.graph_), scans_(other.scans_) {}

void PathFinder::OnCreate() {
    if (scans_ == 0) Scan();
}

void PathFinder::Scan() {
    graph_.Scan(area_);
    ++scans_;
}

Path PathFinder::FindNow(Vector3 from, Vector3 to) const {
    Path path;
    FindInto(from, to, path);
    return path;
}

// Fills the given path in place, so a path used again keeps the storage of its points.
void PathFinder::FindInto(Vector3 from, Vector3 to, Path& path) const {
    path.startPoint = from;
    path.endPoint = to;
    path.errorLog.clear();
    path.error = !graph_.FindPath(from, to, path.vectorPath, path.errorLog);
}

std::uint64_t PathFinder::Enqueue(Seeker& seeker, Vector3 from, Vector3 to) {
    const std::uint64_t id = ++nextId_;
    // The frame number holds the answer back: Update takes only requests from earlier frames, so a
    // callback never runs inside StartPath.
    pending_.push_back({Ref<Seeker>(seeker), id, Time::FrameCount(), from, to});
    return id;
}

void PathFinder::Cancel(std::uint64_t id) {
    std::erase_if(pending_, [id](const Request& r) { return r.id == id; });
}

void PathFinder::Update() {
    const std::uint64_t frame = Time::FrameCount();
    // Requests made by the callbacks below are answered in a later frame.
    // The due list is kept between frames for its storage.
    std::vector<Request>& due = due_;
    due.clear();
    for (Request& r : pending_)
        if (r.frame < frame) due.push_back(std::move(r));
    // Same test as the loop above, so exactly the requests moved to the due list leave the queue,
    // before any callback can add to it.
    std::erase_if(pending_, [frame](const Request& r) { return r.frame < frame; });
    for (Request& r : due) {
        Seeker* seeker = r.seeker.Get();
        // Cancel only reaches the queue, not the due list. If one callback cancels or restarts
        // another seeker, this id check is what drops the old request.
        if (!seeker || seeker->current_ != r.id) continue;  // gone or cancelled
        if (seeker->IsDestroyPending() || seeker->Owner().IsDestroyPending()) continue;
        FindInto(r.from, r.to, seeker->AnswerStorage());
        seeker->Deliver();
    }
    due.clear();
}

// --- Seeker ---

Routine Seeker::AnswerLater(Ref<Seeker> seeker, std::uint64_t id, Vector3 from, Vector3 to) const {
    // The seeker may die during the wait, so afterwards the routine works through the Ref and its
    // own copies of the arguments, not through its members.
    co_await NextFrame{};
    Seeker* s = seeker.Get();
    if (!s) co_return;
    Path path;
    path.startPoint = from;
    path.endPoint = to;
    path.error = true;
    path.errorLog = "no path finder";
    s->Answer(id, std::move(path));
}

void Seeker::StartPath(Vector3 from, Vector3 to) {
    // A seeker waits for one path at a time; a new request replaces the old, whose callback is
    // then not called.
    CancelCurrentPathRequest();
    World* world = World::Current();
    // The finder found last time, while it is still there and active; a search of every scene otherwise.
    PathFinder* finder = known_.Get();
    if (!finder || !finder->IsActiveAndEnabled()) {
        finder = world ? world->FindComponent<PathFinder>() : nullptr;
        known_ = finder;
    }
    if (!finder) {
        Log::Error("No path finder in the scene: the path to {0} fails.", PointText(to));
        current_ = (std::uint64_t{1} << 63) + ++orphanRequests_;  // far from the finders' ids
        finder_ = nullptr;
        // A component hosts no routines: the world's shared host does; the
        // answer checks that this agent is still there and still waits for it.
        if (!world) return;
        world->StartSharedRoutine(AnswerLater(Ref<Seeker>(*this), current_, from, to));
        return;
    }
    finder_ = finder;
    // The id can be stored after queueing because the answer comes from a later Update, not from
    // Enqueue.
    current_ = finder->Enqueue(*this, from, to);
}

void Seeker::CancelCurrentPathRequest() {
    if (current_ == 0) return;
    if (PathFinder* finder = finder_.Get()) finder->Cancel(current_);
    current_ = 0;
    finder_ = nullptr;
}

void Seeker::Answer(std::uint64_t id, Path path) {
    // A request cancelled or replaced during the wait has left another id here, so its late answer
    // is dropped.
    if (id != current_) return;
    last_ = std::move(path);
    Deliver();
}

// Created at the first answer and then reused: each new answer overwrites the last path, so
// whoever needs it longer must copy it.
Path& Seeker::AnswerStorage() {
    if (!last_) {
        last_.emplace();
        last_->vectorPath.reserve(Path::kTypicalPoints);
    }
    return *last_;
}

void Seeker::Deliver() {
    // Cleared before the callback runs, since the callback may call StartPath; clearing afterwards
    // would wipe the new request's id and lose its answer.
    current_ = 0;
    finder_ = nullptr;
    if (callback_) {
        PathCallback callback = callback_;  // the callback may replace itself
        callback(*last_);
    }
}

}  // namespace Engine
