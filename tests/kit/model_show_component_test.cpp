// The model preview stage: texture reuse and size, models loaded onto the
// "ShowModel" layer, clear kinds, late loads dropped, the UI variant hiding
// every form, and the missing camera.
#include "kit/model_show_component.h"

#include <gtest/gtest.h>

#include "kit/constant.h"
#include "kit/dynamic_renderer_helper.h"
#include "platform/engine/engine.h"
#include "platform/framework/resource_component.h"

namespace {

using OrvelKit::ClearType;
using OrvelKit::ModelShowData;

// Exercises ModelShowComponent on a small stage built in code: a camera, a root for models and a
// root for UI layouts. Tests request a model by name, run frames until the load completes, then
// look at the children of the roots, the render texture and the log. The first show registers a
// name at once, while the model itself appears later, and much of the checking concerns what
// happens between those two moments. Calls that hide or restore the forms are collected in hides.
constexpr const char* kMonsterPath = "Assets/GameMain/Entities/Monster01.prefab";

class ModelShowTest : public ::testing::Test {
protected:
    ModelShowTest() {
        Engine::SceneObject& stage = world.CreateObject("Stage", &shell);
        camera = &world.CreateObject("ShowCamera", &stage).AddComponent<Engine::Camera>();
        modelRoot = &world.CreateObject("ModelRoot", &stage);
        uiRoot = &world.CreateObject("UIRoot", &stage);
        uiRoot->AddComponent<Engine::Canvas>();
        resource = &shell.AddComponent<Framework::ResourceComponent>(std::vector<std::filesystem::path>{});
        preview = &shell.AddComponent<OrvelKit::ModelShowComponent>();
        // Stands in for the code that hides the forms and records the requested states in order,
        // so a test can check both the values and the number of calls.
        preview->SetHideAllForms([this](bool hide) { hides.push_back(hide); });
        for (const char* name : {"Monster01", "Monster02"})
            resource->RegisterTemplate(std::string("Assets/GameMain/Entities/") + name + ".prefab",
                                       [](Engine::SceneObject& root) {
                                           // A position other than zero lets a test tell whether
                                           // the requested offset is added to the template's
                                           // position or replaces it.
                                           root.GetTransform().SetLocalPosition({0, 1, 0});
                                           // Gives the model a child, so the layer change can be
                                           // checked below the root too.
                                           Engine::SceneObject::Create("Body", &root);
                                           // Present so that a test can see the helper being
                                           // switched off on a shown model.
                                           root.AddComponent<OrvelKit::DynamicRendererHelper>();
                                       });
        resource->RegisterTemplate("Assets/GameMain/UI/UIForms/EvolutionPanel.prefab",
                                   [](Engine::SceneObject& root) { Engine::SceneObject::Create("Title", &root); });
        world.RunFrame();  // start step: the stage goes inactive
    }

    // Position, rotation and scale all differ from the defaults, so a value that is not applied to
    // the model shows up in the checks.
    ModelShowData Data(std::string name, OrvelKit::OnModelCreated created = nullptr) {
        return ModelShowData::Create(std::move(name), {2, 0, 0}, Engine::Euler({0, 90, 0}), {3, 3, 3},
                                     std::move(created));
    }
    // Relies on the constructor creating "Stage" as the first child of the shell.
    Engine::SceneObject& Stage() { return shell.Child(0); }

    Engine::ScopedLogCapture log;
    // Must stay above clock and shell, whose initializers use it; members are initialized in
    // declaration order.
    Engine::World world;
    // One frame is 0.25 s, which turns the load latency set in a test into a number of frames.
    Engine::ManualClock& clock = world.UseManualClock(0.25);
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Engine::Camera* camera = nullptr;
    Engine::SceneObject* modelRoot = nullptr;
    Engine::SceneObject* uiRoot = nullptr;
    Framework::ResourceComponent* resource = nullptr;
    OrvelKit::ModelShowComponent* preview = nullptr;
    std::vector<bool> hides;
};

TEST_F(ModelShowTest, TextureIsMadeOnceReusedAndReleasedOnHide) {
    EXPECT_FALSE(Stage().ActiveSelf());
    preview->ResizeRenderTexture({256, 128, 24});
    auto texture = preview->ShowModelWithTexture(Data("Monster01"), ClearType::all);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Name(), "ModelRenderTexture");
    EXPECT_EQ((glm::ivec3{texture->Width(), texture->Height(), texture->Depth()}), (glm::ivec3{256, 128, 24}));
    EXPECT_EQ(camera->Owner().GetComponent<Engine::CameraTarget>()->TargetTexture(), texture);
    EXPECT_TRUE(Stage().ActiveSelf());
    EXPECT_TRUE(preview->Showing());

    preview->ResizeRenderTexture({64, 64, 0});  // only for a texture made later
    EXPECT_EQ(preview->ShowModelWithTexture(Data("Monster02"), ClearType::none), texture);
    EXPECT_EQ(texture->Width(), 256);

