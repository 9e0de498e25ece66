// Scene layouts: the node forms, what a build makes of them, the check of
// what code names in a template, and malformed documents.
#include "platform/engine/scene_layout.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine/trigger_2d.h"

namespace {

// Shows each node form: three numbers are a point, a list of nodes gets children named "0", "1"
// and so on, a list of strings links to other nodes, and an object spells out its parts. The tests
// lean on details: Plots/A is inactive, Plots/B has no position, and only the first seat has a
// child.
constexpr const char* kDoc = R"({"Templates": {"Map": {
  "TriggerSpace": true,
  "Children": {
    "Walk": {"Walkable": {"Origin": [0, 0], "CellSize": 1, "Cells": [4, 3], "Walkable": [[0, 0, 4, 3]], "Blocked": [[1, 0, 2, 2]]}},
    "OutPoints": [[1, 0, 2], [3, 0, 4]],
    "Plots": {"Children": {"A": {"At": [5, 0, 0], "Active": false, "Children": {"Anchor": [0, 0, 1]}}, "B": {"Children": {"Anchor": [0, 0, 2]}}}},
    "BuildingPositions": ["Plots/A/Anchor", "Plots/B/Anchor"],
    "Seats": [{"At": [0, 0, 1], "Children": {"0": [0, 0, 0]}}, [2, 0, 1]],
    "Zone": {"At": [1, 0, 1], "Trigger": {"Tag": "Bubble", "Size": [2, 3]}}
  }}}})";

class SceneLayoutTest : public EngineTest::WorldTest {
protected:
    Engine::SceneLayout Layout(const char* text = kDoc) {
        std::string error;
        auto layout = Engine::SceneLayout::Parse(text, error);
        EXPECT_TRUE(layout) << error;
        // A failed parse is already recorded above; the empty layout lets the test go on without
        // reading a missing value.
        return layout ? *layout : Engine::SceneLayout{};
    }
};

TEST_F(SceneLayoutTest, BuildMakesTheTreeWithItsParts) {
    const Engine::SceneLayout layout = Layout();
    EXPECT_EQ(layout.TemplatePaths(), std::vector<std::string>{"Map"});
    Engine::SceneObject& root = world.CreateObject("Root");
    // Builds into an object the caller made: the template's parts and children are added to it,
    // and it keeps its own name.
    ASSERT_TRUE(layout.Build("Map", root));
    // An unknown template is answered with false.
    EXPECT_FALSE(layout.Build("Other", root));
    EXPECT_EQ(root.Name(), "Root");
    EXPECT_NE(root.GetComponent<Engine::TriggerSpace2D>(), nullptr);
    // Entries of a point list become children named by their index, so "1" is the second point.
    ASSERT_NE(root.Find("OutPoints/1"), nullptr);
    EXPECT_EQ(root.Find("OutPoints/1")->GetTransform().Position(), Engine::Vector3(3.0f, 0.0f, 4.0f));
    EXPECT_FALSE(root.Find("Plots/A")->ActiveSelf());
    // The seat stands at (0, 0, 1) and its child has no offset, so both share one world position.
    EXPECT_EQ(root.Find("Seats/0/0")->GetTransform().Position(), Engine::Vector3(0.0f, 0.0f, 1.0f));
    const auto* zone = root.Find("Zone")->GetComponent<Engine::TriggerZone2D>();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->Tag(), "Bubble");
    EXPECT_EQ(zone->Size(), Engine::Vector2(2.0f, 3.0f));
    const auto* finder = root.Find("Walk")->GetComponent<Engine::PathFinder>();
    ASSERT_NE(finder, nullptr);
    // Rectangles are min x, min y, max x, max y. The blocked one runs from 1 to 2 and from 0 to 2,
    // which takes two cells of size 1 out of 4 * 3.
    EXPECT_EQ(finder->Graph().WalkableCount(), 10);  // 12 cells, 2 blocked at x 1

    // Links give the anchors elsewhere in the tree, in order.
    const std::vector<Engine::Transform*> anchors = Engine::SceneLayout::Anchors(root, "BuildingPositions");
    ASSERT_EQ(anchors.size(), 2u);
    // Found although Plots/A is inactive; links do not depend on the active state.
    EXPECT_EQ(anchors[0], &root.Find("Plots/A/Anchor")->GetTransform());
    EXPECT_EQ(anchors[1]->Position(), Engine::Vector3(0.0f, 0.0f, 2.0f));
    // A plain list works as well: its own children are the anchors.
    EXPECT_EQ(Engine::SceneLayout::Anchors(root, "OutPoints").size(), 2u);
}

