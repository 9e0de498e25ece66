// How the venue is seen: the sample view puts every sprite it names on its
// template's tree; a path the tree lacks is logged and only that sprite is
// left out; a malformed view fails naming where; the camera rig starts at the
// view's zoom and look point as the scene's main camera.
#include "venue/venue_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "kit/camera_controller.h"
#include "kit/input_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/screen.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/widget_click_area.h"
#include "tests/kit/kit_fixture.h"
#include "venue/venue_layout.h"

namespace {

using OrvelGame::VenueView;
using Json = nlohmann::ordered_json;

std::string SampleText() {
    std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/Venue/VenueView.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class VenueViewTest : public KitTest::KitFixture {
protected:
    Engine::SceneObject* Child(Engine::SceneObject& root, const VenueView::Sprite& s) {
        Engine::SceneObject* at = s.path.empty() ? &root : root.Find(s.path);
        return at && !s.child.empty() ? at->Find(s.child) : at;
    }
};

TEST_F(VenueViewTest, TheSampleViewPutsEverySpriteOnItsTemplatesTree) {
    const Framework::AssetStore store({std::string(ORVEL_SOURCE_DIR) + "/data"});
    std::string error;
    const auto layout = OrvelGame::VenueLayout::Load(store, error);
    ASSERT_TRUE(layout) << error;
    const auto view = VenueView::Load(store, error);
    ASSERT_TRUE(view) << error;
    int sprites = 0, clickable = 0;
    for (const std::string& path : layout->TemplatePaths()) {
        Engine::SceneObject& root = world.CreateObject("Template");
        ASSERT_TRUE(layout->Build(path, root));
        view->Decorate(path, root);
        if (const auto* list = view->SpritesOf(path))
            for (const VenueView::Sprite& s : *list) {
                Engine::SceneObject* o = Child(root, s);
                ASSERT_TRUE(o) << path << " " << s.path << "/" << s.child;
                const auto* r = o->GetComponent<Engine::SpriteRenderer>();
                ASSERT_TRUE(r) << path << " " << s.path;
                EXPECT_EQ(r->SpriteName(), s.sprite);
                const auto* area = o->GetComponent<Framework::ClickArea>();
                EXPECT_EQ(area != nullptr, s.click) << path << " " << s.path;
                if (area) {
                    EXPECT_EQ(area->Size(), s.size);
                }
                clickable += s.click ? 1 : 0;
                ++sprites;
            }
    }
    EXPECT_GT(sprites, 100);
    EXPECT_GT(clickable, 20);  // every room's floor and bubble, the panels, the gate
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "Venue view"));

    // The map's ground lies flat: the island's sprite spans x and z, its face up.
    Engine::SceneObject& map = world.CreateObject("Map");
    ASSERT_TRUE(layout->Build(OrvelGame::VenueLayout::kMapAsset, map));
    view->Decorate(OrvelGame::VenueLayout::kMapAsset, map);
    const Engine::SceneObject* ground = map.Find("JuniorIsland/Ground");
    ASSERT_TRUE(ground);
    const Engine::Vector3 up = ground->GetTransform().Up(), face = -ground->GetTransform().Forward();
    EXPECT_NEAR(up.z, 1.0f, 1e-4f);
    EXPECT_NEAR(face.y, 1.0f, 1e-4f);
}

TEST_F(VenueViewTest, ASpriteOnAMissingObjectIsLoggedAndTheOthersStay) {
    Json doc = Json::parse(SampleText());
    doc["Sprites"] = {{"T", Json::array({{{"Path", "Nowhere"}, {"Collection", "C"}, {"Sprite", "Lost"}, {"Size", {1, 1}}},
                                         {{"Path", "Base"}, {"Child", "Art"}, {"At", {0, 1, 0}}, {"Collection", "C"},
                                          {"Sprite", "Kept"}, {"Size", {2, 3}}, {"Order", -4}}})}};
    std::string error;
    const auto view = VenueView::Parse(doc.dump(), error);
    ASSERT_TRUE(view) << error;
    Engine::SceneObject& root = world.CreateObject("Room");
    Engine::SceneObject::Create("Base", &root);
    view->Decorate("T", root);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "'Nowhere'"));
    const Engine::SceneObject* art = root.Find("Base/Art");
    ASSERT_TRUE(art);
    const auto* sprite = art->GetComponent<Engine::SpriteRenderer>();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Collection(), "C");
    EXPECT_EQ(sprite->SortingOrder(), -4);
    EXPECT_EQ(sprite->Size(), Engine::Vector2(2.0f, 3.0f));
    EXPECT_EQ(art->GetTransform().LocalPosition(), Engine::Vector3(0.0f, 1.0f, 0.0f));
}