    // A full hide destroys the texture, detaches it from the camera and puts the requested size
    // back to the default. The test keeps its own handle so it can ask the old texture whether it
    // was destroyed.
    preview->Hide(ClearType::all);
    EXPECT_FALSE(Stage().ActiveSelf());
    EXPECT_FALSE(preview->Showing());
    EXPECT_TRUE(texture->IsDestroyed());
    EXPECT_EQ(camera->Owner().GetComponent<Engine::CameraTarget>()->TargetTexture(), nullptr);
    EXPECT_EQ(preview->RenderTextureSize(), OrvelKit::ModelShowComponent::DefaultRenderTextureSize);
    EXPECT_TRUE(hides.empty());  // the texture variant leaves the forms alone

    auto next = preview->ShowModelWithTexture(Data("Monster01"), ClearType::all);
    EXPECT_NE(next, texture);
    // The width is the default 512, not 64: the size requested while the first texture was in use
    // was dropped by the hide.
    EXPECT_EQ(next->Width(), 512);
}

TEST_F(ModelShowTest, ModelAppearsOnTheShowModelLayerOnceLoaded) {
    int created = 0;
    preview->ShowModelWithTexture(Data("Monster01", [&](Engine::SceneObject& m) {
                                      ++created;
                                      EXPECT_EQ(m.Name(), "Monster01");
                                  }),
                                  ClearType::all);
    // Registration happens with the request and the model follows on the next frame, so a null
    // result from GetModel does not mean the name is unknown.
    EXPECT_EQ(preview->GetModel("Monster01"), nullptr);  // still loading
    EXPECT_TRUE(preview->IsModelRegistered("Monster01"));
    world.RunFrame();
    Engine::Transform* model = preview->GetModel("Monster01");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(created, 1);
    Engine::SceneObject& o = model->Owner();
    EXPECT_EQ(o.Parent(), modelRoot);
    EXPECT_TRUE(o.ActiveInHierarchy());
    const int layer = OrvelKit::Constant::ShowModelLayerId();
    EXPECT_EQ(o.Layer(), layer);
    // The layer has to reach the children as well as the root.
    EXPECT_EQ(o.Child(0).Layer(), layer);
    EXPECT_EQ(model->LocalPosition(), (Engine::Vector3{2, 1, 0}));  // template position plus the offset
    EXPECT_EQ(model->LocalScale(), (Engine::Vector3{3, 3, 3}));
    EXPECT_NEAR(Engine::EulerAngles(model->LocalRotation()).y, 90.0f, 1e-3f);
    EXPECT_FALSE(o.GetComponent<OrvelKit::DynamicRendererHelper>()->Enabled());
}

TEST_F(ModelShowTest, SameNameShowsOnceAndRemovedNamesWaitForAClear) {
    preview->ShowModelWithTexture(Data("Monster01"), ClearType::all);
    // The name is already registered and ClearType::none keeps it, so this request adds no second
    // model.
    preview->ShowModelWithTexture(Data("Monster01"), ClearType::none);
    world.RunFrames(2);
    EXPECT_EQ(modelRoot->ChildCount(), 1u);

    // Removes the model but leaves its name registered. The next show clears just the UI, finds
    // the name taken and loads nothing, which is why the root stays empty.
    preview->RemoveModel("Monster01");
    EXPECT_EQ(preview->GetModel("Monster01"), nullptr);
    preview->ShowModelWithTexture(Data("Monster01"), ClearType::ui);  // a UI clear keeps the name
    world.RunFrames(2);
    EXPECT_EQ(modelRoot->ChildCount(), 0u);

    // Clearing the models also forgets their names, so the same request now loads again.
    preview->ShowModelWithTexture(Data("Monster01"), ClearType::model);
    world.RunFrame();
    EXPECT_NE(preview->GetModel("Monster01"), nullptr);
}

TEST_F(ModelShowTest, HideWithNoneKeepsTheModelsForTheNextShow) {
    preview->ShowModelWithTexture(Data("Monster01"), ClearType::all);
    world.RunFrame();
    Engine::Transform* model = preview->GetModel("Monster01");
    // Turns the stage off without touching its children: the model stays registered and is
    // inactive merely through its parent. Showing the name again must return the same object
    // instead of a second copy.
    preview->Hide(ClearType::none);
    EXPECT_EQ(preview->GetModel("Monster01"), model);
    EXPECT_FALSE(model->Owner().ActiveInHierarchy());
    preview->ShowModelWithTexture(Data("Monster01"), ClearType::none);
    world.RunFrame();
    EXPECT_EQ(preview->GetModel("Monster01"), model);
    EXPECT_TRUE(model->Owner().ActiveInHierarchy());
}

