// Bodies worked out byte by byte: requests as the game writes them, server messages
// as the game reads them, and records of both kinds in each direction.
#include <gtest/gtest.h>

#include <functional>

#include "protocol/messages.h"
#include "protocol/peer/peer_codecs.h"
#include "wire.h"

namespace Network::Messages {
namespace {

using MessageTests::Bytes;
using MessageTests::Encoded;
using MessageTests::Hex;
using MessageTests::ToHex;

// Starts from a default-constructed value, so the fields that fill leaves alone keep their
// defaults and show up in the expected bytes.
template <class T, class Fill>
T Make(Fill&& fill) {
    T value;
    fill(value);
    return value;
}

// The second argument of serialize receives the count returned by Serialize, so one call yields
// both the bytes and the count to compare.
struct RequestCase {
    const char* name;
    std::function<void(Common::FastBinaryWriter&, std::int32_t&)> serialize;
    const char* hex;
};

// Hides the message class behind a std::function so that different classes fit in one array. The
// fill is captured by value and the message is built when the case runs, since both must outlive
// this call.
template <class T, class Fill>
RequestCase Request(const char* name, Fill fill, const char* hex) {
    return {name,
            [fill](Common::FastBinaryWriter& w, std::int32_t& n) {
                const T message = Make<T>(fill);
                n = message.Serialize(w);
            },
            hex};
}

// Numbers are little-endian and fixed in width: 300 becomes 2C 01 and a 16-bit -1 becomes FF FF.
// Strings and lists start with a two-byte count, so the list 3, 5 becomes 02 00 03 05 and an empty
// one 00 00. A request without fields writes nothing at all.
TEST(GoldenBytesTest, RequestBodies) {
    const RequestCase cases[] = {
        Request<U2GS_HeartBeat>("heartbeat", [](auto&) {}, ""),
        Request<U2GS_Owner>("owner", [](auto&) {}, ""),
        Request<U2GS_UpBuilding>("up building", [](auto& m) { m.m_id = 3; m.m_type = 1; }, "03 01"),
        Request<U2GS_CityRank>("city rank, no held copy", [](auto& m) { m.m_type = 2; m.m_seed = -1; }, "02 FF FF"),
        Request<U2GS_SelectCity>("select city", [](auto& m) { m.m_cityId = 7; }, "07 00 00 00"),
        Request<U2GS_ReadMail>("read mail", [](auto& m) { m.m_mailUid = 1; }, "01 00 00 00 00 00 00 00"),
        Request<U2GS_ReceiptBuilding>("receipt 3 and 5", [](auto& m) { m.m_ids = {3, 5}; }, "02 00 03 05"),
        Request<U2GS_ReceiptBuilding>("receipt, no list", [](auto&) {}, "00 00"),
        Request<U2GS_Login>("login, short uid, empty token",
                            [](auto& m) { m.m_uid = "ab"; m.m_protocolVersion = MessageFactory::ProtocolVersion; },
                            "02 00 61 62 00 00 01 00 00 00"),
        Request<U2GS_Login>("login with UTF-8 token",
                            [](auto& m) {
                                m.m_uid = "user42";
                                // The last character takes three bytes in UTF-8, E2 82 AC. The
                                // length prefix counts bytes, so it is 6 for four characters.
                                m.m_token = "tok\u20AC";
                                m.m_protocolVersion = 1;
                            },
                            "06 00 75 73 65 72 34 32 06 00 74 6F 6B E2 82 AC 01 00 00 00"),
        Request<U2GS_Login>("login after reset", [](auto& m) { m.DoReset(); }, "00 00 00 00 00 00 00 00"),
        Request<U2GS_RefiningPropertyLock>("refining lock",
                                           [](auto& m) { m.m_type = 2; m.m_index = 1; m.m_lock = true; }, "02 01 01"),
        Request<U2GS_GetSeasonChapterRankReward>("season reward",
                                                 [](auto& m) { m.m_levelId = 300; m.m_all = true; }, "2C 01 01"),
        Request<U2GS_DeleteMail>("delete mail, negative uid", [](auto& m) { m.m_mailUid = -2; },
                                 "FE FF FF FF FF FF FF FF"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1, which no body length equals, so a case that failed to store the count
        // would be caught, even one with an empty body.
        std::int32_t returned = -1;
        const Bytes bytes = Encoded([&](auto& w) { c.serialize(w, returned); });
        EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.hex)));
        EXPECT_EQ(returned, static_cast<std::int32_t>(bytes.size()));
    }
}

