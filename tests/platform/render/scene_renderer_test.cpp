#include "platform/render/scene_renderer.h"

#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/layer.h"
#include "platform/engine/material.h"
#include "platform/engine/renderer.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/render_target.h"
#include "platform/engine/skeleton_armature.h"
#include "platform/engine/sprite_renderer.h"
#include "tests/platform/render/render_fixture.h"

using namespace RenderTest;

namespace {

Pixel Scaled(Engine::Color c, float f) {
    return {static_cast<int>(std::lround(c.r * f * 255)), static_cast<int>(std::lround(c.g * f * 255)),
            static_cast<int>(std::lround(c.b * f * 255)), 255};
}

class FormDrawing : public RenderFormTest {
protected:
    OffscreenTarget target;
};

}  // namespace

TEST_F(FormDrawing, AFormByIdShowsItsPanelAndTitleWhereItsRectsPutThem) {
    ASSERT_TRUE(Open(kSettingsForm));
    const SDL_Surface& image = target.Draw(world);

    // At half the reference resolution the panel spans x 54..486 and rows 96..384.
    EXPECT_TRUE(Near(target.At(60, 100), Scaled(kPanel, 1.0f)));
    EXPECT_TRUE(Near(target.At(480, 380), Scaled(kPanel, 1.0f)));
    EXPECT_TRUE(Near(target.At(50, 100), OffscreenTarget::Clear()));
    EXPECT_TRUE(Near(target.At(60, 390), OffscreenTarget::Clear()));
    // The button sits in the panel's lower part (x 184..356, rows 269..355).
    EXPECT_TRUE(Near(target.At(270, 312), Scaled(kButton, 1.0f)));
    EXPECT_TRUE(Near(target.At(175, 312), Scaled(kPanel, 1.0f)));

    // The title's white letters: inside its rect (rows 96..240), centred; none elsewhere.
    const int inTitle = CountPixels(image, {54, 96, 432, 144}, IsWhite);
    EXPECT_GT(inTitle, 300);
    EXPECT_EQ(CountPixels(image, {54, 96, 100, 144}, IsWhite), 0) << "centred, so the left edge stays clear";
    EXPECT_EQ(CountPixels(image, {0, 241, kWidth, kHeight - 241}, IsWhite), 0);
}

TEST_F(FormDrawing, FormsDrawInTheirGroupsOrderAndAnInactiveObjectDrawsNothing) {
    Engine::SceneObject* low = probe.OpenFormById(kSettingsForm);
    Engine::SceneObject* top = probe.OpenFormById(kTopForm);
    ASSERT_TRUE(low && top);
    // Top's panel in another colour over Default's: the higher group's form shows.
    top->Find("m_Panel")->GetComponent<Framework::Image>()->SetColor({0.1f, 0.8f, 0.1f, 1.0f});
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(60, 100), {26, 204, 26, 255}));

    top->Find("m_Panel")->SetActive(false);
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(60, 100), Scaled(kPanel, 1.0f)));

    // Half alpha on the whole form: its panel blends halfway into the clear colour.
    top->SetActive(false);
    low->GetComponent<Engine::AlphaGroup>()->SetAlpha(0.5f);
    target.Draw(world);
    const Pixel clear = OffscreenTarget::Clear();
    EXPECT_TRUE(Near(target.At(60, 100), {(204 + clear.r) / 2, (51 + clear.g) / 2, (51 + clear.b) / 2, 255}, 8));
}

TEST_F(FormDrawing, AHeldButtonDrawsInItsPressedTint) {
    ASSERT_TRUE(Open(kSettingsForm));
    int clicks = 0;
    auto* button = world.Find("[UI Form Instances]")->FindDeep("m_BtnClose")->GetComponent<Framework::Button>();
    button->OnClick().AddListener([&] { ++clicks; });
    const glm::vec2 center{270.0f, 960.0f - 312.0f};  // screen pixels, y up

    input.SetMousePresent(true);
    input.MoveMouse(center);
    input.PressMouseButton(0);
    world.RunFrame();
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(270, 312), Scaled(kButton, 0.78f)));  // pressed
    input.ReleaseMouseButton(0);
    world.RunFrame();
    target.Draw(world);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Near(target.At(270, 312), Scaled(kButton, 0.96f)));  // released under the mouse: highlighted
    button->SetInteractable(false);
    target.Draw(world);
    const Pixel c = OffscreenTarget::Clear(), p = Scaled(kPanel, 1.0f), b = Scaled(kButton, 0.78f);
    EXPECT_TRUE(Near(target.At(270, 312), {(b.r + p.r) / 2, (b.g + p.g) / 2, (b.b + p.b) / 2, 255}, 8)) << c.r;
}

