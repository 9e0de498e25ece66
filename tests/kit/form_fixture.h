// A world with the framework's event, resource, data-table and UI components,
// the kit's event system,
// the sample "UIForm" table, the kit's group helper and the four groups, on a
// manual clock. Tests register their own templates under a form id's path
// (RegisterForm) before calling RegisterPlaceholders.
#pragma once
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/data_rows.h"
#include "kit/canvas_form.h"
#include "kit/canvas_ui_group_helper.h"
#include "kit/startup_scene.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_templates.h"
#include "kit/ui_form_type.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/ui_component.h"
#include "tests/support/ui_probe.h"

namespace KitTest {

// Opens forms by id for the UI probe.
class KitFormHost final : public TestSupport::FormHost {
public:
    // Holds a reference, so the UI component has to outlive the host.
    explicit KitFormHost(Framework::UIComponent& ui) : ui_(ui) {}
    // Goes straight to the component with the caller's path and group, while OpenById takes both
    // from the form table and follows its rules. An empty result means that nothing was opened.
    std::optional<int> OpenByAssetPath(std::string_view assetPath, std::string_view group) override {
        return ui_.OpenUIForm(assetPath, group);
    }
    std::optional<int> OpenById(int formId) override { return OrvelKit::UIExtension::OpenUIForm(ui_, formId); }
    bool IsLoading(int serialId) const override { return ui_.IsLoadingUIForm(serialId); }
    // Gives null when the component has no form under this serial id, so callers must check before
    // they use the root.
    Engine::SceneObject* FormRoot(int serialId) const override {
        Framework::UIFormLogic* form = ui_.GetUIForm(serialId);
        return form ? &form->Owner() : nullptr;
    }

private:
    Framework::UIComponent& ui_;
};

class FormTest : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 32.0;  // seconds per frame, exact in binary

    // All members exist by the time this body runs. The application state is static and may have
    // been changed by an earlier test, so it is reset here and again in the destructor.
    FormTest() {
        Engine::Application::Reset();
        // Set before the groups are added, so that they are created with the kit's canvas helper.
        // The number given to each group is its depth, which decides its sorting order: 1 leads to
        // 1000, 4 to 4000.
        ui.SetUIGroupHelperFactory(OrvelKit::CanvasUIGroupHelper::Factory());
        ui.AddUIGroup("Default", 1);
        ui.AddUIGroup("Dialog", 2);
        ui.AddUIGroup("Top", 3);
        ui.AddUIGroup("Guide", 4);
        LoadSampleFormTable();
        probe.SetFormHost(&host);
    }
    ~FormTest() override {
        Engine::Application::Reset();
    }

    // A separate void method because ASSERT_TRUE returns from the function it stands in and cannot
    // be used in a constructor. A failed load ends this method only; the constructor carries on.
    void LoadSampleFormTable() {
        std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/data/DataTables/UIForm.txt", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        auto& table = tables.CreateDataTable<OrvelKit::DRUIForm>();
        ASSERT_TRUE(table.Load({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                               Framework::DataTableForm::Text, nullptr, error))
            << error;
    }

    // An id without a row gives an empty path.
    static std::string PathOf(int formId) {
        const OrvelKit::DRUIForm* row = OrvelKit::UIExtension::GetUIFormRow(formId);
        return row ? OrvelKit::UIExtension::UIFormAssetPath(*row) : std::string();
    }
    // The path comes from the table, so the id needs a row there.
    void RegisterForm(int formId, Framework::TemplateBuilder builder) { resource.RegisterTemplate(PathOf(formId), std::move(builder)); }
    void RegisterPlaceholders() { OrvelKit::RegisterEmptyUIFormTemplates(resource, *tables.GetDataTable<OrvelKit::DRUIForm>()); }

    // Opens by id and runs frames until the form is open (at most 10).
    template <typename T = OrvelKit::CanvasForm>
    T* Open(int formId) {
        // Null here means the opening was refused, for example for a single-instance form that is
        // already open.
        const std::optional<int> serial = OrvelKit::UIExtension::OpenUIForm(ui, formId);
        if (!serial) return nullptr;
        // Loading moves on with the frames. The loop stops as soon as loading is over, so callers
        // see the form in the state of its opening frame.
        for (int i = 0; i < 10 && ui.IsLoadingUIForm(*serial); ++i) world.RunFrame();
        return ui.GetUIForm<T>(*serial);
    }

    // The order matters: the components need the shell, the shell needs the world, and host and
    // probe refer to members above them. Destruction runs in reverse, so those two go first.
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(kStep);
    Engine::Input& input = world.GetInput();
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::ResourceComponent& resource = shell.AddComponent<Framework::ResourceComponent>();
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();
    Framework::UIComponent& ui = shell.AddComponent<Framework::UIComponent>();
    Framework::EventSystem& eventSystem = OrvelKit::AddEventSystem(shell);  // as the start-up scene has it
    KitFormHost host{ui};
    TestSupport::UiProbe probe{world, &input};
};

}  // namespace KitTest
