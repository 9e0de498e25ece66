// The factory's registration rules and the base classes' one-way directions.
#include <gtest/gtest.h>

#include "protocol/message_data.h"
#include "protocol/messages.h"
#include "wire.h"

namespace Network::Messages {
namespace {

using MessageTests::Hex;

// Runs one body through the factory and hands back the message. The reader is local to this call,
// so its position and failure flag are copied out after Create has run and before it goes; a null
// out pointer skips that result.
std::unique_ptr<BaseMessage> CreateFrom(std::int32_t id, const MessageTests::Bytes& body,
                                        std::size_t* consumed = nullptr, bool* failed = nullptr) {
    Common::FastBinaryReader reader(body);
    auto message = MessageFactory::Create(id, reader);
    if (consumed) *consumed = reader.Position();
    if (failed) *failed = reader.Failed();
    return message;
}

class MessageFactoryTest : public ::testing::Test {
protected:
    // The registrations are static and outlive a test, so this call repeats for each test and
    // relies on a second Initialize adding nothing.
    void SetUp() override { MessageFactory::Initialize(); }
};

TEST_F(MessageFactoryTest, InitializeTwiceRegistersEachServerMessageOnce) {
    MessageFactory::Initialize();
    EXPECT_EQ(MessageFactory::RegistrationCount(), 61u);
}

TEST_F(MessageFactoryTest, CreatesTheRegisteredClassFromItsBody) {
    // The eight bytes are a little-endian 64-bit number: 00 E1 F5 05 reads as 0x05F5E100, which is
    // 100000000.
    auto message = CreateFrom(59188, Hex("00 E1 F5 05 00 00 00 00"));
    ASSERT_NE(message, nullptr);
    // Must stop the test on a mismatch, because the static_cast below does not check the class
    // itself.
    ASSERT_EQ(message->GetId(), MSG_GS2U_HeartBeat);
    EXPECT_EQ(static_cast<GS2U_HeartBeat&>(*message).m_serverTime, 100000000);
    EXPECT_EQ(message->Id(), 0);
}

TEST_F(MessageFactoryTest, UnlistedIdentifiersGiveNothingAndReadNothing) {
    for (std::int32_t id : {0, 39242 /* U2GS_HeartBeat */, 52755 /* U2GS_Login */, 1, 65535, -1, 70000}) {
        SCOPED_TRACE(id);
        // Both start at values the checks below would reject, so a pass shows that the helper
        // wrote them.
        std::size_t consumed = 99;
        bool failed = true;
        EXPECT_EQ(CreateFrom(id, Hex("00 E1 F5 05 00 00 00 00"), &consumed, &failed), nullptr);
        EXPECT_EQ(consumed, 0u);
        EXPECT_FALSE(failed);
    }
}

TEST_F(MessageFactoryTest, ShortBodyGivesNothingAndFailsTheReader) {
    bool failed = false;
    // Three of the eight bytes are present. The result is null as for an unlisted identifier, and
    // only the failed reader tells the two cases apart.
    EXPECT_EQ(CreateFrom(59188, Hex("00 E1 F5"), nullptr, &failed), nullptr);
    EXPECT_TRUE(failed);
}

TEST_F(MessageFactoryTest, MessageIdsByClass) {
    EXPECT_EQ(MessageFactory::GetMessageId<GS2U_Login>(), MSG_GS2U_Login);
    EXPECT_EQ(static_cast<int>(MessageFactory::GetMessageId<GS2U_Login>()), 2653);
    // A request has an identifier of its own, but the factory registers only server messages, so
    // the lookup by class yields MSG_Undefined.
    EXPECT_EQ(MessageFactory::GetMessageId<U2GS_Login>(), MSG_Undefined);
    EXPECT_EQ(MessageFactory::GetMessageId(typeid(GS2U_Broad)), MSG_GS2U_Broad);
    EXPECT_EQ(MessageFactory::GetMessageId<Mail>(), MSG_Undefined);
}

TEST_F(MessageFactoryTest, RepeatedRegistrationIsRefused) {
    // A new identifier for a class that is already registered.
    EXPECT_FALSE(MessageFactory::RegisterMessageId<GS2U_Login>(12345));
    // A registered identifier for a class that is not.
    EXPECT_FALSE(MessageFactory::RegisterMessageId(2653, typeid(U2GS_Login), &GS2U_Broad::Create));
    // Identifier and class are both new here, so the null creator alone causes the refusal.
    EXPECT_FALSE(MessageFactory::RegisterMessageId(12346, typeid(U2GS_Owner), nullptr));
    // A refused call must leave no trace: the count stays, 12345 creates nothing, and the login
    // class keeps its first identifier.
    EXPECT_EQ(MessageFactory::RegistrationCount(), 61u);
    EXPECT_EQ(CreateFrom(12345, {}), nullptr);
    EXPECT_EQ(MessageFactory::GetMessageId<GS2U_Login>(), MSG_GS2U_Login);
}

TEST(MessageDirectionTest, TheMissingDirectionThrows) {
    GS2U_Login server;
    Common::FastBinaryWriter writer;
    EXPECT_THROW(server.Serialize(writer), NotImplementedError);
    U2GS_Login& request = U2GS_Login::sharedInstance();
    const auto body = Hex("00 00");
    Common::FastBinaryReader reader(body);
    EXPECT_THROW(request.Deserialize(reader), NotImplementedError);
    EXPECT_EQ(BaseMessage::Create(reader), nullptr);
    // The same reader went through the throwing Deserialize and the base Create, so position 0
    // shows that neither consumed a byte.
    EXPECT_EQ(reader.Position(), 0u);
}

TEST(RequestShapeTest, SharedInstanceIsOneObjectAndResetClearsIt) {
    U2GS_Login& login = U2GS_Login::sharedInstance();
    EXPECT_EQ(&login, &U2GS_Login::sharedInstance());
    login.m_uid = "ab";
    login.m_token = "t";
    login.m_protocolVersion = MessageFactory::ProtocolVersion;
    // The instance is shared, so without a reset these values would still be there for the next
    // user.
    login.DoReset();
    EXPECT_EQ(login, U2GS_Login{});

    U2GS_ReceiptBuilding& receipt = U2GS_ReceiptBuilding::sharedInstance();
    receipt.m_ids = {3, 5};
    receipt.DoReset();
    EXPECT_TRUE(receipt.m_ids.empty());
    EXPECT_EQ(MessageFactory::ProtocolVersion, 1);
}

TEST(RecordShapeTest, ResetPutsNestedRecordsAndListsBack) {
    EquipType type;
    type.m_type = 2;
    type.m_strengthenLevel = 4;
    // Two default elements are enough, since the length alone makes the list differ from an empty
    // one.
    type.m_refinement.resize(2);
    type.m_equip.m_showId = 7;
    type.DoReset();
    EXPECT_EQ(type, EquipType{});
    W2G_SingleForbid forbid;
    forbid.m_uid = "x";
    forbid.m_add = true;
    forbid.DoReset();
    EXPECT_EQ(forbid, W2G_SingleForbid{});
}

TEST(MessageDataTest, HeaderSize) {
    Network::MessageData data;
    EXPECT_EQ(Network::MessageData::HeaderBufferSize, 6);
    EXPECT_EQ(data.id, 0);
    EXPECT_EQ(BaseMessage::BYTE_BUFFER_SIZE, 40960);
}

}  // namespace
}  // namespace Network::Messages