TEST_F(FormDrawing, MasksClipAndFillsCoverTheirShare) {
    ASSERT_TRUE(Open(kSettingsForm));
    Engine::SceneObject& panel = *world.Find("[UI Form Instances]")->FindDeep("m_Panel");
    panel.Find("m_TxtTitle")->SetActive(false);
    panel.Find("m_BtnClose")->SetActive(false);
    // A 200 x 200 unit (100 pixel) mask in the panel's centre with content twice as wide.
    Engine::SceneObject& viewport = Engine::SceneObject::Create("Viewport", &panel);
    viewport.AddRectTransform().SetSizeDelta({200.0f, 200.0f});
    viewport.AddComponent<Framework::RectMask>();
    Engine::SceneObject& content = Engine::SceneObject::Create("Content", &viewport);
    content.AddRectTransform().SetSizeDelta({400.0f, 200.0f});
    content.AddComponent<Framework::Image>().SetColor(kButton);
    target.Draw(world);
    // The panel's centre is (270, 240): the mask spans x 220..320.
    EXPECT_TRUE(Near(target.At(225, 240), Scaled(kButton, 1.0f)));
    EXPECT_TRUE(Near(target.At(315, 240), Scaled(kButton, 1.0f)));
    EXPECT_TRUE(Near(target.At(210, 240), Scaled(kPanel, 1.0f)));
    EXPECT_TRUE(Near(target.At(330, 240), Scaled(kPanel, 1.0f)));

    // Fills over the same 100 pixel square, centre (270, 240).
    viewport.GetComponent<Framework::RectMask>()->SetEnabled(false);
    content.GetRectTransform()->SetSizeDelta({200.0f, 200.0f});
    auto& fill = *content.GetComponent<Framework::Image>();
    fill.SetType(Framework::Image::Type::Filled);
    using Method = Framework::Image::FillMethod;
    struct Case {
        Method method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<std::pair<int, int>> filled, empty;  // image points (x, y down)
    };
    const int l = 235, r = 305, t = 205, b = 275;  // points in the square's four quadrants
    const Case cases[] = {
        {Method::Horizontal, 0, true, 0.5f, {{l, t}, {l, b}}, {{r, t}, {r, b}}},
        {Method::Horizontal, 1, true, 0.5f, {{r, t}, {r, b}}, {{l, t}, {l, b}}},
        {Method::Vertical, 0, true, 0.5f, {{l, b}, {r, b}}, {{l, t}, {r, t}}},
        // From the bottom, clockwise on the screen: the lower-left quarter first.
        {Method::Radial360, 0, true, 0.25f, {{l, b}}, {{r, b}, {l, t}, {r, t}}},
        {Method::Radial360, 0, false, 0.25f, {{r, b}}, {{l, b}, {l, t}, {r, t}}},
        {Method::Radial360, 2, true, 0.75f, {{r, t}, {r, b}, {l, b}}, {{l, t}}},
        // From the bottom edge's middle, clockwise: the left half first.
        {Method::Radial180, 0, true, 0.5f, {{l, t}, {l, b}}, {{r, t}, {r, b}}},
        // From the bottom-left corner, clockwise: upwards first; a fifth of 90 degrees stays by the left edge.
        {Method::Radial90, 0, true, 0.2f, {{225, 250}}, {{l, b}, {r, b}, {r, t}}},
    };
    for (const Case& c : cases) {
        fill.SetFillMethod(c.method);
        fill.SetFillOrigin(c.origin);
        fill.SetFillClockwise(c.clockwise);
        fill.SetFillAmount(c.amount);
        target.Draw(world);
        for (auto [x, y] : c.filled)
            EXPECT_TRUE(Near(target.At(x, y), Scaled(kButton, 1.0f))) << static_cast<int>(c.method) << "/" << c.origin << " at " << x << "," << y;
        for (auto [x, y] : c.empty)
            EXPECT_TRUE(Near(target.At(x, y), Scaled(kPanel, 1.0f))) << static_cast<int>(c.method) << "/" << c.origin << " at " << x << "," << y;
    }
}

