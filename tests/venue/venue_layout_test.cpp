// The venue layout: the sample file passes the check and its map can be
// walked between the places visitors go; a layout lacking a named part fails
// at load with the part's name; the facilities carry their figures and the
// effects their parts; the registered templates build the trees.
#include "venue/venue_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/animator.h"
#include "platform/engine/particles.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/trigger_2d.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/asset_store.h"
#include "config/room_tables.h"
#include "sample_tables.h"
#include "tests/kit/kit_fixture.h"

namespace {

using OrvelGame::VenueLayout;
using Json = nlohmann::ordered_json;

// Copies the whole file through its stream buffer. A file that can't be opened gives an empty
// string and no error here, so a wrong path shows up only in the caller, where Json::parse throws
// on the empty text.
std::string ReadData(const std::string& relative) {
    std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string SampleText() { return ReadData("Venue/VenueLayout.json"); }

// Returns a reference into the document, so the callers' edits and erasures change doc itself.
// Indexing with [] adds a null entry for a key that is missing, so a misspelled name makes a new
// entry and reports nothing. The ordered object keeps its entries in a vector, so a held reference
// may dangle once a key is added beside it; the tests use it at once.
Json& MapChildren(Json& doc) { return doc["Templates"][std::string(VenueLayout::kMapAsset)]["Children"]; }
Json& Effect(Json& doc, const std::string& name) { return doc["Templates"]["Assets/GameMain/Entities/Effect/" + name + ".prefab"]; }

// The tests take the world, resource component, asset folder and tables from the kit's fixture.
// The test framework makes a new fixture object for each test, so no test can rely on what another
// one built or registered.
class VenueLayoutTest : public KitTest::KitFixture {};

TEST_F(VenueLayoutTest, TheSampleLayoutPassesTheCheck) {
    const Framework::AssetStore store({std::string(ORVEL_SOURCE_DIR) + "/data"});
    std::string error;
    const auto layout = VenueLayout::Load(store, error);
    ASSERT_TRUE(layout) << error;
    // Walks the layout's own list of requirements, so a newly required template is covered here
    // without a second list to keep up to date.
    for (const auto& t : VenueLayout::Requirements()) EXPECT_NE(layout->Template(t.assetPath), nullptr) << t.assetPath;
}

// Each case breaks one thing in an otherwise good document, so the load can fail only for that
// reason and the message must point to it. The last check feeds text that is valid JSON but has
// the wrong shape.
TEST_F(VenueLayoutTest, ALayoutLackingANamedPartFailsWithItsName) {
    struct Case {
        // The label goes only into failure output, while the error text is a fragment that has to
        // occur somewhere in the message, not the whole of it.
        const char* what;
        std::function<void(Json&)> edit;
        const char* error;
    };
    // The fragments give a path from the template down to the broken part, with list entries by
    // index from 0. Erasing entry 1 of OutPoints, for example, leaves one of its two entries,
    // hence "has 1 entries, needs 2".
    const Case cases[] = {
        {"an exit", [](Json& d) { MapChildren(d)["OutPoints"].erase(1); }, "OutPoints has 1 entries, needs 2"},
        {"an anchor", [](Json& d) { MapChildren(d).erase("ShowQueue"); }, "Scene_1.prefab: ShowQueue"},
        {"a fixed room's child", [](Json& d) { MapChildren(d)["Counter"]["Children"].erase("Lines"); }, "Counter/Lines"},
        {"a room anchor's link",
         [](Json& d) { MapChildren(d)["BuildingPositions"][4] = "Plots/Nowhere/Anchor"; },
         "BuildingPositions/4 (link \"Plots/Nowhere/Anchor\")"},
        {"an exercise slot",
         [](Json& d) {
             // The second slot is replaced by three bare numbers, which leaves it without
             // children. The message therefore goes one step below the slot: list, slot 1, child
             // 0.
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
        {"the progress bar's image",
         [](Json& d) { Effect(d, "U_Progress")["Children"]["Image_Back"]["Children"]["Image"].erase("Components"); },
         "U_Progress.prefab: Image_Back/Image has no image"},
        {"an effect's particles", [](Json& d) { Effect(d, "P_Spirit").erase("Components"); }, "P_Spirit.prefab: no particles"},
        {"an effect template", [](Json& d) { d["Templates"].erase("Assets/GameMain/Entities/Effect/P_EmojiHeart.prefab"); },
         "template \"Assets/GameMain/Entities/Effect/P_EmojiHeart.prefab\""},
        {"an unknown component", [](Json& d) { Effect(d, "P_Spirit")["Components"]["Glow"] = Json::object(); },
         "unknown component type \"Glow\""},
        {"a component's settings", [](Json& d) { Effect(d, "P_Spirit")["Components"]["Particles"]["Burst"] = -1; },
         "P_Spirit.prefab/Components/Particles: \"Burst\" is a number of 0 or more"},
        {"a skeleton file's plain name",
         [](Json& d) { d["Templates"]["Assets/GameMain/Entities/Seat3_1.prefab"]["Components"]["Skeleton"]["Data"] = "../Facility"; },
         "names a skeleton file"},
        {"a boss figure's settings",
         [](Json& d) { d["Templates"]["Assets/GameMain/Entities/Rooms/Booth.prefab"]["Children"]["Boss"]["Components"]["DrinkBoss"]["Seconds"] = 2; },
         "Booth.prefab/Boss/Components/DrinkBoss: unknown key \"Seconds\""},
    };
    // Parsed once and kept const. Each case edits its own copy, so one case's damage never reaches
    // the next.
    const Json sample = Json::parse(SampleText());
    for (const Case& c : cases) {
        Json doc = sample;
        c.edit(doc);
        std::string error;
        EXPECT_FALSE(VenueLayout::Parse(doc.dump(), error)) << c.what;
        // The failure alone isn't enough: a case could be refused for some other reason, and only
        // the fragment shows that the intended check spoke.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << " gave: " << error;
    }
    std::string error;
    EXPECT_FALSE(VenueLayout::Parse("{\"Templates\": 3}", error));
    EXPECT_NE(error.find("malformed"), std::string::npos) << error;
}

// The facilities whose figure a visitor's service plays (exercise subtypes 1,
// 3 to 6 and leisure subtype 3, with the leisure seats that replace it) carry
// the facility skeleton with both animations; the bath's towel and the music
// notes are there, and the effects carry what the visitors look up.
TEST_F(VenueLayoutTest, LoadedTemplatesCarryTheFacilityFiguresAndTheEffectsParts) {
    const Framework::AssetStore store({std::string(ORVEL_SOURCE_DIR) + "/data"});
    std::string error;
    const auto layout = VenueLayout::Load(store, error);
    ASSERT_TRUE(layout) << error;
    // Makes a world object named after the prefab and builds the template into it. The check
    // inside is an EXPECT because a failing ASSERT returns without a value, which doesn't compile
    // in a lambda that returns a reference.
    const auto build = [&](const std::string& prefab) -> Engine::SceneObject& {
        Engine::SceneObject& o = world.CreateObject(prefab);
        EXPECT_TRUE(layout->Build("Assets/GameMain/Entities/" + prefab + ".prefab", o)) << prefab;
        return o;
    };
    std::vector<std::string> figures = {"Facility/Leisure3_0", "Seat3_1", "Seat3_2", "Seat3_3"};
    // Adds five rooms times four variants, from Exercise1_0 to Exercise6_3 without room 2, which
    // makes 24 figures with the four names above.
    for (int room : {1, 3, 4, 5, 6})
        for (int k = 0; k < 4; ++k) figures.push_back("Facility/Exercise" + std::to_string(room) + "_" + std::to_string(k));
    for (const std::string& prefab : figures) {
        const auto* figure = build(prefab).GetComponentInChildren<Engine::SkeletonAnimation>(true);
        // An ASSERT, since the loop below reads through the pointer. The first prefab without a
        // valid figure ends the whole test.
        ASSERT_TRUE(figure && figure->IsValid()) << prefab;
        for (const char* name : {"Idle", "Special"}) {
            // An animation that is found but has no length fails as well, so an empty entry under
            // the right name doesn't pass.
            const Engine::SkeletonAnimationData* a = figure->SkeletonDataAsset()->FindAnimation(name);
            EXPECT_TRUE(a && a->duration > 0.0f) << prefab << " " << name;
        }
    }
    for (const char* prefab : {"Facility/Leisure2_0", "Seat2_1", "Seat2_3"}) EXPECT_NE(build(prefab).Find("Towel"), nullptr) << prefab;
    EXPECT_NE(build("Facility/Exercise8_2").FindDeep("P_MusicNote")->GetComponent<Engine::ParticleSystem>(), nullptr);
    EXPECT_NE(build("Facility/Exercise2_1").GetComponent<Engine::Animator>(), nullptr);

    const Engine::SceneObject& bar = build("Effect/U_Progress");
    // The fill image is reached by its path below the bar's root. It has to be of the filled type
    // and start at 0, so a newly built bar shows no progress.
    const auto* fill = bar.Find("Image_Back/Image")->GetComponent<Framework::Image>();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetType(), Framework::Image::Type::Filled);
    EXPECT_EQ(fill->FillAmount(), 0.0f);
    for (const char* effect : {"P_SpeedUp", "P_Spirit", "P_EmojiLaughCry", "P_EmojiHeart", "P_ShowFlower", "P_Test"}) {
        const auto* p = build(std::string("Effect/") + effect).GetComponentInChildren<Engine::ParticleSystem>(true);
        ASSERT_NE(p, nullptr) << effect;
        EXPECT_TRUE(p->IsStopped()) << effect;  // until played
        // Only P_SpeedUp and P_Test loop; the other four play once. The names are wrapped in
        // std::string because comparing two char pointers would compare addresses, not text.
        EXPECT_EQ(p->Loop(), std::string(effect) == "P_SpeedUp" || std::string(effect) == "P_Test") << effect;
    }

    // A skeleton file that is not there fails the load, naming it.
    Json doc = Json::parse(SampleText());
    // Only the name changes, and it is a well-formed one, so the refusal comes from looking the
    // file up. That is why the store is handed to Parse here.
    doc["Templates"]["Assets/GameMain/Entities/Seat3_2.prefab"]["Components"]["Skeleton"]["Data"] = "Nowhere";
    EXPECT_FALSE(VenueLayout::Parse(doc.dump(), error, &store));
    EXPECT_NE(error.find("Assets/GameMain/Skeletons/Nowhere.json"), std::string::npos) << error;
}

// Three loads run against the same resource component: no file, a broken layout, then the good
// one. The order matters, because the check that nothing is registered means something only before
// the good load, and the good load shows that earlier failures don't block a later one.
TEST_F(VenueLayoutTest, LoadAndRegisterLogsAFailingLayoutAndRegistersNothing) {
    EXPECT_FALSE(VenueLayout::LoadAndRegister(resource));  // no file in the asset folder
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Venue/VenueLayout.json"));
    // Both skeleton files must be in the folder before the second load. Otherwise it could fail
    // over a missing skeleton and not over the erased anchor that the log check looks for.
    assets.Write("Skeletons/Facility.json", ReadData("Skeletons/Facility.json"));  // the facilities' figures
    assets.Write("Skeletons/VenueFigure.json", ReadData("Skeletons/VenueFigure.json"));  // the boss and exam figures
    Json doc = Json::parse(SampleText());
    MapChildren(doc).erase("LotusRolePos");
    assets.Write("Venue/VenueLayout.json", doc.dump());
    EXPECT_FALSE(VenueLayout::LoadAndRegister(resource));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "LotusRolePos"));
    EXPECT_FALSE(resource.HasRegisteredTemplate(VenueLayout::kMapAsset));
    // Writes over the broken layout at the same path, so the third load reads the whole sample.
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
    // The path finder sits on the map's Walkable child and searches the area that child describes,
    // so the map has to be built before any path is asked for.
    const auto* finder = map.Find("Walkable")->GetComponent<Engine::PathFinder>();
    ASSERT_NE(finder, nullptr);
    // Collects the anchors of the lists and then the single anchors into one vector, so both kinds
    // go through the same check below. A slash in a list name reaches into a room that is part of
    // the map.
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
    // Tries each birth point against each place, so a place cut off from just one birth point is
    // still reported.
    for (Engine::Transform* born : Engine::SceneLayout::Anchors(map, "BornPoints")) {
        for (Engine::Transform* place : places) {
            ASSERT_NE(place, nullptr);
            const Engine::Path p = finder->FindNow(born->Position(), place->Position());
            EXPECT_FALSE(p.error) << place->Owner().Path() << ": " << p.errorLog;
            if (!p.error) {
                // A path without an error might still end beside its target, so the last point is
                // compared with the place itself. It is read only when there is no error, since
                // back() on an empty vector is undefined.
                EXPECT_EQ(p.vectorPath.back(), place->Position());
            }
        }
    }
}

TEST_F(VenueLayoutTest, RegisteredTemplatesBuildTheMapAndRooms) {
    std::string error;
    auto parsed = VenueLayout::Parse(SampleText(), error);
    ASSERT_TRUE(parsed) << error;
    // The layout moves into shared ownership, so the registered templates can go on using it after
    // this test's local is gone. The local is moved from here and must not be read again.
    VenueLayout::RegisterTemplates(resource, std::make_shared<const Engine::SceneLayout>(std::move(*parsed)));
    EXPECT_TRUE(resource.HasRegisteredTemplate("Assets/GameMain/Entities/Rooms/Exercise8.prefab"));
    // A plain pointer into the loaded asset. The shared pointer below it holds the asset, so the
    // pointer stays valid after the callback has returned.
    const Framework::TemplateAsset* map = nullptr;
    Framework::AssetPtr kept;
    Framework::LoadAssetCallbacks callbacks;
    callbacks.Success = [&](const std::string&, const Framework::AssetPtr& a, float, const Framework::AnyRef&) {
        kept = a;
        map = Framework::AssetAs<Framework::TemplateAsset>(a);
    };
    resource.LoadAsset(VenueLayout::kMapAsset, Framework::AssetType::Template, callbacks);
    // The asset is handed over through the callback, so a frame runs before the pointer is read.
    world.RunFrame();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Root()->Find("BornPoints/0"), nullptr);
    EXPECT_EQ(world.FindComponent<Engine::PathFinder>(), nullptr);  // the template stays inactive

