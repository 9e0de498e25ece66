/*
 * Builds one form with a widget of several kinds on it and drives it through a UiProbe, checking
 * the widget's own state or listener after an action and the reason in LastError after a refusal.
 * The tests act on a probe narrowed to the form with Within, yet read errors from and set the form
 * host on the outer probe, so the two share that state. A fake form host stands in for form
 * loading by comparing world frame numbers, which means frames must run before a form it opened
 * can be reached. The fixture owns the world, the input and the form, and each test changes them
 * freely.
 */
#include <map>

#include "tests/platform/framework/widget_fixture.h"
#include "tests/support/ui_probe.h"

using namespace Framework;
using TestSupport::UiProbe;

namespace {

// A form host over plain objects: a form is "loading" for one frame, then its
// panel is built; forms listed as covered block input.
class FakeForms final : public TestSupport::FormHost {
public:
    // Keeps a reference to the world, so the host must not outlive it; the builder is moved in and
    // runs later, from FormRoot.
    FakeForms(Engine::World& w, std::function<Engine::SceneObject&(std::string_view)> build)
        : world_(w), build_(std::move(build)) {}
    // Refuses a path containing "Missing" with an empty result before a serial is spent. Otherwise
    // serials count up from 1, and the current frame is stored as the moment of opening.
    std::optional<int> OpenByAssetPath(std::string_view assetPath, std::string_view) override {
        if (assetPath.find("Missing") != std::string_view::npos) return std::nullopt;
        const int serial = ++serial_;
        opening_[serial] = {std::string(assetPath), world_.GetTime().frame};
        return serial;
    }
    // A form opened in frame 10 is loading while the counter still reads 10 and done once it reads
    // 11. A serial that was never handed out is not loading.
    bool IsLoading(int serialId) const override {
        auto it = opening_.find(serialId);
        return it != opening_.end() && world_.GetTime().frame <= it->second.second;
    }
    // Null means either unknown or still loading. The builder runs on the first request after
    // loading has ended, and later requests return the same root.
    Engine::SceneObject* FormRoot(int serialId) const override {
        auto it = opening_.find(serialId);
        if (it == opening_.end() || IsLoading(serialId)) return nullptr;
        // Indexing inserts a null pointer for a new serial, and that null is what marks the form
        // as not built yet.
        auto& built = roots_[serialId];
        if (!built) built = &build_(it->second.first);
        return built;
    }
    // A linear search up the hierarchy: one covered ancestor is enough to report the object as
    // blocked.
    bool IsCoveredByBlockingForm(const Engine::SceneObject& o) const override {
        for (auto* c : covered)
            if (o.IsChildOf(*c)) return true;
        return false;
    }
    // Filled and cleared directly by the tests; the pointers are not owned.
    std::vector<const Engine::SceneObject*> covered;

private:
    Engine::World& world_;
    std::function<Engine::SceneObject&(std::string_view)> build_;
    int serial_ = 0;
    // Serial to asset path and the frame in which it was opened.
    std::map<int, std::pair<std::string, std::uint64_t>> opening_;
    // Mutable because FormRoot is const but fills this cache on first use.
    mutable std::map<int, Engine::SceneObject*> roots_;
};

class UiProbeTest : public WidgetTest::WidgetWorld {
protected:
    // The form member has its initialiser run before this body, so the children can be attached to
    // it here.
    UiProbeTest() {
        auto& title = Child(form, "m_TxtTitle", {540.0f, 1800.0f}, {600.0f, 80.0f});
        title.AddComponent<Text>().SetText("Gym");
        auto& close = Child(form, "m_BtnClose", {1000.0f, 1800.0f}, {100.0f, 100.0f});
        close.AddComponent<Image>().SetSprite({"UI/UICommon", "btn_close", {100.0f, 100.0f}});
        // Counting in a listener shows whether a click really arrived, apart from what the probe
        // returns.
        close.AddComponent<Button>().OnClick().AddListener([this] { ++closes; });
        auto& tab = Child(form, "m_TogCoach", {300.0f, 1600.0f}, {200.0f, 80.0f});
        tab.AddComponent<Image>();
        tab.AddComponent<Toggle>();
        auto& name = Child(form, "m_InputName", {540.0f, 1400.0f}, {400.0f, 80.0f});
        name.AddComponent<Image>();
        // Shorter than the ten characters typed later, so the cut can be seen.
        name.AddComponent<InputField>().SetCharacterLimit(8);
        auto& city = Child(form, "m_DropCity", {540.0f, 1200.0f}, {400.0f, 80.0f});
        city.AddComponent<Image>();
        // Three options make 0 to 2 the valid indexes; the selection test uses 2 and then 7.
        city.AddComponent<Dropdown>().AddOptions({"Rome", "Oslo", "Lima"});
        auto& volume = Child(form, "m_Volume", {540.0f, 1000.0f}, {400.0f, 40.0f});
        volume.AddComponent<Image>();
        volume.AddComponent<Slider>();
        auto& board = Child(form, "m_CoachBoard", {540.0f, 500.0f}, {400.0f, 400.0f});
        // Kept inactive so that clicks, visibility and the dump have such an object to report.
        board.SetActive(false);
    }
    // Members are initialised in this order: the probe comes after the input whose address it
    // takes.
    Engine::SceneObject& form = Panel("RoomForm", 1205);
    Engine::Input input;
    UiProbe probe{world, &input};
    int closes = 0;
};

// Each obstacle is put up alone and taken down before the next, so a refusal has one cause. The
// button's own flag, the group above it, a covering image, the form host and the event system are
// tried in turn.
TEST_F(UiProbeTest, ClickRefusesInactiveNonInteractableAndCoveredObjects) {
    UiProbe in = probe.Within(form);
    EXPECT_TRUE(in.Click("m_BtnClose")) << probe.LastError();
    EXPECT_EQ(closes, 1);

    EXPECT_FALSE(in.Click("m_Nothing"));
    EXPECT_NE(probe.LastError().find("no object"), std::string::npos);

    form.Find("m_BtnClose")->GetComponent<Button>()->SetInteractable(false);
    EXPECT_FALSE(in.Click("m_BtnClose"));
    EXPECT_NE(probe.LastError().find("not interactable"), std::string::npos);
    form.Find("m_BtnClose")->GetComponent<Button>()->SetInteractable(true);

    // The button itself stays interactable here; the group on the form is enough to stop the
    // click.
    form.GetComponent<Engine::AlphaGroup>()->SetInteractable(false);
    EXPECT_FALSE(in.Click("m_BtnClose"));
    form.GetComponent<Engine::AlphaGroup>()->SetInteractable(true);

    EXPECT_FALSE(in.Click("m_CoachBoard"));
    EXPECT_NE(probe.LastError().find("inactive"), std::string::npos);

    // Order 2100 lies above the form's 1205, and the mask is 1080 by 1920 centred on (540, 960),
    // so it spans the point (1000, 1800) where the close button sits.
    auto& block = Panel("BlockForm", 2100);
    Child(block, "Mask", {540.0f, 960.0f}, {1080.0f, 1920.0f}).AddComponent<Image>();
    EXPECT_FALSE(in.Click("m_BtnClose"));
    EXPECT_NE(probe.LastError().find("covered"), std::string::npos) << probe.LastError();
    // The message names the object in the way by its path, which is what makes a failed click
    // traceable.
    EXPECT_NE(probe.LastError().find("BlockForm/Mask"), std::string::npos) << probe.LastError();
    // Left active, the mask would go on covering the button and hide the cause tested next.
    block.SetActive(false);

    FakeForms forms(world, [this](std::string_view) -> Engine::SceneObject& { return form; });
    forms.covered.push_back(&form);
    // Set on the outer probe after the narrowed one was made, and the narrowed one still obeys it.
    probe.SetFormHost(&forms);
    EXPECT_FALSE(in.Click("m_BtnClose"));
    EXPECT_NE(probe.LastError().find("blocks input"), std::string::npos);
    forms.covered.clear();

    events.SetEnabled(false);
    EXPECT_FALSE(in.Click("m_BtnClose"));
    // Still the single click from the start: none of the refused ones reached the listener.
    EXPECT_EQ(closes, 1);
}

TEST_F(UiProbeTest, ReadsTogglesTypesSelectsAndDrags) {
    UiProbe in = probe.Within(form);
    EXPECT_EQ(in.TextOf("m_TxtTitle"), "Gym");
    EXPECT_EQ(in.SpriteOf("m_BtnClose")->name, "btn_close");
    // The title has a Text but no Image, so there is no sprite to return.
    EXPECT_FALSE(in.SpriteOf("m_TxtTitle"));
    EXPECT_TRUE(in.IsVisible("m_BtnClose"));
    EXPECT_FALSE(in.IsVisible("m_CoachBoard"));
    form.GetComponent<Engine::AlphaGroup>()->SetAlpha(0.5f);
    // The button has no group of its own; the value comes from the form above it.
    EXPECT_FLOAT_EQ(*in.AlphaOf("m_BtnClose"), 0.5f);
    form.GetComponent<Engine::AlphaGroup>()->SetAlpha(0.0f);
    // An alpha of zero counts as invisible even though the object is active.
    EXPECT_FALSE(in.IsVisible("m_BtnClose"));
    form.GetComponent<Engine::AlphaGroup>()->SetAlpha(1.0f);

    EXPECT_TRUE(in.SetToggle("m_TogCoach", true)) << probe.LastError();
    EXPECT_TRUE(form.Find("m_TogCoach")->GetComponent<Toggle>()->IsOn());

    std::string ended;
    form.Find("m_InputName")->GetComponent<InputField>()->OnEndEdit().AddListener([&](const std::string& t) { ended = t; });
    EXPECT_TRUE(in.Type("m_InputName", "Curator Jo")) << probe.LastError();
    // "Curator" is seven letters and the space is the eighth, so "Jo" is dropped. The listener
    // firing also shows that Type finishes the edit.
    EXPECT_EQ(ended, "Curator ");  // eight characters at most

    int chosen = -1;
    form.Find("m_DropCity")->GetComponent<Dropdown>()->OnValueChanged().AddListener([&](int v) { chosen = v; });
    EXPECT_TRUE(in.Select("m_DropCity", 2)) << probe.LastError();
    EXPECT_EQ(chosen, 2);
    // Past the last option, so it must be refused, not clamped to "Lima".
    EXPECT_FALSE(in.Select("m_DropCity", 7));

    EXPECT_TRUE(in.DragSlider("m_Volume", 0.25f)) << probe.LastError();
    EXPECT_NEAR(form.Find("m_Volume")->GetComponent<Slider>()->Value(), 0.25f, 1e-4f);
}

TEST_F(UiProbeTest, OpensFormsThroughTheHostListsCellsAndPressesKeys) {
    EXPECT_FALSE(probe.OpenForm("Assets/GameMain/UI/UIForms/RoomForm.prefab", "Default"));
    EXPECT_NE(probe.LastError().find("no form host"), std::string::npos);
    FakeForms forms(world, [this](std::string_view) -> Engine::SceneObject& { return form; });
    probe.SetFormHost(&forms);
    // Taken beforehand because OpenForm runs frames itself; FakeForms yields no root until the
    // frame number has moved on.
    const auto frame = world.GetTime().frame;
    EXPECT_EQ(probe.OpenForm("Assets/GameMain/UI/UIForms/RoomForm.prefab", "Default"), &form);
    EXPECT_GT(world.GetTime().frame, frame);  // loading took a frame
    // The fake host returns no serial for this path, which the probe must turn into a null form.
    EXPECT_FALSE(probe.OpenForm("Assets/GameMain/UI/UIForms/Missing.prefab", "Default"));
    EXPECT_FALSE(probe.OpenFormById(11));  // form ids come with the kit

    auto& list = Child(form, "m_List", {540.0f, 500.0f}, {400.0f, 400.0f});
    auto& content = Child(list, "Content", {200.0f, 200.0f}, {400.0f, 400.0f});
    list.AddComponent<ScrollView>().SetContent(&content);
    Child(content, "Cell0", {0, 0}, {10, 10});
    // An inactive child is left out of the cells, so Cell1 is found at index 1 although it is the
    // third child.
    Child(content, "Queued", {0, 0}, {10, 10}).SetActive(false);
    Child(content, "Cell1", {0, 0}, {10, 10});
    auto cells = probe.Within(form).ListCells("m_List");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1]->Name(), "Cell1");

    // Counts the updates in which Escape is held. It keeps pointers to the test's input and
    // counter, so no frame may run after the counter is gone.
    struct BackKey final : Engine::Behaviour {
        Engine::Input* in;
        int* held;
        BackKey(Engine::Input& i, int& h) : in(&i), held(&h) {}
        void Update() override { *held += in->GetKey(Engine::KeyCode::Escape) ? 1 : 0; }
    };
    int held = 0;
    // Advances the input once at the start of each frame, ahead of the updates that read it.
    world.AddFrameStartStep([this] { input.BeginFrame(); });
    form.AddComponent<BackKey>(input, held);
    EXPECT_TRUE(probe.PressKey(Engine::KeyCode::Escape, 3));
    // Three frames asked for, three updates that saw the key: neither the press nor the release
    // costs or adds a frame.
    EXPECT_EQ(held, 3);
}

TEST_F(UiProbeTest, DumpShowsTheTreeWithWidgetStates) {
    form.Find("m_BtnClose")->GetComponent<Button>()->SetInteractable(false);
    const std::string dump = UiProbe::Dump(form);
    EXPECT_NE(dump.find("RoomForm [Canvas order 1205 override] [AlphaGroup alpha 1]"), std::string::npos) << dump;
    // The line break and the two spaces pin the depth: a direct child is indented by one step
    // under its form.
    EXPECT_NE(dump.find("\n  m_TxtTitle [Text \"Gym\"]\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("m_BtnClose [Image sprite UI/UICommon/btn_close] [Button (not interactable)]"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("m_CoachBoard (inactive)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Engine::HitTest"), std::string::npos) << dump;
    // Looking the form up by its path from the scene root must give the same text as dumping the
    // object directly.
    EXPECT_EQ(probe.Dump("UIRoot/RoomForm"), dump);
}

}  // namespace