TEST_F(FormDrawing, StretchedTintedArtDrawsInItsColourFromOneCopyPerSizeAndColour) {
    ASSERT_TRUE(Open(kSettingsForm));
    Engine::SceneObject& panel = *world.Find("[UI Form Instances]")->FindDeep("m_Panel");
    panel.Find("m_TxtTitle")->SetActive(false);
    panel.Find("m_BtnClose")->SetActive(false);
    // Art outside the manifest: a flat tile in its name's colour, stretched to a 100 pixel square.
    Engine::SceneObject& tile = Engine::SceneObject::Create("Tile", &panel);
    tile.AddRectTransform().SetSizeDelta({200.0f, 200.0f});
    auto& image = tile.AddComponent<Framework::Image>();
    image.SetSprite({"Test", "Tile", {128.0f, 128.0f}});
    const SDL_Color art = Render::ColorOfName("Test/Tile");
    const Pixel panelPixel = Scaled(kPanel, 1.0f);
    // Half the red and half the alpha: art red times a quarter, the rest half art, half panel.
    auto expected = [&](float red, float alpha) {
        return Pixel{static_cast<int>(std::lround(art.r * red * alpha + panelPixel.r * (1.0f - alpha))),
                     static_cast<int>(std::lround(art.g * alpha + panelPixel.g * (1.0f - alpha))),
                     static_cast<int>(std::lround(art.b * alpha + panelPixel.b * (1.0f - alpha))), 255};
    };
    Render::PlaceholderArt& placeholders = target.Scene().Art();
    image.SetColor({0.5f, 1.0f, 1.0f, 0.5f});
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(270, 240), expected(0.5f, 0.5f), 4));
    const std::size_t copies = placeholders.PreparedCount();
    EXPECT_GE(copies, 1u);
    target.Draw(world);
    EXPECT_EQ(placeholders.PreparedCount(), copies) << "the next frame draws from the same copy";

    image.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(270, 240), expected(1.0f, 1.0f), 4)) << "a new colour, a new copy";
    tile.SetActive(false);
    for (std::uint64_t f = 0; f <= Render::PlaceholderArt::kPreparedUnusedFrames; ++f) target.Draw(world);
    EXPECT_EQ(placeholders.PreparedCount(), 0u) << "copies undrawn for a second are released";
}

TEST_F(FormDrawing, TextsAreRenderedOncePerStringAndSize) {
    ASSERT_TRUE(Open(kSettingsForm));
    target.Draw(world);
    const std::size_t cached = target.Scene().Texts().Size();
    EXPECT_GE(cached, 1u);
    target.Draw(world);
    EXPECT_EQ(target.Scene().Texts().Size(), cached);
    world.Find("[UI Form Instances]")->FindDeep("m_TxtTitle")->GetComponent<Framework::Text>()->SetText("设置");  // CJK face
    const SDL_Surface& image = target.Draw(world);
    EXPECT_EQ(target.Scene().Texts().Size(), cached + 1);
    EXPECT_GT(CountPixels(image, {54, 96, 432, 144}, IsWhite), 200);
}

// --- world space ---

class WorldDrawing : public ::testing::Test {
protected:
    WorldDrawing() {
        // Orthographic, 10 units high: 96 pixels per unit on the 540 x 960 screen, centre at the origin.
        Engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        auto& camera = cameraObject.AddComponent<Engine::Camera>();
        camera.SetMain(true);
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5.0f);
    }
    Engine::ScopedLogCapture log;
    Engine::World world;
    OffscreenTarget target;
};

