// A start-up scene on the manual clock over the sample data, with two small
// game procedures standing in for the game's: "TestLogin" (after preload and
// scene changes of type 3) and "TestMain" (type 4). Each, when told to, writes
// a scene id and procedure type and moves to ProcedureChangeGameScene.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "kit/game_instance.h"
#include "kit/startup_procedures.h"
#include "kit/startup_scene.h"
#include "platform/engine/engine.h"
#include "platform/framework/procedure_component.h"

namespace StartupTest {

class SceneChanger : public OrvelKit::ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }
    // The next scene change this procedure asks for at its next update.
    std::optional<std::pair<int, int>> request;  // scene id, procedure type
    // A failure this procedure reports at its next update, as a game step would.
    std::optional<std::string> failure;
    int entries = 0;

protected:
    void OnEnter(OrvelKit::ProcedureOwner& owner) override {
        OrvelKit::ProcedureBase::OnEnter(owner);
        ++entries;
    }
    void OnUpdate(OrvelKit::ProcedureOwner& owner, float elapse, float real) override {
        OrvelKit::ProcedureBase::OnUpdate(owner, elapse, real);
        if (failure) FailStartup(*std::exchange(failure, std::nullopt));
        if (!request) return;
        SetCurrentSceneId(request->first);
        SetCurrentProcedureId(request->second);
        request.reset();
        ChangeState<OrvelKit::ProcedureChangeGameScene>(owner);
    }
};

class TestLogin final : public SceneChanger {
public:
    std::string_view Name() const override { return "TestLogin"; }
};

class TestMain final : public SceneChanger {
public:
    std::string_view Name() const override { return "TestMain"; }
};

inline std::vector<std::filesystem::path> SampleFolders() {
    return {std::filesystem::path(ORVEL_SOURCE_DIR) / "data", std::filesystem::path(ORVEL_BINARY_DIR) / "data"};
}

// The sample data (unless other folders are given) and the two test procedures.
inline OrvelKit::StartupSceneOptions WithTestProcedures(OrvelKit::StartupSceneOptions options) {
    if (options.packageFolders.empty()) options.packageFolders = SampleFolders();
    options.addGameProcedures = [](Framework::ProcedureComponent& p) {
        p.AddProcedure<TestLogin>();
        p.AddProcedure<TestMain>();
    };
    options.initDataNode = &OrvelKit::ProcedureBase::HandoverTo<TestLogin>;
    options.main = &OrvelKit::ProcedureBase::HandoverTo<TestMain>;
    return options;
}

struct Rig {
    explicit Rig(OrvelKit::StartupSceneOptions options = {}, bool withDefaults = true) {
        world.UseManualClock(1.0 / 30.0);
        if (withDefaults) options = WithTestProcedures(std::move(options));
        shell = &OrvelKit::BuildStartupScene(world, std::move(options));
    }

    Framework::ProcedureComponent& Procedures() const { return *OrvelKit::GameInstance::Procedure(); }
    OrvelKit::ProcedureOwner& Owner() const { return *Procedures().Owner(); }
    std::vector<std::string> Sequence() const { return OrvelKit::ProcedureBase::EnteredProcedures(Owner()); }
    std::optional<std::string> Failure() const { return OrvelKit::ProcedureBase::StartupFailure(Owner()); }
    template <typename P>
    P& Get() const {
        return *Procedures().GetProcedure<P>();
    }
    template <typename P>
    bool Is() const {
        return Procedures().IsCurrent<P>();
    }

    // Frames until holds() or a failure, within a real-time deadline (network
    // answers arrive on other threads); the number of frames run.
    int RunUntil(const std::function<bool()>& holds, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        int frames = 0;
        while (std::chrono::steady_clock::now() < end) {
            world.RunFrame();
            ++frames;
            if (holds() || Failure()) break;
        }
        return frames;
    }

    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::SceneObject* shell = nullptr;
};

}  // namespace StartupTest
