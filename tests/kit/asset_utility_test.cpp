// Asset path templates, the cost icon look-up and the kit's constants.
#include "kit/asset_utility.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "config/data_rows.h"
#include "kit/preference.h"
#include "kit_fixture.h"
#include "platform/framework/localization_component.h"

namespace {

using OrvelKit::AssetUtility;
using Framework::Language;

// One row of the path table. The call sits in a std::function so that getters with different
// parameter lists fit one array, and it runs only when the loop below invokes it.
struct PathCase {
    const char* operation;
    std::function<std::string()> build;
    const char* expected;
};

TEST(AssetUtilityTest, EveryTemplateGivesItsExactPath) {
    // Some rows mark differences that are easy to miss. The lightmap getters add no root, so
    // "Lights" with index 0 gives "Lights/Lightmap-0_comp_dir.png". An atlas and a sprite
    // collection share the SpriteAtlas folder and differ in extension.
    // GetStudentEntityAsset("Student1") must equal GetEntityAsset("Role/Student/Student1").
    const PathCase cases[] = {
        {"GetConfigAsset bytes", [] { return AssetUtility::GetConfigAsset("DefaultConfig", true); }, "Assets/GameMain/Configs/DefaultConfig.bytes"},
        {"GetConfigAsset text", [] { return AssetUtility::GetConfigAsset("DefaultConfig", false); }, "Assets/GameMain/Configs/DefaultConfig.txt"},
        {"GetDataTableAsset bytes", [] { return AssetUtility::GetDataTableAsset("Build", true); }, "Assets/GameMain/DataTables/Build.bytes"},
        {"GetDataTableAsset text", [] { return AssetUtility::GetDataTableAsset("Build_Test", false); }, "Assets/GameMain/DataTables/Build_Test.txt"},
        {"GetDictionaryAsset bytes", [] { return AssetUtility::GetDictionaryAsset(Language::ChineseSimplified, "Default", true); },
         "Assets/GameMain/Localization/ChineseSimplified/Dictionaries/Default.bytes"},
        {"GetDictionaryAsset xml", [] { return AssetUtility::GetDictionaryAsset(Language::English, "Default", false); },
         "Assets/GameMain/Localization/English/Dictionaries/Default.xml"},
        {"GetScriptableObjectAsset", [] { return AssetUtility::GetScriptableObjectAsset("Quality"); }, "Assets/GameMain/Configs/Quality.asset"},
        {"GetFontAsset", [] { return AssetUtility::GetFontAsset("MainFont"); }, "Assets/GameMain/Fonts/MainFont.ttf"},
        {"GetSceneAsset", [] { return AssetUtility::GetSceneAsset("Main"); }, "Assets/GameMain/Scenes/Main.scene"},
        {"GetMusicAsset", [] { return AssetUtility::GetMusicAsset("Main"); }, "Assets/GameMain/Music/Main.mp3"},
        {"GetSoundAsset", [] { return AssetUtility::GetSoundAsset("GetCoin", "wav"); }, "Assets/GameMain/Sounds/GetCoin.wav"},
        {"GetEntityAsset", [] { return AssetUtility::GetEntityAsset("Role/Student/Student1"); }, "Assets/GameMain/Entities/Role/Student/Student1.prefab"},
        {"GetStudentEntityAsset", [] { return AssetUtility::GetStudentEntityAsset("Student1"); }, "Assets/GameMain/Entities/Role/Student/Student1.prefab"},
        {"GetSceneEntityAsset", [] { return AssetUtility::GetSceneEntityAsset("Scene_1"); }, "Assets/GameMain/Entities/Scene/Scene_1.prefab"},
        {"GetCoachEntityAsset", [] { return AssetUtility::GetCoachEntityAsset("Coach1"); }, "Assets/GameMain/Entities/Role/Coach/Coach1.prefab"},
        {"GetEffectEntityAsset", [] { return AssetUtility::GetEffectEntityAsset("P_Stun"); }, "Assets/GameMain/Entities/Effect/P_Stun.prefab"},
        {"GetUIFormAsset", [] { return AssetUtility::GetUIFormAsset("MainForm"); }, "Assets/GameMain/UI/UIForms/MainForm.prefab"},
        {"GetUIItemAsset", [] { return AssetUtility::GetUIItemAsset("TaskItem"); }, "Assets/GameMain/UI/UIItems/TaskItem.prefab"},
        {"GetUISoundAsset", [] { return AssetUtility::GetUISoundAsset("Button", "wav"); }, "Assets/GameMain/UI/UISounds/Button.wav"},
        {"GetMaterialAsset", [] { return AssetUtility::GetMaterialAsset("Gray"); }, "Assets/GameMain/Materials/Gray.mat"},
        {"GetLightmapAsset", [] { return AssetUtility::GetLightmapAsset("Assets/GameMain/Scenes/Main", 3); }, "Assets/GameMain/Scenes/Main/Lightmap-3_comp_light.exr"},
        {"GetDirectionalLightmapAsset", [] { return AssetUtility::GetDirectionalLightmapAsset("Lights", 0); }, "Lights/Lightmap-0_comp_dir.png"},
        {"GetSpriteAsset", [] { return AssetUtility::GetSpriteAsset("UI", "icon_coin"); }, "Assets/GameMain/Textures/UI/icon_coin.png"},
        {"GetSpriteAltasAsset", [] { return AssetUtility::GetSpriteAltasAsset("UI/UICommon"); }, "Assets/GameMain/SpriteAtlas/UI/UICommon.spriteatlas"},
        {"GetSpriteCollectionAsset", [] { return AssetUtility::GetSpriteCollectionAsset("Icon"); }, "Assets/GameMain/SpriteAtlas/Icon.asset"},
        {"GetUIEffectAsset", [] { return AssetUtility::GetUIEffectAsset("Glow"); }, "Assets/GameMain/Entities/UIEffect/Glow.prefab"},
        {"GetUIEffectMaterialAssetPath", [] { return AssetUtility::GetUIEffectMaterialAssetPath("Glow"); }, "Assets/GameMain/Materials/UI/Glow.mat"},
    };
    // build returns a std::string, so the comparison with the const char* is by text, not by
    // pointer. EXPECT_EQ does not stop the test, so one bad row still lets the rest run, and the
    // operation label tells which row failed.
    for (const PathCase& c : cases) EXPECT_EQ(c.build(), c.expected) << c.operation;
}

// The folder constants are joined to names by plain concatenation rules: all of those checked here
// end in a slash except TextureDir2, where whoever appends a name has to supply the separator.
TEST(AssetUtilityTest, FoldersAndCollectionNames) {
    EXPECT_EQ(AssetUtility::RootDir, "Assets/GameMain/");
    EXPECT_EQ(AssetUtility::TextureDir, "Assets/GameMain/Textures/");
    EXPECT_EQ(AssetUtility::TextureDir2, "Assets/GameMain/Textures/Effect/Scene");
    EXPECT_EQ(AssetUtility::UIDir, "Assets/GameMain/UI/");
    EXPECT_EQ(AssetUtility::UIItemDir, "Assets/GameMain/UI/UIItems/");
    // Entry i here is compared with entry i of expected, so an addition must go at the same
    // position in both arrays.
    const std::string_view collections[] = {AssetUtility::SpriteAtlas_SceneDecorate, AssetUtility::SpriteAtlas_UICommon,
                                            AssetUtility::SpriteAtlas_UIGame,        AssetUtility::SpriteAtlas_UIForm,
                                            AssetUtility::SpriteAtlas_Icon,          AssetUtility::SpriteAtlas_Role,
                                            AssetUtility::SpriteAtlas_Equip,         AssetUtility::SpriteAtlas_Monster};
    // A collection name may contain a folder. Given to GetSpriteAltasAsset, "UI/UICommon" becomes
    // "Assets/GameMain/SpriteAtlas/UI/UICommon.spriteatlas", as the path table above shows.
    const std::string_view expected[] = {"SceneDecorate", "UI/UICommon", "UI/UIGame", "UI/UIForms",
                                         "Icon",          "Role",        "Battle/Equip", "Battle/Monster"};
    // The bound comes from expected, so collections must hold at least as many entries or the
    // index runs past its end.
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(collections[i], expected[i]);
}

// These tests need the shell and table loading, which the plain tests above do without. GoogleTest
// does not allow TEST and TEST_F to share a suite name, hence the separate one.
class AssetUtilityServicesTest : public KitTest::KitFixture {};

// The overload without a language asks the localization component for it. The first call has to
// come before the component is added, because it checks the fallback: an English path plus an
// error in the log.
TEST_F(AssetUtilityServicesTest, DictionaryFollowsTheCurrentLanguage) {
    EXPECT_EQ(AssetUtility::GetDictionaryAsset("Default", false), "Assets/GameMain/Localization/English/Dictionaries/Default.xml");
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Localization component is invalid"));

    // From here the component's language decides. Korean differs from the English fallback, so a
    // call that still fell back would give a different path and fail.
    auto& localization = shell.AddComponent<Framework::LocalizationComponent>();
    localization.SetLanguage(Language::Korean);
    EXPECT_EQ(AssetUtility::GetDictionaryAsset("Default", true), "Assets/GameMain/Localization/Korean/Dictionaries/Default.bytes");
}

// The cost type is the id of a resource row, and the answer is that row's icon column. A missing
// table and a missing row both give an empty string.
TEST_F(AssetUtilityServicesTest, CostSpriteNameIsTheResourceRowsIcon) {
    EXPECT_EQ(AssetUtility::GetCostSpriteName(1), "");  // no table yet
    // Columns are separated by tabs and a data row starts with an empty one, so the id is the
    // second column and the icon the fifth. Dropping the leading tab would shift every value by
    // one column.
    LoadTable<OrvelKit::DRResources>(
        "#\tResources\n"
        "\t1\tCoin\t1\ticon_coin\tCoins\n"
        "\t2\tJade\t1\ticon_jade\tJade\n");
    EXPECT_EQ(AssetUtility::GetCostSpriteName(2), "icon_jade");
    EXPECT_EQ(AssetUtility::GetCostSpriteName(1), "icon_coin");
    // Clearing the log leaves only what the look-up of the unknown type 9 writes, so the warning
    // below must come from that call.
    Engine::Log::Clear();
    EXPECT_EQ(AssetUtility::GetCostSpriteName(9), "");
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "cost type '9'"));
}

