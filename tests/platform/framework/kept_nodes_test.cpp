#include "platform/framework/kept_nodes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <unordered_map>

namespace {

template <typename Map>
void ErasedValuesAreHandedBackAndKeptNodesHoldNone() {
    Map map;
    Framework::KeptNodes<Map> nodes;
    auto shared = std::make_shared<int>(7);
    nodes.Assign(map, 1, shared);
    nodes.Assign(map, 2, shared);
    EXPECT_EQ(shared.use_count(), 3);

    const std::shared_ptr<int> out = nodes.Erase(map, map.find(1));
    EXPECT_EQ(out, shared);
    EXPECT_TRUE(nodes.Erase(map, 2));
    EXPECT_FALSE(nodes.Erase(map, 2));
    EXPECT_EQ(nodes.SpareCount(), 2u);
    EXPECT_EQ(shared.use_count(), 2);  // the kept nodes hold nothing of what they were

    // A new key takes a kept node; an existing key is overwritten in place.
    nodes.Assign(map, 3, std::make_shared<int>(3));
    nodes.Assign(map, 3, std::make_shared<int>(4));
    EXPECT_EQ(nodes.SpareCount(), 1u);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(*map.at(3), 4);
    EXPECT_FALSE(map.contains(1));
}

TEST(KeptNodesTest, OrderedAndHashedMaps) {
    ErasedValuesAreHandedBackAndKeptNodesHoldNone<std::map<int, std::shared_ptr<int>>>();
    ErasedValuesAreHandedBackAndKeptNodesHoldNone<std::unordered_map<int, std::shared_ptr<int>>>();
}

}  // namespace
