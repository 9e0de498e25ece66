/*
 * Drives an EntityComponent through whole entity lives: request, load, init, show, hide, recycle
 * and reuse, along with attachment, failed shows and destruction of the component itself.
 * ProbeEntity writes its callbacks to the fixture's step log, and the tests compare that log with
 * the expected order. A show is only a request: the entity appears when a later frame runs, and
 * the success event is handled one frame after that, so the number of frames run between two
 * checks matters. Instances are pooled per group, which is why hiding, recycling and releasing are
 * checked in separate frames.
 */
#include "platform/framework/entity_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_fixture.h"
#include "platform/framework/entity_events.h"

namespace {

using Framework::AnyRef;
using Framework::EntityLogic;

constexpr const char* kStudent = "Assets/GameMain/Entities/Role/Student/Student1.prefab";
constexpr const char* kBubble = "Assets/GameMain/Entities/Bubble.prefab";

// Writes every step to the fixture's log as "<name> <step>".
class ProbeEntity : public EntityLogic {
public:
    // Set by the template's setup code in RegisterProbe. While it is null, Note records nothing.
    std::vector<std::string>* log = nullptr;
    // Found once in OnInit and kept while the instance is reused. A template without this child
    // makes the show fail.
    Engine::SceneObject* body = nullptr;

protected:
    // Uses the object's name at the moment of the step. OnShow renames the object, so one life
    // reads "Student1 init" and then "parent show".
    void Note(const std::string& step) {
        if (log) log->push_back(Owner().Name() + " " + step);
    }
    // Runs once per instance and not once per show: a pooled instance that is shown again skips
    // it.
    void OnInit(const AnyRef& userData) override {
        EntityLogic::OnInit(userData);
        body = Require<Engine::SceneObject>("Body");
        Note("init");
    }
    void OnShow(const AnyRef& userData) override {
        EntityLogic::OnShow(userData);
        // The user data is the string whose address was given to ShowEntity. Renaming comes before
        // Note so that the show step already carries the new name.
        Owner().SetName(userData.As<std::string>() ? *userData.As<std::string>() : "entity");
        Note("show");
    }
    void OnHide(bool isShutdown, const AnyRef& userData) override {
        EntityLogic::OnHide(isShutdown, userData);
        Note(isShutdown ? "hide shutdown" : "hide");
    }
    void OnRecycle() override { Note("recycle"); }
    // The transform is the point of attachment inside the parent, so attaching at its Body child
    // logs "attach to parent/Body".
    void OnAttachTo(EntityLogic& parent, Engine::Transform& at, const AnyRef& userData) override {
        EntityLogic::OnAttachTo(parent, at, userData);
        Note("attach to " + parent.Owner().Name() + "/" + at.Name());
    }
    void OnAttached(EntityLogic& child, Engine::Transform& at, const AnyRef& userData) override {
        EntityLogic::OnAttached(child, at, userData);
        Note("attached " + child.Owner().Name());
    }
    void OnDetachFrom(EntityLogic& parent, const AnyRef& userData) override {
        EntityLogic::OnDetachFrom(parent, userData);
        Note("detach from " + parent.Owner().Name());
    }
    void OnDetached(EntityLogic& child, const AnyRef& userData) override {
        EntityLogic::OnDetached(child, userData);
        Note("detached " + child.Owner().Name());
    }
};

// Adds nothing of its own. It exists to show a template under a logic class other than the one its
// instance already carries.
class OtherEntity final : public EntityLogic {};

class EntityComponentTest : public FrameworkTest::ComponentFixture {
protected:
    Framework::EntityComponent& entities = shell.AddComponent<Framework::EntityComponent>();
    // User data travels as an address: OnShow reads it frames after the request, and tests compare
    // it with Is. The strings are therefore members that outlive the requests, not temporaries.
    std::string parentName = "parent";
    std::string childName = "child";

