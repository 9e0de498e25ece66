// The real start-up scene's UI and entity groups, set up from its data file:
// a form opens by id in its group and an entity shows in its group.
#include "kit/startup_scene.h"

#include <gtest/gtest.h>

#include "config/data_rows.h"
#include "kit/canvas_form.h"
#include "kit/canvas_ui_group_helper.h"
#include "kit/entity_base.h"
#include "kit/entity_extension.h"
#include "kit/game_entity_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_templates.h"
#include "kit/ui_form_type.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/ui_component.h"
#include "startup_rig.h"

namespace {

using OrvelKit::GameInstance;
using StartupTest::Rig;
using StartupTest::TestLogin;

// Both tests reach the components through GameInstance, so a Rig has to be alive while they look
// at the scene. The first runs the start-up chain to TestLogin, because the form and entity tables
// it relies on are loaded by then; it opens two forms and shows one entity, running frames before
// it asks for the results. The second feeds the group data parser directly and then starts a scene
// whose data asset is absent.
class Visitor final : public OrvelKit::EntityBase {};

TEST(StartupScene, OpensAFormByIdAndShowsAnEntityByGroup) {
    Rig rig;
    rig.RunUntil([&] { return rig.Is<TestLogin>(); });
    ASSERT_TRUE(rig.Is<TestLogin>());
    Framework::UIComponent& ui = *GameInstance::UI();

    // Default, Dialog, Top, Guide from lowest to highest, each on the kit's helper.
    int below = -1;
    // Each depth must be strictly above the one before, so two groups sharing a depth fail;
    // starting from -1 lets the lowest group sit at 0.
    for (const char* name : {"Default", "Dialog", "Top", "Guide"}) {
        Framework::UIGroup* group = ui.GetUIGroup(name);
        ASSERT_NE(group, nullptr) << name;
        EXPECT_GT(group->Depth(), below) << name;
        below = group->Depth();
        auto* helper = dynamic_cast<OrvelKit::CanvasUIGroupHelper*>(group->Helper());
        ASSERT_NE(helper, nullptr) << name;
        EXPECT_EQ(helper->Depth(), group->Depth());
    }

    OrvelKit::RegisterEmptyUIFormTemplates(*GameInstance::Resource(),
                                           *GameInstance::DataTable()->GetDataTable<OrvelKit::DRUIForm>());
    const auto settings = OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_Settings);
    const auto guide = OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_Guide);
    ASSERT_TRUE(settings && guide);
    // The forms are looked up only after frames have run, since an open is a request that later
    // frames complete.
    rig.world.RunFrames(2);
    OrvelKit::CanvasForm* settingsForm = OrvelKit::UIExtension::GetUIForm(ui, OrvelKit::UIFormType::U_Settings, "Default");
    OrvelKit::CanvasForm* guideForm = OrvelKit::UIExtension::GetUIForm(ui, OrvelKit::UIFormType::U_Guide, "Guide");
    ASSERT_NE(settingsForm, nullptr);
    ASSERT_NE(guideForm, nullptr);
    EXPECT_LT(settingsForm->Depth(), guideForm->Depth());
    // Integer division drops the form's offset inside its group, which leaves the group's own
    // depth as long as that offset stays below DepthFactor.
    EXPECT_EQ(guideForm->Depth() / OrvelKit::CanvasUIGroupHelper::DepthFactor, ui.GetUIGroup("Guide")->Depth());

    // Row 2 of the sample entity table: "Student1" under "Role/Student".
    Framework::EntityComponent& entities = *GameInstance::Entity();
    // The path must match the one the show call makes from row 2, or no template is found for it.
    GameInstance::Resource()->RegisterTemplate("Assets/GameMain/Entities/Role/Student/Student1.prefab",
                                               [](Engine::SceneObject&) {});
    OrvelKit::EntityData* data = Engine::ReferencePool::Acquire<OrvelKit::EntityData>();
    data->DataId = 2;
    data->EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    // The id is copied before the pooled data is handed over, so nothing below has to read the
    // data again.
    const int id = data->EntityId;
    ASSERT_EQ(OrvelKit::GameEntityExtension::ShowRoleEntity<Visitor>(entities, data), id);
    rig.world.RunFrames(2);
    Visitor* visitor = entities.GetEntity<Visitor>(id);
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->Group()->Name(), "Role");
    for (const char* name : {"Environment", "Default", "Role", "Item", "Effect"})
        EXPECT_TRUE(entities.HasEntityGroup(name)) << name;
}

TEST(StartupScene, GroupDataIsCheckedBeforeUse) {
    Engine::ScopedLogCapture log;
    // Role leaves its expire time out, so the 60 checked below is the default kept for a missing
    // key.
    const auto data = OrvelKit::ParseStartupSceneData(
        R"({"UIGroups": {"Default": 0, "Top": 2}, "EntityGroups": {"Role": {"InstanceCapacity": 64}}})");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->uiGroupDepths.at("Top"), 2);
    EXPECT_EQ(data->entityGroups.at("Role").instanceCapacity, 64);
    EXPECT_FLOAT_EQ(data->entityGroups.at("Role").instanceExpireTime, 60.0f);
    // In turn: a root that is no object, groups given as a list, a fractional depth, a depth above
    // 2147483647, a group that is no object, a negative time and a number written as a string.
    for (const char* bad : {"[]", R"({"UIGroups": [0]})", R"({"UIGroups": {"Top": 1.5}})",
                            R"({"UIGroups": {"Top": 3000000000}})", R"({"EntityGroups": {"Role": 1}})",
                            R"({"EntityGroups": {"Role": {"InstanceExpireTime": -1}}})",
                            R"({"EntityGroups": {"Role": {"InstanceCapacity": "8"}}})"})
        EXPECT_FALSE(OrvelKit::ParseStartupSceneData(bad)) << bad;
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Start-up scene data is refused"));

    // A scene whose data gives no depth for a group leaves that group out, logged.
    OrvelKit::StartupSceneOptions options;
    options.sceneDataAsset = "Assets/GameMain/Configs/Missing.json";
    Rig rig(std::move(options));
    rig.world.RunFrame();
    EXPECT_FALSE(GameInstance::UI()->HasUIGroup("Default"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "the scene has no UI or entity groups"));
}

}  // namespace
