// The venue layout: the sample file passes the check and its map can be
// walked between the places visitors go; a layout lacking a named part fails
// at load with the part's name; the registered templates build the trees.
#include "venue/venue_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/trigger_2d.h"
#include "platform/framework/asset_store.h"
#include "tests/kit/kit_fixture.h"

namespace {

using OrvelGame::VenueLayout;
using Json = nlohmann::ordered_json;

std::string SampleText() {
    std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/Venue/VenueLayout.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Json& MapChildren(Json& doc) { return doc["Templates"][std::string(VenueLayout::kMapAsset)]["Children"]; }

class VenueLayoutTest : public KitTest::KitFixture {};

TEST_F(VenueLayoutTest, TheSampleLayoutPassesTheCheck) {
    const Framework::AssetStore store({std::string(ORVEL_SOURCE_DIR) + "/data"});
    std::string error;
    const auto layout = VenueLayout::Load(store, error);
    ASSERT_TRUE(layout) << error;
    for (const auto& t : VenueLayout::Requirements()) EXPECT_NE(layout->Template(t.assetPath), nullptr) << t.assetPath;
}

TEST_F(VenueLayoutTest, ALayoutLackingANamedPartFailsWithItsName) {
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* error;
    };
    const Case cases[] = {
        {"an exit", [](Json& d) { MapChildren(d)["OutPoints"].erase(1); }, "OutPoints has 1 entries, needs 2"},
        {"an anchor", [](Json& d) { MapChildren(d).erase("ShowQueue"); }, "Scene_1.prefab: ShowQueue"},
        {"a fixed room's child", [](Json& d) { MapChildren(d)["Counter"]["Children"].erase("Lines"); }, "Counter/Lines"},
        {"a room anchor's link",
         [](Json& d) { MapChildren(d)["BuildingPositions"][4] = "Plots/Nowhere/Anchor"; },
         "BuildingPositions/4 (link \"Plots/Nowhere/Anchor\")"},
        {"an exercise slot",
         [](Json& d) {
             d["Templates"]["Assets/GameMain/Entities/Rooms/Exercise3.prefab"]["Children"]["ServicePositions"][1] =
                 Json::array({0, 0, 1});
         },
         "Rooms/Exercise3.prefab: ServicePositions/1/0"},
        {"a bubble fill",
         [](Json& d) {
             d["Templates"]["Assets/GameMain/Entities/Rooms/Leisure2.prefab"]["Children"]["Bubble"]["Children"].erase("Mask");
         },
         "Rooms/Leisure2.prefab: Bubble/Mask"},
        {"a room template", [](Json& d) { d["Templates"].erase("Assets/GameMain/Entities/Rooms/Booth.prefab"); },
         "template \"Assets/GameMain/Entities/Rooms/Booth.prefab\""},
        {"the bubble tag",
         [](Json& d) { MapChildren(d)["BubbleZones"][0]["Trigger"]["Tag"] = "Other"; },
         "BubbleZones/0: no trigger tagged \"Bubble\""},
        {"the walkable area", [](Json& d) { MapChildren(d)["Walkable"].erase("Walkable"); }, "Walkable: no walkable area"},
    };
    const Json sample = Json::parse(SampleText());
    for (const Case& c : cases) {
        Json doc = sample;
        c.edit(doc);
        std::string error;
        EXPECT_FALSE(VenueLayout::Parse(doc.dump(), error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << " gave: " << error;
    }
    std::string error;
    EXPECT_FALSE(VenueLayout::Parse("{\"Templates\": 3}", error));
    EXPECT_NE(error.find("malformed"), std::string::npos) << error;
}

TEST_F(VenueLayoutTest, LoadAndRegisterLogsAFailingLayoutAndRegistersNothing) {
    EXPECT_FALSE(VenueLayout::LoadAndRegister(resource));  // no file in the asset folder
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Venue/VenueLayout.json"));
    Json doc = Json::parse(SampleText());
    MapChildren(doc).erase("LotusRolePos");
    assets.Write("Venue/VenueLayout.json", doc.dump());
    EXPECT_FALSE(VenueLayout::LoadAndRegister(resource));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "LotusRolePos"));
    EXPECT_FALSE(resource.HasRegisteredTemplate(VenueLayout::kMapAsset));
    assets.Write("Venue/VenueLayout.json", SampleText());
    EXPECT_TRUE(VenueLayout::LoadAndRegister(resource));
    EXPECT_TRUE(resource.HasRegisteredTemplate(VenueLayout::kMapAsset));
}

TEST_F(VenueLayoutTest, EveryPlaceOfTheSampleMapCanBeReachedFromTheBirthPoints) {
    std::string error;
    const auto layout = VenueLayout::Parse(SampleText(), error);
    ASSERT_TRUE(layout) << error;
    Engine::SceneObject& map = world.CreateObject("Map");
    ASSERT_TRUE(layout->Build(VenueLayout::kMapAsset, map));
    const auto* finder = map.Find("Walkable")->GetComponent<Engine::PathFinder>();
    ASSERT_NE(finder, nullptr);
    std::vector<Engine::Transform*> places;
    for (const char* list : {"RecruitQueuePoints", "RecruitSignPoints", "ChagingQueuePoints", "ChagingWaitPoints",
                             "ChagingPoints", "ExerciseQueuePoints", "ExerciseEntryPoints", "Test1QueuePoints",
                             "Test1Points", "Test2QueuePoints", "Test2Points", "LeisureQueuePoints",
                             "LeisureEntryPoints", "OutPoints", "Counter/ServicePositions", "FittingRoom/ServicePositions",
                             "ShowRoom/ServicePositions"})
        for (Engine::Transform* t : Engine::SceneLayout::Anchors(map, list)) places.push_back(t);
    for (const char* one : {"RecruitEntryPoint", "ChagingEntryPoint", "Test1Entry", "Test2Entry", "ShowEntry", "ShowQueue",
                            "ComingPosition", "AdWaittingPosition"})
        places.push_back(&map.Find(one)->GetTransform());
    for (Engine::Transform* born : Engine::SceneLayout::Anchors(map, "BornPoints")) {
        for (Engine::Transform* place : places) {
            ASSERT_NE(place, nullptr);
            const Engine::Path p = finder->FindNow(born->Position(), place->Position());
            EXPECT_FALSE(p.error) << place->Owner().Path() << ": " << p.errorLog;
            if (!p.error) {
                EXPECT_EQ(p.vectorPath.back(), place->Position());
            }
        }
    }
}

TEST_F(VenueLayoutTest, RegisteredTemplatesBuildTheMapAndRooms) {
    std::string error;
    auto parsed = VenueLayout::Parse(SampleText(), error);
    ASSERT_TRUE(parsed) << error;
    VenueLayout::RegisterTemplates(resource, std::make_shared<const Engine::SceneLayout>(std::move(*parsed)));
    EXPECT_TRUE(resource.HasRegisteredTemplate("Assets/GameMain/Entities/Rooms/Exercise8.prefab"));
    const Framework::TemplateAsset* map = nullptr;
    Framework::AssetPtr kept;
    Framework::LoadAssetCallbacks callbacks;
    callbacks.Success = [&](const std::string&, const Framework::AssetPtr& a, float, const Framework::AnyRef&) {
        kept = a;
        map = Framework::AssetAs<Framework::TemplateAsset>(a);
    };
    resource.LoadAsset(VenueLayout::kMapAsset, Framework::AssetType::Template, callbacks);
    world.RunFrame();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Root()->Find("BornPoints/0"), nullptr);
    EXPECT_EQ(world.FindComponent<Engine::PathFinder>(), nullptr);  // the template stays inactive

    Engine::SceneObject* copy = map->Instantiate(nullptr);
    ASSERT_NE(copy, nullptr);
    copy->SetActive(true);
    const auto* finder = world.FindComponent<Engine::PathFinder>();
    ASSERT_NE(finder, nullptr);
    EXPECT_GT(finder->Graph().WalkableCount(), 0);
    EXPECT_EQ(world.FindComponent<Engine::TriggerSpace2D>(), copy->GetComponent<Engine::TriggerSpace2D>());
    EXPECT_EQ(Engine::SceneLayout::Anchors(*copy, "BuildingPositions").size(), 20u);
}

}  // namespace