    Engine::SceneObject* copy = map->Instantiate(nullptr);
    ASSERT_NE(copy, nullptr);
    // The world lookup above passed over the inactive template. Switching the copy on lets the
    // lookups below find its components, and finding them shows they belong to the copy.
    copy->SetActive(true);
    const auto* finder = world.FindComponent<Engine::PathFinder>();
    ASSERT_NE(finder, nullptr);
    EXPECT_GT(finder->Graph().WalkableCount(), 0);
    // The trigger space the world finds must be the one on the copy's own root.
    EXPECT_EQ(world.FindComponent<Engine::TriggerSpace2D>(), copy->GetComponent<Engine::TriggerSpace2D>());
    EXPECT_EQ(Engine::SceneLayout::Anchors(*copy, "BuildingPositions").size(), 20u);
}

// Every room's template holds as many places as the most its tables ever
// open: a seat sold beyond the template would cost and add nothing.
TEST_F(VenueLayoutTest, EveryRoomTemplateHoldsTheMostPlacesItsTablesOpen) {
    // The rows have to be loaded before the views below are taken from the tables.
    VenueTest::LoadVenueSampleTables(tables);
    const Framework::AssetStore store({std::string(ORVEL_SOURCE_DIR) + "/data"});
    std::string error;
    const auto layout = VenueLayout::Load(store, error);
    ASSERT_TRUE(layout) << error;
    Engine::SceneObject& map = world.CreateObject("Map");
    ASSERT_TRUE(layout->Build(VenueLayout::kMapAsset, map));
    const auto count = [](Engine::SceneObject& o, std::string_view list) { return Engine::SceneLayout::Anchors(o, list).size(); };
    // Returns the largest value that pick gives, leaving out rows for which it gives none: 2, none
    // and 5 yield 5. With no matching row the result is 0, which the check after the switch
    // rejects. The cast drops any fraction.
    const auto most = [](auto rows, auto pick) {
        float top = 0.0f;
        for (const auto& r : rows)
            if (std::optional<float> v = pick(r)) top = std::max(top, *v);
        return static_cast<std::size_t>(top);
    };
    const auto exercise = OrvelKit::RowView<OrvelKit::DRExercise>(tables.GetDataTable<OrvelKit::DRExercise>()->Rows());
    const auto leisure = OrvelKit::RowView<OrvelKit::DRLeisure>(tables.GetDataTable<OrvelKit::DRLeisure>()->Rows());
    const auto show = OrvelKit::RowView<OrvelKit::DRShow>(tables.GetDataTable<OrvelKit::DRShow>()->Rows());
    int checked = 0;
    for (const auto& b : tables.GetDataTable<OrvelKit::DRBuild>()->Rows()) {
        const int id = b->Id();
        // What the tables can open at most, against what the built template or map offers.
        std::size_t need = 0, have = 0;
        // The type decides where the places are counted. Types 1, 2 and 7 are parts of the map,
        // types 4 and 5 have a prefab of their own, and type 6 needs places in both.
        switch (b->Type()) {
            case 1:
            case 2: {  // a desk or cubicle per line number
                // These two tables are read whole, without a filter on the room's id.
                need = b->Type() == 1 ? most(OrvelKit::RowView<OrvelKit::DRCounter>(tables.GetDataTable<OrvelKit::DRCounter>()->Rows()),
                                             [](const auto& r) { return std::optional<float>(static_cast<float>(r.Num())); })
                                      : most(OrvelKit::RowView<OrvelKit::DRFittingRoom>(tables.GetDataTable<OrvelKit::DRFittingRoom>()->Rows()),
                                             [](const auto& r) { return std::optional<float>(static_cast<float>(r.Num())); });
                Engine::SceneObject* room = map.Find(b->Type() == 1 ? "Counter" : "FittingRoom");
                ASSERT_NE(room, nullptr);
                have = count(*room, "ServicePositions");
                break;
            }
            case 4:
            case 5: {  // the seat track's Effect is the number of seats
                // Rows of other rooms and other tracks are left out, because Effect counts seats
                // only on the seat track.
                need = b->Type() == 4 ? most(exercise, [&](const auto& r) {
                    return r.Room() == id && r.Type() == OrvelKit::kTrackSeats ? std::optional<float>(r.Effect()) : std::nullopt;
                })
                                      : most(leisure, [&](const auto& r) {
                                            return r.Room() == id && r.Type() == OrvelKit::kTrackSeats ? std::optional<float>(r.Effect())
                                                                                                        : std::nullopt;
                                        });
                Engine::SceneObject& room = world.CreateObject(b->Prefab());
                ASSERT_TRUE(layout->Build("Assets/GameMain/Entities/" + b->Prefab() + ".prefab", room)) << b->Prefab();
                have = count(room, "ServicePositions");
                break;
            }
            case 6: {  // the seat level is the number of exam places, on the map and in the room
                // Here the row's level is the count, not its Effect as in the cases above.
                need = most(exercise, [&](const auto& r) {
                    return r.Room() == id && r.Type() == OrvelKit::kTrackSeats ? std::optional<float>(static_cast<float>(r.Lv())) : std::nullopt;
                });
                Engine::SceneObject& room = world.CreateObject(b->Prefab());
                ASSERT_TRUE(layout->Build("Assets/GameMain/Entities/" + b->Prefab() + ".prefab", room)) << b->Prefab();
                // An exam place needs both its spot in the room and its point on the map, so the
                // smaller list decides: 4 in the room and 3 on the map count as 3. Subtype 1 uses
                // the first list of points, any other subtype the second.
                have = std::min(count(room, "PositionObjects"), count(map, b->Subtype() == 1 ? "Test1Points" : "Test2Points"));
                break;
            }
            case 7: {
                need = most(show, [&](const auto& r) {
                    return r.Room() == id && r.Type() == OrvelKit::kTrackSeats ? std::optional<float>(r.Effect()) : std::nullopt;
                });
                Engine::SceneObject* room = map.Find("ShowRoom");
                ASSERT_NE(room, nullptr);
                have = count(*room, "ServicePositions");
                break;
            }
            // Continues the loop over the buildings, so other types skip the checks below and
            // aren't counted.
            default: continue;
        }
        // Spare places in a template are allowed; only too few fail.
        EXPECT_GE(have, need) << "room " << id;
        // A need of 0 would let the check above pass for any template, so a room whose rows
        // weren't found is reported here.
        EXPECT_GT(need, 0u) << "room " << id;
        ++checked;
    }
    // Keeps the test from passing with few or no rooms compared, for instance when the building
    // table is empty.
    EXPECT_GE(checked, 18);
}

}  // namespace
