// The scene-change procedures.
#include <cmath>

#include "config/data_rows.h"
#include "kit/startup_procedures.h"
#include "kit/startup_support.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/base_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/scene_component.h"
#include "platform/framework/sound_component.h"

namespace OrvelKit {


// Clears away the old scene's sounds and entities, then requests the scene whose id the previous
// procedure stored. The load finishes later through events; OnUpdate watches the flag they set.
void ProcedureChangeScene::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    // Reset before the early returns below, or a true left from the previous change would let
    // OnUpdate move on at once.
    m_IsChangeSceneComplete = false;
    auto* events = GameInstance::Event();
    auto* scenes = GameInstance::Scene();
    if (!events || !scenes) {
        FailStartup("A scene change needs the event and scene components.");
        return;
    }
    // Subscribed before LoadScene is called, so that no result of the request can be missed.
    // Leaving the procedure ends these subscriptions.
    SubscribeFor<&ProcedureChangeScene::OnLoadSceneSuccess>(this);
    SubscribeFor<&ProcedureChangeScene::OnLoadSceneFailure>(this);
    SubscribeFor<&ProcedureChangeScene::OnLoadSceneUpdate>(this);
    SubscribeFor<&ProcedureChangeScene::OnLoadSceneDependencyAsset>(this);

    if (auto* sound = GameInstance::Sound()) {
        sound->StopAllLoadingSounds();
        sound->StopAllLoadedSounds();
    }
    if (auto* entity = GameInstance::Entity()) {
        entity->HideAllLoadingEntities();
        entity->HideAllLoadedEntities();
    }

    const int sceneId = GetCurrentSceneId();
    // The scene asked for is the one this procedure last requested, so nothing is unloaded or
    // loaded and the next update moves on.
    if (sceneId == mSceneId) {
        m_IsChangeSceneComplete = true;
        return;
    }
    for (const std::string& loaded : scenes->GetLoadedSceneAssetNames()) scenes->UnloadScene(loaded);
    if (auto* base = GameInstance::Base()) base->ResetNormalGameSpeed();

    Engine::Log::Info("Use Binary data table to load scene.");
    auto* tables = GameInstance::DataTable();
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
    // Remembered only once the row is found, so an id missing from the table is not taken for the
    // present scene on a later entry.
    mSceneId = sceneId;
    scenes->LoadScene(StartupSupport::SceneAsset(row->AssetName()), 0, this);
    backgroundMusicId = row->BackgroundMusicId();
}

// Handles the targets the kit itself knows and returns true once the state has changed, after
// which the caller must do nothing more in this update. Login, Game and an unset type give false.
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

void ProcedureChangeScene::OnLoadSceneSuccess(const Framework::AnyRef&, const Framework::LoadSceneSuccessEventArgs& e) {
    Engine::Log::Info("Load scene '{0}' OK.", e.AssetName);
    // Ids of 0 or below mean the scene has no music.
    if (backgroundMusicId > 0)
        if (auto* sound = GameInstance::Sound())
            StartupSupport::PlayMusic(*sound, backgroundMusicId);
    m_IsChangeSceneComplete = true;
}

void ProcedureChangeScene::OnLoadSceneFailure(const Framework::AnyRef&, const Framework::LoadSceneFailureEventArgs& e) {
    // The completion flag is left alone, so a failed load does not move the machine on.
    FailStartup(fmt::format("Load scene '{0}' failure, error message '{1}'.", e.AssetName, e.ErrorMessage));
}

void ProcedureChangeScene::OnLoadSceneUpdate(const Framework::AnyRef&, const Framework::LoadSceneUpdateEventArgs& e) {
    // Progress is a fraction: 0.5 is logged as 50.00%.
    Engine::Log::Info("Load scene '{0}' update, progress '{1}'.", e.AssetName,
                      fmt::format("{0:.2f}%", static_cast<double>(e.Progress) * 100.0));
}

void ProcedureChangeScene::OnLoadSceneDependencyAsset(const Framework::AnyRef&,
                                                      const Framework::LoadSceneDependencyAssetEventArgs& e) {
    Engine::Log::Info("Load scene '{0}' dependency asset '{1}', count '{2}/{3}'.", e.AssetName,
                      e.DependencyAssetName, e.LoadedCount, e.TotalCount);
}

void ProcedureChangeGameScene::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    // Calls the base procedure's update, not the scene-change one, because that one runs MoveOn
    // and drops its result; this method needs the result to know whether the state has already
    // changed.
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // The failure check keeps the error below from being raised again each frame, as the
    // completion flag stays true after it.
    if (!IsChangeSceneComplete() || StartupFailure(owner) || MoveOn(owner)) return;
    ProcedureHandover next = nullptr;
    const int type = GetCurrentProcedureId();
    if (type == ProcedureType::Game) next = main_;
    if (type == ProcedureType::Login) next = initDataNode_;
    // Must precede the null check, or a type with no handover of its own would be reported as a
    // missing game procedure.
    if (type != ProcedureType::Game && type != ProcedureType::Login) return;
    if (!next) {
        FailStartup(fmt::format("No game procedure for procedure type {0}.", type));
        return;
    }
    next(*this, owner);
}

}  // namespace OrvelKit
