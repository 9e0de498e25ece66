// The kit's start-up procedures and their transitions:
//
//   Launch -> Splash -> InitResources -> Preload -> (game) ProcedureInitDataNode   package mode
//                    -> CheckVersion -> [UpdateVersion] -> CheckResources
//                       -> [UpdateResources] -> Preload                             updatable mode
//   ChangeScene / ChangeGameScene: load the scene of "CurrentSceneId", then move
//   on by "CurrentProcedureType" (1 Splash, 2 Preload; the game's: 3 InitDataNode, 4 Main).
//
// The game's procedures sit above the kit, so preload and the game's scene
// change reach them through the handovers given at construction
// (ProcedureBase::HandoverTo<ProcedureInitDataNode>). A failure that stops
// start-up is recorded (ProcedureBase::StartupFailure) and the procedure stays.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/procedure_base.h"
#include "kit/update_resource_form.h"
#include "platform/engine/application.h"
#include "platform/engine/object.h"
#include "platform/framework/event_component.h"
#include "platform/framework/language.h"
#include "platform/framework/load_events.h"
#include "platform/framework/resource_update_events.h"
#include "platform/framework/web_request_events.h"

namespace OrvelKit {

// The resource variant of a language: "zh-cn", "zh-tw", "en-us", "ko-kr"; "zh-cn" for any other.
std::string ResourceVariantOf(Framework::Language language);
// The update server's platform folder ("Android", "IOS", "Windows", "MacOS",
// "Linux"); throws std::logic_error "Platform '{0}' is not supported." otherwise.
std::string PlatformFolder(Engine::RuntimePlatform platform);
// "{0} Bytes" below 1 KB, then "{0:F2} KB", MB, GB, TB, PB, EB by powers of 1024.
std::string GetByteLengthString(std::int64_t byteLength);

class ProcedureLaunch final : public ProcedureBase {
public:
    // playerInit: the game's player initialisation, run last on entering (may be empty).
    explicit ProcedureLaunch(std::function<void()> playerInit = {}) : playerInit_(std::move(playerInit)) {}
    std::string_view Name() const override { return "ProcedureLaunch"; }
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    std::function<void()> playerInit_;
};

class ProcedureSplash final : public ProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureSplash"; }
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
};

class ProcedureInitResources final : public ProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureInitResources"; }
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    bool m_InitResourcesComplete = false;
};

class ProcedurePreload final : public ProcedureBase {
public:
    explicit ProcedurePreload(ProcedureHandover initDataNode = nullptr) : initDataNode_(initDataNode) {}
    std::string_view Name() const override { return "ProcedurePreload"; }
    bool UseNativeDialog() const override { return true; }

