// A world with the event and resource components over a temporary asset
// folder, and a step log that test logic classes write to.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "asset_folder.h"
#include "framework_fixture.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"

namespace FrameworkTest {

// Outlives the world, whose teardown still runs shutdown steps.
struct StepLog {
    std::vector<std::string> steps;
};

class ComponentFixture : protected StepLog, public FrameworkTest {
protected:
    AssetFolder assets;
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::ResourceComponent& resource =
        shell.AddComponent<Framework::ResourceComponent>(std::vector<std::filesystem::path>{assets.Path()});
    // Subscribes for E for the rest of the test; returns where the events land.
    template <typename E>
    std::vector<E>& Collect() {
        auto& out = collected_<E>();
        events.Subscribe<E>(Framework::EventHandler::WithToken(&out, [&out](const Framework::AnyRef&, const Framework::GameEventArgs& e) {
            out.push_back(static_cast<const E&>(e));
        }));
        return out;
    }

    std::vector<std::string> TakeSteps() {
        std::vector<std::string> out;
        out.swap(steps);
        return out;
    }

private:
    template <typename E>
    std::vector<E>& collected_() {
        holders_.push_back(std::make_shared<Holder<E>>());
        return static_cast<Holder<E>&>(*holders_.back()).items;
    }
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <typename E>
    struct Holder final : HolderBase {
        std::vector<E> items;
    };
    std::vector<std::shared_ptr<HolderBase>> holders_;
};

}  // namespace FrameworkTest
