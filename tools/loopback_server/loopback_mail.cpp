/*
 * Applies the mail requests to the mails kept in PlayerState and builds the frames that answer
 * them. ApplyMailRequest finds the mail by uid, changes its status or erases it, and reports the
 * resulting status; a request that cannot be met goes through Refused, which logs the reason and
 * reports the status as it stands. Rewards are parsed completely by MailRewards before the first
 * one is granted, so a malformed text pays nothing. A deleted mail leaves the list at once: its
 * status 3 appears in answers and is not stored here.
 */
#include "tools/loopback_server/loopback_mail.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/log.h"
#include "tools/loopback_server/loopback_rules.h"
#include "tools/loopback_server/loopback_server.h"

namespace Loopback {

namespace M = Network::Messages;

namespace {

constexpr std::int8_t kDeleted = 3, kTaken = 2, kRead = 1, kNew = 0;

// The whole text has to be a number: "12x", " 5", an empty text and a value beyond 64 bits all
// give nothing. A leading minus does parse, so callers check the range themselves.
std::optional<std::int64_t> Whole(std::string_view text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

M::Mail ToRecord(const MailState& m) {
    M::Mail r;
    r.m_uid = m.uid;
    r.m_sendTime = m.sendTime;
    r.m_title = m.title;
    r.m_content = m.content;
    r.m_resources = m.resources;
    r.m_status = m.status;
    return r;
}

Bytes Statuses(const std::vector<std::pair<std::int64_t, std::int8_t>>& statuses) {
    M::GS2U_UpdateMail reply;
    for (const auto& [uid, status] : statuses) {
        M::MailStatus s;
        s.m_uid = uid;
        s.m_status = status;
        reply.m_statuses.push_back(s);
    }
    return LoopbackServer::Frame(reply);
}

// Decided by the presence of the text, not by whether it parses.
bool IsReward(const MailState& m) { return !m.resources.empty(); }

// A null mail is answered with kDeleted, so the client drops a uid that the list does not hold.
std::vector<Bytes> Refused(const MailState* mail, std::int64_t uid, const char* request, const char* why) {
    Engine::Log::Warning("Loopback server: {0} of mail {1} is refused: {2}.", request, uid, why);
    return {Statuses({{uid, mail ? mail->status : kDeleted}})};
}

std::vector<Bytes> DeleteAll(PlayerState& p) {
    std::vector<std::pair<std::int64_t, std::int8_t>> deleted;
    // The predicate notes each uid while it selects the mail, because the mail is gone once
    // erase_if returns. With nothing to delete the answer is an empty status list.
    std::erase_if(p.mails, [&](const MailState& m) {
        const bool gone = IsReward(m) ? m.status == kTaken : m.status == kRead;
        if (gone) deleted.emplace_back(m.uid, kDeleted);
        return gone;
    });
    return {Statuses(deleted)};
}

}  // namespace

std::optional<std::vector<std::pair<std::int8_t, std::int64_t>>> MailRewards(const std::string& resources) {
    std::vector<std::pair<std::int8_t, std::int64_t>> out;
    std::string_view rest = resources;
    // "1,100;2,5" gives {1, 100} and {2, 5}. A trailing semicolon leaves one more, empty pair,
    // which has no comma and makes the whole text malformed.
    for (bool more = !rest.empty(); more;) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view pair = rest.substr(0, semicolon);
        more = semicolon != std::string_view::npos;
        rest = more ? rest.substr(semicolon + 1) : std::string_view{};
        const std::size_t comma = pair.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        const auto id = Whole(pair.substr(0, comma));
        const auto count = Whole(pair.substr(comma + 1));
        // The upper bound 127 lets the id fit the int8_t cast below.
        if (!id || !count || *id < 1 || *id > 127 || *count < 1) return std::nullopt;
        out.emplace_back(static_cast<std::int8_t>(*id), *count);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::vector<Bytes>> ApplyMailRequest(PlayerState& p, const M::BaseMessage& request) {
    const int id = request.GetId();
    if (id == M::MSG_U2GS_Mail) {
        M::GS2U_Mail reply;
        for (const MailState& m : p.mails)
            if (m.status == kNew || m.status == kRead) reply.m_mails.push_back(ToRecord(m));
        return std::vector<Bytes>{LoopbackServer::Frame(reply)};
    }
    std::int64_t uid = 0;
    if (id == M::MSG_U2GS_ReadMail) uid = static_cast<const M::U2GS_ReadMail&>(request).m_mailUid;
    else if (id == M::MSG_U2GS_ReceiveMail) uid = static_cast<const M::U2GS_ReceiveMail&>(request).m_mailUid;
    else if (id == M::MSG_U2GS_DeleteMail) uid = static_cast<const M::U2GS_DeleteMail&>(request).m_mailUid;
    else return std::nullopt;

    // This has to come before the lookup, since uid 0 stands for the bulk delete and not for a
    // single mail.
    if (id == M::MSG_U2GS_DeleteMail && uid == 0) return DeleteAll(p);
    const auto it = std::find_if(p.mails.begin(), p.mails.end(), [uid](const MailState& m) { return m.uid == uid; });
    MailState* mail = it == p.mails.end() ? nullptr : &*it;
    switch (id) {
        case M::MSG_U2GS_ReadMail:
            if (mail == nullptr) return Refused(mail, uid, "the read", "there is no such mail");
            if (mail->status == kNew) mail->status = kRead;
            return std::vector<Bytes>{Statuses({{uid, mail->status}})};
        case M::MSG_U2GS_ReceiveMail: {
            if (mail == nullptr) return Refused(mail, uid, "the receive", "there is no such mail");
            if (!IsReward(*mail)) return Refused(mail, uid, "the receive", "it carries no rewards");
            if (mail->status == kTaken) return Refused(mail, uid, "the receive", "its rewards were taken");
            // Parsing comes before the grants and the status after them, so a refused mail stays
            // untaken and a paid one cannot pay twice.
            const auto rewards = MailRewards(mail->resources);
            if (!rewards) return Refused(mail, uid, "the receive", "its resources text is malformed");
            std::vector<std::int8_t> changed;
            for (const auto& [resource, count] : *rewards) GrantResource(p, resource, count, changed);
            mail->status = kTaken;
            return std::vector<Bytes>{ResourcesAnswer(p, changed), Statuses({{uid, kTaken}})};
        }
        // Only the delete request gets here; other ids have returned above.
        default:
            if (mail == nullptr) return Refused(mail, uid, "the delete", "there is no such mail");
            if (IsReward(*mail) && mail->status != kTaken) return Refused(mail, uid, "the delete", "its rewards were not taken");
            // Erasing invalidates both it and mail, so the answer is built from uid alone.
            p.mails.erase(it);
            return std::vector<Bytes>{Statuses({{uid, kDeleted}})};
    }
}

}  // namespace Loopback
