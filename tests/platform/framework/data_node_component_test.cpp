/*
 * Exercises the tree of named nodes that DataNodeComponent keeps, where a node can hold one typed
 * variable. A dotted path is walked from the root or from a given node: writing creates the nodes
 * on the way, while reading yields null for a gap and adds nothing. Variables are shared wrappers,
 * changed in place while their type stays the same, so a reference into one stays good across such
 * writes.
 */
#include "platform/framework/data_node_component.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework_fixture.h"
#include "platform/framework/framework_exception.h"

namespace {

using namespace Framework;

// A record as the game's protocol holds it, and its wrapper.
struct Building {
    int id = 0;
    int level = 0;
};
// The inherited constructors let make_shared build the wrapper straight from a Building.
class VarBuildInfo final : public Var<Building> {
public:
    using Var<Building>::Var;
};

class DataNodeComponentTest : public FrameworkTest::FrameworkTest {
protected:
    DataNodeComponent& nodes = shell.AddComponent<DataNodeComponent>();
};

TEST_F(DataNodeComponentTest, DottedPathsAddAndFindNodes) {
    EXPECT_EQ(nodes.GetNode("player.island.2"), nullptr);  // never written: does not exist
    // Adds three nodes, "player", "island" and "2", one below the other.
    DataNode& island = nodes.GetOrAddNode("player.island.2");
    island.SetData<VarBoolean>(true);
    EXPECT_EQ(nodes.GetNode("player.island.2"), &island);
    EXPECT_EQ(&nodes.GetOrAddNode("player.island.2"), &island);
    EXPECT_EQ(island.Name(), "2");
    EXPECT_EQ(island.FullName(), "player.island.2");
    EXPECT_EQ(nodes.GetNode("player")->ChildCount(), 1u);

    // Relative to a node, and empty segments skipped.
    DataNode& player = *nodes.GetNode("player");
    EXPECT_EQ(nodes.GetNode("island.2", &player), &island);
    // Splits into "player", "", "island", "2" and ""; without the empty ones it is the same path
    // as before.
    EXPECT_EQ(nodes.GetNode("player..island.2."), &island);
    EXPECT_EQ(nodes.GetNode(""), &nodes.Root());
    EXPECT_EQ(nodes.GetNode("player.island.3"), nullptr);
    EXPECT_EQ(nodes.GetNode("player.island.2.deeper"), nullptr);

    // Children keep their order of addition.
    for (const char* sort : {"3", "1", "2"}) nodes.SetData<VarString>(std::string("bbs.") + sort + ".title", sort);
    std::vector<std::string> names;
    for (DataNode* child : nodes.GetNode("bbs")->GetAllChild()) names.push_back(child->Name());
    // Sorting by name would give 1, 2, 3 instead.
    EXPECT_EQ(names, (std::vector<std::string>{"3", "1", "2"}));

    // A child's name is a single segment, so a dot or an empty name throws here, whereas the path
    // look-ups split at dots and skip empty segments.
    EXPECT_THROW(player.GetOrAddChild("a.b"), FrameworkException);
    EXPECT_THROW(player.GetOrAddChild(""), FrameworkException);
}

TEST_F(DataNodeComponentTest, TypedDataOnNodes) {
    nodes.SetData<VarBoolean>("player.noAD", true);
    nodes.SetData<VarSByte>("owner.chapter.chapter", -3);
    // 300, 70000 and 5'000'000'000 are each too large for the next narrower integer type, so a
    // value cut to the wrong width would show.
    nodes.SetData<VarInt16>("player.loginDay", 300);
    nodes.SetData<VarInt32>("owner.exp", 70000);
    nodes.SetData<VarInt64>("player.resource.3", 5'000'000'000);
    nodes.SetData<VarString>("player.nickName", "Curator");
    nodes.SetData<VarSByteList>("owner.seasonRank.reward", {1, -1, 0});

    EXPECT_TRUE(nodes.GetData<VarBoolean>("player.noAD")->Value());
    EXPECT_EQ(nodes.GetData<VarSByte>("owner.chapter.chapter")->Value(), -3);
    EXPECT_EQ(nodes.GetData<VarInt16>("player.loginDay")->Value(), 300);
    EXPECT_EQ(nodes.GetData<VarInt32>("owner.exp")->Value(), 70000);
    EXPECT_EQ(nodes.GetData<VarInt64>("player.resource.3")->Value(), 5'000'000'000);
    EXPECT_EQ(nodes.GetData<VarString>("player.nickName")->Value(), "Curator");
    EXPECT_EQ(nodes.GetData<VarSByteList>("owner.seasonRank.reward")->Value(), (std::vector<std::int8_t>{1, -1, 0}));
    EXPECT_EQ(nodes.GetData("player.resource.3")->ToString(), "5000000000");

    // Another type, a missing node, or a node without data: nothing.
    EXPECT_EQ(nodes.GetData<VarInt32>("player.resource.3"), nullptr);
    EXPECT_EQ(nodes.GetData<VarInt64>("player.resource.4"), nullptr);
    // This node exists only as the parent of "3"; it was created on the way and has no data of its
    // own.
    EXPECT_EQ(nodes.GetData<VarInt64>("player.resource"), nullptr);
    EXPECT_EQ(nodes.GetData("player"), nullptr);

    // Storing another type replaces the variable.
    nodes.SetData<VarInt32>("player.resource.3", 7);
    EXPECT_EQ(nodes.GetData<VarInt64>("player.resource.3"), nullptr);
    EXPECT_EQ(nodes.GetData<VarInt32>("player.resource.3")->Value(), 7);
}

TEST_F(DataNodeComponentTest, WrappersAreHeldByReferenceAndChangedInPlace) {
    nodes.SetData("player.building.101", std::make_shared<VarBuildInfo>(Building{101, 1}));
    Building& held = nodes.GetData<VarBuildInfo>("player.building.101")->Value();  // a form keeps this

    // A later message updates the stored record in place.
    nodes.GetData<VarBuildInfo>("player.building.101")->Value().level = 5;
    EXPECT_EQ(held.level, 5);
    // Writes into the existing wrapper; a new one would cut held off from the stored record.
    nodes.SetData<VarBuildInfo>("player.building.101", Building{101, 6});  // same type: in place too
    EXPECT_EQ(held.level, 6);

    // A holder of the wrapper keeps it through removal of the node.
    std::shared_ptr<Variable> kept = nodes.GetData("player.building.101");
    nodes.RemoveNode("player.building.101");
    // The variable is kept through its base class; the cast is valid because the node held a
    // VarBuildInfo.
    EXPECT_EQ(static_cast<VarBuildInfo&>(*kept).Value().level, 6);
}

TEST_F(DataNodeComponentTest, RemovingANodeRemovesItsSubtreeAndClearEmptiesTheTree) {
    nodes.SetData<VarInt16>("player.dailyTask.activity", 10);
    nodes.SetData<VarBoolean>("player.dailyTask.reward", false);
    // The node already exists as the parent of the two above; it can hold data and children
    // together.
    nodes.SetData<VarInt32>("player.dailyTask", 1);
    nodes.SetData<VarString>("player.token", "t");

    EXPECT_TRUE(nodes.RemoveNode("player.dailyTask"));
    EXPECT_EQ(nodes.GetNode("player.dailyTask"), nullptr);
    EXPECT_EQ(nodes.GetNode("player.dailyTask.activity"), nullptr);
    EXPECT_NE(nodes.GetNode("player.token"), nullptr);
    EXPECT_FALSE(nodes.RemoveNode("player.dailyTask"));
    EXPECT_FALSE(nodes.RemoveNode(""));  // the root stays

    nodes.SetData<VarString>("bbs.1.title", "Welcome");
    // player.token is still in the tree beside the new bbs branch, so two branches have to go.
    nodes.Clear();
    EXPECT_EQ(nodes.Root().ChildCount(), 0u);
    EXPECT_EQ(nodes.GetNode("player"), nullptr);
    EXPECT_EQ(nodes.GetNode("bbs.1.title"), nullptr);
}

}  // namespace
