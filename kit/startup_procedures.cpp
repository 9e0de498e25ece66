// Launch, splash, resource initialisation and preload.
#include "kit/startup_procedures.h"

#include <cmath>
#include <stdexcept>

#include "config/data_rows.h"
#include "config/table_registry.h"
#include "kit/asset_utility.h"
#include "kit/builtin_data_component.h"
#include "kit/startup_support.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/config_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"

namespace OrvelKit {


// Launch feeds the result to SetCurrentVariant. Languages without a case of their own share the
// Simplified Chinese variant, so this never returns an empty string.
std::string ResourceVariantOf(Framework::Language language) {
    switch (language) {
        case Framework::Language::ChineseSimplified: return "zh-cn";
        case Framework::Language::ChineseTraditional: return "zh-tw";
        case Framework::Language::English: return "en-us";
        case Framework::Language::Korean: return "ko-kr";
        default: return "zh-cn";
    }
}

// Editor platforms share the folder of the matching player. A value without a case falls out of
// the switch to the throw, which reports it by number.
std::string PlatformFolder(Engine::RuntimePlatform platform) {
    switch (platform) {
        case Engine::RuntimePlatform::Android: return "Android";
        case Engine::RuntimePlatform::IPhonePlayer: return "IOS";
        case Engine::RuntimePlatform::WindowsPlayer:
        case Engine::RuntimePlatform::WindowsEditor: return "Windows";
        case Engine::RuntimePlatform::OSXPlayer:
        case Engine::RuntimePlatform::OSXEditor: return "MacOS";
        case Engine::RuntimePlatform::LinuxPlayer: return "Linux";
    }
    throw std::logic_error(fmt::format("Platform '{0}' is not supported.", static_cast<int>(platform)));
}

// Negative lengths also take the first branch and print as plain bytes.
std::string GetByteLengthString(std::int64_t byteLength) {
    if (byteLength < 1024) return fmt::format("{0} Bytes", byteLength);
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB"};
    // Each pass tests whether the length is below the next unit's size, then divides by its own.
    // For 5242880, i = 0 fails against 2^20, i = 1 passes against 2^30, and dividing by 2^20 gives
    // "5.00 MB". Lengths of 2^60 and more leave the loop and print as EB.
    for (int i = 0; i < 5; ++i) {
        const int shift = 10 * (i + 2);
        if (shift >= 63 || byteLength < (std::int64_t{1} << shift))
            return fmt::format("{0:.2f} {1}", static_cast<double>(byteLength) / std::ldexp(1.0, 10 * (i + 1)), kUnits[i]);
    }
    return fmt::format("{0:.2f} EB", static_cast<double>(byteLength) / std::ldexp(1.0, 60));
}

// --- ProcedureLaunch ---

void ProcedureLaunch::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    auto* builtin = GameInstance::BuiltinData();
    auto* setting = GameInstance::Setting();
    auto* localization = GameInstance::Localization();
    auto* resource = GameInstance::Resource();
    auto* sound = GameInstance::Sound();
    // On a missing component the rest of the set-up is skipped, the player initialisation
    // included, and the recorded failure keeps OnUpdate from moving on to splash.
    if (!builtin || !setting || !localization || !resource || !sound) {
        FailStartup("Launch needs the build data, setting, localization, resource and sound components.");
        return;
    }
    builtin->InitBuildInfo();

    if (setting->HasSetting("Setting.Language")) {
        const std::string name = setting->GetString("Setting.Language");
        // A stored name that matches no language only warns; localization then keeps the language
        // it already had.
        if (const auto language = Framework::LanguageFromName(name))
            localization->SetLanguage(*language);
        else
            Engine::Log::Warning("Setting.Language '{0}' names no language.", name);
    }

    // Must follow the language setting above, because the variant is derived from the language
    // localization holds at this moment.
    resource->SetCurrentVariant(ResourceVariantOf(localization->GetLanguage()));
    Engine::Log::Info("Init current variant complete.");

    // The group names are part of the persisted setting keys that SoundExtension describes, so
    // renaming one here would detach it from values already saved.
    StartupSupport::ApplySoundGroupSettings(*sound, *setting, "Music", false, 0.3f);
    StartupSupport::ApplySoundGroupSettings(*sound, *setting, "Sound", false, 1.0f);
    StartupSupport::ApplySoundGroupSettings(*sound, *setting, "UISound", false, 1.0f);
    Engine::Log::Info("Init sound settings complete.");

