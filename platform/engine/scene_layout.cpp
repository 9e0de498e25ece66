/*
 * Turns a JSON document of named templates into trees of layout nodes, and those trees into scene
 * objects. Parse reads the document through NodeReader, which stops at the first mistake and names
 * its place, so a layout results only when every template was accepted. Missing compares a
 * template with a list of required paths, Build creates the objects, and Anchors later finds the
 * transforms of a built list. A list holds either its own children, named by index, or links,
 * which are paths from the template's root.
 */
#include "platform/engine/scene_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/transform.h"
#include "platform/engine/trigger_2d.h"

namespace Engine {

namespace {

using Json = nlohmann::ordered_json;

// Reads one node; false with error naming the node's place in the document.
class NodeReader {
public:
    // Written by the first failure and meaningful only after Read has returned false.
    std::string error;
    const ComponentResolver* resolver = nullptr;

    // The JSON's shape picks the form: [0, 1, 2] is a point, ["A/B"] a list of links, [[0, 0, 0],
    // [1, 0, 0]] a list with children "0" and "1", and an object a full node. An empty array is an
    // empty list. After a failure the node may be half filled, and the callers drop it.
    bool Read(const Json& j, const std::string& where, LayoutNode& node) {
        if (j.is_array() && !j.empty() && j.front().is_number()) return Point(j, where, node.at);
        if (j.is_array()) {
            node.isList = true;
            if (!j.empty() && j.front().is_string()) {
                for (std::size_t i = 0; i < j.size(); ++i) {
                    if (!j[i].is_string() || j[i].get<std::string>().empty())
                        return Fail(fmt::format("{0}/{1}: a link list holds only non-empty paths", where, i));
                    node.links.push_back(j[i].get<std::string>());
                }
                return true;
            }
            for (std::size_t i = 0; i < j.size(); ++i) {
                LayoutNode child;
                // Naming children by index lets a path such as "Points/0" reach them through the
                // same lookup as named children.
                child.name = std::to_string(i);
                if (!Read(j[i], where + "/" + child.name, child)) return false;
                node.children.push_back(std::move(child));
            }
            return true;
        }
        if (!j.is_object()) return Fail(where + ": a node is a point, a list or an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            if (key == "At") {
                if (!Point(v, where + "/At", node.at)) return false;
            } else if (key == "Active") {
                if (!v.is_boolean()) return Fail(where + "/Active: true or false");
                node.active = v.get<bool>();
            } else if (key == "TriggerSpace") {
                if (!v.is_boolean()) return Fail(where + "/TriggerSpace: true or false");
                node.triggerSpace = v.get<bool>();
            } else if (key == "Trigger") {
                if (!v.is_object() || !v.contains("Tag") || !v["Tag"].is_string() || v["Tag"].get<std::string>().empty())
                    return Fail(where + "/Trigger: needs a non-empty \"Tag\"");
                node.hasTrigger = true;
                node.triggerTag = v["Tag"].get<std::string>();
                // Without a "Size" the node keeps the trigger size it was constructed with.
                if (v.contains("Size") && !Pair(v["Size"], where + "/Trigger/Size", node.triggerSize, true)) return false;
            } else if (key == "Walkable") {
                WalkableArea area;
                if (!Area(v, where + "/Walkable", area)) return false;
                node.walkable = std::move(area);
            } else if (key == "Components") {
                if (!Components(v, where + "/Components", node)) return false;
            } else if (key == "Children") {
                if (!v.is_object()) return Fail(where + "/Children: an object of named nodes");
                for (auto c = v.begin(); c != v.end(); ++c) {
                    // Paths are split at '/', so a name containing one could not match any path
                    // segment.
                    if (c.key().empty() || c.key().find('/') != std::string::npos)
                        return Fail(fmt::format("{0}/Children: bad child name \"{1}\"", where, c.key()));
                    LayoutNode child;
                    child.name = c.key();
                    if (!Read(c.value(), where + "/" + c.key(), child)) return false;
                    node.children.push_back(std::move(child));
                }
            } else {
                return Fail(fmt::format("{0}: unknown key \"{1}\"", where, key));
            }
        }
        return true;
    }

private:
    // Resolves components during parsing, so an unknown type or bad settings fail here with the
    // resolver's reason and not later in Build. The resolver receives the settings as JSON text,
    // and the node keeps only the builder it returns.
    bool Components(const Json& j, const std::string& where, LayoutNode& node) {
        if (!j.is_object()) return Fail(where + ": an object of component types and their settings");
        // Checked only when a node has components, so documents without them parse with an empty
        // resolver.
        if (!resolver || !*resolver) return Fail(where + ": components need a resolver, and none was given");
        for (auto c = j.begin(); c != j.end(); ++c) {
            std::string why;
            ComponentBuilder build = (*resolver)(c.key(), c.value().dump(), why);
            if (!build) return Fail(fmt::format("{0}/{1}: {2}", where, c.key(), why.empty() ? "not built" : why));
            node.components.push_back({c.key(), std::move(build)});
        }
        return true;
    }
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
    static bool Finite(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }
    bool Point(const Json& j, const std::string& where, Vector3& out) {
        if (!j.is_array() || j.size() != 3 || !Finite(j[0]) || !Finite(j[1]) || !Finite(j[2]))
            return Fail(where + ": a point is [x, y, z]");
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }
    // Sizes are read with positive set; an area's origin may lie anywhere and is read without it.
    bool Pair(const Json& j, const std::string& where, Vector2& out, bool positive) {
        if (!j.is_array() || j.size() != 2 || !Finite(j[0]) || !Finite(j[1]))
            return Fail(where + ": two numbers");
        out = {j[0].get<float>(), j[1].get<float>()};
        if (positive && !(out.x > 0.0f && out.y > 0.0f)) return Fail(where + ": both above 0");
        return true;
    }
    bool Rects(const Json& j, const std::string& where, std::vector<GroundRect>& out) {
        if (!j.is_array()) return Fail(where + ": a list of [minX, minZ, maxX, maxZ]");
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Json& r = j[i];
            if (!r.is_array() || r.size() != 4 || !Finite(r[0]) || !Finite(r[1]) || !Finite(r[2]) || !Finite(r[3]))
                return Fail(fmt::format("{0}/{1}: a rectangle is [minX, minZ, maxX, maxZ]", where, i));
            GroundRect g{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            // Equal limits pass, so a rectangle may have no width or depth: [2, 0, 2, 5] is
            // accepted, [3, 0, 2, 5] refused.
            if (g.minX > g.maxX || g.minZ > g.maxZ) return Fail(fmt::format("{0}/{1}: min above max", where, i));
            out.push_back(g);
        }
        return true;
    }
    bool Area(const Json& j, const std::string& where, WalkableArea& area) {
        if (!j.is_object()) return Fail(where + ": an object");
        // The JSON library's const operator[] must not be given an absent key, so the required
        // ones are proven present before they are read below; optional ones are tested where they
        // are used.
        for (const char* key : {"Origin", "CellSize", "Cells", "Walkable"})
            if (!j.contains(key)) return Fail(fmt::format("{0}: needs \"{1}\"", where, key));
        if (!Pair(j["Origin"], where + "/Origin", area.origin, false)) return false;
        if (!Finite(j["CellSize"]) || !(j["CellSize"].get<float>() > 0.0f)) return Fail(where + "/CellSize: above 0");
        area.cellSize = j["CellSize"].get<float>();
        // The sides are bounded before their product is taken, so it cannot overflow. 1024 by 1024
        // is exactly the total allowed, while 4096 by 4096 passes the side limit but not the
        // total. A value written as 2.0 is refused, being no integer to the parser.
        const Json& cells = j["Cells"];
        // At most 4096 cells a side and 2^20 in all: a bad file must not ask for gigabytes.
        if (!cells.is_array() || cells.size() != 2 || !cells[0].is_number_integer() || !cells[1].is_number_integer() ||
            cells[0].get<long long>() < 1 || cells[1].get<long long>() < 1 || cells[0].get<long long>() > 4096 ||
            cells[1].get<long long>() > 4096 || cells[0].get<long long>() * cells[1].get<long long>() > (1 << 20))
            return Fail(where + "/Cells: [width, depth], whole numbers from 1 to 4096, at most 1048576 cells");
        area.width = cells[0].get<int>();
        area.depth = cells[1].get<int>();
        // Left out, the height and the snap distance keep the values the area was constructed
        // with.
        if (j.contains("Height")) {
            if (!Finite(j["Height"])) return Fail(where + "/Height: a number");
            area.height = j["Height"].get<float>();
        }
        if (j.contains("SnapDistance")) {
            if (!Finite(j["SnapDistance"]) || j["SnapDistance"].get<float>() < 0.0f) return Fail(where + "/SnapDistance: 0 or more");
            area.maxSnapDistance = j["SnapDistance"].get<float>();
        }
        if (!Rects(j["Walkable"], where + "/Walkable", area.walkable)) return false;
        if (j.contains("Blocked") && !Rects(j["Blocked"], where + "/Blocked", area.blocked)) return false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* known[] = {"Origin", "CellSize", "Cells", "Height", "SnapDistance", "Walkable", "Blocked"};
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                return Fail(fmt::format("{0}: unknown key \"{1}\"", where, it.key()));
        }
        return true;
    }
};

