// Entities shown by group and by logic class: assets from the data or the
// entity table, the data applied on show and released on hide, serial ids,
// and the pending show callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/data_rows.h"
#include "kit/entity_base.h"
#include "kit/entity_extension.h"
#include "kit/entity_type.h"
#include "kit/game_entity_extension.h"
#include "kit_fixture.h"
#include "platform/framework/entity_component.h"

namespace {

using OrvelKit::EntityData;
using OrvelKit::EntityExtension;
using OrvelKit::GameEntityExtension;

// The full paths that the lookups must arrive at: the entities folder, the row's path if it has
// one, the name, then .prefab. Row 2 gives Role/Student and Student1, while row 1 has no path and
// lands directly in the folder.
const std::string kStudent = "Assets/GameMain/Entities/Role/Student/Student1.prefab";
const std::string kScene = "Assets/GameMain/Entities/Scene_1.prefab";
const std::string kBubble = "Assets/GameMain/Entities/Bubble.prefab";

// Adds nothing of its own, so what the tests see on it is the behaviour of EntityBase.
class Visitor final : public OrvelKit::EntityBase {};

class PingArgs final : public Framework::GameEvent<PingArgs> {};

// An entity that listens while it is shown.
class Listener final : public OrvelKit::EntityBase {
public:
    int pings = 0;

protected:
    // The base runs first to take over the data, then the subscription is made. There is no
    // matching unsubscribe in this class: the base has to drop it on hide, which the test below
    // checks.
    void OnShow(const Framework::AnyRef& userData) override {
        EntityBase::OnShow(userData);
        Subscribe<&Listener::OnPing>(this);
    }

private:
    void OnPing(const Framework::AnyRef&, const PingArgs&) { ++pings; }
};

// Entity data of one of the game's kinds.
class BubbleData final : public EntityData {
public:
    int Amount = 0;
    // The base reset has to be called as well, otherwise a pooled record would carry its old ids,
    // asset name and placement into its next use.
    void Clear() override {
        EntityData::Clear();
        Amount = 0;
    }
};

// What the game controller's handlers of the show events do.
void OnShown(const Framework::AnyRef&, const Framework::ShowEntitySuccessEventArgs& e) { GameEntityExtension::OnShowEntitySuccess(e); }
// Failure counterpart of the handler above. Only tests that subscribe it get their pending
// callback dropped after a failed load.
void OnShowFailed(const Framework::AnyRef&, const Framework::ShowEntityFailureEventArgs& e) {
    GameEntityExtension::OnShowEntityFailure(e);
}

// Sets up five groups, three templates and a two-row entity table. The success and failure
// handlers are left out on purpose of each test: without them a show still works, but its pending
// callback stays in the table.
class EntityTest : public KitTest::KitFixture {
protected:
    Framework::EntityComponent& entities = shell.AddComponent<Framework::EntityComponent>();

