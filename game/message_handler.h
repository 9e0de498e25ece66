// A framework packet handler for the login reply's id. Nothing creates or
// registers it: server messages reach the game through AllMsgProc.
#pragma once
#include "protocol/packet_base.h"

namespace OrvelGame {

class MessageHandler final : public OrvelKit::PacketHandlerBase {
public:
    int Id() const override;  // 2653, GS2U_Login
    // Only logs, at error level.
    void Handle(Framework::NetworkChannel& sender, Framework::Packet& packet) override;
};

}  // namespace OrvelGame