TEST_F(VenueViewTest, AMalformedViewFailsNamingWhere) {
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* where;
    };
    const Json sprite = {{"Path", ""}, {"Collection", "C"}, {"Sprite", "S"}, {"Size", {1, 1}}};
    const std::vector<Case> cases = {
        {"no camera", [](Json& d) { d.erase("Camera"); }, "Camera"},
        {"zoom range upside down", [](Json& d) { d["Camera"]["Zoom"]["Min"] = 30; }, "Camera.Zoom"},
        {"far clip before near", [](Json& d) { d["Camera"]["Clip"] = {5, 1}; }, "Camera.Clip"},
        {"flat bounds", [](Json& d) { d["Camera"]["Bounds"]["Size"] = {0, 1, 10}; }, "Camera.Bounds.Size"},
        {"position of two numbers", [](Json& d) { d["Camera"]["Position"] = {1, 2}; }, "Camera.Position"},
        {"sprites not by template", [](Json& d) { d["Sprites"] = Json::array(); }, "Sprites"},
        {"sprite without a size", [&](Json& d) { Json s = sprite; s.erase("Size"); d["Sprites"] = {{"T", {s}}}; }, "Size"},
        {"sprite of no area", [&](Json& d) { Json s = sprite; s["Size"] = {0, 1}; d["Sprites"] = {{"T", {s}}}; }, "Size"},
        {"order not whole", [&](Json& d) { Json s = sprite; s["Order"] = 1.5; d["Sprites"] = {{"T", {s}}}; }, "Order"},
        {"order out of range", [&](Json& d) { Json s = sprite; s["Order"] = 1e30; d["Sprites"] = {{"T", {s}}}; }, "Order"},
        {"unnamed sprite", [&](Json& d) { Json s = sprite; s["Sprite"] = ""; d["Sprites"] = {{"T", {s}}}; }, "Sprite"},
        {"click not a flag", [&](Json& d) { Json s = sprite; s["Click"] = 1; d["Sprites"] = {{"T", {s}}}; }, "Click"},
    };
    for (const Case& c : cases) {
        Json doc = Json::parse(SampleText());
        c.edit(doc);
        std::string error;
        EXPECT_FALSE(VenueView::Parse(doc.dump(), error)) << c.what;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(VenueView::Parse("[1, 2]", error));
}

TEST_F(VenueViewTest, TheRigStartsAsTheMainCameraAtTheViewsZoomAndLookPoint) {
    Engine::Screen::SetSize(540, 960);
    std::string error;
    const auto view = VenueView::Parse(SampleText(), error);
    ASSERT_TRUE(view) << error;
    Engine::SceneObject& root = world.CreateObject("MainRoot");
    Engine::SceneObject::Create("Input", &root).AddComponent<OrvelKit::InputController>();
    Engine::SceneObject& object = view->BuildCamera(root);
    world.RunFrame();  // start steps
    EXPECT_EQ(Engine::Camera::Main(), object.GetComponent<Engine::Camera>());
    const auto* rig = object.GetComponent<OrvelKit::CameraController>();
    ASSERT_TRUE(rig);
    const VenueView::Camera& c = view->CameraSettings();
    EXPECT_FLOAT_EQ(rig->CurrZoom(), c.startZoom);
    EXPECT_FLOAT_EQ(rig->MinZoom(), c.minZoom);
    EXPECT_FLOAT_EQ(object.GetComponent<Engine::Camera>()->OrthographicSize(), c.startZoom);
    EXPECT_NEAR(rig->CurrLootAt().x, c.lookAt.x, 0.02f);  // inside its bounds, unmoved
    EXPECT_NEAR(rig->CurrLootAt().z, c.lookAt.z, 0.02f);
    // The camera looks at that point: it projects to the middle of the screen.
    const Engine::Vector3 middle = Engine::Camera::Main()->WorldToScreenPoint(c.lookAt);
    EXPECT_NEAR(middle.x, 270.0f, 1.0f);
    EXPECT_NEAR(middle.y, 480.0f, 1.0f);
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, ""));
    Engine::Screen::Reset();
}

}  // namespace
