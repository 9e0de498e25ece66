// The entity records: what each factory fills in, serial ids, and that a
// pooled record comes back fresh.
#include <gtest/gtest.h>

#include "platform/engine/reference_pool.h"
#include "venue/accessory_entity_data.h"
#include "venue/child_entity_data.h"
#include "game/monster_data.h"

namespace {

using namespace OrvelGame;

// The factories of different record types draw on one id counter that runs down through negative
// numbers, so the ids are compared with m's instead of with fixed values.
TEST(EntityDataTest, FactoriesFillTheirFieldsWithNewSerialIds) {
    MonsterData* m = MonsterData::Create(3, {1.0f, 2.0f, 3.0f}, true, 4);
    EXPECT_EQ(m->DataId, 3);
    EXPECT_EQ(m->Position, Engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(m->Ad);
    EXPECT_EQ(m->Flag, 4);
    EXPECT_TRUE(m->UseNativeRotation);
    EXPECT_LT(m->EntityId, 0);

    NormalEntityData* named = NormalEntityData::Create("Hand", {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(named->AssetName, "Hand");
    EXPECT_EQ(named->DataId, 0);
    // One below m's id although the type differs. A separate counter for each type would break
    // this line and the one for bare, which expects two below.
    EXPECT_EQ(named->EntityId, m->EntityId - 1);
    NormalEntityData* bare = NormalEntityData::Create();
    EXPECT_EQ(bare->EntityId, m->EntityId - 2);
    EXPECT_FALSE(bare->UseNativeRotation);

    ChildEntityData* c = ChildEntityData::Create(21, "", 9, "Decoration/Clouds", {0.0f, 0.0f, 0.0f}, true);
    EXPECT_EQ(c->DataId, 21);
    EXPECT_EQ(c->ParentEntityId, 9);
    EXPECT_EQ(c->ParentPath, "Decoration/Clouds");
    EXPECT_TRUE(c->UseNativePosition);
    EXPECT_EQ(c->Scale, Engine::Vectors::One);
    // The list names IReference because the four pointers have different types; without it no
    // common element type could be deduced.
    for (Engine::IReference* r : std::initializer_list<Engine::IReference*>{m, named, bare, c}) Engine::ReferencePool::Release(r);
}

TEST(EntityDataTest, AReusedRecordCarriesNothingOfTheOneBefore) {
    MonsterData* m = MonsterData::Create(3, {1.0f, 2.0f, 3.0f}, true, 4);
    m->RoomIndex = 5;
    m->RoleData = reinterpret_cast<const OrvelKit::DRRole*>(m);  // any non-null row
    Engine::ReferencePool::Release(m);
    // RoomIndex and RoleData are not arguments of Create, so the 5 and the pointer would show
    // through here if reuse did not reset them.
    MonsterData* again = MonsterData::Create(2, {0.0f, 0.0f, 0.0f}, false, 1);
    EXPECT_EQ(again->RoomIndex, 0);
    EXPECT_EQ(again->RoleData, nullptr);
    EXPECT_FALSE(again->Ad);
    Engine::ReferencePool::Release(again);

    ChildEntityData* c = ChildEntityData::Create(1, "A", 2, "P", {}, false);
    Engine::ReferencePool::Release(c);
    // Taken straight from the pool, since Create would write its own arguments over a leftover 2
    // or "P".
    ChildEntityData* c2 = Engine::ReferencePool::Acquire<ChildEntityData>();
    EXPECT_EQ(c2->ParentEntityId, 0);
    EXPECT_TRUE(c2->ParentPath.empty());
    Engine::ReferencePool::Release(c2);
    auto* a = Engine::ReferencePool::Acquire<AccessoryEntityData>();
    a->ParentEntityId = 4;
    Engine::ReferencePool::Release(a);
    auto* a2 = Engine::ReferencePool::Acquire<AccessoryEntityData>();
    EXPECT_EQ(a2->ParentEntityId, 0);
    Engine::ReferencePool::Release(a2);
}

}  // namespace