    builtin->InitDefaultDictionary();

    // Runs after language, variant, sound settings and default dictionary are set up, so the
    // game's code can rely on them. The test is needed because calling an empty std::function
    // throws.
    if (playerInit_) playerInit_();
}

void ProcedureLaunch::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // The move waits for the first update rather than happening in OnEnter, and a recorded failure
    // holds the procedure here.
    if (StartupFailure(owner)) return;
    ChangeState<ProcedureSplash>(owner);
}

// --- ProcedureSplash ---

void ProcedureSplash::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    auto* resource = GameInstance::Resource();
    if (!resource) {
        FailStartup("Splash needs the resource component.");
        return;
    }
    // Every mode other than Package takes the version-check path.
    if (resource->Mode() == Framework::AssetMode::Package) {
        Engine::Log::Info("Package resource mode detected.");
        ChangeState<ProcedureInitResources>(owner);
    } else {
        Engine::Log::Info("Updatable resource mode detected.");
        ChangeState<ProcedureCheckVersion>(owner);
    }
}

// --- ProcedureInitResources ---

void ProcedureInitResources::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    // Reset before the request, so that a callback arriving during InitResources is not
    // overwritten.
    m_InitResourcesComplete = false;
    auto* resource = GameInstance::Resource();
    if (!resource) {
        FailStartup("Resource initialisation needs the resource component.");
        return;
    }
    // The callback only sets the flag and leaves the state change to OnUpdate. It captures this,
    // so the procedure must outlive the request.
    resource->InitResources([this] {
        m_InitResourcesComplete = true;
        Engine::Log::Info("Init resources complete.");
    });
}

void ProcedureInitResources::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // If OnEnter failed, the flag stays false and the procedure waits here without a separate
    // failure check.
    if (m_InitResourcesComplete) ChangeState<ProcedurePreload>(owner);
}

// --- ProcedurePreload ---

void ProcedurePreload::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_LoadedFlag.clear();
    auto* events = GameInstance::Event();
    if (!events || !GameInstance::Config() ||
        !GameInstance::DataTable()) {
        FailStartup("Preload needs the event, config and data-table components.");
        return;
    }
    // Subscribed before the first load is requested, so a result reported early still reaches its
    // handler.
    SubscribeFor<&ProcedurePreload::OnLoadConfigSuccess>(this);
    SubscribeFor<&ProcedurePreload::OnLoadConfigFailure>(this);
    SubscribeFor<&ProcedurePreload::OnLoadDataTableSuccess>(this);
    SubscribeFor<&ProcedurePreload::OnLoadDataTableFailure>(this);
    SubscribeFor<&ProcedurePreload::OnLoadDictionarySuccess>(this);
    SubscribeFor<&ProcedurePreload::OnLoadDictionaryFailure>(this);

    LoadConfig("DefaultConfig");
    // Only the directory table is named in code; its success handler requests the tables its rows
    // list.
    LoadDataTable("Directory");
    LoadDictionary("Default");
}

void ProcedurePreload::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // Holds preload until the directory's rows have been turned into load requests. The flags
    // alone are not enough: after an early return from OnEnter the map is empty and the loop below
    // would pass.
    if (!can_move_to_next) return;
    for (const auto& [path, loaded] : m_LoadedFlag)
        if (!loaded) return;
    // Catches failures that leave no false flag behind, such as a missing localization component,
    // where LoadDictionary returns before recording a path.
    if (StartupFailure(owner)) return;
    SetCurrentSceneId(SceneType::Login);
    SetCurrentProcedureId(ProcedureType::Login);
    // Without a handover the failure is recorded once, as the check above returns on later
    // updates.
    if (!initDataNode_) {
        FailStartup("No game procedure follows preload.");
        return;
    }
    initDataNode_(*this, owner);
}

// The asset path is the key that ties request and result together: the success handler sets the
// flag under the event's AssetName. If the two strings differed, this entry would stay false and
// preload would never finish.
void ProcedurePreload::LoadConfig(std::string_view name) {
    const std::string path = StartupSupport::ConfigAsset(name, false);
    m_LoadedFlag[path] = false;
    GameInstance::Config()->ReadData(path, 0, this);
}