TEST_F(SceneLayoutTest, MissingNamesWhatTheTemplateLacks) {
    const Engine::SceneLayout layout = Layout();
    // The number is the least count of entries. A path may go through a link list by index, as
    // BuildingPositions/1 does.
    const std::vector<Engine::LayoutRequirement> met = {
        {"OutPoints", 2}, {"Plots/A/Anchor"}, {"BuildingPositions", 2}, {"BuildingPositions/1"}, {"Zone"}};
    EXPECT_TRUE(layout.Missing("Map", met).empty());
    // A star stands for every entry of a list, and each entry that fails is named: seat 0 has a
    // child "0", seat 1 does not. For a plain path the report stops at the first step that is
    // absent, so Plots/C/Anchor gives Plots/C. Below a link the path is reported as it was asked,
    // not as the link's target.
    const std::vector<Engine::LayoutRequirement> unmet = {
        {"OutPoints", 3}, {"BornPoints"}, {"Plots/C/Anchor"}, {"Seats/*/0"}, {"BuildingPositions/*/Flag"}};
    EXPECT_EQ(layout.Missing("Map", unmet),
              (std::vector<std::string>{"OutPoints has 2 entries, needs 3", "BornPoints", "Plots/C", "Seats/1/0",
                                        "BuildingPositions/0/Flag", "BuildingPositions/1/Flag"}));
    // Without the template there is one entry for it and none for the single requirements.
    EXPECT_EQ(layout.Missing("Nothing", met), std::vector<std::string>{"template \"Nothing\""});
}

TEST_F(SceneLayoutTest, LinksThatLeadNowhereOrInACircleAreMissing) {
    const Engine::SceneLayout layout = Layout(R"({"Templates": {"T": {"Children": {
        "L": ["Gone/Anchor", "L/0"], "M": ["M/0"]}}}})");
    // Both counts are met, so only the links themselves are reported. L/1 leads to L/0, which
    // leads nowhere, so it fails too; M/0 leads to itself, and the search has to end all the same.
    EXPECT_EQ(layout.Missing("T", std::vector<Engine::LayoutRequirement>{{"L", 2}, {"M", 1}}),
              (std::vector<std::string>{"L/0 (link \"Gone/Anchor\")", "L/1 (link \"L/0\")", "M/0 (link \"M/0\")"}));
}

