// Equipment skins on a skin-model figure: the equipment skin made once (or
// kept when already worn), one and many replacements, a coat's set, restore
// and apply again, and the guards against missing slots, missing templates
// and overlong lists.
#include "venue/equip_visual_component.h"

#include <gtest/gtest.h>

#include "tests/config/inline_table.h"
#include "tests/platform/engine/engine_fixture.h"
#include "venue/rig_utility.h"

namespace {

using namespace OrvelGame;

// The template skin "tmpl" holds the pictures the pieces are cut into; the
// figure wears "default" with its bare head.
constexpr const char* kFigure = R"({"skins": ["default", "tmpl", "equip"],
  "slots": ["head", "body", "legs", "feet", "armL", "armR"],
  "attachments": {
    "default": {"head": {"face": {"width": 10, "height": 10}}},
    "tmpl": {"head": {"helmet": {"width": 32, "height": 24}},
             "body": {"coat": {"mesh": true, "width": 40, "height": 50}},
             "legs": {"pants": {"mesh": true}}, "feet": {"shoes": {}},
             "armL": {"sleeveL": {"mesh": true}}, "armR": {"sleeveR": {"mesh": true}}}},
  "animations": {"idle": 1.0}})";

class EquipVisualTest : public EngineTest::WorldTest {
protected:
    EquipVisualTest() {
        std::string error;
        auto parsed = Engine::ParseSkeletonData("Hero", kFigure, error);
        EXPECT_TRUE(parsed) << error;
        data = std::make_shared<const Engine::SkeletonData>(*parsed);
    }
    // A world figure wearing wornSkin, with its visual component.
    EquipVisualComponent& Figure(std::string_view wornSkin = "default") {
        Engine::SceneObject& o = world.CreateObject("Hero");
        skeleton = &o.AddComponent<Engine::SkeletonAnimation>();
        skeleton->Initialize(data);
        skeleton->GetSkeleton()->SetSkin(wornSkin);
        return o.AddComponent<EquipVisualComponent>("equip", "tmpl");
    }
    static EquipSlot Slot(EquipType type, std::string slot, std::string attachment, bool pma = false) {
        return {type, std::move(slot), "tmpl", std::move(attachment), pma};
    }
    static Framework::Sprite Sprite(std::string name) { return {std::move(name), "Battle/Equip", {64.0f, 48.0f}, ""}; }
    // The region shown at (slot, attachment), or "" when nothing is there.
    std::string Shown(std::string_view slot, std::string_view attachment) const {
        auto a = skeleton->GetSkeleton()->GetAttachment(data->FindSlotIndex(slot), attachment);
        return a ? a->region : "";
    }
    void ApplyAll(BaseEquipVisualComponent& v, const std::vector<EquipReplacement>& list) {
        RigUtility::Apply(v, data, "Equip/Mat", std::span<const EquipReplacement>(list));
    }

    std::shared_ptr<const Engine::SkeletonData> data;
    Engine::SkeletonAnimation* skeleton = nullptr;
};

TEST_F(EquipVisualTest, CreatingCopiesTheTemplateSkinAndWearsIt) {
    EquipVisualComponent& v = Figure();
    EXPECT_EQ(skeleton->GetSkeleton()->SkinName(), "equip");
    EXPECT_EQ(v.EquipSkin()->AttachmentCount(), 6u);
    EXPECT_EQ(Shown("head", "helmet"), "helmet");
    EXPECT_EQ(Shown("head", "face"), "face");  // the default skin still shows through
    EXPECT_EQ(skeleton->GetSkeleton()->SetupPoseCount(), 1);
    EXPECT_EQ(skeleton->GetSkeleton()->BoneSetupPoseCount(), 0);  // the world figure keeps its bones
    EXPECT_EQ(skeleton->PoseUpdateCount(), 1);
}

TEST_F(EquipVisualTest, AFigureAlreadyWearingTheEquipSkinKeepsItAndCopiesNothing) {
    EquipVisualComponent& v = Figure("equip");
    EXPECT_EQ(skeleton->GetSkeleton()->SkinName(), "equip");
    EXPECT_EQ(v.EquipSkin()->AttachmentCount(), 0u);
    EXPECT_EQ(Shown("head", "helmet"), "");
    EXPECT_EQ(skeleton->PoseUpdateCount(), 0);
    // The shared data's skin is untouched by what the figure wears later.
    ApplyAll(v, {{Slot(EquipType::Helmet, "head", "helmet"), Sprite("Helmet_7")}});
    EXPECT_EQ(Shown("head", "helmet"), "Helmet_7");
    EXPECT_EQ(data->FindSkin("equip")->AttachmentCount(), 0u);
}

TEST_F(EquipVisualTest, OneReplacementStoresOneCloneRemappedOntoTheSprite) {
    EquipVisualComponent& v = Figure();
    ApplyAll(v, {{Slot(EquipType::Coat, "body", "coat", true), Sprite("Coat_3")}});
    EXPECT_EQ(v.EquipSkin()->AttachmentCount(), 6u);  // replaced in place, the others untouched
    auto coat = skeleton->GetSkeleton()->GetAttachment(data->FindSlotIndex("body"), "coat");
    ASSERT_TRUE(coat);
    EXPECT_EQ(coat->region, "Coat_3");
    EXPECT_EQ(coat->material, "Equip/Mat");
    EXPECT_TRUE(coat->premultipliedAlpha);
    EXPECT_EQ(coat->linkedParent, "coat");  // a linked mesh of the template
    EXPECT_FLOAT_EQ(coat->width, 64.0f);    // the sprite's size, not the template's 40
    EXPECT_TRUE(coat->uvsShiftedByPivot);
    EXPECT_FALSE(coat->keptRegionScale);
    EXPECT_EQ(Shown("head", "helmet"), "helmet");
    EXPECT_EQ(Engine::RegionCacheSize(), 0u);  // cleared by the refresh
    EXPECT_EQ(skeleton->PoseUpdateCount(), 2);  // once at creation, once for the whole list
}