    void SetUp() override {
        entities.AddEntityGroup("Role");
        entities.AddEntityGroup("Effect", 1.0f, 0, 60.0f);  // keeps no unused instance past a release check
        RegisterProbe(kStudent, {});
        RegisterProbe(kBubble, {});
    }
    // Registers a template that is built by code instead of read from a file. Passing false for
    // withBody leaves out the child that ProbeEntity requires, which is how a failing init is
    // provoked.
    void RegisterProbe(const std::string& path, std::vector<std::string> dependencies, bool withBody = true) {
        resource.RegisterTemplate(
            path,
            [this, withBody](Engine::SceneObject& root) {
                if (withBody) Engine::SceneObject::Create("Body", &root);
                // The logic is placed on the object beforehand so that its log is set before
                // OnInit runs. A ProbeEntity added by the show itself would have a null log and
                // leave no steps.
                root.AddComponent<ProbeEntity>().log = &steps;
            },
            std::move(dependencies));
    }
};

TEST_F(EntityComponentTest, TemplateShownHiddenAndReusedWithRecycleAndStaleHandle) {
    auto& shown = Collect<Framework::ShowEntitySuccessEventArgs>();
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-1, kStudent, "Role", 80, &parentName));
    // An accepted request reserves the id as loading. The entity is not yet present and no
    // callback has run.
    EXPECT_TRUE(entities.IsLoadingEntity(-1));
    EXPECT_FALSE(entities.HasEntity(-1));
    EXPECT_TRUE(TakeSteps().empty());

    world.RunFrame();
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"Student1 init", "parent show"}));
    auto* entity = entities.GetEntity<ProbeEntity>(-1);
    ASSERT_NE(entity, nullptr);
    EXPECT_FALSE(entities.IsLoadingEntity(-1));
    EXPECT_TRUE(entity->Visible());
    EXPECT_TRUE(entity->Owner().ActiveInHierarchy());
    // A shown entity hangs below the root of its group.
    EXPECT_EQ(entity->Owner().Parent(), entities.GetEntityGroup("Role")->Root());
    EXPECT_EQ(entity->EntityAssetName(), kStudent);
    EXPECT_EQ(entity->Group()->Name(), "Role");
    EXPECT_TRUE(shown.empty());  // queued: handled at the start of the next frame

    world.RunFrame();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].EntityId, -1);
    EXPECT_EQ(shown[0].Entity.Get(), entity);
    EXPECT_TRUE(shown[0].UserData.Is(&parentName));

    // The handle stands for this one showing, not for the object. It goes stale at the hide
    // although the object lives on in the pool, which is also why the raw pointer can still be
    // read below.
    Framework::LogicHandle<EntityLogic> first = entity->Handle();
    ASSERT_TRUE(first);
    ASSERT_TRUE(entities.HideEntity(-1));
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"parent hide"}));
    EXPECT_TRUE(first.IsStale());
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_FALSE(entities.HasEntity(-1));
    EXPECT_FALSE(entity->Owner().ActiveSelf());

    world.RunFrame();
    // Recycling happens in the frame after the hide, and the instance then counts as unused.
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"parent recycle"}));
    EXPECT_EQ(entities.GetEntityGroup("Role")->UnusedInstanceCount(), 1u);

    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-2, kStudent, "Role", 80, &childName));
    world.RunFrame();
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"child show"}));  // no second init
    EXPECT_EQ(entities.GetEntity(-2), entity);                          // the same instance
    EXPECT_EQ(entities.GetEntityGroup("Role")->UnusedInstanceCount(), 0u);
    // The same object is now alive again under id -2. The handle from its earlier showing must not
    // reach it, so hiding through that handle is refused and -2 stays shown.
    EXPECT_TRUE(first.IsStale());
    EXPECT_FALSE(entities.HideEntity(first));
    EXPECT_TRUE(entities.HasEntity(-2));
    EXPECT_TRUE(entities.HideEntity(entity->Handle()));
}

