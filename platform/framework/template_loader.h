// The template loads of the components that show things from templates
// (entities, UI forms): the cache of loaded templates, the load through the
// resource component, and the state a pending request keeps until the
// component's update acts on it. Each component keeps its own requests and
// messages; the loader only finds them through the hooks it is given.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/asset.h"
#include "platform/framework/game_event_args.h"
#include "platform/framework/move_out.h"

namespace Engine {
class Object;
}

namespace Framework {

// Fires e through the registered event component; without one e is dropped.
void FireComponentEvent(AnyRef sender, GameEventArgs* e);

// Where one request for a template stands. A component's request type derives from it.
struct TemplateLoadState {
    std::uint64_t requestFrame = 0;
    double requestTime = 0.0;  // seconds, unscaled
    bool loaded = false;
    bool failed = false;
    std::string error;
};

// Moves the requests that are loaded (or failed) and were asked for in a frame
// before frame out of pending into due (emptied first), both in request order.
template <typename Request>
void TakeDueRequests(std::vector<Request>& pending, std::uint64_t frame, std::vector<Request>& due) {
    due.clear();
    MoveOutIf(pending, due, [frame](const Request& r) { return (r.loaded || r.failed) && r.requestFrame < frame; });
}

// A new request at the end of pending, in the storage of a kept one when
// spare has any. Its load state starts afresh; the caller sets every field
// of its own.
template <typename Request>
Request& TakeRequest(std::vector<Request>& pending, std::vector<Request>& spare) {
    if (spare.empty()) return pending.emplace_back();
    Request& r = pending.emplace_back(std::move(spare.back()));
    spare.pop_back();
    TemplateLoadState& state = r;
    state.requestFrame = 0;
    state.requestTime = 0.0;
    state.loaded = false;
    state.failed = false;
    state.error.clear();
    return r;
}

// Keeps finished requests (emptying done) for TakeRequest.
template <typename Request>
void KeepRequest(Request&& done, std::vector<Request>& spare) {
    spare.push_back(std::move(done));
}
template <typename Request>
void KeepRequests(std::vector<Request>& done, std::vector<Request>& spare) {
    for (Request& r : done) spare.push_back(std::move(r));
    done.clear();
}

class TemplateLoader {
public:
    // The pending request of that id for that path, or nullptr once it is
    // dropped (the load then only fills the cache).
    using FindRequest = std::function<TemplateLoadState*(int id, const std::string& assetPath)>;
    // One dependency of the template has loaded.
    using OnDependency =
        std::function<void(int id, const std::string& assetPath, const std::string& dependency, int loaded, int total)>;

    // assetKind starts the error for an asset that is no template ("UI form asset").
    TemplateLoader(std::string assetKind, FindRequest find, OnDependency dependency);

    // Stamps state with this frame and time, then marks it loaded when the
    // template is cached, failed without a resource component, or loads it.
    // owner is the component this loader belongs to: a load that completes
    // after it is gone is dropped. sender is the load's user data.
    void Load(const Engine::Object& owner, AnyRef sender, int id, std::string_view assetPath, int priority,
              TemplateLoadState& state);
    // The cached template, or nullptr.
    const TemplateAsset* Find(std::string_view assetPath) const;

private:
    void OnLoaded(int id, const std::string& path, const AssetPtr& asset);
    void OnFailed(int id, const std::string& path, const std::string& message);

    std::string assetKind_;
    FindRequest find_;
    OnDependency dependency_;
    std::map<std::string, std::shared_ptr<const TemplateAsset>, std::less<>> templates_;
};

}  // namespace Framework
