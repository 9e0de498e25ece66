// The scene-change procedures.
#include <cmath>

#include "config/data_rows.h"
#include "kit/startup_procedures.h"
#include "kit/startup_support.h"
#include "platform/engine/log.h"
#include "platform/framework/base_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/scene_component.h"
#include "platform/framework/sound_component.h"

namespace OrvelKit {

using Framework::ComponentRegistry;
using Framework::EventHandler;

void ProcedureChangeScene::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_IsChangeSceneComplete = false;
    subscriptions_.Clear();
    auto* events = ComponentRegistry::Get<Framework::EventComponent>();
    auto* scenes = ComponentRegistry::Get<Framework::SceneComponent>();
    if (!events || !scenes) {
        FailStartup("A scene change needs the event and scene components.");
        return;
    }
    subscriptions_.Add<Framework::LoadSceneSuccessEventArgs>(
        *events, EventHandler::Bind<&ProcedureChangeScene::OnLoadSceneSuccess>(this));
    subscriptions_.Add<Framework::LoadSceneFailureEventArgs>(
        *events, EventHandler::Bind<&ProcedureChangeScene::OnLoadSceneFailure>(this));
    subscriptions_.Add<Framework::LoadSceneUpdateEventArgs>(
        *events, EventHandler::Bind<&ProcedureChangeScene::OnLoadSceneUpdate>(this));
    subscriptions_.Add<Framework::LoadSceneDependencyAssetEventArgs>(
        *events, EventHandler::Bind<&ProcedureChangeScene::OnLoadSceneDependencyAsset>(this));

    if (auto* sound = ComponentRegistry::Get<Framework::SoundComponent>()) {
        sound->StopAllLoadingSounds();
        sound->StopAllLoadedSounds();
    }
    if (auto* entity = ComponentRegistry::Get<Framework::EntityComponent>()) {
        entity->HideAllLoadingEntities();
        entity->HideAllLoadedEntities();
    }

    const int sceneId = GetCurrentSceneId();
    if (sceneId == mSceneId) {
        m_IsChangeSceneComplete = true;
        return;
    }
    for (const std::string& loaded : scenes->GetLoadedSceneAssetNames()) scenes->UnloadScene(loaded);
    if (auto* base = ComponentRegistry::Get<Framework::BaseComponent>()) base->ResetNormalGameSpeed();

    Engine::Log::Info("Use Binary data table to load scene.");
    auto* tables = ComponentRegistry::Get<Framework::DataTableComponent>();
    const auto* sceneTable = tables ? tables->GetDataTable<DRScene>() : nullptr;
    if (!sceneTable) {
        FailStartup("Can not load scene table.");
        return;
    }
    const DRScene* row = sceneTable->GetDataRow(sceneId);
    if (!row) {
        FailStartup(fmt::format("Can not load scene '{0}' from data table.", sceneId));
        return;
    }
    mSceneId = sceneId;
    scenes->LoadScene(StartupSupport::SceneAsset(row->AssetName()), 0, this);
    backgroundMusicId = row->BackgroundMusicId();
}

bool ProcedureChangeScene::MoveOn(ProcedureOwner& owner) {
    switch (GetCurrentProcedureId()) {
        case ProcedureType::Preload: ChangeState<ProcedurePreload>(owner); return true;
        case ProcedureType::Splash: ChangeState<ProcedureSplash>(owner); return true;
        default: return false;
    }
}

void ProcedureChangeScene::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (m_IsChangeSceneComplete) MoveOn(owner);
}

void ProcedureChangeScene::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    subscriptions_.Clear();
    ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureChangeScene::OnLoadSceneSuccess(const Framework::AnyRef&, const Framework::LoadSceneSuccessEventArgs& e) {
    if (!e.UserData.Is(this)) return;
    Engine::Log::Info("Load scene '{0}' OK.", e.AssetName);
    if (backgroundMusicId > 0)
        if (auto* sound = ComponentRegistry::Get<Framework::SoundComponent>())
            StartupSupport::PlayMusic(*sound, backgroundMusicId);
    m_IsChangeSceneComplete = true;
}

void ProcedureChangeScene::OnLoadSceneFailure(const Framework::AnyRef&, const Framework::LoadSceneFailureEventArgs& e) {
    if (!e.UserData.Is(this)) return;
    FailStartup(fmt::format("Load scene '{0}' failure, error message '{1}'.", e.AssetName, e.ErrorMessage));
}

void ProcedureChangeScene::OnLoadSceneUpdate(const Framework::AnyRef&, const Framework::LoadSceneUpdateEventArgs& e) {
    if (!e.UserData.Is(this)) return;
    Engine::Log::Info("Load scene '{0}' update, progress '{1}'.", e.AssetName,
                      fmt::format("{0:.2f}%", static_cast<double>(e.Progress) * 100.0));
}

void ProcedureChangeScene::OnLoadSceneDependencyAsset(const Framework::AnyRef&,
                                                      const Framework::LoadSceneDependencyAssetEventArgs& e) {
    if (!e.UserData.Is(this)) return;
    Engine::Log::Info("Load scene '{0}' dependency asset '{1}', count '{2}/{3}'.", e.AssetName,
                      e.DependencyAssetName, e.LoadedCount, e.TotalCount);
}

void ProcedureChangeGameScene::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (!IsChangeSceneComplete() || StartupFailure(owner) || MoveOn(owner)) return;
    ProcedureHandover next = nullptr;
    const int type = GetCurrentProcedureId();
    if (type == ProcedureType::Game) next = main_;
    if (type == ProcedureType::Login) next = initDataNode_;
    if (type != ProcedureType::Game && type != ProcedureType::Login) return;
    if (!next) {
        FailStartup(fmt::format("No game procedure for procedure type {0}.", type));
        return;
    }
    next(*this, owner);
}

}  // namespace OrvelKit
