/*
 * Owns the named channels and turns their callbacks into game events. Each channel is built with
 * this component as its listener; a callback acquires a pooled event object, fills it and hands it
 * to FireEvent, which passes it to the event component with the channel as sender. ModuleUpdate
 * drives the channels, and a handler may add or remove channels meanwhile. netChannel_ only points
 * at a channel and owns nothing.
 */
#include "platform/framework/network_component.h"

#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/engine/real_time.h"
#include "platform/framework/event_component.h"

namespace Framework {

namespace {

// With no event component nobody else would take e, so it goes back to the reference pool here and
// the event is lost with a warning.
void FireEvent(NetworkChannel& channel, GameEventArgs* e) {
    if (auto* events = ComponentRegistry::Get<EventComponent>()) {
        events->Fire(AnyRef(&channel), e);
        return;
    }
    Engine::Log::Warning("Network event of channel '{0}' is dropped: there is no event component.", channel.Name());
    Engine::ReferencePool::Release(e);
}

}  // namespace

// Channels hold a pointer to this component as listener, so they are destroyed while its other
// members still exist; left to member order, channels_ would go last.
NetworkComponent::~NetworkComponent() { channels_.clear(); }

NetworkChannel& NetworkComponent::CreateNetworkChannel(std::string name, ServiceType serviceType,
                                                       std::unique_ptr<INetworkChannelHelper> helper) {
    if (!helper) throw std::invalid_argument("Network channel helper is invalid.");
    if (HasNetworkChannel(name)) throw std::invalid_argument("Already exist network channel '" + name + "'.");
    // Each channel is allocated on its own, so the returned reference stays valid when the vector
    // grows, until that channel is destroyed.
    channels_.push_back(std::make_unique<NetworkChannel>(std::move(name), serviceType, std::move(helper), static_cast<INetworkChannelListener*>(this)));
    return *channels_.back();
}

NetworkChannel* NetworkComponent::GetNetworkChannel(std::string_view name) const {
    for (const auto& channel : channels_)
        if (channel->Name() == name) return channel.get();
    return nullptr;
}

bool NetworkComponent::DestroyNetworkChannel(std::string_view name) {
    for (auto it = channels_.begin(); it != channels_.end(); ++it) {
        if ((*it)->Name() != name) continue;
        // Cleared before the erase, or NetChannel() would hand out a dangling pointer.
        if (netChannel_ == it->get()) netChannel_ = nullptr;
        channels_.erase(it);
        return true;
    }
    return false;
}

void NetworkComponent::ModuleUpdate(float elapseSeconds, float realElapseSeconds) {
    // Heartbeats keep real time, however long a frame's game-time step.
    // A handler may create a channel: walk by index over those present at the start.
    const std::size_t count = channels_.size();
    const float real = realStep_.Next(realElapseSeconds);
    // With three channels, one created by a handler lands at index 3 and waits for the next frame.
    // If a handler destroys one instead, the size test ends the loop at index 2.
    for (std::size_t i = 0; i < count && i < channels_.size(); ++i) channels_[i]->Update(elapseSeconds, real);
}

void NetworkComponent::OnComponentDestroy() {
    netChannel_ = nullptr;
    channels_.clear();
}

void NetworkComponent::OnNetworkConnected(NetworkChannel& channel, const AnyRef& userData) {
    auto* e = NetworkConnectedEventArgs::Acquire();
    // The event keeps its own copy of the name, readable even after the channel is gone.
    e->ChannelName = channel.Name();
    e->UserData = userData;
    FireEvent(channel, e);
}

void NetworkComponent::OnNetworkClosed(NetworkChannel& channel) {
    auto* e = NetworkClosedEventArgs::Acquire();
    e->ChannelName = channel.Name();
    FireEvent(channel, e);
}

void NetworkComponent::OnNetworkMissHeartBeat(NetworkChannel& channel, int missCount) {
    auto* e = NetworkMissHeartBeatEventArgs::Acquire();
    e->ChannelName = channel.Name();
    e->MissCount = missCount;
    FireEvent(channel, e);
}

void NetworkComponent::OnNetworkError(NetworkChannel& channel, NetworkErrorCode errorCode, int socketErrorCode,
                                      const std::string& errorMessage) {
    auto* e = NetworkErrorEventArgs::Acquire();
    e->ChannelName = channel.Name();
    e->ErrorCode = errorCode;
    e->SocketErrorCode = socketErrorCode;
    e->ErrorMessage = errorMessage;
    FireEvent(channel, e);
}

void NetworkComponent::OnNetworkCustomError(NetworkChannel& channel, const AnyRef& customErrorData) {
    auto* e = NetworkCustomErrorEventArgs::Acquire();
    e->ChannelName = channel.Name();
    e->CustomErrorData = customErrorData;
    FireEvent(channel, e);
}

}  // namespace Framework