TEST_F(WorldDrawing, SpritesStandAtTheirProjectedPositionsInSortingOrder) {
    Engine::SceneObject& room = world.CreateObject("Room");
    room.GetTransform().SetPosition({2.0f, 3.0f, 0.0f});
    auto& sprite = room.AddComponent<Engine::SpriteRenderer>();
    sprite.SetSprite("Venue/Rooms", "reception");
    target.Draw(world);
    // (2, 3) lands at x 270 + 192 = 462, row 480 - 288 = 192; the sprite spans 96 pixels.
    const SDL_Color art = Render::ColorOfName("Venue/Rooms/reception");
    const Pixel color{art.r, art.g, art.b, 255};
    EXPECT_TRUE(Near(target.At(462 - 30, 192 + 30), color));
    EXPECT_TRUE(Near(target.At(462 + 30, 192 - 30), color));
    EXPECT_TRUE(Near(target.At(462 - 60, 192), OffscreenTarget::Clear()));
    EXPECT_TRUE(Near(target.At(462, 192 + 60), OffscreenTarget::Clear()));

    // A tinted sprite over it by sorting order, though earlier in the tree and farther away.
    Engine::SceneObject& sign = world.CreateObject("Sign");
    sign.SetSiblingIndex(0);
    sign.GetTransform().SetPosition({2.0f, 3.0f, 1.0f});
    auto& over = sign.AddComponent<Engine::SpriteRenderer>();
    over.SetSprite("Venue/Props", "sign");
    over.SetColor({0.0f, 0.0f, 0.0f, 1.0f});
    over.SetSortingOrder(1);
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(462 - 30, 192 + 30), {0, 0, 0, 255}));
    over.SetSortingOrder(-1);
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(462 - 30, 192 + 30), color));
    sprite.SetEnabled(false);
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(462 - 30, 192 + 30), {0, 0, 0, 255}));
}

TEST_F(WorldDrawing, AFigureStandsOnItsPositionAndOneTextureIsOneDrawCall) {
    Engine::ArmatureFactory::Instance().Clear();
    ASSERT_TRUE(Engine::ArmatureFactory::Instance().LoadData(
        {"Visitor", R"({"name": "Visitor", "armatures": [{"name": "Armature", "slots": ["body"],
                        "animations": [{"name": "walk", "duration": 0.8}]}]})"}));
    Engine::SceneObject& visitor = world.CreateObject("Visitor");
    visitor.GetTransform().SetPosition({-2.0f, -3.0f, 0.0f});
    ASSERT_TRUE(Engine::ArmatureFactory::Instance().BuildArmatureComponent("Armature", "Visitor", "", "", false, visitor));
    world.RunFrame();  // the default animation starts
    target.Draw(world);
    // Feet at (-2, -3): x 78, row 768; the figure is one unit wide and 1.5 high (rows 624..768).
    // The little monster's body fills the lower part of that box.
    const auto drawn = [&](int x, int y) { return !Near(target.At(x, y), OffscreenTarget::Clear()); };
    EXPECT_TRUE(drawn(78, 720));
    EXPECT_FALSE(drawn(78, 610));
    EXPECT_FALSE(drawn(140, 700));
    // Turned to walk sideways, it still faces the camera.
    visitor.GetTransform().SetRotation(Engine::Euler({0.0f, 90.0f, 0.0f}));
    target.Draw(world);
    EXPECT_TRUE(drawn(78 - 30, 720));
    EXPECT_TRUE(drawn(78 + 30, 720));

    for (int i = 0; i < 100; ++i) {
        Engine::SceneObject& tree = world.CreateObject("Tree");
        tree.GetTransform().SetPosition({-2.0f + 0.04f * static_cast<float>(i), 2.0f, 0.0f});
        tree.AddComponent<Engine::SpriteRenderer>().SetSprite("Venue/Props", "tree");
    }
    visitor.SetActive(false);
    target.Draw(world);
    EXPECT_EQ(target.Scene().Stats().quads, 100);
    EXPECT_EQ(target.Scene().Stats().batches, 1);
    Engine::ArmatureFactory::Instance().Clear();
}

TEST_F(WorldDrawing, WorldTextsCentreOnTheirObjects) {
    Engine::SceneObject& label = world.CreateObject("Label");
    label.GetTransform().SetPosition({-1.0f, 1.0f, 0.0f});  // x 174, row 384
    auto& text = label.AddComponent<Engine::WorldText>();
    text.SetText("Reception");
    text.SetSize(0.5f);  // 48 pixels high
    const SDL_Surface& image = target.Draw(world);
    EXPECT_GT(CountPixels(image, {94, 354, 160, 60}, IsWhite), 150);
    EXPECT_EQ(CountPixels(image, {0, 0, kWidth, 340}, IsWhite), 0);
    EXPECT_EQ(CountPixels(image, {0, 420, kWidth, kHeight - 420}, IsWhite), 0);
}