    // Asset path to "loaded", for every load asked for on entering.
    const std::map<std::string, bool>& LoadedFlags() const { return m_LoadedFlag; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    void LoadConfig(std::string_view name);
    void LoadDataTable(std::string_view name);
    void LoadDictionary(std::string_view name);
    void OnLoadConfigSuccess(const Framework::AnyRef& sender, const Framework::LoadConfigSuccessEventArgs& e);
    void OnLoadConfigFailure(const Framework::AnyRef& sender, const Framework::LoadConfigFailureEventArgs& e);
    void OnLoadDataTableSuccess(const Framework::AnyRef& sender, const Framework::LoadDataTableSuccessEventArgs& e);
    void OnLoadDataTableFailure(const Framework::AnyRef& sender, const Framework::LoadDataTableFailureEventArgs& e);
    void OnLoadDictionarySuccess(const Framework::AnyRef& sender, const Framework::LoadDictionarySuccessEventArgs& e);
    void OnLoadDictionaryFailure(const Framework::AnyRef& sender, const Framework::LoadDictionaryFailureEventArgs& e);

    ProcedureHandover initDataNode_;
    std::map<std::string, bool> m_LoadedFlag;
    bool can_move_to_next = false;
};

class ProcedureChangeScene : public ProcedureBase {
public:
    ProcedureChangeScene() = default;
    std::string_view Name() const override { return "ProcedureChangeScene"; }
    bool UseNativeDialog() const override { return false; }
    bool IsChangeSceneComplete() const { return m_IsChangeSceneComplete; }
    int LoadedSceneId() const { return mSceneId; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    // Moves as the kit's types say (1 Splash, 2 Preload); false when it stays.
    bool MoveOn(ProcedureOwner& owner);

private:
    void OnLoadSceneSuccess(const Framework::AnyRef& sender, const Framework::LoadSceneSuccessEventArgs& e);
    void OnLoadSceneFailure(const Framework::AnyRef& sender, const Framework::LoadSceneFailureEventArgs& e);
    void OnLoadSceneUpdate(const Framework::AnyRef& sender, const Framework::LoadSceneUpdateEventArgs& e);
    void OnLoadSceneDependencyAsset(const Framework::AnyRef& sender,
                                    const Framework::LoadSceneDependencyAssetEventArgs& e);

    bool m_IsChangeSceneComplete = false;
    int backgroundMusicId = 0;
    int mSceneId = -1;
};

class ProcedureChangeGameScene final : public ProcedureChangeScene {
public:
    ProcedureChangeGameScene(ProcedureHandover initDataNode = nullptr, ProcedureHandover main = nullptr)
        : initDataNode_(initDataNode), main_(main) {}
    std::string_view Name() const override { return "ProcedureChangeGameScene"; }

protected:
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    ProcedureHandover initDataNode_;
    ProcedureHandover main_;
};

// --- updatable resource mode ---

struct VersionInfo {
    bool ForceUpdateGame = false;
    std::string LatestGameVersion;
    int InternalGameVersion = 0;
    int InternalResourceVersion = 0;
    std::string UpdatePrefixUri;
    int VersionListLength = 0;
    int VersionListHashCode = 0;
    int VersionListCompressedLength = 0;
    int VersionListCompressedHashCode = 0;
};
// Nothing for text that is not a JSON object or holds a key of the wrong type.
std::optional<VersionInfo> ParseVersionInfo(std::string_view json);

class ProcedureCheckVersion final : public ProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureCheckVersion"; }
    bool UseNativeDialog() const override { return true; }
    // Hands the build information's app address to the operating system.
    void GotoUpdateApp(const std::string& userData);

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    void OnWebRequestSuccess(const Framework::AnyRef& sender, const Framework::WebRequestSuccessEventArgs& e);
    void OnWebRequestFailure(const Framework::AnyRef& sender, const Framework::WebRequestFailureEventArgs& e);

    bool m_CheckVersionComplete = false;
    bool m_NeedUpdateVersion = false;
    std::optional<VersionInfo> m_VersionInfo;
};

class ProcedureUpdateVersion final : public ProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureUpdateVersion"; }
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    bool m_UpdateVersionComplete = false;
};

class ProcedureCheckResources final : public ProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureCheckResources"; }
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    bool m_CheckResourcesComplete = false;
    bool m_NeedUpdateResources = false;
    int m_UpdateResourceCount = 0;
    std::int64_t m_UpdateResourceTotalCompressedLength = 0;  // bytes
};

class ProcedureUpdateResources final : public ProcedureBase {
public:
    struct UpdateLengthData {
        std::string Name;
        std::int64_t Length = 0;  // bytes received so far
    };

    std::string_view Name() const override { return "ProcedureUpdateResources"; }
    bool UseNativeDialog() const override { return true; }
    void StartUpdateResources(const std::string& userData);

    const std::vector<UpdateLengthData>& UpdateLengths() const { return m_UpdateLengthData; }
    // The progress view while it exists.
    UpdateResourceForm* Form() const { return m_UpdateResourceForm.Get(); }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void RefreshProgress();
    UpdateLengthData* Find(const std::string& name);
    void OnUpdateStart(const Framework::AnyRef& sender, const Framework::ResourceUpdateStartEventArgs& e);
    void OnUpdateChanged(const Framework::AnyRef& sender, const Framework::ResourceUpdateChangedEventArgs& e);
    void OnUpdateSuccess(const Framework::AnyRef& sender, const Framework::ResourceUpdateSuccessEventArgs& e);
    void OnUpdateFailure(const Framework::AnyRef& sender, const Framework::ResourceUpdateFailureEventArgs& e);

    bool m_UpdateResourcesComplete = false;
    int m_UpdateCount = 0;
    std::int64_t m_UpdateTotalCompressedLength = 0;  // bytes
    int m_UpdateSuccessCount = 0;
    std::vector<UpdateLengthData> m_UpdateLengthData;
    Engine::Ref<UpdateResourceForm> m_UpdateResourceForm;
};

}  // namespace OrvelKit