// An id is taken from the request onwards, whichever template the second request names. The
// refusals come back directly from the call, and the last frame proves that none of them was
// queued anyway.
TEST_F(EntityComponentTest, RefusedShowsAndHides) {
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-1, kStudent, "Role"));
    EXPECT_FALSE(entities.ShowEntity<ProbeEntity>(-1, kBubble, "Role"));  // still loading
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "'-1' is already being loaded"));
    world.RunFrame();
    EXPECT_FALSE(entities.ShowEntity<ProbeEntity>(-1, kBubble, "Role"));  // shown
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Entity id '-1' is already exist."));
    EXPECT_FALSE(entities.ShowEntity<ProbeEntity>(-2, kBubble, "Nowhere"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Entity group 'Nowhere' is not exist."));
    // A path with a ".." segment is turned down at once rather than becoming a failed load later.
    EXPECT_FALSE(entities.ShowEntity<ProbeEntity>(-3, "Assets/GameMain/../Bubble.prefab", "Role"));
    EXPECT_FALSE(entities.AddEntityGroup("Role"));
    EXPECT_FALSE(entities.HideEntity(-9));
    world.RunFrame();
    EXPECT_EQ(entities.EntityCount(), 1u);
}

// Look-ups by id and the show order stay right through hides in the middle,
// an id shown again after its hide, and an entity whose object was destroyed.
TEST_F(EntityComponentTest, IdsAndShowOrderThroughHidesReuseAndDestroyedObjects) {
    Framework::EntityGroup& role = *entities.GetEntityGroup("Role");
    // Reads the ids in the order in which the group lists its entities, which should be the order
    // of showing.
    const auto ids = [&] {
        std::vector<int> out;
        for (EntityLogic* e : role.GetAllEntities()) out.push_back(e->Id());
        return out;
    };
    for (int id = 1; id <= 5; ++id) ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(id, kStudent, "Role"));
    world.RunFrame();
    ASSERT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5}));

    // Two hides in one frame, before and after the gaps close.
    EntityLogic* fifth = entities.GetEntity(5);
    ASSERT_TRUE(entities.HideEntity(2));
    ASSERT_TRUE(entities.HideEntity(4));
    EXPECT_EQ(entities.GetEntity(2), nullptr);
    EXPECT_EQ(entities.GetEntity(5), fifth);
    // The hides count at once, before any frame runs: 2 and 4 are gone from the count and the
    // listing, and 5 is still found by its id.
    EXPECT_EQ(role.EntityCount(), 3u);
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 5}));
    world.RunFrame();
    ASSERT_TRUE(entities.HideEntity(5));  // its place moved when the gaps closed
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));
    EXPECT_FALSE(entities.HideEntity(5));

    // The hidden ids come back, last in the order, on reused instances.
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(4, kStudent, "Role"));
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(2, kStudent, "Role"));
    world.RunFrame();
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(entities.GetEntity(2)->Id(), 2);
    EXPECT_TRUE(entities.IsValidEntity(entities.GetEntity(4)));

    // An object destroyed without a hide is no longer found; its id can be shown again.
    entities.GetEntity(3)->Owner().Destroy();
    world.RunFrame();
    EXPECT_EQ(entities.GetEntity(3), nullptr);
    EXPECT_EQ(ids(), (std::vector<int>{1, 4, 2}));
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(3, kStudent, "Role"));
    world.RunFrame();
    // Id 3 comes back at the end and not in its old place between 1 and 4.
    EXPECT_EQ(ids(), (std::vector<int>{1, 4, 2, 3}));
    EXPECT_EQ(entities.EntityCount(), 4u);
    // Takes out the first and the last entry, so the remaining 4 and 2 must keep their order.
    EXPECT_TRUE(entities.HideEntity(1));
    EXPECT_TRUE(entities.HideEntity(3));
    EXPECT_EQ(ids(), (std::vector<int>{4, 2}));
}

TEST_F(EntityComponentTest, HidingWhileLoadingCancelsTheShow) {
    auto& shown = Collect<Framework::ShowEntitySuccessEventArgs>();
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-1, kStudent, "Role"));
    // Hiding an id that is still loading succeeds and cancels the request.
    EXPECT_TRUE(entities.HideEntity(-1));
    EXPECT_FALSE(entities.IsLoadingEntity(-1));
    // Two frames give the load time to finish and a queued event time to arrive, so the empty
    // lists below mean that nothing was raised, not even an init.
    world.RunFrames(2);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(entities.HasEntity(-1));
    EXPECT_TRUE(TakeSteps().empty());
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-1, kStudent, "Role"));  // cached template: no load
    world.RunFrame();
    EXPECT_TRUE(entities.HasEntity(-1));
}