TEST_F(ModelShowTest, LoadThatCompletesAfterAClearIsDropped) {
    // The load takes 0.5 s, or two frames, so the clear comes while it is still running. Four
    // frames then give it ample time to finish and be discarded. The latency also applies to the
    // second half of the test.
    resource->SetLoadLatency(kMonsterPath, 0.5f);
    preview->ShowModelWithTexture(Data("Monster01"), ClearType::all);
    preview->Clear(ClearType::model);
    world.RunFrames(4);
    EXPECT_EQ(modelRoot->ChildCount(), 0u);
    EXPECT_FALSE(preview->IsModelRegistered("Monster01"));

    // Cleared and shown again while the first load runs: only the second one counts.
    int created = 0;
    preview->ShowModelWithTexture(Data("Monster01", [&](Engine::SceneObject&) { ++created; }), ClearType::all);
    world.RunFrame();
    // Sent one frame into the first load, so that load finishes while the name is registered again
    // by this request. Checking the name alone would let the stale result through. The callbacks
    // add 1 and 10, so a total of 10 proves that the second one ran once and the first one did
    // not.
    preview->ShowModelWithTexture(Data("Monster01", [&](Engine::SceneObject&) { created += 10; }), ClearType::all);
    world.RunFrames(4);
    EXPECT_EQ(created, 10);
    EXPECT_EQ(modelRoot->ChildCount(), 1u);
}

TEST_F(ModelShowTest, UiVariantHidesFormsAndShowsTheLayout) {
    preview->ShowModelWithUI(Data("Monster01"), "EvolutionPanel", ClearType::all);
    EXPECT_EQ(hides, std::vector<bool>{true});
    // Both requests end up loading the same layout, and the child count of 1 below shows that the
    // late one leaves nothing behind.
    preview->CreateUI("EvolutionPanel");  // loading: a second request is dropped at its end
    world.RunFrames(2);
    ASSERT_NE(preview->GetUI("EvolutionPanel"), nullptr);
    EXPECT_EQ(uiRoot->ChildCount(), 1u);
    EXPECT_EQ(uiRoot->Child(0).Layer(), OrvelKit::Constant::ShowModelLayerId());
    EXPECT_NE(preview->GetModel("Monster01"), nullptr);
    // The UI variant creates no render texture.
    EXPECT_EQ(preview->ModelTexture(), nullptr);

    preview->RemoveUI("EvolutionPanel");
    EXPECT_EQ(preview->GetUI("EvolutionPanel"), nullptr);
    preview->Hide(ClearType::all);
    // Hiding ends the show with a second call, false, which lets the forms appear again.
    EXPECT_EQ(hides, (std::vector<bool>{true, false}));
    // The children are counted after another frame, which leaves time for objects whose
    // destruction is still pending after the hide.
    world.RunFrame();
    EXPECT_EQ(modelRoot->ChildCount(), 0u);
    EXPECT_EQ(uiRoot->ChildCount(), 0u);
}

TEST_F(ModelShowTest, FailedLoadLogsAndShowsNothing) {
    resource->InjectFailure(kMonsterPath, Framework::LoadResourceStatus::AssetError, "broken");
    preview->ShowModelWithTexture(Data("Monster01"), ClearType::all);
    world.RunFrame();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Debug, std::string("AssetName:") + kMonsterPath));
    EXPECT_TRUE(Engine::Log::Contains("error:broken"));
    EXPECT_EQ(preview->GetModel("Monster01"), nullptr);
    // A failed load keeps the name registered, just as RemoveModel does.
    EXPECT_TRUE(preview->IsModelRegistered("Monster01"));
}

// Does not use the fixture, whose constructor creates the camera. Here the stage exists without
// one, and there is no resource component either, so both variants have to give up before they
// start a load.
TEST(ModelShowNoCamera, WarnsAndReturnsNoTexture) {
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::SceneObject& shell = world.CreateObject("Shell");
    world.CreateObject("Stage", &shell);
    auto& preview = shell.AddComponent<OrvelKit::ModelShowComponent>();
    int hides = 0;
    preview.SetHideAllForms([&](bool) { ++hides; });
    EXPECT_EQ(preview.ShowModelWithTexture(ModelShowData::Create("Monster01", {}, Engine::IdentityRotation, {1, 1, 1}, nullptr),
                                           ClearType::all),
              nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "ModelShowComponent con't find ShowCamera"));
    preview.ShowModelWithUI(ModelShowData::Create("Monster01", {}, Engine::IdentityRotation, {1, 1, 1}, nullptr), "Panel",
                            ClearType::all);
    // The UI variant must stop before it hides the forms. Otherwise they would be hidden with no
    // preview to show in their place.
    EXPECT_EQ(hides, 0);
    EXPECT_FALSE(preview.Showing());
    EXPECT_FALSE(preview.IsModelRegistered("Monster01"));
}

}  // namespace
