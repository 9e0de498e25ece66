/*
 * Loads templates for pending requests and caches them by path. Load stamps the caller's state and
 * either settles it at once or starts a load, whose callbacks look the request up again by id and
 * path and mark it loaded or failed. Nothing is shown from here: the owner checks the states and
 * acts on them later.
 */
#include "platform/framework/template_loader.h"

#include "platform/engine/reference_pool.h"
#include "platform/engine/time.h"
#include "platform/framework/component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"

namespace Framework {

void FireComponentEvent(AnyRef sender, GameEventArgs* e) {
    if (EventComponent* events = ComponentRegistry::Get<EventComponent>()) {
        events->Fire(std::move(sender), e);
    } else {
        // Returns the pooled arguments when nobody takes them; either way the caller must not use
        // e afterwards.
        Engine::ReferencePool::Release(e);
    }
}

TemplateLoader::TemplateLoader(std::string assetKind, FindRequest find, OnDependency dependency)
    : assetKind_(std::move(assetKind)), find_(std::move(find)), dependency_(std::move(dependency)) {}

void TemplateLoader::Load(const Engine::Object& owner, AnyRef sender, int id, std::string_view assetPath, int priority,
                          TemplateLoadState& state) {
    // Stamped before the cache check, since TakeDueRequests passes only requests from an earlier
    // frame: a cached template asked for in frame 10 is acted on in frame 11 at the earliest.
    state.requestFrame = Engine::Time::FrameCount();
    state.requestTime = Engine::Time::UnscaledNow();
    if (templates_.contains(assetPath)) {
        state.loaded = true;
        return;
    }
    ResourceComponent* resource = ComponentRegistry::Get<ResourceComponent>();
    if (!resource) {
        state.failed = true;
        state.error = "There is no resource component.";
        return;
    }
    // The loader lives inside owner, so the guarded callbacks may hold it bare.
    LoadAssetCallbacks callbacks;
    // Captures the id and not state, because requests sit in a vector and may move or be dropped
    // before the load ends.
    callbacks.Success = [this, id](const std::string& path, const AssetPtr& asset, float, const AnyRef&) {
        OnLoaded(id, path, asset);
    };
    callbacks.Failure = [this, id](const std::string& path, LoadResourceStatus, const std::string& message, const AnyRef&) {
        OnFailed(id, path, message);
    };
    callbacks.Dependency = [this, id](const std::string& path, const std::string& dependency, int loaded, int total,
                                      const AnyRef&) { dependency_(id, path, dependency, loaded, total); };
    resource->LoadAsset(assetPath, AssetType::Template, priority, GuardCallbacks(owner, std::move(callbacks)), std::move(sender));
}

const TemplateAsset* TemplateLoader::Find(std::string_view assetPath) const {
    const auto it = templates_.find(assetPath);
    return it == templates_.end() ? nullptr : it->second.get();
}

void TemplateLoader::OnLoaded(int id, const std::string& path, const AssetPtr& asset) {
    auto typed = std::dynamic_pointer_cast<const TemplateAsset>(asset);
    // Cached before the request is looked up, so even a dropped request spares the next one a
    // load. If two loads of one path finish, emplace keeps the first template.
    if (typed) templates_.emplace(path, typed);
    TemplateLoadState* state = find_(id, path);
    if (!state) return;  // dropped while loading
    if (!typed) {
        state->failed = true;
        state->error = assetKind_ + " '" + path + "' is not a template.";
        return;
    }
    state->loaded = true;
}

void TemplateLoader::OnFailed(int id, const std::string& path, const std::string& message) {
    if (TemplateLoadState* state = find_(id, path)) {
        state->failed = true;
        state->error = message;
    }
}

}  // namespace Framework
