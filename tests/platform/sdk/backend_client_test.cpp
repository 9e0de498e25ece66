/*
 * Checks backend objects by turning them into text and parsing that text back, comparing fields,
 * types and the second encoding, and by feeding the parser text it must refuse with an error.
 * Query tests match rows held in memory, with no client involved. The last test joins both: a fake
 * client filters pushed objects through a subscribed query and hands over the matches only while
 * the world runs frames.
 */
#include "platform/sdk/backend_object.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/sdk/backend_client.h"
#include "platform/sdk/fake_backend_client.h"

namespace {

using namespace Sdk;

// Adds no data of its own; it exists so that a dynamic cast can tell a registered class from a
// plain object.
class TypedRecord final : public BackendObject {
public:
    TypedRecord() : BackendObject("Typed") {}
};

TEST(BackendObject, TheTextFormKeepsEveryTypeAndTheClass) {
    auto o = std::make_shared<BackendObject>("Player");
    o->SetObjectId("obj-1");
    // The odd 123 milliseconds show whether the text form keeps fractions of a second.
    const BackendTime created{std::chrono::milliseconds(1'700'000'000'123)};
    o->SetTimes(created, std::nullopt);
    auto nested = std::make_shared<BackendObject>("Resource");
    // Five billion is above the 32-bit maximum of 2,147,483,647, so the nested value survives only
    // as a 64-bit one.
    nested->Set("coin", std::int64_t{5'000'000'000});
    o->Set("null", BackendValue{});
    o->Set("b", true);
    o->Set("i", std::int32_t{-7});
    o->Set("l", std::int64_t{1} << 40);
    o->Set("f", 1.5f);
    o->Set("d", 0.25);
    o->Set("s", std::string("text"));
    o->Set("t", created);
    o->Set("list", BackendList{std::int32_t{1}, std::string("x")});
    o->Set("map", BackendMap{{"k", false}});
    o->Set("obj", BackendObjectPtr(nested));

    std::string error;
    BackendObjectPtr back = BackendObject::Parse(o->EncodeText(), &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->ClassName(), "Player");
    EXPECT_EQ(back->ObjectId(), "obj-1");
    EXPECT_EQ(back->CreatedAt(), created);
    EXPECT_FALSE(back->UpdatedAt().has_value());
    // Encoding the parsed object again covers the values not read one by one below, such as the
    // list, the map and the nested object.
    EXPECT_EQ(back->EncodeText(), o->EncodeText());
    // Types stay apart: a 64-bit value never reads as a 32-bit one.
    EXPECT_EQ(back->Read<std::int32_t>("l", 0), 0);
    EXPECT_EQ(back->Read<float>("f", 0), 1.5f);
    EXPECT_EQ(back->Read<double>("f", 0), 0.0);
    EXPECT_TRUE(back->Get("null")->IsNull());

    // The third argument is the class the caller expects; a mismatch gives null even though the
    // text itself is well formed.
    EXPECT_EQ(BackendObject::Parse(o->EncodeText(), &error, "Mail"), nullptr);
    EXPECT_NE(error.find("'Player', not 'Mail'"), std::string::npos);
}

TEST(BackendObject, RegisteredClassesComeBackTypedAndBadTextIsRefused) {
    // Registration outlives the object that uses it, so the test clears it at the end to keep
    // later tests independent.
    BackendObject::RegisterClass("Typed", [] { return std::make_shared<TypedRecord>(); });
    TypedRecord r;
    r.Set("x", std::int32_t{1});
    EXPECT_NE(std::dynamic_pointer_cast<TypedRecord>(BackendObject::Parse(r.EncodeText())), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<TypedRecord>(BackendObject::Parse(BackendObject("Other").EncodeText())),
              nullptr);
    BackendObject::ClearRegisteredClasses();

    // Entries fail for different reasons: no JSON, the wrong JSON kind, no class name, or a value
    // that disagrees with its type tag. 4294967296 is 2^32, which would become 0 if it were merely
    // cut to 32 bits.
    const char* bad[] = {
        "", "[]", "{}", "not json",
        R"({"className":"A","values":{"x":{"type":"int","value":4294967296}}})",  // out of the 32-bit range
        R"({"className":"A","values":{"x":{"type":"int","value":1.5}}})",
        R"({"className":"A","values":{"x":{"type":"long","value":"7"}}})",
        R"({"className":"A","values":{"x":{"type":"date","value":true}}})",
        R"({"className":"A","values":{"x":{"type":"what","value":1}}})",
        R"({"className":"A","values":{"x":{"type":"object","value":{"values":{}}}}})",
        R"({"className":"A","values":[]})",
        R"({"className":"A","createdAt":"soon","values":{}})",
    };
    for (const char* text : bad) {
        // A fresh string for each text proves that this very parse filled in the error.
        std::string error;
        EXPECT_EQ(BackendObject::Parse(text, &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(BackendQuery, EqualityOrAndTypes) {
    BackendObject row("Rank");
    row.Set("Season", std::int32_t{3});
    row.Set("PlayerId", std::string("me"));
    EXPECT_TRUE(BackendQuery("Rank").equalTo("Season", std::int32_t{3}).Matches(row));
    EXPECT_FALSE(BackendQuery("Rank").equalTo("Season", std::int64_t{3}).Matches(row));  // another type
    EXPECT_FALSE(BackendQuery("Adventure").equalTo("Season", std::int32_t{3}).Matches(row));
    // A missing field does not count as equal to a null value.
    EXPECT_FALSE(BackendQuery("Rank").equalTo("Missing", BackendValue{}).Matches(row));
    auto a = BackendQuery("Rank").equalTo("Season", std::int32_t{4});
    auto b = BackendQuery("Rank").equalTo("PlayerId", std::string("me"));
    EXPECT_TRUE(BackendQuery::Or({a, b}).Matches(row));
    // A single branch still has to match: season 4 is asked for and the row holds 3.
    EXPECT_FALSE(BackendQuery::Or({a}).Matches(row));
}

}  // namespace

namespace {

TEST(BackendObject, OutOfRangeAndDeepValuesAreRefused) {
    std::string deep = R"({"type":"int","value":1})";
    // Each pass wraps the previous text in one more list, leaving the integer 40 lists deep.
    for (int i = 0; i < 40; ++i) deep = R"({"type":"list","value":[)" + deep + "]}";
    // 1e300 is far above the float maximum of about 3.4e38. The date is the largest signed 64-bit
    // number, so fitting that type is not enough for a date.
    const std::string texts[] = {
        R"({"className":"A","values":{"x":{"type":"float","value":1e300}}})",
        R"({"className":"A","values":{"x":{"type":"float","value":true}}})",
        R"({"className":"A","values":{"x":{"type":"date","value":9223372036854775807}}})",
        R"({"className":"A","values":{"x":)" + deep + "}}",
    };
    for (const std::string& text : texts) {
        std::string error;
        EXPECT_EQ(Sdk::BackendObject::Parse(text, &error), nullptr) << text.substr(0, 80);
    }
}

}  // namespace

namespace {

TEST(FakeBackendClient, LiveQueriesPushMatchingObjectsOnTheNextFrame) {
    Engine::World world;
    // A manual clock makes frame time independent of how fast the test runs.
    world.UseManualClock(0.25);  // seconds per frame
    Sdk::FakeBackendClient fake;
    std::vector<std::string> pushed;
    bool subscribed = false;
    // Both callbacks write to locals by reference, so those must live as long as frames can
    // deliver to them.
    const int id = fake.SubscribeLiveQuery(
        Sdk::BackendQuery("Notify").equalTo("playerId", std::string("me")),
        [&](Sdk::BackendObjectPtr o) { pushed.push_back(o->ObjectId()); },
        [&](std::optional<Sdk::BackendError> e) { subscribed = !e; });
    auto notice = [](const char* player, const char* objectId) {
        auto o = std::make_shared<Sdk::BackendObject>("Notify");
        o->Set("playerId", std::string(player));
        o->SetObjectId(objectId);
        return o;
    };
    fake.Push(notice("me", "n1"));
    fake.Push(notice("other", "n2"));
    // Push only queues: even a matching object is not delivered inside the call.
    EXPECT_TRUE(pushed.empty());
    world.RunFrames(2);
    EXPECT_TRUE(subscribed);
    EXPECT_EQ(pushed, std::vector<std::string>{"n1"});
    fake.UnsubscribeLiveQuery(id);
    // This notice matches the query, so the unchanged count can only come from the unsubscribing.
    fake.Push(notice("me", "n3"));
    world.RunFrames(2);
    EXPECT_EQ(pushed.size(), 1u);
}

}  // namespace