    void SetUp() override {
        // The pending callbacks are static and outlive a test. The refused-show test, for one,
        // ends with an entry still in place, which would upset later checks for an empty table.
        GameEntityExtension::ClearAllCallbacks();
        // A show into a group that is not added here is refused, as with 'Nowhere' below.
        for (const char* group : {"Default", "Effect", "Environment", "Item", "Role"}) entities.AddEntityGroup(group);
        for (const std::string& path : {kStudent, kScene, kBubble})
            resource.RegisterTemplate(path, [](Engine::SceneObject& root) {
                // Scale 2 and position 9 differ from the data's defaults and from the values the
                // tests set, so an assertion can tell whether the template or the data placed the
                // entity.
                root.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
                root.GetTransform().SetLocalPosition({9.0f, 9.0f, 9.0f});
            });
        // Tab-separated columns: an empty first one, then id, asset name and path. The line
        // starting with # is no row. The ids have to agree with the EntityType constants used by
        // the tests.
        LoadTable<OrvelKit::DREntity>(
            "#\tScene entities\n"
            "\t1\tScene_1\t\n"
            "\t2\tStudent1\tRole/Student\n");
    }
    // Takes a record from the pool and gives it a fresh serial id, so that entities of one test do
    // not collide. With no asset name the table decides the asset. An accepted show takes the
    // record over; after a refused one the caller still has to release it.
    template <typename T = EntityData>
    T* Data(int dataId, std::string asset = {}) {
        T* data = Engine::ReferencePool::Acquire<T>();
        data->DataId = dataId;
        data->AssetName = std::move(asset);
        data->EntityId = EntityExtension::GenerateSerialId();
        return data;
    }
    // Counts plain EntityData records only. Derived kinds such as BubbleData are counted under
    // their own type and need a separate check.
    static std::size_t DataInUse() { return Engine::ReferencePool::Info<EntityData>().inUse; }
};

TEST_F(EntityTest, SerialIdsCountDown) {
    // The counter is shared by the whole process, so the test compares two neighbouring ids
    // instead of expecting fixed numbers.
    const int first = EntityExtension::GenerateSerialId();
    EXPECT_LT(first, 0);
    EXPECT_EQ(EntityExtension::GenerateSerialId(), first - 1);
}

TEST_F(EntityTest, ShownByGroupWithItsDataAppliedAndReleasedOnHide) {
    // This handler is what runs the show callback and removes it from the pending table, so it
    // must be subscribed before the success event is handled.
    events.Subscribe<Framework::ShowEntitySuccessEventArgs>(Framework::EventHandler::Bind<&OnShown>());
    EntityData* data = Data(OrvelKit::EntityType::Student1);
    data->Position = {1.0f, 2.0f, 3.0f};
    data->Rotation = Engine::AngleAxis(90.0f, Engine::Vectors::Up);
    data->Scale = {0.5f, 0.5f, 0.5f};
    const int id = data->EntityId;
    std::vector<int> called;
    // An accepted show returns the entity's serial id. Serial ids are negative and thus never 0,
    // which is why other tests can simply use ASSERT_TRUE, while a refusal tests false.
    ASSERT_EQ(GameEntityExtension::ShowRoleEntity<Visitor>(entities, data, [&](OrvelKit::EntityBase& e) { called.push_back(e.Id()); }),
              id);
    // Nothing has loaded yet: the callback waits in the table under the entity id until the
    // success event arrives.
    EXPECT_TRUE(GameEntityExtension::GetAllCallbacks().contains(id));
    EXPECT_TRUE(entities.IsLoadingEntity(id));

    world.RunFrames(2);  // shown in one update, its success event handled at the start of the next
    auto* visitor = entities.GetEntity<Visitor>(id);
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->EntityAssetName(), kStudent);
    EXPECT_EQ(visitor->Group()->Name(), "Role");
    EXPECT_EQ(visitor->Owner().Name(), "[Entity " + std::to_string(id) + "]");
    EXPECT_EQ(visitor->Data(), data);
    const Engine::Transform& t = visitor->GetTransform();
    EXPECT_EQ(t.LocalPosition(), Engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(t.LocalRotation().y, data->Rotation.y, 1e-6f);
    EXPECT_EQ(t.LocalScale(), Engine::Vector3(0.5f));
    // The callback ran exactly once, with the right entity, and its entry is gone afterwards.
    EXPECT_EQ(called, std::vector<int>{id});
    EXPECT_FALSE(GameEntityExtension::GetAllCallbacks().contains(id));
    EXPECT_EQ(EntityExtension::GetGameEntity(entities, id), visitor);
    EXPECT_EQ(DataInUse(), 1u);

    // Hiding hands the record back to the pool, so the entity must let go of its pointer too;
    // otherwise it would point at a record that the pool may give to someone else. The raw data
    // pointer from above must not be used after this.
    EXPECT_TRUE(EntityExtension::HideEntity(entities, *visitor));
    EXPECT_EQ(visitor->Data(), nullptr);
    EXPECT_EQ(DataInUse(), 0u);
    EXPECT_EQ(EntityExtension::GetGameEntity(entities, id), nullptr);
}

TEST_F(EntityTest, AnEntityHearsItsEventsOnlyWhileShown) {
    EntityData* data = Data(OrvelKit::EntityType::Student1);
    const int id = data->EntityId;
    ASSERT_TRUE(GameEntityExtension::ShowRoleEntity<Listener>(entities, data));
    world.RunFrames(2);
    auto* listener = entities.GetEntity<Listener>(id);
    ASSERT_NE(listener, nullptr);
    // A fired event waits in the queue until the next update, so the count is read only after a
    // frame.
    events.Fire(nullptr, PingArgs::Acquire());
    world.RunFrame();
    EXPECT_EQ(listener->pings, 1);

    EXPECT_TRUE(EntityExtension::HideEntity(entities, *listener));
    // Checked from both sides: the entity holds no subscription any more, and the event component
    // has no handler left for this id.
    EXPECT_EQ(listener->SubscriptionCount(), 0u);
    EXPECT_EQ(events.Count(PingArgs::EventId()), 0u);
    events.Fire(nullptr, PingArgs::Acquire());
    world.RunFrame();
    EXPECT_EQ(listener->pings, 1);
}

TEST_F(EntityTest, AssetNameFromTheRowOrTheData) {
    // Three ways to an asset: a row without a path, a name in the data, and a row with a path. The
    // second uses id 777, which would be refused if the table were asked.
    EntityData* fromRowWithoutPath = Data(OrvelKit::EntityType::Scene_1);
    EntityData* named = Data(777, "Bubble");  // not in the table, never looked up
    auto* kept = Data<BubbleData>(OrvelKit::EntityType::Student1);
    // With these flags the template's scale and position stay. Rotation is not flagged.
    kept->UseNativeScale = true;
    kept->UseNativePosition = true;
    kept->Amount = 5;
    ASSERT_TRUE(GameEntityExtension::ShowEnvironmentEntity<Visitor>(entities, fromRowWithoutPath));
    ASSERT_TRUE(GameEntityExtension::ShowEffectEntity<Visitor>(entities, named));
    ASSERT_TRUE(GameEntityExtension::ShowItemEntity<Visitor>(entities, kept));
    // One frame is enough, because the entity is shown in this update; only the success event
    // would need a second one.
    world.RunFrame();

    EXPECT_EQ(entities.GetEntity(fromRowWithoutPath->EntityId)->EntityAssetName(), kScene);
    EXPECT_EQ(entities.GetEntity(fromRowWithoutPath->EntityId)->Group()->Name(), "Environment");
    EXPECT_EQ(entities.GetEntity(named->EntityId)->EntityAssetName(), kBubble);
    auto* item = entities.GetEntity<Visitor>(kept->EntityId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Group()->Name(), "Item");
    EXPECT_EQ(item->GetTransform().LocalScale(), Engine::Vector3(2.0f));     // the template's
    EXPECT_EQ(item->GetTransform().LocalPosition(), Engine::Vector3(9.0f));  // the template's
    // The derived record itself reaches the entity, so the fields of the game's own kind are still
    // there for the cast.
    EXPECT_EQ(static_cast<BubbleData*>(item->Data())->Amount, 5);
    // Without the flag the data's default scale of 1 replaces the template's 2.
    EXPECT_EQ(entities.GetEntity<Visitor>(fromRowWithoutPath->EntityId)->GetTransform().LocalScale(), Engine::Vector3(1.0f));

    // Two plain records and one BubbleData are in use here, and each must return to the pool of
    // its own type.
    entities.HideAllLoadedEntities();
    EXPECT_EQ(DataInUse(), 0u);
    EXPECT_EQ(Engine::ReferencePool::Info<BubbleData>().inUse, 0u);
}

TEST_F(EntityTest, RefusedShowsAreLoggedAndKeepNothing) {
    EXPECT_FALSE(GameEntityExtension::ShowDefaultEntity<Visitor>(entities, nullptr));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Data is invalid."));

    // Id 99 has no row and the data names no asset, so there is nothing to load.
    EntityData* unknown = Data(99);
    EXPECT_FALSE(GameEntityExtension::ShowDefaultEntity<Visitor>(entities, unknown));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Can not load entity id '99' from data table."));

    // The data is fine this time; the missing group alone causes the refusal.
    EntityData* noGroup = Data(OrvelKit::EntityType::Student1);
    EXPECT_FALSE(GameEntityExtension::ShowEntityBase(entities, Framework::EntityLogicType::Of<Visitor>(), "Nowhere", noGroup, {}));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Entity group 'Nowhere'"));
    EXPECT_TRUE(GameEntityExtension::GetAllCallbacks().empty());

    EntityData* twice = Data(OrvelKit::EntityType::Student1);
    ASSERT_TRUE(GameEntityExtension::ShowRoleEntity<Visitor>(entities, twice, [](OrvelKit::EntityBase&) {}));
    // The same entity id is still loading, so the second show is refused. It must leave the first
    // show's callback and data alone, since both calls share one record.
    EXPECT_FALSE(GameEntityExtension::ShowRoleEntity<Visitor>(entities, twice));
    // The first show's callback is still pending, and it stays so because this test subscribes no
    // success handler.
    EXPECT_EQ(GameEntityExtension::GetAllCallbacks().size(), 1u);
    world.RunFrame();
    ASSERT_NE(entities.GetEntity<Visitor>(twice->EntityId), nullptr);
    // Had the refusal released the record, the entity would now hold a cleared one. The accepted
    // show owns it, so it is not among those released below.
    EXPECT_EQ(entities.GetEntity<Visitor>(twice->EntityId)->Data(), twice);

    // The refused data stayed the caller's.
    for (EntityData* d : {unknown, noGroup}) Engine::ReferencePool::Release(d);
}

TEST_F(EntityTest, FailedShowReleasesTheDataAndDropsTheCallback) {
    events.Subscribe<Framework::ShowEntityFailureEventArgs>(Framework::EventHandler::Bind<&OnShowFailed>());
    resource.InjectFailure(kStudent, Framework::LoadResourceStatus::NotExist, "no template");
    EntityData* data = Data(OrvelKit::EntityType::Student1);
    // The show is still accepted, because the injected failure only turns up when the asset loads.
    // From then on the caller no longer owns the data, and the callback must never run.
    ASSERT_TRUE(GameEntityExtension::ShowRoleEntity<Visitor>(entities, data, [](OrvelKit::EntityBase&) { FAIL(); }));
    // Leaves time for the load to fail and for the failure event to be handled in a later update.
    world.RunFrames(3);
    EXPECT_TRUE(GameEntityExtension::GetAllCallbacks().empty());
    EXPECT_EQ(DataInUse(), 0u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Show entity failure"));
}

TEST_F(EntityTest, ShowByLogicClassFromTheTableAndAttach) {
    EntityData* parentData = Data(OrvelKit::EntityType::Scene_1);
    parentData->AssetName = "ignored";  // this family always reads the table
    EntityData* childData = Data(OrvelKit::EntityType::Student1);
    ASSERT_TRUE(EntityExtension::ShowEntity<Visitor>(entities, "Environment", parentData));
    ASSERT_TRUE(EntityExtension::ShowEntity<Visitor>(entities, "Role", childData));
    world.RunFrame();
    auto* parent = EntityExtension::GetGameEntity(entities, parentData->EntityId);
    auto* child = EntityExtension::GetGameEntity(entities, childData->EntityId);
    ASSERT_TRUE(parent && child);
    // Had the name in the data counted, the path would end in ignored.prefab.
    EXPECT_EQ(parent->EntityAssetName(), kScene);
    EXPECT_EQ(child->EntityAssetName(), kStudent);

    // The child is passed as an object and the parent by id; both must already be shown.
    EXPECT_TRUE(EntityExtension::AttachEntity(entities, *child, parent->Id()));
    EXPECT_EQ(entities.GetParentEntity(child->Id()), parent);

    EntityData* missing = Data(50);
    EXPECT_FALSE(EntityExtension::ShowEntity<Visitor>(entities, "Role", missing));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Can not load entity id '50' from data table."));
    EXPECT_FALSE(EntityExtension::ShowEntity<Visitor>(entities, "Role", nullptr));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Data is invalid."));
    // The refused show did not take this record, so the test gives it back.
    Engine::ReferencePool::Release(missing);
}

TEST_F(EntityTest, ShowWithoutEntityDataLeavesTheTemplatePlacement) {
    std::string notData = "not entity data";
    // Goes straight to the component with a full path and a fixed id, past the extensions that
    // would insist on entity data. The show itself succeeds; EntityBase logs the error and places
    // nothing.
    ASSERT_TRUE(entities.ShowEntity<Visitor>(-9000, kStudent, "Role", 0, &notData));
    world.RunFrame();
    auto* visitor = entities.GetEntity<Visitor>(-9000);
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->Data(), nullptr);
    EXPECT_EQ(visitor->GetTransform().LocalScale(), Engine::Vector3(2.0f));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Entity data is invalid."));
}

TEST(EntityDataTest, PoolResetRestoresAFreshRecord) {
    auto* data = Engine::ReferencePool::Acquire<EntityData>();
    // Every field gets a value other than its default, since a forgotten reset would not show
    // otherwise.
    data->DataId = 3;
    data->AssetName = "x";
    data->EntityId = -4;
    data->Position = {1.0f, 1.0f, 1.0f};
    data->Rotation = Engine::AngleAxis(30.0f, Engine::Vectors::Up);
    data->Scale = {3.0f, 3.0f, 3.0f};
    data->UseNativeScale = data->UseNativePosition = data->UseNativeRotation = true;
    // Called directly while the test still holds the record, because it must not be read once it
    // is released.
    data->Clear();
    const EntityData fresh;
    EXPECT_EQ(data->DataId, 0);
    EXPECT_TRUE(data->AssetName.empty());
    EXPECT_EQ(data->EntityId, 0);
    EXPECT_EQ(data->Position, fresh.Position);
    EXPECT_EQ(data->Rotation, Engine::IdentityRotation);
    // A fresh record is not all zeros: scale is 1 and rotation is the identity, so an entity shown
    // with untouched data keeps a visible size.
    EXPECT_EQ(data->Scale, Engine::Vector3(1.0f));
    EXPECT_FALSE(data->UseNativeScale || data->UseNativePosition || data->UseNativeRotation);
    Engine::ReferencePool::Release(data);
}

}  // namespace
