/*
 * Checks how transforms combine through parents, how LookAt aims, how rect transforms are laid
 * out, and whether world values stay current after changes higher up. The cases build small object
 * trees in the fixture's world, change local or world values and compare positions with
 * hand-computed ones. No frame is run, so each change has to show in the very next read. Later
 * checks often build on the state left by earlier ones, so the order of statements within a case
 * matters.
 */
#include "tests/platform/engine/engine_fixture.h"

using namespace Engine;
using EngineTest::WorldTest;

namespace {
bool Near(Vector3 a, Vector3 b) {
    return glm::length(a - b) < 1e-4f;
}
}  // namespace

TEST_F(WorldTest, WorldAndLocalConversionThroughAParent) {
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& child = world.CreateObject("Child", &parent);
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});  // forward turns to +x
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});

    // The child's (0, 0, 1) is doubled by the scale, turned to (2, 0, 0) and moved by 10, which
    // gives x = 12.
    EXPECT_TRUE(Near(c.Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(p.TransformPoint({0, 0, 1}), {12, 0, 0}));
    EXPECT_TRUE(Near(p.InverseTransformPoint({12, 0, 0}), {0, 0, 1}));
    // Directions take only the turn: the result has length 1 in spite of the scale of 2 and the
    // offset of 10.
    EXPECT_TRUE(Near(p.TransformDirection(Vectors::Forward), Vectors::Right));
    EXPECT_TRUE(Near(p.InverseTransformDirection(Vectors::Right), Vectors::Forward));
    EXPECT_TRUE(Near(c.Forward(), Vectors::Right));
    EXPECT_TRUE(Near(c.Right(), {0, 0, -1}));
    EXPECT_TRUE(Near(c.Up(), Vectors::Up));
    EXPECT_TRUE(Near(c.LossyScale(), {2, 2, 2}));

    c.SetPosition({10, 4, 0});
    // The world offset from the parent is (0, 4, 0). The turn about y leaves it alone and the
    // scale halves it to 2.
    EXPECT_TRUE(Near(c.LocalPosition(), {0, 2, 0}));
    c.SetRotation(IdentityRotation);
    EXPECT_TRUE(Near(c.Forward(), Vectors::Forward));
    // To stand unturned in the world, the child has to undo its parent's 90 degrees; that -90 is
    // read back as 270.
    EXPECT_TRUE(Near(c.LocalEulerAngles(), {0, 270, 0}));
    // The w of 1 makes the matrix apply its translation; with 0 the vector would be treated as a
    // direction.
    Vector3 back = Vector3(c.WorldToLocalMatrix() * Vector4(c.TransformPoint({1, 2, 3}), 1.0f));
    EXPECT_TRUE(Near(back, {1, 2, 3}));
}

TEST_F(WorldTest, LookAtTurnsForwardTowardsTheTarget) {
    Transform& t = world.CreateObject("Camera").GetTransform();
    t.SetPosition({0, 10, -10});
    t.LookAt({0, 0, 0});
    // From (0, 10, -10) to the origin is (0, -10, 10), which normalizes to equal parts down and
    // ahead.
    EXPECT_TRUE(Near(t.Forward(), glm::normalize(Vector3{0, -1, 1})));
    EXPECT_GT(t.Up().y, 0.0f);
    // Right stays level, so the camera is pitched down without any roll.
    EXPECT_NEAR(t.Right().y, 0.0f, 1e-5f);
    Quaternion before = t.Rotation();
    t.LookAt(t.Position());  // no direction: unchanged
    EXPECT_EQ(t.Rotation(), before);
    t.Translate({1, 0, 0});
    EXPECT_TRUE(Near(t.Position(), {1, 10, -10}));
}