const LayoutNode* Child(const LayoutNode& node, std::string_view name) {
    for (const LayoutNode& c : node.children)
        if (c.name == name) return &c;
    return nullptr;
}

// Links may lead through other link lists; a cycle of links stops here.
constexpr int kMaxLinkDepth = 8;

// Declared ahead because following a link makes Step and FindNode call each other.
const LayoutNode* FindNode(const LayoutNode& root, std::string_view path, int depth = 0);

// The entries of a list node: its children, or its links' targets (nullptr where a link leads nowhere).
std::vector<const LayoutNode*> Entries(const LayoutNode& root, const LayoutNode& list) {
    std::vector<const LayoutNode*> out;
    if (!list.links.empty()) {
        // A link is resolved from the template's root, wherever the list itself sits. Dead links
        // stay as nullptr, so an entry's position still equals its link's index.
        for (const std::string& link : list.links) out.push_back(FindNode(root, link));
    } else {
        for (const LayoutNode& c : list.children) out.push_back(&c);
    }
    return out;
}

// One step of a path: a child by name, or for a list of links the entry of that index.
const LayoutNode* Step(const LayoutNode& root, const LayoutNode& node, std::string_view segment, int depth = 0) {
    // The segment must be the index exactly as std::to_string writes it: "1" picks the second
    // link, "01" picks none. Following the link adds one to the depth.
    if (!node.links.empty()) {
        for (std::size_t i = 0; i < node.links.size(); ++i)
            if (segment == std::to_string(i)) return FindNode(root, node.links[i], depth + 1);
        return nullptr;
    }
    return Child(node, segment);
}

