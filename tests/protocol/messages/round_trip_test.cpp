// One round trip over every generated type with every field filled: records both ways,
// requests through the game's writer and the server's reader, server messages through
// the server's writer and the factory. Also: every strict prefix of a filled body fails.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "protocol/messages.h"
#include "protocol/peer/message_fields.h"
#include "protocol/peer/peer_codecs.h"
#include "wire.h"

namespace Network::Messages {
namespace {

using MessageTests::Bytes;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Fills every field with a value of its own (distinct per field, negative where
// signed, non-ASCII in strings); lists get two elements, nested records are filled.
struct Filler {
    int next = 1;
    std::size_t listSize = 2;

    template <class F>
    void operator()(std::string_view, F& field) {
        Fill(field);
    }

    template <class F>
    void Fill(F& field) {
        const int n = next++;
        if constexpr (std::is_same_v<F, bool>) {
            field = true;
        } else if constexpr (std::is_integral_v<F>) {
            field = static_cast<F>(std::is_signed_v<F> ? -n * 37 : n * 37);
        } else if constexpr (std::is_same_v<F, std::string>) {
            field = "f" + std::to_string(n) + "\u00e9\u4e2d";
        } else if constexpr (IsVector<F>::value) {
            // Each element filled before it goes in: filling in place after a
            // resize makes GCC 12 at -O3 see writes into an empty region
            // (-Wstringop-overflow, a false positive).
            F filled;
            filled.reserve(listSize);
            for (std::size_t i = 0; i < listSize; ++i) {
                typename F::value_type element{};
                Fill(element);
                filled.push_back(std::move(element));
            }
            field = std::move(filled);
        } else {
            Fields::ForEach(field, *this);
        }
    }
};

template <class T>
T Filled(std::size_t listSize = 2) {
    T value;
    Filler filler;
    filler.listSize = listSize;
    Fields::ForEach(value, filler);
    return value;
}

template <class Encode>
Bytes Encoded(Encode&& encode) {
    return MessageTests::Encoded(encode);
}

template <class T>
void RecordRoundTrip() {
    SCOPED_TRACE(std::string(Fields::kName<T>));
    const T value = Filled<T>();
    ASSERT_NE(value, T{});
    std::int32_t written = 0;
    const Bytes bytes = Encoded([&](auto& w) { written = value.Serialize(w); });
    EXPECT_EQ(written, static_cast<std::int32_t>(bytes.size()));
    Common::FastBinaryReader reader(bytes);
    T read;
    EXPECT_EQ(read.Deserialize(reader), written);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(read, value);
    // Encoding is repeatable: the channel encodes every body twice.
    EXPECT_EQ(Encoded([&](auto& w) { value.Serialize(w); }), bytes);
}

template <class T>
void RequestRoundTrip() {
    SCOPED_TRACE(std::string(Fields::kName<T>));
    const T value = Filled<T>();
    std::int32_t written = 0;
    const Bytes bytes = Encoded([&](auto& w) { written = value.Serialize(w); });
    EXPECT_EQ(written, static_cast<std::int32_t>(bytes.size()));
    Common::FastBinaryReader reader(bytes);
    auto decoded = Peer::DecodeRequest(T::ID, reader);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_TRUE(Peer::Equals(*decoded, value));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Common::FastBinaryReader shorter(std::span<const std::uint8_t>(bytes).first(cut));
        EXPECT_EQ(Peer::DecodeRequest(T::ID, shorter), nullptr) << "prefix " << cut;
    }
}

template <class T>
void ServerRoundTrip() {
    SCOPED_TRACE(std::string(Fields::kName<T>));
    const T value = Filled<T>();
    const Bytes bytes = Encoded([&](auto& w) { Peer::Encode(value, w); });
    Common::FastBinaryReader reader(bytes);
    auto decoded = MessageFactory::Create(T::ID, reader);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_TRUE(Peer::Equals(*decoded, value));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Common::FastBinaryReader shorter(std::span<const std::uint8_t>(bytes).first(cut));
        EXPECT_EQ(MessageFactory::Create(T::ID, shorter), nullptr) << "prefix " << cut;
        EXPECT_TRUE(shorter.Failed());
    }
    // Lists filled but empty come back exactly as lists never filled.
    const T empties = Filled<T>(0);
    const Bytes emptyBytes = Encoded([&](auto& w) { Peer::Encode(empties, w); });
    Common::FastBinaryReader emptyReader(emptyBytes);
    auto emptyDecoded = MessageFactory::Create(T::ID, emptyReader);
    ASSERT_NE(emptyDecoded, nullptr);
    EXPECT_TRUE(Peer::Equals(*emptyDecoded, empties));
}

TEST(RoundTripTest, EveryRecord) {
    std::apply([](auto... r) { (RecordRoundTrip<decltype(r)>(), ...); }, Fields::Records{});
    std::apply([](auto... r) { (RecordRoundTrip<decltype(r)>(), ...); }, Fields::ServerRecords{});
}

TEST(RoundTripTest, EveryRequest) {
    std::apply([](auto... m) { (RequestRoundTrip<decltype(m)>(), ...); }, Fields::Requests{});
    Common::FastBinaryReader reader;
    EXPECT_EQ(Peer::DecodeRequest(MSG_GS2U_Login, reader), nullptr);
}

TEST(RoundTripTest, EveryServerMessage) {
    MessageFactory::Initialize();
    std::apply([](auto... m) { (ServerRoundTrip<decltype(m)>(), ...); }, Fields::ServerMessages{});
    Common::FastBinaryWriter writer;
    EXPECT_FALSE(Peer::EncodeServerMessage(U2GS_Login{}, writer));
}

TEST(RoundTripTest, NestedRecordsThreeDeep) {
    // Filled lists of lists of records survive whole.
    const auto rank = Filled<W2G_ChapterRank>(3);
    ASSERT_EQ(rank.m_seasonRank.size(), 3u);
    ASSERT_EQ(rank.m_seasonRank[0].m_rank[2].m_ranks.size(), 3u);
    const Bytes bytes = Encoded([&](auto& w) { rank.Serialize(w); });
    Common::FastBinaryReader reader(bytes);
    EXPECT_EQ(MessageSerializer::Read_W2G_ChapterRank(reader), rank);
}

}  // namespace
}  // namespace Network::Messages