// One encoded body with what its decoding must give. The expected message comes from a function
// because the test needs more than one fresh object. consumed is the number of bytes read, which
// may be less than the body holds.
struct ServerCase {
    const char* name;
    std::int32_t id;
    const char* hex;
    std::function<std::unique_ptr<BaseMessage>()> expected;  // nothing: the decode fails
    std::size_t consumed;
};

// Each call of the returned function builds a new message, so the Deserialize check can overwrite
// one without touching the object used for comparison.
template <class T, class Fill>
std::function<std::unique_ptr<BaseMessage>()> Expect(Fill fill) {
    return [fill] {
        auto message = std::make_unique<T>();
        fill(*message);
        return std::unique_ptr<BaseMessage>(std::move(message));
    };
}

Mail MakeMail(std::int64_t uid, std::int64_t sent, const char* title, const char* content, const char* resources,
              std::int8_t status) {
    Mail mail;
    mail.m_uid = uid;
    mail.m_sendTime = sent;
    mail.m_title = title;
    mail.m_content = content;
    mail.m_resources = resources;
    mail.m_status = status;
    return mail;
}

TEST(GoldenBytesTest, ServerMessageBodies) {
    MessageFactory::Initialize();
    // The 70 bytes are 2+3 for the name, 1 for the flag, 8+8 for the first two times, 2 for the
    // day, 8 for the offline time, 1 for the next flag, 8+8+8 for the card, box and recharge, 1
    // for the reward, 8 for the server time and 4 for the zone.
    const char* login =
        "03 00 5A 6F 65 01 00 68 E5 CF 8B 01 00 00 E8 6B E5 CF 8B 01 00 00 0C 00 00 F1 53 65 00 00 00 00 00 "
        "00 C4 0B D5 8B 01 00 00 00 00 00 00 00 00 00 00 80 D1 4C CF 8B 01 00 00 05 64 F1 53 65 00 00 00 00 "
        "80 70 00 00";
    // Besides complete bodies the table holds edge cases. A list count of -1 reads as an empty
    // list and uses 2 bytes. A count of 1000 (E8 03) with bytes for one entry fails the whole
    // decode instead of giving a shorter list. Bytes after the last field are left unread and are
    // no error.
    const ServerCase cases[] = {
        {"login, 13 fields", 2653, login, Expect<GS2U_Login>([](GS2U_Login& m) {
             m.m_nickName = "Zoe";
             m.m_changeName = true;
             m.m_openTime = 1700000000000;    // ms since 1970
             m.m_createTime = 1700000001000;  // ms since 1970
             m.m_loginDay = 12;
             m.m_offlineTime = 1700000000;  // seconds since 1970
             m.m_noAD = false;
             m.m_monthCard = 1700086400000;
             m.m_box = 0;
             m.m_firstRecharge = 1699990000000;
             m.m_firstRechargeReward = 5;
             m.m_serverTime = 1700000100;  // seconds since 1970
             m.m_timeZone = 28800;          // seconds
         }),
         70},
        {"login stopping after the nickname", 2653, "03 00 5A 6F 65", nullptr, 0},
        {"heartbeat", 59188, "00 E1 F5 05 00 00 00 00",
         Expect<GS2U_HeartBeat>([](GS2U_HeartBeat& m) { m.m_serverTime = 100000000; }), 8},
        {"broad abc", 62678, "03 00 61 62 63", Expect<GS2U_Broad>([](GS2U_Broad& m) { m.m_tips = "abc"; }), 5},
        {"broad empty", 62678, "00 00", Expect<GS2U_Broad>([](GS2U_Broad&) {}), 2},
        {"draw end, empty body", 14351, "", Expect<GS2U_DrawEnd>([](GS2U_DrawEnd&) {}), 0},
        {"select city, empty body, extra bytes unread", 10703, "01 02",
         Expect<GS2U_SelectCity>([](GS2U_SelectCity&) {}), 0},
        {"buildings, count 0", 32775, "00 00", Expect<GS2U_Buildings>([](GS2U_Buildings&) {}), 2},
        {"buildings, count -1", 32775, "FF FF 03", Expect<GS2U_Buildings>([](GS2U_Buildings&) {}), 2},
        {"buildings, one entry", 32775, "01 00 03 05 00 02 01 E8 03 00 00 00 00 00 00",
         Expect<GS2U_Buildings>([](GS2U_Buildings& m) {
             // An entry takes 13 bytes: 1 for the id, 2 for the level, 1 for each of the next two
             // levels and 8 for the time, where E8 03 is 1000. With the two-byte count that makes
             // 15.
             Building b;
             b.m_id = 3;
             b.m_level = 5;
             b.m_holeLevel = 2;
             b.m_timeLevel = 1;
             b.m_lastOutputTime = 1000;
             m.m_buildings = {b};
         }),
         15},
        {"buildings, count beyond the body", 32775, "E8 03 03 05 00 02 01 E8 03 00 00 00 00 00 00", nullptr, 0},
        {"open box, all zero", 54849, "00 00 00 00 00 00 00 00 00 00 00 00 00",
         Expect<GS2U_OpenBox>([](GS2U_OpenBox&) {}), 13},
        {"mail list", 507,
         "02 00"
         " 01 00 00 00 00 00 00 00  00 F1 53 65 00 00 00 00  02 00 48 69  00 00  09 00 31 2C 31 30 30 3B 32 2C 35  00"
         " 02 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00  01 00 78  00 00  01",
         Expect<GS2U_Mail>([](GS2U_Mail& m) {
             // The first mail takes 8+8 bytes for uid and time, 4 for the title, 2 for the empty
             // content, 2+9 for the resources and 1 for the status, 34 in total. The second takes
             // 8+8+2+3+2+1=24. Empty strings still cost their two-byte length.
             m.m_mails = {MakeMail(1, 1700000000, "Hi", "", "1,100;2,5", 0), MakeMail(2, 0, "", "x", "", 1)};
         }),
         2 + 34 + 24},
        {"season ranking, lists two deep", 60418, "03 00 02 00 01 00 65 00 01 00 01 01 00 41 05 00 00 00 00 00 00 00",
         Expect<GS2U_SeasonChapterRank>([](GS2U_SeasonChapterRank& m) {
             // After seed and season comes the outer count 01 00, then level 101 (65 00) with an
             // inner count of its own, and the entry: rank, name and an eight-byte time. Nested
             // lists follow each other directly, so a misread inner list would shift whatever
             // comes after it.
             m.m_seed = 3;
             m.m_seasonRank.m_season = 2;
             ChapterRanks level;
             level.m_levelId = 101;
             ChapterRank entry;
             entry.m_rank = 1;
             entry.m_nickName = "A";
             entry.m_time = 5;
             level.m_ranks = {entry};
             m.m_seasonRank.m_rank = {level};
         }),
         22},
        {"city ranking", 5623, "01 FF FF 04 00 01 00 01 01 00 42 63 00 00 00 00 00 00 00 00",
         Expect<GS2U_CityRank>([](GS2U_CityRank& m) {
             m.m_type = 1;
             m.m_seed = -1;
             m.m_pos = 4;
             CityRank rank;
             rank.m_rank = 1;
             rank.m_nickName = "B";
             rank.m_value = 99;
             m.m_ranks = {rank};
         }),
         20},
        {"battle report", 55562, "02 03 01 01 00 01 0D 02 00 61 62 00 00 64 00 00 00 50",
         Expect<GS2U_ChallengeChapter>([](GS2U_ChallengeChapter& m) {
             m.m_chapter = 2;
             m.m_part = 3;
             m.m_report.m_win = true;
             AttackResult attack;
             attack.m_round = 1;
             // 13 is 8+4+1, so three flag bits are set at once and travel in the single byte 0D.
             attack.m_state = 13;  // hit, dodged, stunned
             attack.m_assailantUid = "ab";
             attack.m_damage = 100;
             attack.m_attackedHpPer = 80;
             m.m_report.m_results = {attack};
         }),
         18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes body = Hex(c.hex);
        Common::FastBinaryReader reader(body);
        auto message = MessageFactory::Create(c.id, reader);
        if (!c.expected) {
            // A failed decode has two signs, a null result and a failed reader, and both must
            // agree. The continue is needed because expected holds no function here and calling it
            // would throw.
            EXPECT_EQ(message, nullptr);
            EXPECT_TRUE(reader.Failed());
            continue;
        }
        ASSERT_NE(message, nullptr);
        EXPECT_FALSE(reader.Failed());
        EXPECT_TRUE(Peer::Equals(*message, *c.expected()));
        // Equality alone would miss a decoder that skips a field whose value is the default; the
        // number of bytes read reveals it.
        EXPECT_EQ(reader.Position(), c.consumed);
        // Deserialize reports the same count, and the server side writes the same bytes.
        Common::FastBinaryReader again(body);
        EXPECT_EQ(c.expected()->Deserialize(again), static_cast<std::int32_t>(c.consumed));
        // Re-encoding can only match when the body was read to its end. FF FF 03 is read as an
        // empty list with a byte left over, and writing that list again would give 00 00.
        if (c.consumed == body.size()) {
            EXPECT_EQ(ToHex(Encoded([&](auto& w) { Peer::EncodeServerMessage(*message, w); })), ToHex(body));
        }
    }
}

// Checks both directions of one record: write returns the count from Serialize, and readsBack
// decodes the bytes and compares the result with the original value.
struct RecordCase {
    const char* name;
    std::function<std::int32_t(Common::FastBinaryWriter&)> write;
    std::function<bool(Common::FastBinaryReader&)> readsBack;
    const char* hex;
};

// The value is rebuilt from fill for the write and again for the comparison, so the reading side
// shares no object with the writing side.
template <class T, class Fill>
RecordCase Record(const char* name, Fill fill, const char* hex) {
    return {name, [fill](Common::FastBinaryWriter& w) { return Make<T>(fill).Serialize(w); },
            [fill](Common::FastBinaryReader& r) {
                T read;
                read.Deserialize(r);
                return read == Make<T>(fill);
            },
            hex};
}

// A record inside another is written in place, with no length or marker before it. Unset fields
// are still written, which is why a fresh record gives zeros and not an empty body.
TEST(GoldenBytesTest, RecordBodies) {
    const RecordCase cases[] = {
        Record<Resource>("resource", [](Resource& r) { r.m_id = 1; r.m_balance = 500; }, "01 F4 01 00 00 00 00 00 00"),
        Record<Box>("box", [](Box& b) { b.m_level = 3; b.m_stage = 2; b.m_reward = 1; }, "03 00 02 01"),
        Record<EquipType>("equip type",
                          [](EquipType& e) {
                              e.m_type = 2;
                              // The 07 lands at offset 5, behind the type and the zero bytes of
                              // fields left at their defaults.
                              e.m_equip.m_showId = 7;
                              e.m_equip.m_level = 1;
                          },
                          "02 00 00 00 00 07 00 01 00 00 00 00 00 00 00 00 00 00"),
        Record<InteriorCityRank>("interior city rank",
                                 [](InteriorCityRank& r) {
                                     r.m_gameUid = 5;
                                     r.m_rank.m_rank = 2;
                                     r.m_rank.m_nickName = "C";
                                     r.m_rank.m_value = 7;
                                 },
                                 "05 00 00 00 00 00 00 00 02 01 00 43 07 00 00 00 00 00 00 00"),
        Record<G2W_UserRemove>("user remove", [](G2W_UserRemove& r) { r.m_uid = 1; }, "01 00 00 00 00 00 00 00"),
        Record<W2G_SingleForbid>("single forbid",
                                 [](W2G_SingleForbid& r) { r.m_add = true; r.m_uid = "ab"; },
                                 "01 02 00 61 62 00 00 00 00 00 00 00 00"),
        Record<L2G_ShopBuy>("fresh shop buy", [](L2G_ShopBuy&) {}, "00 00 00 00 00"),
        Record<W2G_Forbid>("forbid, no list", [](W2G_Forbid&) {}, "00 00"),
        Record<G2W_RegisterServer>("register server, list of int64",
                                   [](G2W_RegisterServer& r) {
                                       r.m_serverId = 1;
                                       r.m_onlineNum = 2;
                                       r.m_type = 3;
                                       // An int64 element takes 8 bytes, so the body is 4+4+1 for
                                       // the numbers, 2 for the count and 8 for the element, 19 in
                                       // total.
                                       r.m_uids = {10};
                                   },
                                   "01 00 00 00 02 00 00 00 03 01 00 0A 00 00 00 00 00 00 00"),
        Record<G2L_RegisterServer>("register server, list of string",
                                   [](G2L_RegisterServer& r) {
                                       r.m_serverId = 1;
                                       r.m_ip = "ip";
                                       r.m_port = 80;
                                       // The first 01 00 of the tail is the list count and the
                                       // second is the length of the one string, 75.
                                       r.m_uids = {"u"};
                                   },
                                   "01 00 00 00 02 00 69 70 50 00 00 00 00 00 00 00 01 00 01 00 75"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t returned = -1;
        const Bytes bytes = Encoded([&](auto& w) { returned = c.write(w); });
        EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.hex)));
        EXPECT_EQ(returned, static_cast<std::int32_t>(bytes.size()));
        Common::FastBinaryReader reader(bytes);
        EXPECT_TRUE(c.readsBack(reader));
        EXPECT_FALSE(reader.Failed());
        // Nothing may be left over: a reader that stopped early could still give an equal record
        // if the last field were zero.
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST(GoldenBytesTest, RecordListCounts) {
    // Empty and absent are one thing: count 0.
    EXPECT_EQ(ToHex(Encoded([](auto& w) { MessageSerializer::WriteList_Resource(w, {}); })), "00 00");
    // A count of 0 or less reads no element and leaves what follows.
    for (const char* hex : {"00 00 07", "FF FF 07", "00 80 07"}) {
        // Read as signed 16-bit numbers the counts are 0, -1 and -32768. The 07 behind them is a
        // marker that must still be there to read after the two count bytes.
        SCOPED_TRACE(hex);
        const Bytes body = Hex(hex);
        Common::FastBinaryReader reader(body);
        EXPECT_TRUE(MessageSerializer::ReadList_Mail(reader).empty());
        EXPECT_EQ(reader.Position(), 2u);
        EXPECT_EQ(reader.ReadSByte(), 7);
    }
    // A list the writer cannot count is refused rather than written wrong.
    Common::FastBinaryWriter writer;
    // 32767 is the largest signed 16-bit count. 32768 would be stored as 00 80, which the reader
    // above takes for an empty list.
    MessageSerializer::WriteList_Coach(writer, std::vector<Coach>(32768));
    EXPECT_TRUE(writer.Failed());
    Common::FastBinaryWriter fits;
    MessageSerializer::WriteList_Coach(fits, std::vector<Coach>(32767));
    EXPECT_FALSE(fits.Failed());
    // A default Coach takes 2 bytes, so the body is 2+65534=65536 bytes long.
    EXPECT_EQ(fits.Length(), 2u + 32767u * 2u);
}

TEST(GoldenBytesTest, RequestBodyOverflowingAFixedBufferFailsTheWriter) {
    U2GS_GM gm;
    gm.m_command.assign(5000, 'x');
    std::vector<std::uint8_t> scratch(4096);
    // A writer over a caller's span is bound to its size, unlike the default one above, which took
    // 65536 bytes. The 5000 characters exceed 4096, and the overflow shows in Failed(), so callers
    // have to check it after Serialize.
    Common::FastBinaryWriter writer{std::span<std::uint8_t>(scratch)};
    gm.Serialize(writer);
    EXPECT_TRUE(writer.Failed());
}

}  // namespace
}  // namespace Network::Messages