TEST_F(WorldDrawing, APreviewCameraDrawsItsLayerIntoTheRawImageThatShowsIt) {
    const int showModel = Engine::Layer::NameToId("ShowModel");
    Engine::SceneObject& model = world.CreateObject("Model");
    model.SetLayer(showModel);
    model.GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
    auto& sprite = model.AddComponent<Engine::SpriteRenderer>();
    sprite.SetSprite("Roles", "hero");
    sprite.SetColor({0.0f, 1.0f, 0.0f, 1.0f});
    sprite.SetSize({4.0f, 4.0f});
    // The preview camera looks at the model from 10 units; 4 units high: the sprite fills its picture.
    Engine::SceneObject& preview = world.CreateObject("ShowCamera");
    preview.GetTransform().SetPosition({100.0f, 0.0f, -10.0f});
    auto& camera = preview.AddComponent<Engine::Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(2.0f);
    auto texture = std::make_shared<Engine::RenderTexture>(64, 64, 16);
    preview.AddComponent<Engine::CameraTarget>().SetTargetTexture(texture);
    // A 200 x 200 pixel raw image in the screen's centre (a canvas without scaler: units are pixels).
    Engine::SceneObject& ui = world.CreateObject("UI");
    ui.AddRectTransform().SetPosition({270.0f, 480.0f, 0.0f});
    ui.AddComponent<Engine::Canvas>();
    Engine::SceneObject& picture = world.CreateObject("Picture", &ui);
    picture.AddRectTransform().SetSizeDelta({200.0f, 200.0f});
    auto& raw = picture.AddComponent<Framework::RawImage>();
    raw.SetTexture(texture);

    target.Draw(world);
    // The art's own colour under a green tint; its outline and label aside.
    const Pixel green{0, Render::ColorOfName("Roles/hero").g, 0, 255};
    EXPECT_TRUE(Near(target.At(200, 480), green)) << "the model in the picture, its left side";
    EXPECT_TRUE(Near(target.At(320, 480), green)) << "its right side: the picture keeps its own aspect";
    EXPECT_TRUE(Near(target.At(160, 480), OffscreenTarget::Clear())) << "outside the picture";
    // The main camera never shows the preview's layer, even when looking at it.
    world.Find("Main Camera")->GetTransform().SetPosition({100.0f, 0.0f, -10.0f});
    picture.SetActive(false);
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(200, 480), OffscreenTarget::Clear()));
}

namespace {

// A skeletal figure with a renderer at (x, y).
Engine::SkeletonAnimation& TrackFigure(Engine::World& world, const char* name, Engine::Vector3 at) {
    std::string error;
    auto data = Engine::ParseSkeletonData(name, R"({"skins": ["default"], "animations": {"Idle": 1.0}})", error);
    EXPECT_TRUE(data) << error;
    Engine::SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(at);
    auto& figure = o.AddComponent<Engine::SkeletonAnimation>();
    figure.Initialize(std::make_shared<const Engine::SkeletonData>(std::move(*data)));
    o.AddComponent<Engine::Renderer>();
    return figure;
}

}  // namespace

TEST_F(WorldDrawing, AFigureFadesByItsRenderersFadeAmountAndWearsItsSkeletonsTint) {
    Engine::SkeletonAnimation& figure = TrackFigure(world, "Fighter", {-2.0f, -3.0f, 0.0f});
    auto& renderer = *figure.Owner().GetComponent<Engine::Renderer>();
    const auto fade = [&](float amount) {
        Engine::MaterialPropertyBlock block;
        renderer.GetPropertyBlock(block);
        block.SetFloat(Engine::kFadeAmountProperty, amount);
        renderer.SetPropertyBlock(block);
        target.Draw(world);
        return target.At(78, 680);  // inside the figure's body
    };
    const Pixel opaque = fade(0.0f), clear = OffscreenTarget::Clear();
    EXPECT_FALSE(Near(opaque, clear));
    EXPECT_TRUE(Near(fade(1.0f), clear));
    const Pixel half{(opaque.r + clear.r) / 2, (opaque.g + clear.g) / 2, (opaque.b + clear.b) / 2, 255};
    EXPECT_TRUE(Near(fade(0.5f), half, 8));
    // A red tint keeps only the red of the figure's art.
    figure.GetSkeleton()->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(Near(fade(0.0f), {opaque.r, 0, 0, 255}));
}

