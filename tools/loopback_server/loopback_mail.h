// The loopback server's mailbox: the world's mails, kept by the server.
//
// U2GS_Mail answers the mails still in the player's list (new or read).
// Every other mail request is answered with GS2U_UpdateMail carrying the
// mail's status after it, so that a refusal answers the unchanged state (and a
// uid the world does not hold answers 3: no such mail any more):
// - U2GS_ReadMail marks a new mail read (1); a read mail answers 1 again.
// - U2GS_ReceiveMail pays a reward mail's pairs once (the balances, then 2).
// - U2GS_DeleteMail deletes a plain mail or a reward mail whose rewards were
//   taken (3); an untaken reward mail is refused. Uid 0 deletes every read
//   plain mail and every taken reward mail, answering 3 for each.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_world.h"

namespace Loopback {

using Bytes = std::vector<std::uint8_t>;

// The frames answering a mail request, or nothing when request is none of them.
std::optional<std::vector<Bytes>> ApplyMailRequest(PlayerState& player, const Network::Messages::BaseMessage& request);

// A mail's "id,count;id,count" pairs, or nothing for a malformed text (an id
// outside 1..127, a count below 1).
std::optional<std::vector<std::pair<std::int8_t, std::int64_t>>> MailRewards(const std::string& resources);

}  // namespace Loopback
