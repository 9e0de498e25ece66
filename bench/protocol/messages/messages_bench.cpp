// Decode of representative server messages through the factory (ns per message and
// MB/s of body), and encode of requests into the channel's fixed 4096-byte body buffer
// (ns per request; allocs counts heap allocations per request after warm-up, and must
// stay 0).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench/protocol/allocation_counter.h"
#include "protocol/messages.h"
#include "protocol/peer/peer_codecs.h"

namespace {

using namespace Network::Messages;
using Body = std::vector<std::uint8_t>;

// Copies the bytes out of the writer, because the writer and its storage are gone on return. The
// result is the exact input that Decode reads again on every pass.
template <class T>
Body EncodeBody(const T& message) {
    Common::FastBinaryWriter writer;
    Peer::Encode(message, writer);
    return Body(writer.Bytes().begin(), writer.Bytes().end());
}

// Thirty buildings with ids 1 to 30 and levels 100 to 129, so the id stays inside its signed 8-bit
// field; more than 127 buildings would no longer fit.
Body BuildingsBody() {
    GS2U_Buildings m;
    for (int i = 0; i < 30; ++i) {
        Building b;
        b.m_id = static_cast<std::int8_t>(i + 1);
        b.m_level = static_cast<std::int16_t>(100 + i);
        b.m_holeLevel = 3;
        b.m_timeLevel = 2;
        b.m_lastOutputTime = 1700000000000 + i;  // ms since 1970
        m.m_buildings.push_back(b);
    }
    return EncodeBody(m);
}

// A hundred mails whose text dominates the body. The content and resource strings are the same in
// each mail, while the title and uid differ.
Body MailBody() {
    GS2U_Mail m;
    for (int i = 0; i < 100; ++i) {
        Mail mail;
        mail.m_uid = 900000 + i;
        mail.m_sendTime = 1700000000 + i;  // seconds since 1970
        mail.m_title = "Season reward " + std::to_string(i);
        mail.m_content = "Your venue ranked in the top ten of the city this season. Thanks for playing!";
        mail.m_resources = "1,100;2,5;7,1";
        // Cycles the status through 0, 1 and 2, so mails 0, 3 and 6 share a status.
        mail.m_status = static_cast<std::int8_t>(i % 3);
        m.m_mails.push_back(mail);
    }
    return EncodeBody(m);
}

// Nested lists: ten chapters of ten ranks, 100 entries in all, which exercises a list inside a
// list as the flat bodies here do not.
Body SeasonRankBody() {
    GS2U_SeasonChapterRank m;
    m.m_seed = 7;
    m.m_seasonRank.m_season = 3;
    for (int level = 0; level < 10; ++level) {
        ChapterRanks ranks;
        ranks.m_levelId = static_cast<std::int16_t>(101 + level);
        for (int r = 0; r < 10; ++r) {
            ChapterRank entry;
            entry.m_rank = static_cast<std::int8_t>(r + 1);
            // Numbers the players across chapters, so names run from Player0 to Player99: level 3
            // with r 4 gives Player34.
            entry.m_nickName = "Player" + std::to_string(level * 10 + r);
            entry.m_time = 1700000000000 + r;  // ms since 1970
            ranks.m_ranks.push_back(entry);
        }
        m.m_seasonRank.m_rank.push_back(ranks);
    }
    return EncodeBody(m);
}

// The longest list of these bodies, 300 small results. The values vary by index, so the decoder
// does not see one repeated record.
Body BattleReportBody() {
    GS2U_ChallengeChapter m;
    m.m_chapter = 4;
    m.m_part = 2;
    m.m_report.m_win = true;
    for (int i = 0; i < 300; ++i) {
        AttackResult a;
        // Ten results share a round, so 300 results give rounds 0 to 29.
        a.m_round = static_cast<std::int8_t>(i / 10);
        a.m_state = static_cast<std::int8_t>(i % 16);
        // Odd entries carry an empty uid, so both empty and filled strings are decoded. Even ones
        // take the remainder by 5: i = 6 gives role_1.
        a.m_assailantUid = i % 2 ? "" : "role_" + std::to_string(i % 5);
        a.m_attackedUid = "role_" + std::to_string(i % 7);
        a.m_damage = 1000 + i;
        // The remainder is taken before the subtraction, so the value falls from 100 at i = 0 to 1
        // at i = 99 and starts again at 100. It never reaches 0.
        a.m_attackedHpPer = static_cast<std::int8_t>(100 - i % 100);
        m.m_report.m_results.push_back(a);
    }
    return EncodeBody(m);
}

// A single flat record without lists, the counterpart to the list-heavy bodies above.
Body LoginBody() {
    GS2U_Login m;
    m.m_nickName = "Curator";
    m.m_openTime = 1690000000000;
    m.m_createTime = 1695000000000;
    m.m_loginDay = 12;
    m.m_offlineTime = 1700000000;
    m.m_serverTime = 1700000100;
    m.m_timeZone = 28800;
    return EncodeBody(m);
}

// Times the factory alone: the body is encoded by the caller and the factory initialised before
// the loop, so neither cost is measured.
void Decode(benchmark::State& state, MessageType id, const Body& body) {
    MessageFactory::Initialize();
    for (auto _ : state) {
        // A new reader each pass starts again at the first byte; a reader kept from the last pass
        // would already stand behind the message.
        Common::FastBinaryReader reader(body);
        auto message = MessageFactory::Create(id, reader);
        if (!message) state.SkipWithError("decode failed");
        // Makes the message count as used, so the optimiser cannot drop the decode.
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
    state.counters["body_bytes"] = static_cast<double>(body.size());
}

void BM_Decode_Buildings30(benchmark::State& state) { Decode(state, MSG_GS2U_Buildings, BuildingsBody()); }
void BM_Decode_Mail100(benchmark::State& state) { Decode(state, MSG_GS2U_Mail, MailBody()); }
void BM_Decode_SeasonRank10x10(benchmark::State& state) { Decode(state, MSG_GS2U_SeasonChapterRank, SeasonRankBody()); }
void BM_Decode_BattleReport300(benchmark::State& state) { Decode(state, MSG_GS2U_ChallengeChapter, BattleReportBody()); }
void BM_Decode_Login(benchmark::State& state) { Decode(state, MSG_GS2U_Login, LoginBody()); }
BENCHMARK(BM_Decode_Buildings30);
BENCHMARK(BM_Decode_Mail100);
BENCHMARK(BM_Decode_SeasonRank10x10);
BENCHMARK(BM_Decode_BattleReport300);
BENCHMARK(BM_Decode_Login);

// Encodes the shared instance as the channel does: into the fixed body buffer, reused.
void Encode(benchmark::State& state, const BaseMessage& request) {
    // The writer only holds a span over this array, so the array is declared first and outlives
    // it.
    std::array<std::uint8_t, 4096> buffer{};
    Common::FastBinaryWriter writer{std::span<std::uint8_t>(buffer)};
    request.Serialize(writer);  // warm-up
    std::size_t bytes = 0;
    // Read after the warm-up call, so what the first Serialize allocates is left out of the count.
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        // Starts each pass at the front of the buffer again; otherwise the requests would pile up
        // behind each other in the 4096 bytes.
        writer.Clear();
        bytes = static_cast<std::size_t>(request.Serialize(writer));
        benchmark::DoNotOptimize(buffer.data());
    }
    const std::size_t allocations = AllocationCount() - before;
    if (writer.Failed()) state.SkipWithError("encode failed");
    // kAvgIterations divides the total by the iterations: 500 allocations over 1000 passes would
    // show as 0.5.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations),
                                                  benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Encode_Login(benchmark::State& state) {
    U2GS_Login& login = U2GS_Login::sharedInstance();
    // The shared instance outlives this function, and the library may call the function several
    // times while it searches for an iteration count, so each call sets the fields from a reset
    // state.
    login.DoReset();
    login.m_uid = "1234567890abcdef";
    login.m_token = "eyJhbGciOiJIUzI1NiJ9.c2Vzc2lvbg.c2lnbmF0dXJl";
    login.m_protocolVersion = MessageFactory::ProtocolVersion;
    Encode(state, login);
}
void BM_Encode_UpBuilding(benchmark::State& state) {
    U2GS_UpBuilding& up = U2GS_UpBuilding::sharedInstance();
    up.m_id = 3;
    up.m_type = 1;
    Encode(state, up);
}
void BM_Encode_ReceiptBuilding(benchmark::State& state) {
    U2GS_ReceiptBuilding& receipt = U2GS_ReceiptBuilding::sharedInstance();
    // The vector takes its storage here, before Encode reads the allocation counter, so it does
    // not count against the request.
    receipt.m_ids = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Encode(state, receipt);
}
void BM_Encode_HeartBeat(benchmark::State& state) { Encode(state, U2GS_HeartBeat::sharedInstance()); }
BENCHMARK(BM_Encode_Login);
BENCHMARK(BM_Encode_UpBuilding);
BENCHMARK(BM_Encode_ReceiptBuilding);
BENCHMARK(BM_Encode_HeartBeat);

}  // namespace
