/*
 * Tests scene objects as a tree: lookup by path and by component type, cloning, layers, scene
 * changes, reparenting and activation. Several tests share a small tree of two buttons, one of
 * them inactive, since lookups and cloning treat inactive objects differently. The behaviours note
 * in OnCreate which object they ran on, which lets a test tell a copied field from one set by the
 * copy itself. Each test works in the world that its fixture provides.
 */
#include "tests/platform/engine/engine_fixture.h"

using namespace Engine;
using EngineTest::Host;
using EngineTest::Recorder;
using EngineTest::WorldTest;

namespace {

struct Icon : Behaviour {
    int frame = 0;
};
struct Button : Behaviour {
    std::string label;
    Icon* icon = nullptr;  // found by path in OnCreate, so copies find their own
    // Set only by OnCreate. A copy that has not run it yet still points at the template's object.
    SceneObject* createdOn = nullptr;

protected:
    void OnCreate() override {
        createdOn = &Owner();
        // When there is no such child, icon keeps the value it had.
        if (SceneObject* o = Owner().Find("Icon")) icon = o->GetComponent<Icon>();
    }
};
// Derives from Icon, so a search for Icon finds it too.
struct Special : Icon {};
struct NotCopyable : Behaviour {
    // A unique_ptr member removes the copy constructor, which is what makes this behaviour
    // impossible to clone.
    std::unique_ptr<int> p;
};

// BottomBar/Btn_Role/Icon and BottomBar/Btn_Shop (inactive)/Icon
struct Tree {
    SceneObject& bar;
    SceneObject& role;
    SceneObject& shop;
    explicit Tree(World& w)
        : bar(w.CreateObject("BottomBar")), role(w.CreateObject("Btn_Role", &bar)), shop(w.CreateObject("Btn_Shop", &bar)) {
        // The icon comes before the button, because adding a behaviour to an active object runs
        // OnCreate at once and that looks for the icon.
        w.CreateObject("Icon", &role).AddComponent<Icon>();
        role.AddComponent<Button>().label = "role";
        w.CreateObject("Icon", &shop).AddComponent<Special>();
        shop.AddComponent<Button>().label = "shop";
        // Comes last, so that the shop's button has already run OnCreate and its createdOn is set
        // when a test clones the tree.
        shop.SetActive(false);
    }
};

}  // namespace

TEST_F(WorldTest, FindByNameAndPath) {
    Tree t(world);
    EXPECT_EQ(t.bar.Find("Btn_Role/Icon"), t.role.Find("Icon"));
    EXPECT_EQ(t.bar.Find("Btn_Shop/Icon")->Parent(), &t.shop);  // inactive included
    // An empty path means the object itself; World::Find has no such object and gives null for it.
    EXPECT_EQ(t.bar.Find(""), &t.bar);
    EXPECT_EQ(t.bar.Find("Btn_Role/Nothing"), nullptr);
    // An empty step matches no child; doubled slashes are not merged.
    EXPECT_EQ(t.bar.Find("Btn_Role//Icon"), nullptr);
    // Both buttons have an Icon below them; the one under the earlier child is found first.
    EXPECT_EQ(t.bar.FindDeep("Icon"), t.role.Find("Icon"));
    EXPECT_EQ(t.role.Find("Icon")->Path(), "BottomBar/Btn_Role/Icon");

    // World::Find sees active objects only.
    EXPECT_EQ(world.Find("BottomBar/Btn_Role/Icon"), t.role.Find("Icon"));
    // A leading slash ties the path to a root, so "/Btn_Role" below finds nothing.
    EXPECT_EQ(world.Find("/BottomBar/Btn_Role"), &t.role);
    EXPECT_EQ(world.Find("Btn_Role/Icon"), t.role.Find("Icon"));  // a path may start below a root
    EXPECT_EQ(world.Find("/Btn_Role"), nullptr);
    // Icon is active itself, but its parent is not, and that hides it here.
    EXPECT_EQ(world.Find("BottomBar/Btn_Shop/Icon"), nullptr);
    EXPECT_EQ(world.Find("Btn_Shop"), nullptr);
    EXPECT_EQ(world.Find(""), nullptr);
}