// The game's texts in the current language; preload waits for them like for the tables.
void ProcedurePreload::LoadDictionary(std::string_view name) {
    auto* localization = GameInstance::Localization();
    if (!localization) {
        FailStartup("Preload needs the localization component.");
        return;
    }
    const std::string path = AssetUtility::GetDictionaryAsset(name, false);
    // Recorded before ReadData, so a success reported during that call is not reset to false.
    m_LoadedFlag[path] = false;
    localization->ReadData(path, 0, this);
}

// Called for the directory table itself and then once for each of its rows. It resolves the listed
// name to a row class and table name, makes sure that table exists, and then asks for its data.
void ProcedurePreload::LoadDataTable(std::string_view listedName) {
    const std::string path = StartupSupport::DataTableAsset(listedName, true);
    // Also covers a directory that lists itself: its path is already in the map, so it is not
    // loaded again.
    if (m_LoadedFlag.contains(path)) {
        Engine::Log::Warning("Data table '{0}' is listed twice; it loads once.", listedName);
        return;
    }
    auto& tables = *GameInstance::DataTable();
    std::string error;
    const auto name = ResolveDataTableName(listedName, error);
    if (!name) {
        // The false entry keeps preload from completing and makes a second listing of the same
        // name stop at the duplicate check.
        m_LoadedFlag[path] = false;
        FailStartup(fmt::format("Can not load data table '{0}' from '{1}' with error message '{2}'.", listedName, path,
                                error));
        return;
    }
    m_LoadedFlag[path] = false;
    tables.ReadData(name->rowClass->getOrCreateTable(tables, name->tableName), path, 100, this);
}

void ProcedurePreload::OnLoadConfigSuccess(const Framework::AnyRef&, const Framework::LoadConfigSuccessEventArgs& e) {
    m_LoadedFlag[e.AssetName] = true;
    Engine::Log::Info("Load config '{0}' OK.", e.AssetName);
}

// The flag is left false, so the loop in OnUpdate keeps preload here as well as the recorded
// failure.
void ProcedurePreload::OnLoadConfigFailure(const Framework::AnyRef&, const Framework::LoadConfigFailureEventArgs& e) {
    FailStartup(fmt::format("Can not load config '{0}' from '{1}' with error message '{2}'.", e.AssetName, e.AssetName,
                            e.ErrorMessage));
}

// Marks the table as loaded and, for the directory, requests the tables it lists. With rows A and
// B, the map grows from three entries to five, and preload moves on when all five are true.
void ProcedurePreload::OnLoadDataTableSuccess(const Framework::AnyRef&,
                                              const Framework::LoadDataTableSuccessEventArgs& e) {
    m_LoadedFlag[e.AssetName] = true;
    Engine::Log::Info("Load data table '{0}' OK.", e.AssetName);
    // Other tables need only their flag set.
    if (e.AssetName.find("Directory") == std::string::npos) return;
    const auto* directory = GameInstance::DataTable()->GetDataTable<DRDirectory>();
    if (directory)
        for (const DRDirectory* row : directory->GetAllDataRows()) LoadDataTable(row->TableName());
    // Set after the loop, when each listed table already has its entry in the map. It is also set
    // when the directory table is not found, and then no further tables are awaited.
    can_move_to_next = true;
}

// Serves the directory and the tables it lists alike. If the directory itself fails, its rows are
// never read and no listed table is requested.
void ProcedurePreload::OnLoadDataTableFailure(const Framework::AnyRef&,
                                              const Framework::LoadDataTableFailureEventArgs& e) {
    FailStartup(fmt::format("Can not load data table '{0}' from '{1}' with error message '{2}'.", e.AssetName,
                            e.AssetName, e.ErrorMessage));
}

void ProcedurePreload::OnLoadDictionarySuccess(const Framework::AnyRef&,
                                               const Framework::LoadDictionarySuccessEventArgs& e) {
    m_LoadedFlag[e.AssetName] = true;
    Engine::Log::Info("Load dictionary '{0}' OK.", e.AssetName);
}

// Missing texts stop start-up just as a missing table does, since the dictionary's flag stays
// false.
void ProcedurePreload::OnLoadDictionaryFailure(const Framework::AnyRef&,
                                               const Framework::LoadDictionaryFailureEventArgs& e) {
    FailStartup(fmt::format("Can not load dictionary '{0}' from '{1}' with error message '{2}'.", e.AssetName,
                            e.AssetName, e.ErrorMessage));
}

}  // namespace OrvelKit