TEST_F(WorldTest, RectTransformsLayOutInTheirParent) {
    SceneObject& root = world.CreateObject("Canvas");
    RectTransform& canvas = root.AddRectTransform();
    canvas.SetSizeDelta({1080, 1920});
    SceneObject& form = world.CreateObject("Form", &root);
    RectTransform& f = form.AddComponent<RectTransform>();
    f.StretchOverParent();
    EXPECT_EQ(f.Size(), (Vector2{1080, 1920}));
    // The pivot is in the middle, so the rect starts at minus half the size: -540 and -960.
    EXPECT_EQ(f.GetRect(), (RectTransform::Rect{-540, -960, 1080, 1920}));
    EXPECT_EQ(form.GetTransform().LocalPosition(), (Vector3{0, 0, 0}));

    // A bottom bar: anchored to the bottom edge, full width, 200 high, pivot at its bottom.
    SceneObject& bar = world.CreateObject("BottomBar", &form);
    RectTransform& b = bar.AddRectTransform();
    b.SetAnchorMin({0, 0});
    b.SetAnchorMax({1, 0});
    b.SetPivot({0.5f, 0});
    b.SetSizeDelta({0, 200});
    b.SetAnchoredPosition({0, 10});
    EXPECT_EQ(b.Size(), (Vector2{1080, 200}));
    // The form's bottom edge is at -960, and the anchored offset of 10 raises the pivot to -950.
    EXPECT_EQ(bar.GetTransform().LocalPosition(), (Vector3{0, -950, 0}));

    // Resizing the root lays the tree out again.
    canvas.SetSizeDelta({1080, 2400});
    // The taller canvas puts the bottom edge at -1200, so the bar moves to -1190 without being
    // touched itself.
    EXPECT_EQ(bar.GetTransform().LocalPosition(), (Vector3{0, -1190, 0}));
    b.SetSize({500, 100});
    EXPECT_EQ(b.Size(), (Vector2{500, 100}));
    // The size delta is the size less the span between the anchors. Across, that is 500 - 1080 =
    // -580; the vertical anchors coincide, so the height stays 100.
    EXPECT_EQ(b.SizeDelta(), (Vector2{-580, 100}));

    // Moving the local position moves the anchored position with it.
    bar.GetTransform().SetLocalPosition({30, -1000, 0});
    // The anchor lies at y = -1200, so a local y of -1000 is 200 above it.
    EXPECT_EQ(b.AnchoredPosition(), (Vector2{30, 200}));
    // Asking again gives back the existing rect transform instead of a second one.
    RectTransform& again = bar.AddRectTransform();
    EXPECT_EQ(&again, &b);
    EXPECT_EQ(bar.GetComponent<RectTransform>(), &b);
}

TEST_F(WorldTest, WorldPositionsFollowEveryChangeAboveThemAfterBeingRead) {
    SceneObject& root = world.CreateObject("Root");
    SceneObject& mid = world.CreateObject("Mid", &root);
    SceneObject& leaf = world.CreateObject("Leaf", &mid);
    SceneObject& other = world.CreateObject("Other");
    other.GetTransform().SetLocalPosition({0, 5, 0});
    mid.GetTransform().SetLocalPosition({1, 0, 0});
    leaf.GetTransform().SetLocalPosition({0, 0, 1});
    Transform& t = leaf.GetTransform();
    EXPECT_TRUE(Near(t.Position(), {1, 0, 1}));
    EXPECT_TRUE(Near(t.InverseTransformPoint({1, 0, 1}), {0, 0, 0}));

    // Each change is made after the leaf's matrices were read; the next read sees it.
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 leafAt;
    };
    // The steps add up, each starting from what the one before left. After the root moves to x =
    // 10 the leaf is at (11, 0, 1); the quarter turn swings its offset (1, 0, 1) to (1, 0, -1),
    // and the scale doubles that to (2, 0, -2).
    const std::vector<Step> steps = {
        {"the root moves", [&] { root.GetTransform().SetLocalPosition({10, 0, 0}); }, {11, 0, 1}},
        {"the root turns", [&] { root.GetTransform().SetLocalEulerAngles({0, 90, 0}); }, {11, 0, -1}},
        {"the root grows", [&] { root.GetTransform().SetLocalScale({2, 2, 2}); }, {12, 0, -2}},
        // The middle stands at (10, 0, -2); unturned in the world, the leaf is 2 ahead of it.
        {"the middle turns back in world space", [&] { mid.GetTransform().SetRotation(IdentityRotation); }, {10, 0, 0}},
        // Its local values stay: at (1, 0, 0) under the other, turned -90, so the leaf is 1 along -x.
        {"the middle moves to another parent", [&] { mid.SetParent(&other, false); }, {0, 5, 0}},
        {"the middle's transform becomes a rect transform", [&] { mid.AddRectTransform(); }, {0, 5, 0}},
        {"the other moves", [&] { other.GetTransform().SetPosition({0, 0, 0}); }, {0, 0, 0}},
    };
    for (const Step& s : steps) {
        (void)t.Position();
        (void)t.WorldToLocalMatrix();
        s.change();
        EXPECT_TRUE(Near(t.Position(), s.leafAt)) << s.what;
        // The inverse matrix is checked apart from the position, since one could be refreshed
        // while the other stayed old. It has to take the leaf's own world place to the origin.
        EXPECT_TRUE(Near(Vector3(t.WorldToLocalMatrix() * Vector4(s.leafAt, 1.0f)), {0, 0, 0})) << s.what;
    }
}
