// The sample table set loaded the way start-up loads it: "DefaultConfig" and
// "Directory" first, then every table the Directory lists, each through the
// framework's components and their queued events.
#include "platform/framework/data_table_component.h"

#include <gtest/gtest.h>

#include <map>

#include "config/data_rows.h"
#include "config/table_registry.h"
#include "platform/engine/engine.h"
#include "platform/framework/config_component.h"
#include "platform/framework/event_component.h"

namespace OrvelKit {
namespace {

using Framework::DataTableForm;

// Follows one start-up load. Each asset is entered in loaded as false when requested and turns
// true when its success event arrives. Its own address travels as the user data of each request,
// so it must stay in place while loads are pending.
struct Preload {
    Framework::DataTableComponent& tables;
    Framework::ConfigComponent& config;
    DataTableForm form;
    std::map<std::string, bool> loaded;  // asset path to "loaded"
    std::vector<std::string> failures;
    bool listed = false;

    // The form is part of the file name, so the same table has a different path in each form. The
    // path is also the key in loaded and has to equal the event's AssetName.
    std::string TableAsset(std::string_view name) const {
        return "Assets/GameMain/DataTables/" + DataTableFileName(name, form);
    }
    // Resolves the listed name to a row class and a table name, then requests the file. A failed
    // ASSERT leaves only this method, so the caller goes on.
    void Load(std::string_view listedName) {
        std::string error;
        const auto name = ResolveDataTableName(listedName, error);
        ASSERT_TRUE(name) << error;
        const std::string asset = TableAsset(listedName);
        // Entered before the request, so Done cannot be true while this table is still on its way.
        loaded[asset] = false;
        // Turns the row class's name, known only at run time, into the type T that CreateDataTable
        // needs. The result is false when no class has that name.
        ASSERT_TRUE(VisitRowClass(name->rowClass->tableName, [&]<typename T>() {
            tables.CreateDataTable<T>(name->name).ReadData(asset, 100, this);
        }));
    }
    void OnTable(const Framework::AnyRef&, const Framework::LoadDataTableSuccessEventArgs& e) {
        // Success events reach each subscriber, so those of other requests are told apart by their
        // user data.
        if (!e.UserData.Is(this)) return;
        loaded[e.AssetName] = true;
        if (e.AssetName.find("Directory") == std::string::npos) return;
        // The Directory's rows can be read only now, once its own load has succeeded. Each Load
        // enters its asset as false, and listed is set after the loop, so Done waits for the whole
        // list.
        for (const DRDirectory* row : tables.GetDataTable<DRDirectory>()->GetAllDataRows()) Load(row->TableName());
        listed = true;
    }
    void OnConfig(const Framework::AnyRef&, const Framework::LoadConfigSuccessEventArgs& e) {
        if (e.UserData.Is(this)) loaded[e.AssetName] = true;
    }
    // Not filtered by user data: any failed table load ends the frame loop in the test.
    void OnTableFailure(const Framework::AnyRef&, const Framework::LoadDataTableFailureEventArgs& e) {
        failures.push_back(e.ErrorMessage);
    }
    void OnConfigFailure(const Framework::AnyRef&, const Framework::LoadConfigFailureEventArgs& e) {
        failures.push_back(e.ErrorMessage);
    }
    // Before the Directory arrives the map holds only the start-up assets, so the entries alone
    // could look complete; listed rules that out.
    bool Done() const {
        return listed && std::all_of(loaded.begin(), loaded.end(), [](const auto& entry) { return entry.second; });
    }
};

TEST(DataTableComponentSampleSet, LoadsDirectoryAndEveryListedTableThroughTheEvents) {
    // Each form gets a world of its own, so the second pass starts without the tables of the
    // first.
    for (DataTableForm form : {DataTableForm::Binary, DataTableForm::Text}) {
        Engine::ScopedLogCapture log;
        Engine::World world;
        world.UseManualClock(1.0 / 30.0);
        Engine::SceneObject& shell = world.CreateObject("Shell");
        auto& events = shell.AddComponent<Framework::EventComponent>();
        auto& tables = shell.AddComponent<Framework::DataTableComponent>();
        auto& config = shell.AddComponent<Framework::ConfigComponent>();
        // Two data folders, one in the source tree and one in the build tree, whose paths come
        // from macros. The tables and the config share this one store.
        auto store = std::make_shared<Framework::AssetStore>(std::vector<std::filesystem::path>{
            std::filesystem::path(ORVEL_SOURCE_DIR) / "data", std::filesystem::path(ORVEL_BINARY_DIR) / "data"});
        tables.SetAssetStore(store);
        config.SetAssetStore(store);

        Preload preload{tables, config, form, {}, {}, false};
        // Declared after preload and the world, so it is destroyed before them and no subscription
        // outlives the object it calls.
        Framework::EventSubscriptions subscriptions;
        subscriptions.Subscribe<&Preload::OnTable>(events, &preload);
        subscriptions.Subscribe<&Preload::OnTableFailure>(events, &preload);
        subscriptions.Subscribe<&Preload::OnConfig>(events, &preload);
        subscriptions.Subscribe<&Preload::OnConfigFailure>(events, &preload);

        const std::string configAsset = "Assets/GameMain/Configs/DefaultConfig.txt";
        // Entered by hand, because Preload::Load handles tables only.
        preload.loaded[configAsset] = false;
        config.ReadData(configAsset, 0, &preload);
        preload.Load("Directory");

        int frames = 0;
        // Stops on success, on the first failure or after ten frames, so a lost event fails the
        // test and does not hang it.
        while (!preload.Done() && preload.failures.empty() && frames < 10) {
            world.RunFrame();
            ++frames;
        }
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        ASSERT_TRUE(preload.failures.empty()) << preload.failures.front();
        ASSERT_TRUE(preload.Done()) << "after " << frames << " frames";
        // Directory and config load in frame 1, the listed tables in frame 2, and their
        // events arrive in frame 3.
        EXPECT_EQ(frames, 3);

        EXPECT_EQ(config.GetString("Game.Id"), "Orvel");
        const auto* directory = tables.GetDataTable<DRDirectory>();
        ASSERT_NE(directory, nullptr);
        // The Directory does not list itself, which adds one table. The loaded map also holds the
        // config, which makes two.
        EXPECT_EQ(tables.Count(), directory->Count() + 1);
        EXPECT_EQ(preload.loaded.size(), directory->Count() + 2);
        const auto* scenes = tables.GetDataTable<DRScene>();
        ASSERT_NE(scenes, nullptr);
        EXPECT_GT(scenes->Count(), 0u);
        const DRScene* first = scenes->GetAllDataRows().front();
        // Compares addresses: looking a row up by id gives the stored row and not a copy.
        EXPECT_EQ(scenes->GetDataRow(first->Id()), first);
        EXPECT_GE(scenes->MaxIdDataRow()->Id(), first->Id());
        // No row may match, so each scene in the sample set must have an asset name.
        EXPECT_EQ(scenes->GetDataRow([](const DRScene& row) { return row.AssetName().empty(); }), nullptr);
    }
}

}  // namespace
}  // namespace OrvelKit