// "A/B" gives A and B, "A/" gives only A, and an empty path gives no parts. The parts are views
// into path, whose characters must outlive them.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// An empty path yields the root itself. Only followed links add depth, not steps to children. If
// list L holds the link "L/0", looking that up calls this function again at depths 1, 2 and so on,
// until depth 9 exceeds the limit and the result is nullptr.
const LayoutNode* FindNode(const LayoutNode& root, std::string_view path, int depth) {
    if (depth > kMaxLinkDepth) return nullptr;
    const LayoutNode* node = &root;
    for (std::string_view segment : Split(path)) {
        if (!node) return nullptr;
        node = Step(root, *node, segment, depth);
    }
    return node;
}

void Check(const LayoutNode& root, const LayoutNode& node, const std::vector<std::string_view>& parts, std::size_t i,
           const std::string& at, int count, std::vector<std::string>& missing) {
    if (i == parts.size()) {
        // With no count the requirement asks only that the node exists, which reaching this point
        // has shown.
        if (count <= 0) return;
        const std::vector<const LayoutNode*> entries = Entries(root, node);
        if (static_cast<int>(entries.size()) < count)
            missing.push_back(fmt::format("{0} has {1} entries, needs {2}", at, entries.size(), count));
        // Only links produce null entries, so e is a valid index into node.links here.
        for (std::size_t e = 0; e < entries.size(); ++e)
            if (!entries[e]) missing.push_back(fmt::format("{0}/{1} (link \"{2}\")", at, e, node.links[e]));
        return;
    }
    const std::string_view segment = parts[i];
    if (segment == "*") {
        // An empty list has nothing to branch into and so reports nothing. To demand entries, a
        // requirement must name the list itself with a count.
        const std::vector<const LayoutNode*> entries = Entries(root, node);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const std::string next = fmt::format("{0}/{1}", at, e);
            // A dead link is reported and the walk goes on, so one call lists the gaps in the
            // other entries too.
            if (!entries[e]) {
                missing.push_back(next);
                continue;
            }
            Check(root, *entries[e], parts, i + 1, next, count, missing);
        }
        return;
    }
    const std::string next = at.empty() ? std::string(segment) : fmt::format("{0}/{1}", at, segment);
    const LayoutNode* child = Step(root, node, segment);
    if (!child) {
        missing.push_back(next);
        return;
    }
    Check(root, *child, parts, i + 1, next, count, missing);
}

}  // namespace