TEST_F(WorldTest, ComponentsByTypeAlsoInChildren) {
    Tree t(world);
    EXPECT_NE(t.role.GetComponent<Button>(), nullptr);
    EXPECT_EQ(t.role.GetComponent<Icon>(), nullptr);
    EXPECT_EQ(t.bar.GetComponentInChildren<Icon>(), t.role.Find("Icon")->GetComponent<Icon>());
    EXPECT_EQ(t.bar.GetComponentInChildren<Special>(), nullptr);  // only under the inactive button
    EXPECT_NE(t.bar.GetComponentInChildren<Special>(true), nullptr);
    // Inactive objects are left out unless asked for, so the shop's Special is not counted.
    EXPECT_EQ(t.bar.GetComponentsInChildren<Icon>().size(), 1u);
    std::vector<Icon*> icons;  // a reusable list
    t.bar.GetComponentsInChildren(icons, true);
    ASSERT_EQ(icons.size(), 2u);  // Special counts as an Icon
    // Results come in tree order, so the shop's icon follows the role's.
    EXPECT_NE(dynamic_cast<Special*>(icons[1]), nullptr);
    EXPECT_EQ(t.role.Find("Icon")->GetComponentInParent<Button>()->label, "role");
    // The search begins with the object itself, not with its children.
    EXPECT_EQ(t.bar.GetComponentInChildren<Transform>(), &t.bar.GetTransform());
    // The second call finds the component that the first one added.
    EXPECT_EQ(&t.bar.GetOrAddComponent<Host>(), &t.bar.GetOrAddComponent<Host>());
    EXPECT_NE(world.FindComponent<Button>(), nullptr);
    EXPECT_EQ(world.FindComponent<Special>(), nullptr);
    EXPECT_NE(world.FindComponent<Special>(true), nullptr);
}

TEST_F(WorldTest, CloneCopiesTheTemplateTree) {
    Tree t(world);
    // The second argument carries the layer down to the children, which the check on the copied
    // Btn_Role needs.
    t.bar.SetLayer(Layer::NameToId("UI"), true);
    t.bar.SetHideFlags(HideFlags::DontSave);
    t.role.GetTransform().SetLocalPosition({1, 2, 3});
    t.role.AddRectTransform().SetSizeDelta({40, 20});
    t.role.GetComponent<Icon>();
    SceneObject& holder = world.CreateObject("Holder");

    SceneObject& copy = world.Clone(t.bar, &holder);
    EXPECT_EQ(copy.Name(), "BottomBar");
    EXPECT_EQ(copy.Parent(), &holder);
    EXPECT_EQ(copy.GetHideFlags(), HideFlags::DontSave);
    SceneObject* role = copy.Find("Btn_Role");
    ASSERT_NE(role, nullptr);
    EXPECT_NE(role, &t.role);
    EXPECT_EQ(role->Layer(), Layer::NameToId("UI"));
    EXPECT_EQ(role->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
    ASSERT_NE(role->GetRectTransform(), nullptr);
    EXPECT_EQ(role->GetRectTransform()->SizeDelta(), (Vector2{40, 20}));
    Button* b = role->GetComponent<Button>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->label, "role");
    EXPECT_EQ(b->createdOn, role);  // its own creation step ran on the copy
    // The copied pointer led to the template's icon; OnCreate, run after the children were there,
    // replaced it with the copy's own.
    EXPECT_EQ(b->icon, role->Find("Icon")->GetComponent<Icon>());
    EXPECT_FALSE(copy.Find("Btn_Shop")->ActiveSelf());
    EXPECT_EQ(copy.Find("Btn_Shop")->GetComponent<Button>()->createdOn, &t.shop);  // copied; inactive, so not run
    EXPECT_NE(copy.Find("Btn_Shop/Icon")->GetComponent<Special>(), nullptr);

    // An inactive template copies inactive; its behaviours wake on activation.
    t.bar.SetActive(false);
    SceneObject& second = world.Clone(t.bar);
    EXPECT_FALSE(second.ActiveSelf());
    EXPECT_EQ(second.Find("Btn_Role")->GetComponent<Button>()->createdOn, &t.role);  // copied, not run
    second.SetActive(true);
    // Before activation this still pointed at the template's button; waking ran OnCreate and set
    // it to the copy's.
    EXPECT_EQ(second.Find("Btn_Role")->GetComponent<Button>()->createdOn, second.Find("Btn_Role"));
}

TEST_F(WorldTest, CloneLeavesOutComponentsThatCannotBeCopied) {
    SceneObject& o = world.CreateObject("T");
    o.AddComponent<NotCopyable>();
    o.AddComponent<Host>();
    SceneObject& copy = world.Clone(o);
    // Only the component that can not be copied is dropped, with an error in the log; the rest of
    // the object is cloned.
    EXPECT_EQ(copy.GetComponent<NotCopyable>(), nullptr);
    EXPECT_NE(copy.GetComponent<Host>(), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "can not be copied"));
}

TEST_F(WorldTest, ClonedBehavioursRunAsNewOnes) {
    SceneObject& templ = world.CreateObject("Template");
    templ.AddComponent<Recorder>(events, "t");
    templ.SetActive(false);
    // Drops what the template itself recorded when it was created and switched off.
    events.clear();
    SceneObject& copy = world.Clone(templ);
    copy.SetActive(true);
    world.RunFrame();
    // Activation gives create and enable; the next frame gives start, update and late. The "t" was
    // copied from the template along with its list.
    EXPECT_EQ(events, (std::vector<std::string>{"t.create", "t.enable", "t.start", "t.update", "t.late"}));
}