TEST_F(EntityComponentTest, MissingTemplateOrRequiredPartFailsTheShow) {
    RegisterProbe("Assets/GameMain/Entities/NoBody.prefab", {}, false);
    auto& failed = Collect<Framework::ShowEntityFailureEventArgs>();
    // Both requests are accepted, since neither fault shows before the template is loaded and set
    // up. The failures arrive as events: -1 has no template, and -2 loads but lacks its Body.
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-1, "Assets/GameMain/Entities/Gone.prefab", "Role"));
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-2, "Assets/GameMain/Entities/NoBody.prefab", "Role"));
    world.RunFrames(2);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].EntityId, -1);
    EXPECT_NE(failed[0].ErrorMessage.find("Gone.prefab"), std::string::npos);
    EXPECT_EQ(failed[1].EntityId, -2);
    EXPECT_NE(failed[1].ErrorMessage.find("'Body'"), std::string::npos);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "has no required part 'Body'"));
    EXPECT_EQ(entities.EntityCount(), 0u);
    EXPECT_EQ(entities.GetEntityGroup("Role")->Root()->ChildCount(), 0u);  // the broken instance is gone
}

// One failed and one cancelled request are followed by two good ones that differ in template,
// group and user data. A value left over from the earlier pair would show up in the events of the
// later pair.
TEST_F(EntityComponentTest, ALaterShowStartsAfreshInTheStorageOfFinishedOnes) {
    auto& shown = Collect<Framework::ShowEntitySuccessEventArgs>();
    auto& failed = Collect<Framework::ShowEntityFailureEventArgs>();
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-1, "Assets/GameMain/Entities/Gone.prefab", "Role"));
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-2, kStudent, "Role"));
    EXPECT_TRUE(entities.HideEntity(-2));  // dropped while loading
    world.RunFrames(2);
    ASSERT_EQ(failed.size(), 1u);

    // The failed and the dropped request leave nothing to the next two shows.
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-3, kBubble, "Effect", 0, &childName));
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-4, kStudent, "Role", 0, &parentName));
    EXPECT_TRUE(entities.IsLoadingEntity(-3));
    world.RunFrames(2);
    EXPECT_EQ(failed.size(), 1u);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].EntityId, -3);
    EXPECT_EQ(shown[0].EntityAssetName, kBubble);
    EXPECT_EQ(shown[0].EntityGroupName, "Effect");
    EXPECT_TRUE(shown[0].UserData.Is(&childName));
    EXPECT_EQ(shown[1].EntityId, -4);
    EXPECT_EQ(shown[1].EntityAssetName, kStudent);
    EXPECT_TRUE(shown[1].UserData.Is(&parentName));
    // The cancelled -2 stays away even though its template is shown again under -4.
    EXPECT_FALSE(entities.HasEntity(-2));
}