// On failure returns nothing and sets error; on success error is left as the caller passed it.
std::optional<SceneLayout> SceneLayout::Parse(std::string_view json, std::string& error, const ComponentResolver& resolver) {
    // The last argument turns exceptions off; a syntax error gives a discarded value instead.
    const Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    // Other top-level keys are passed over, unlike unknown keys inside a node, which fail.
    if (!doc.is_object() || !doc.contains("Templates") || !doc["Templates"].is_object()) {
        error = "needs an object \"Templates\"";
        return std::nullopt;
    }
    SceneLayout layout;
    NodeReader reader;
    reader.resolver = &resolver;
    for (auto it = doc["Templates"].begin(); it != doc["Templates"].end(); ++it) {
        LayoutNode root;
        root.name = it.key();
        if (it.key().empty()) {
            error = "Templates: an empty asset path";
            return std::nullopt;
        }
        if (!reader.Read(it.value(), it.key(), root)) {
            error = reader.error;
            return std::nullopt;
        }
        layout.templates_.emplace_back(it.key(), std::move(root));
    }
    return layout;
}

std::vector<std::string> SceneLayout::TemplatePaths() const {
    std::vector<std::string> out;
    for (const auto& [path, node] : templates_) out.push_back(path);
    return out;
}

// The pointer leads into this layout's own storage and must not be used after the layout is gone.
const LayoutNode* SceneLayout::Template(std::string_view assetPath) const {
    for (const auto& [path, node] : templates_)
        if (path == assetPath) return &node;
    return nullptr;
}

// An empty result means every requirement is met. An unknown template gives a single entry, since
// there is no tree to check the paths against.
std::vector<std::string> SceneLayout::Missing(std::string_view assetPath, std::span<const LayoutRequirement> requirements) const {
    std::vector<std::string> missing;
    const LayoutNode* root = Template(assetPath);
    if (!root) {
        missing.push_back(fmt::format("template \"{0}\"", assetPath));
        return missing;
    }
    for (const LayoutRequirement& r : requirements) Check(*root, *root, Split(r.path), 0, "", r.count, missing);
    return missing;
}

void SceneLayout::Build(const LayoutNode& node, SceneObject& object) {
    object.GetTransform().SetLocalPosition(node.at);
    if (!node.links.empty()) object.AddComponent<AnchorLinks>(node.links);
    if (node.walkable) object.AddComponent<PathFinder>(*node.walkable);
    if (node.triggerSpace) object.AddComponent<TriggerSpace2D>();
    if (node.hasTrigger) object.AddComponent<TriggerZone2D>(node.triggerTag, node.triggerSize);
    // Builders run after the object's links, path finder and triggers are added, but before its
    // children exist, so they can look up the former and not the latter.
    for (const LayoutComponent& c : node.components) c.build(object);
    for (const LayoutNode& c : node.children) Build(c, SceneObject::Create(c.name, &object));
    // Applied last, after the whole subtree is built; each child has applied its own flag before
    // its parent does.
    object.SetActive(node.active);
}

// Fills an object the caller supplies and keeps its name. With an unknown path nothing on it is
// touched.
bool SceneLayout::Build(std::string_view assetPath, SceneObject& root) const {
    const LayoutNode* node = Template(assetPath);
    if (!node) return false;
    Build(*node, root);
    return true;
}

// Does for built objects what Entries does for nodes. The root must be the object the template was
// built on, because link paths start there. A dead link gives nullptr, so positions match the
// list's indexes; an empty result means the list is absent or has no entries.
std::vector<Transform*> SceneLayout::Anchors(const SceneObject& root, std::string_view listPath) {
    std::vector<Transform*> out;
    const SceneObject* list = root.Find(listPath);
    if (!list) return out;
    if (const AnchorLinks* links = list->GetComponent<AnchorLinks>()) {
        for (const std::string& path : links->Paths()) {
            SceneObject* target = root.Find(path);
            out.push_back(target ? &target->GetTransform() : nullptr);
        }
        return out;
    }
    for (const auto& child : list->Children()) out.push_back(&child->GetTransform());
    return out;
}

// Steps through children by name and, unlike FindNode, does not follow links. For "A/B" it finds
// A, keeps "B" as the remaining path, then finds B and stops as the path is empty. An empty path
// returns the root, and a name that is not found returns nullptr.
const LayoutNode* SceneLayout::NodeAt(const LayoutNode& root, std::string_view path) {
    const LayoutNode* node = &root;
    while (node != nullptr && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const LayoutNode* next = nullptr;
        for (const LayoutNode& c : node->children)
            if (c.name == name) next = &c;
        node = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

}  // namespace Engine