TEST_F(FormDrawing, AnImagesOwnMaterialCopyFadesItAloneAndAFadeOfOneHidesIt) {
    ASSERT_TRUE(Open(kSettingsForm));
    Engine::SceneObject& panel = *world.Find("[UI Form Instances]")->FindDeep("m_Panel");
    panel.Find("m_TxtTitle")->SetActive(false);
    panel.Find("m_BtnClose")->SetActive(false);
    // Two 100 unit (50 pixel) squares sharing one material, left and right of the panel's centre (270, 240).
    auto shared = std::make_shared<Engine::Material>("Shared");
    std::vector<Framework::Image*> images;
    for (float x : {-100.0f, 100.0f}) {
        Engine::SceneObject& o = Engine::SceneObject::Create("Square", &panel);
        Engine::RectTransform& rt = o.AddRectTransform();
        rt.SetSizeDelta({100.0f, 100.0f});
        rt.SetAnchoredPosition({x, 0.0f});
        auto& image = o.AddComponent<Framework::Image>();
        image.SetColor(kButton);
        image.SetMaterial(shared);
        images.push_back(&image);
    }
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(220, 240), Scaled(kButton, 1.0f)));
    images[0]->OwnMaterial().SetFloat(Engine::kFadeAmountProperty, 1.0f);
    EXPECT_FALSE(shared->HasFloat(Engine::ShaderProperties::PropertyToID(Engine::kFadeAmountProperty)));
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(220, 240), Scaled(kPanel, 1.0f)));
    EXPECT_TRUE(Near(target.At(320, 240), Scaled(kButton, 1.0f)));
    images[0]->OwnMaterial().SetFloat(Engine::kFadeAmountProperty, 0.0f);
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(220, 240), Scaled(kButton, 1.0f)));
}

namespace {

TEST_F(WorldDrawing, AWorldSpaceCanvasDrawsAtItsProjectedPlaceInItsSortingOrder) {
    // A bar of 200 x 50 canvas units at a hundredth of a unit each: 2 x 0.5
    // units centred on (1, -1), so x 270..462, rows 552..600; its fill covers
    // the left half.
    Engine::SceneObject& bar = world.CreateObject("Bar");
    bar.GetTransform().SetPosition({1.0f, -1.0f, 0.0f});
    bar.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto& canvas = bar.AddComponent<Engine::Canvas>();
    canvas.SetRenderMode(Engine::RenderMode::WorldSpace);
    bar.AddRectTransform().SetSize({200.0f, 50.0f});
    auto& back = bar.AddComponent<Framework::Image>();
    back.SetColor({0.0f, 0.0f, 0.0f, 1.0f});
    Engine::SceneObject& fill = world.CreateObject("Fill");
    fill.SetParent(&bar, false);
    fill.AddRectTransform().StretchOverParent();
    auto& image = fill.AddComponent<Framework::Image>();
    image.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    image.SetType(Framework::Image::Type::Filled);
    image.SetFillMethod(Framework::Image::FillMethod::Horizontal);
    image.SetFillAmount(0.5f);

    const Pixel red{255, 0, 0, 255}, black{0, 0, 0, 255};
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(290, 576), red));
    EXPECT_TRUE(Near(target.At(350, 556), red));
    EXPECT_TRUE(Near(target.At(380, 576), black));
    EXPECT_TRUE(Near(target.At(455, 596), black));
    for (auto [x, y] : {std::pair{260, 576}, {470, 576}, {366, 545}, {366, 607}, {10, 950}})
        EXPECT_TRUE(Near(target.At(x, y), OffscreenTarget::Clear())) << x << ", " << y;

    // A sprite over it by sorting order, then under it.
    Engine::SceneObject& room = world.CreateObject("Room");
    room.GetTransform().SetPosition({1.0f, -1.0f, 1.0f});  // farther from the camera
    auto& sprite = room.AddComponent<Engine::SpriteRenderer>();
    sprite.SetSprite("Venue/Rooms", "reception");
    sprite.SetColor({0.0f, 0.0f, 0.0f, 1.0f});  // black over the red fill (rows 528..624, x 318..414)
    sprite.SetSortingOrder(1);
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(340, 576), black));
    EXPECT_TRUE(Near(target.At(340, 620), black));
    canvas.SetSortingOrder(2);
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(340, 576), red));
    EXPECT_TRUE(Near(target.At(340, 620), black));

    // Moved with its owner; off, it draws nothing.
    sprite.SetEnabled(false);
    bar.GetTransform().SetPosition({-1.0f, -1.0f, 0.0f});
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(98, 576), red));
    EXPECT_TRUE(Near(target.At(290, 576), OffscreenTarget::Clear()));
    canvas.SetEnabled(false);
    target.Draw(world);
    EXPECT_TRUE(Near(target.At(98, 576), OffscreenTarget::Clear()));
}

}  // namespace