TEST_F(EquipVisualTest, ACoatAppliesItsSetTheCoatOnceMore) {
    // Id | Icon | Name | Type | Set | Scale | Position
    const auto& table = OrvelKit::Testing::InlineTable<OrvelKit::DREquip>(
        "30|Coat_30|N|3|5|1,1|0,0\n40|Pants_40|N|4|5|1,1|0,0\n"
        "41|Pants_41|N|4|6|1,1|0,0\n70|Sleeve_70|N|7|5|1,1|0,0\n");
    EquipPartComponent parts;
    parts.EquipSlots = {Slot(EquipType::Coat, "body", "coat"), Slot(EquipType::Pants, "legs", "pants"),
                        Slot(EquipType::LeftSleeve, "armL", "sleeveL"), Slot(EquipType::Coat, "armR", "sleeveR")};
    std::vector<std::string> icons;
    for (const OrvelKit::DREquip* r : RigUtility::RowsToApply(table, *table.GetDataRow(30))) icons.push_back(r->Icon());
    EXPECT_EQ(icons, (std::vector<std::string>{"Coat_30", "Coat_30", "Pants_40", "Sleeve_70"}));
    EXPECT_EQ(RigUtility::RowsToApply(table, *table.GetDataRow(40)).size(), 1u);  // not a coat: itself only

    EquipVisualComponent& v = Figure();
    for (const OrvelKit::DREquip* r : RigUtility::RowsToApply(table, *table.GetDataRow(30)))
        ApplyAll(v, RigUtility::ReplacementsFor(parts, r->Type(), Sprite(r->Icon())));
    EXPECT_EQ(Shown("body", "coat"), "Coat_30");
    EXPECT_EQ(Shown("armR", "sleeveR"), "Coat_30");  // a coat drawn into two slots
    EXPECT_EQ(Shown("legs", "pants"), "Pants_40");
    EXPECT_EQ(Shown("armL", "sleeveL"), "Sleeve_70");
}

TEST_F(EquipVisualTest, RestoreThenApplyShowsEveryEarlierPiece) {
    EquipVisualComponent& v = Figure();
    ApplyAll(v, {{Slot(EquipType::Helmet, "head", "helmet"), Sprite("Helmet_1")}});
    RigUtility::Restore(v);
    EXPECT_EQ(skeleton->GetSkeleton()->SkinName(), "default");
    EXPECT_EQ(Shown("head", "helmet"), "");
    EXPECT_EQ(Shown("head", "face"), "face");
    RigUtility::Apply(v, data, "Equip/Mat", EquipReplacement(Slot(EquipType::Shoes, "feet", "shoes"), Sprite("Shoes_2")));
    EXPECT_EQ(skeleton->GetSkeleton()->SkinName(), "equip");
    EXPECT_EQ(Shown("head", "helmet"), "Helmet_1");
    EXPECT_EQ(Shown("feet", "shoes"), "Shoes_2");
}

TEST_F(EquipVisualTest, BadReplacementsAreLoggedAndSkippedTheRestApplied) {
    EquipVisualComponent& v = Figure();
    ApplyAll(v, {{Slot(EquipType::Helmet, "tail", "helmet"), Sprite("Bad_1")},      // no such slot
                 {Slot(EquipType::Helmet, "head", "crown"), Sprite("Bad_2")},       // no such template
                 {Slot(EquipType::Shoes, "feet", "shoes"), Sprite("Shoes_3")}});
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no slot 'tail'"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no attachment 'crown'"));
    EXPECT_EQ(Shown("feet", "shoes"), "Shoes_3");
    EXPECT_EQ(Shown("head", "helmet"), "helmet");
    EXPECT_EQ(v.EquipSkin()->AttachmentCount(), 6u);

    // Nine at once: the first eight go on, the ninth is logged and dropped,
    // and the shared array is empty again for the next call.
    std::vector<EquipReplacement> nine;
    for (int i = 0; i < 8; ++i) nine.push_back({Slot(EquipType::Helmet, "head", "helmet"), Sprite("H" + std::to_string(i))});
    nine.push_back({Slot(EquipType::Coat, "body", "coat"), Sprite("Coat_9")});
    ApplyAll(v, nine);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "9 equipment replacements"));
    EXPECT_EQ(Shown("head", "helmet"), "H7");
    EXPECT_EQ(Shown("body", "coat"), "coat");
    ApplyAll(v, {});
    EXPECT_EQ(Shown("head", "helmet"), "H7");
}

TEST_F(EquipVisualTest, TheUiFigureResetsBonesAndSlots) {
    Engine::SceneObject& o = world.CreateObject("Doll");
    auto& graphic = o.AddComponent<Engine::SkeletonGraphic>();
    graphic.Initialize(data);
    auto& v = o.AddComponent<UIEquipVisualComponent>("equip", "tmpl");
    EXPECT_EQ(v.SkeletonDataAsset(), data);
    RigUtility::Apply(v, data, "Equip/Mat", EquipReplacement(Slot(EquipType::Helmet, "head", "helmet"), Sprite("H")));
    EXPECT_EQ(graphic.GetSkeleton()->BoneSetupPoseCount(), 2);
    EXPECT_EQ(graphic.GetSkeleton()->SetupPoseCount(), 2);
    // An invalid info changes nothing: no store, no refresh.
    v.Apply(EquipAttachmentInfo{});
    EXPECT_EQ(graphic.PoseUpdateCount(), 2);
}

}  // namespace