// The two sound group keys are templates and are compared with {0} still in place, while
// UISoundVolume is a complete key.
TEST(PreferenceTest, SettingKeysGroupsAndTableList) {
    using OrvelKit::Preference;
    EXPECT_EQ(Preference::Setting::SoundGroupMuted, "Setting.{0}Muted");
    EXPECT_EQ(Preference::Setting::SoundGroupVolume, "Setting.{0}Volume");
    EXPECT_EQ(Preference::Setting::UISoundVolume, "Setting.UISoundVolume");
    EXPECT_EQ(Preference::AssetPriority::EntityAsset, 80);
    EXPECT_EQ(Preference::AssetPriority::MusicAsset, 20);
    EXPECT_EQ(Preference::EntityGroup::Environment, "Environment");
    EXPECT_EQ(Preference::UIFormGroup::Guide, "Guide");

    const auto& names = Preference::LoadDataTableNames();
    // Adding or removing a table name means updating this count, and also the front or back check
    // if the change is at either end of the list.
    EXPECT_EQ(names.size(), 51u);
    // A set drops repeats, so equal sizes prove that the names are unique. With one name listed
    // twice, 51 entries would leave a set of 50.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names.front(), "7Days");
    EXPECT_EQ(names.back(), "UIForm");
    EXPECT_TRUE(Preference::GenerationDataTableNames().empty());
}

}  // namespace