TEST_F(SceneLayoutTest, MalformedDocumentsNameTheirPlace) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule, and the expected part holds the path to the faulty node where
    // there is one. In the walkable rectangle [2, 0, 1, 1], for example, min x 2 lies above max x
    // 1.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"Rooms": {}})", "needs an object \"Templates\""},
        {R"({"Templates": {"T": {"Children": {"A": [1, 2]}}}})", "T/A: a point is [x, y, z]"},
        {R"({"Templates": {"T": {"Children": {"A": {"Act": true}}}}})", "T/A: unknown key \"Act\""},
        {R"({"Templates": {"T": {"Children": {"a/b": [0, 0, 0]}}}})", "bad child name \"a/b\""},
        {R"({"Templates": {"T": {"Trigger": {"Size": [1, 1]}}}})", "T/Trigger: needs a non-empty \"Tag\""},
        {R"({"Templates": {"T": {"Trigger": {"Tag": "X", "Size": [0, 1]}}}})", "T/Trigger/Size: both above 0"},
        {R"({"Templates": {"T": {"Children": {"L": ["a", 3]}}}})", "T/L/1: a link list holds only non-empty paths"},
        {R"({"Templates": {"T": {"Walkable": {"Origin": [0, 0], "CellSize": 1, "Cells": [100000, 2], "Walkable": []}}}})",
         "T/Walkable/Cells"},
        {R"({"Templates": {"T": {"Walkable": {"Origin": [0, 0], "CellSize": 1, "Cells": [2, 2], "Walkable": [[2, 0, 1, 1]]}}}})",
         "T/Walkable/Walkable/0: min above max"},
        {R"({"Templates": {"T": {"Walkable": {"CellSize": 1}}}})", "T/Walkable: needs \"Origin\""},
        {R"({"Templates": {"T": {"Children": {"A": {"Components": {"Glow": {}}}}}}})",
         "T/A/Components: components need a resolver"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an earlier message can not satisfy the search.
        std::string error;
        // No resolver is passed, which is what the Components case at the end relies on.
        EXPECT_FALSE(Engine::SceneLayout::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

// Components come from the resolver given to Parse: built on their object
// before its children, in document order; what the resolver refuses fails
// the parse at the component's place.
TEST_F(SceneLayoutTest, ComponentsAreBuiltByTheResolversBuilders) {
    struct Mark final : Engine::Component {
        // Stores how many children the object had when the component was built; 0 shows that it
        // came before them.
        Mark(std::string v, int children) : value(std::move(v)), childrenThen(children) {}
        std::string value;
        int childrenThen;
    };
    std::vector<std::string> asked;
    // Called while parsing, with the component's name and its settings as JSON text.
    const Engine::ComponentResolver resolver = [&](std::string_view type, std::string_view settings, std::string& error) {
        asked.push_back(std::string(type) + " " + std::string(settings));
        if (type != "Mark") {
            error = "unknown";
            // An empty builder is the refusal; the text put in error becomes the end of Parse's
            // message.
            return Engine::ComponentBuilder{};
        }
        // Takes its own copy of the settings, because the builder runs later, in Build, when the
        // view may no longer be valid.
        return Engine::ComponentBuilder([v = std::string(settings)](Engine::SceneObject& o) {
            o.AddComponent<Mark>(v, static_cast<int>(o.ChildCount()));
        });
    };
    std::string error;
    const auto layout = Engine::SceneLayout::Parse(
        R"({"Templates": {"T": {"Components": {"Mark": {"n": 1}}, "Children": {"A": [0, 0, 0]}}}})", error, resolver);
    ASSERT_TRUE(layout) << error;
    // The settings arrive without the spaces they have in the document.
    EXPECT_EQ(asked, std::vector<std::string>{"Mark {\"n\":1}"});  // resolved once, not per build
    // Two builds from one layout: each root gets its own Mark, and the resolver is not asked
    // again.
    for (int i = 0; i < 2; ++i) {
        Engine::SceneObject& root = world.CreateObject("Root");
        ASSERT_TRUE(layout->Build("T", root));
        const Mark* mark = root.GetComponent<Mark>();
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->value, "{\"n\":1}");
        EXPECT_EQ(mark->childrenThen, 0);
    }
    EXPECT_EQ(asked.size(), 1u);

    EXPECT_FALSE(Engine::SceneLayout::Parse(R"({"Templates": {"T": {"Children": {"A": {"Components": {"Glow": 3}}}}}})", error,
                                            resolver));
    // Parse puts the component's place in front of the resolver's own "unknown".
    EXPECT_EQ(error, "T/A/Components/Glow: unknown");
    EXPECT_FALSE(Engine::SceneLayout::Parse(R"({"Templates": {"T": {"Components": ["Mark"]}}})", error, resolver));
    EXPECT_NE(error.find("T/Components: an object"), std::string::npos) << error;
}

}  // namespace