TEST_F(EntityComponentTest, AttachedChildrenMoveAndHideBeforeTheirParent) {
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(1, kStudent, "Role", 0, &parentName));
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(2, kBubble, "Effect", 0, &childName));
    world.RunFrame();
    // Throws away the init and show steps so that the next comparison sees only the attachment.
    TakeSteps();
    EntityLogic* parent = entities.GetEntity(1);
    EntityLogic* child = entities.GetEntity(2);
    // Set before attaching. The local numbers must be the same afterwards, so the child moves with
    // its new parent instead of keeping its place in the world.
    child->GetTransform().SetLocalPosition({1.0f, 2.0f, 0.0f});

    ASSERT_TRUE(entities.AttachEntity(2, 1, "Body"));
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"child attach to parent/Body", "parent attached child"}));
    EXPECT_EQ(child->Owner().Parent(), parent->Owner().Find("Body"));
    EXPECT_EQ(child->GetTransform().LocalPosition(), Engine::Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(entities.GetParentEntity(2), parent);
    EXPECT_EQ(entities.GetChildEntities(1), (std::vector<EntityLogic*>{child}));
    EXPECT_FALSE(entities.AttachEntity(1, 2));  // a parent cannot go below its child
    // This refusal must leave the existing attachment in place: the hide below still detaches the
    // child from parent.
    EXPECT_FALSE(entities.AttachEntity(2, 1, "Nowhere"));

    // Hiding a parent takes its children along. Both sides hear of the detachment first, then the
    // child hides, and the parent hides last.
    ASSERT_TRUE(entities.HideEntity(1));
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"child detach from parent", "parent detached child", "child hide",
                                                     "parent hide"}));
    // The child returns to the root of its own group, Effect, not to that of its parent's group.
    EXPECT_EQ(child->Owner().Parent(), entities.GetEntityGroup("Effect")->Root());
    EXPECT_EQ(entities.EntityCount(), 0u);
}

TEST_F(EntityComponentTest, DependenciesAreReportedAndUnusedInstancesReleased) {
    // This is the file that the template names as Assets/GameMain/SpriteAtlas/Role.asset, written
    // relative to the asset folder.
    assets.Write("SpriteAtlas/Role.asset", "{\"sprites\": []}");
    RegisterProbe("Assets/GameMain/Entities/Effect/Firework.prefab", {"Assets/GameMain/SpriteAtlas/Role.asset"});
    auto& dependencies = Collect<Framework::ShowEntityDependencyAssetEventArgs>();
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(5, "Assets/GameMain/Entities/Effect/Firework.prefab", "Effect"));
    world.RunFrames(2);
    ASSERT_EQ(dependencies.size(), 1u);
    EXPECT_EQ(dependencies[0].DependencyAssetName, "Assets/GameMain/SpriteAtlas/Role.asset");
    EXPECT_EQ(dependencies[0].TotalCount, 1);

    // A reference that reads false once its object is destroyed. It proves that the release
    // destroys the instance and does not merely stop counting it.
    Engine::Ref<EntityLogic> instance(entities.GetEntity(5));
    entities.HideEntity(5);
    world.RunFrame();  // recycled
    EXPECT_EQ(entities.GetEntityGroup("Effect")->UnusedInstanceCount(), 1u);
    world.RunFrames(4);  // one second: the release check finds the group over its capacity of 0
    EXPECT_EQ(entities.GetEntityGroup("Effect")->UnusedInstanceCount(), 0u);
    EXPECT_FALSE(instance);
}

TEST_F(EntityComponentTest, ShowingAnotherLogicClassReplacesTheLogic) {
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(1, kStudent, "Role"));
    world.RunFrame();
    // Kept to compare addresses: the object must be the same one after its logic has been
    // exchanged.
    Engine::SceneObject* object = &entities.GetEntity(1)->Owner();
    entities.HideEntity(1);
    world.RunFrame();
    // The pooled instance still carries a ProbeEntity. The show reuses the object, removes that
    // component and puts an OtherEntity in its place.
    ASSERT_TRUE(entities.ShowEntity<OtherEntity>(2, kStudent, "Role"));
    world.RunFrame();
    auto* other = entities.GetEntity<OtherEntity>(2);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(&other->Owner(), object);
    EXPECT_EQ(object->GetComponent<ProbeEntity>(), nullptr);
}

}  // namespace

TEST_F(EntityComponentTest, ALoadFinishingAfterTheComponentIsGoneIsDropped) {
    resource.SetLoadLatency(0.5f);  // seconds, unscaled: two frames
    ASSERT_TRUE(entities.ShowEntity<ProbeEntity>(-1, kStudent, "Role"));
    // The load is still pending here, and its completion must not reach into the destroyed
    // component. The four frames that follow last one second, twice the load time.
    entities.Destroy();
    world.RunFrames(4);  // the load completes after the component is freed
    EXPECT_TRUE(TakeSteps().empty());
}
