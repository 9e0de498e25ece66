// Scene layouts: templates of scene trees read from a JSON document,
//   {"Templates": {"<asset path>": node, ...}}
// where a node is one of
//   [x, y, z]            an empty object at that local position
//   [node, ...]          a list: children named "0", "1", ... in order
//   ["a/b", ...]         a list of links to objects elsewhere in the same
//                        template (paths from its root), kept as AnchorLinks
//   {"At": [x, y, z], "Active": false, "Trigger": {"Tag": "Bubble", "Size": [w, d]},
//    "TriggerSpace": true, "Walkable": {...}, "Components": {"Type": settings, ...},
//    "Children": {"Name": node, ...}}
// "Walkable" puts a PathFinder on the object: {"Origin": [x, z], "CellSize": s,
// "Cells": [width, depth] (at most 4096 a side, 2^20 in all), "Height": y, "SnapDistance": d, "Walkable": [rect, ...],
// "Blocked": [rect, ...]} with rect = [minX, minZ, maxX, maxZ]. "Trigger" puts a
// TriggerZone2D, "TriggerSpace" a TriggerSpace2D. "Components" names components
// the engine does not know (figures, effects): each type with its settings (any
// JSON) is turned into a builder by the resolver given to Parse, which also
// checks the settings; a document with components needs one. Positions and sizes are units;
// the ground plane is x, z. The whole document is checked when it is parsed.
#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/grid_path_finder.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace Engine {

// A list node whose entries are other objects of the same template.
class AnchorLinks final : public Component {
public:
    AnchorLinks() = default;
    explicit AnchorLinks(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    AnchorLinks(const AnchorLinks& other) : Component(other), paths_(other.paths_) {}
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    std::vector<std::string> paths_;
};

// What code expects of a template: the object at path, or with count > 0 a
// list there with at least count entries. A "*" segment stands for every
// entry of the list before it.
struct LayoutRequirement {
    std::string path;
    int count = 0;
};

// Adds one named component, as its settings say, to an object being built.
using ComponentBuilder = std::function<void(SceneObject&)>;
// Makes the builder of a component from its type and settings (JSON text); an
// empty builder, with error saying why, for an unknown type or bad settings.
using ComponentResolver = std::function<ComponentBuilder(std::string_view type, std::string_view settings, std::string& error)>;

struct LayoutComponent {
    std::string type;
    ComponentBuilder build;
};

struct LayoutNode {
    std::string name;
    Vector3 at{0.0f};
    bool active = true;
    bool isList = false;
    std::vector<std::string> links;  // a list of links
    std::vector<LayoutNode> children;
    bool hasTrigger = false;
    std::string triggerTag;
    Vector2 triggerSize{1.0f, 1.0f};
    bool triggerSpace = false;
    std::optional<WalkableArea> walkable;
    std::vector<LayoutComponent> components;  // in document order
};

class SceneLayout {
public:
    // nullopt, with error naming where in the document, for a malformed one
    // (components included: without a resolver, any component is an error).
    static std::optional<SceneLayout> Parse(std::string_view json, std::string& error,
                                            const ComponentResolver& resolver = {});

    std::vector<std::string> TemplatePaths() const;
    // The root node of a template, or nullptr.
    const LayoutNode* Template(std::string_view assetPath) const;

    // What the template lacks of the requirements, one line each ("Counter/Lines
    // has 2 entries, needs 3"); empty when all are met. Links that lead nowhere count as missing.
    std::vector<std::string> Missing(std::string_view assetPath, std::span<const LayoutRequirement> requirements) const;

    // Builds the template's tree into root (root takes the top node's values
    // but keeps its own name); an object's components come before its
    // children. False, with nothing built, for an unknown path.
    bool Build(std::string_view assetPath, SceneObject& root) const;
    static void Build(const LayoutNode& node, SceneObject& object);
    // The node at path ("a/b") below root (root itself for ""), or nullptr.
    static const LayoutNode* NodeAt(const LayoutNode& root, std::string_view path);

    // The anchors of a list in a built tree, in order: its children, or the
    // objects its links name (nullptr for a link that leads nowhere).
    static std::vector<Transform*> Anchors(const SceneObject& root, std::string_view listPath);

private:
    std::vector<std::pair<std::string, LayoutNode>> templates_;
};

}  // namespace Engine
