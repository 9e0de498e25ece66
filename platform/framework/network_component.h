// The network component: the named network channels, updated last in every
// frame (after the procedure), with their connection events fired through the
// event component (NetworkConnectedEventArgs and the others of
// network_events.h; the sender is the channel).
//
//   auto* network = Framework::ComponentRegistry::Get<Framework::NetworkComponent>();
//   auto& channel = network->CreateNetworkChannel("GameServer", Framework::ServiceType::Tcp,
//                                                 std::make_unique<MyHelper>());
//   channel.Connect("127.0.0.1", 10000);
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/real_time.h"
#include "platform/framework/component.h"
#include "platform/framework/module_priority.h"
#include "platform/framework/network_channel.h"

namespace Framework {

class NetworkComponent final : public FrameworkComponent, private INetworkChannelListener {
public:
    NetworkComponent() : FrameworkComponent(ModulePriority::Network) {}
    ~NetworkComponent() override;

    // Throws std::invalid_argument for a name already taken or an empty helper.
    NetworkChannel& CreateNetworkChannel(std::string name, ServiceType serviceType,
                                         std::unique_ptr<INetworkChannelHelper> helper);
    NetworkChannel* GetNetworkChannel(std::string_view name) const;
    bool HasNetworkChannel(std::string_view name) const { return GetNetworkChannel(name) != nullptr; }
    // Closes (no event) and destroys the channel; false when there is none.
    bool DestroyNetworkChannel(std::string_view name);
    std::size_t NetworkChannelCount() const { return channels_.size(); }

    // The game-server channel the game keeps here once it has made it.
    NetworkChannel* NetChannel() const { return netChannel_; }
    void SetNetChannel(NetworkChannel* channel) { netChannel_ = channel; }

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentDestroy() override;

private:
    void OnNetworkConnected(NetworkChannel& channel, const AnyRef& userData) override;
    void OnNetworkClosed(NetworkChannel& channel) override;
    void OnNetworkMissHeartBeat(NetworkChannel& channel, int missCount) override;
    void OnNetworkError(NetworkChannel& channel, NetworkErrorCode errorCode, int socketErrorCode,
                        const std::string& errorMessage) override;
    void OnNetworkCustomError(NetworkChannel& channel, const AnyRef& customErrorData) override;

    std::vector<std::unique_ptr<NetworkChannel>> channels_;
    NetworkChannel* netChannel_ = nullptr;
    Engine::RealTimeStep realStep_;  // heartbeats count real time
};

}  // namespace Framework