TEST_F(WorldTest, LayersHaveTheNamedIds) {
    for (const char* name : {"Default", "Ground", "Blend", "UI", "UnLight", "ShowModel", "Obstacle"}) {
        int id = Layer::NameToId(name);
        EXPECT_GE(id, 0) << name;
        EXPECT_EQ(Layer::IdToName(id), name);
    }
    EXPECT_EQ(Layer::NameToId("Default"), Layer::Default);
    // An unknown name gives -1, and an id without a name gives an empty string.
    EXPECT_EQ(Layer::NameToId("Water"), -1);
    EXPECT_EQ(Layer::IdToName(31), "");
    SceneObject& o = world.CreateObject("O");
    o.SetLayer(40);
    // The layer is left as it was and the refusal is logged.
    EXPECT_EQ(o.Layer(), Layer::Default);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "out of range"));
}

TEST_F(WorldTest, SurvivorsOutliveAnUnloadedScene) {
    Scene& startup = world.ActiveScene();
    SceneObject& shell = world.CreateObject("Shell");
    SceneObject& host = world.CreateObject("OrvelKit_Coroutiner");
    host.SetHideFlags(HideFlags::HideAndDontSave);
    world.CreateObject("Part", &host).MarkSurviveSceneChange();  // applies to the root, with a warning
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "is not a root"));
    EXPECT_TRUE(host.SurvivesSceneChange());
    // These references can be asked whether their object is destroyed, which a plain pointer could
    // not answer after the unload.
    Ref<SceneObject> shellRef(shell), hostRef(host);

    Scene& main = world.CreateScene("Main");
    // New objects go into the active scene, so this has to come before Venue is made and before
    // the startup scene is unloaded.
    world.SetActiveScene(main);
    SceneObject& venue = world.CreateObject("Venue");
    EXPECT_EQ(&venue.GetScene(), &main);
    world.UnloadScene(startup);
    EXPECT_EQ(world.FindScene("Startup"), nullptr);
    // The scene can no longer be found right after the unload, but its objects are only checked as
    // destroyed once a frame has passed.
    world.RunFrame();
    EXPECT_TRUE(shellRef.IsDestroyed());
    ASSERT_TRUE(hostRef);
    // The survivor has moved to the persistent scene together with its child.
    EXPECT_EQ(&hostRef->GetScene(), &world.PersistentScene());
    EXPECT_EQ(world.Find("OrvelKit_Coroutiner/Part"), hostRef->Find("Part"));
    EXPECT_EQ(world.Find("Venue"), &venue);
    EXPECT_EQ(&world.ActiveScene(), &main);
}

TEST_F(WorldTest, ReparentingKeepsTheWorldPlacementAndRefusesCycles) {
    SceneObject& a = world.CreateObject("A");
    SceneObject& b = world.CreateObject("B");
    a.GetTransform().SetLocalPosition({10, 0, 0});
    a.GetTransform().SetLocalScale({2, 2, 2});
    b.GetTransform().SetLocalPosition({14, 0, 0});
    b.SetParent(&a);
    // The parent sits at 10 with scale 2, so world 14 becomes (14 - 10) / 2 = 2, and world scale 1
    // becomes 1 / 2 = 0.5.
    EXPECT_EQ(b.GetTransform().LocalPosition(), (Vector3{2, 0, 0}));
    EXPECT_EQ(b.GetTransform().LocalScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(b.GetTransform().Position(), (Vector3{14, 0, 0}));
    a.SetParent(&b);
    // The refused move changes nothing: A stays a root with B below it.
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "own descendant"));
    b.SetParent(nullptr, false);
    // With false the local values stay, so local 2 is now read as world 2 and the object jumps
    // from 14.
    EXPECT_EQ(b.GetTransform().Position(), (Vector3{2, 0, 0}));

    SceneObject& c = world.CreateObject("C", &a);
    SceneObject& d = world.CreateObject("D", &a);
    EXPECT_EQ(c.SiblingIndex(), 0u);
    // An index past the end means the last place; with two children C goes to 1 and D moves up to
    // 0.
    c.SetSiblingIndex(5);
    EXPECT_EQ(&a.Child(0), &d);
    EXPECT_EQ(&a.Child(1), &c);
}

TEST_F(WorldTest, DeactivatingAParentHidesTheTreeFromActiveLookups) {
    Tree t(world);
    t.bar.SetActive(false);
    EXPECT_FALSE(t.role.ActiveInHierarchy());
    EXPECT_EQ(t.bar.GetComponentInChildren<Button>(), nullptr);
    EXPECT_NE(t.bar.GetComponentInChildren<Button>(true), nullptr);
    t.bar.SetActive(true);
    EXPECT_TRUE(t.role.ActiveInHierarchy());
    // The shop was switched off by itself, so bringing the parent back does not wake it.
    EXPECT_FALSE(t.shop.ActiveInHierarchy());
}
