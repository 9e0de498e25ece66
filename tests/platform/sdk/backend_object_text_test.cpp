// The tree-free writer and the in-place copy, held against the json tree's text
// and against Clone().
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/sdk/backend_object.h"

namespace {

using namespace Sdk;

// A record class of its own, so the clone tests can see whether a copy keeps the C++ type and not
// just the class name.
class TypedRecord final : public BackendObject {
public:
    TypedRecord() : BackendObject("Typed") {}
    // Gives null when the field is absent, holds another type or holds a null object. Otherwise
    // the caller shares the stored object, so changing it changes this record too.
    BackendObjectPtr Inner() const {
        const BackendValue* v = Get("inner");
        const BackendObjectPtr* inner = v ? std::get_if<BackendObjectPtr>(v) : nullptr;
        return inner ? *inner : nullptr;
    }

protected:
    // Supplies an empty record of the same class; the casts in the clone tests look for that class
    // in the copies.
    BackendObjectPtr MakeEmpty() const override { return std::make_shared<TypedRecord>(); }
};

// The name labels a failure and also serves as part of the field key when all the values go into
// one object, so names must stay distinct.
struct ValueCase {
    const char* name;
    BackendValue value;
};

// Values are chosen at the edges where two writers could part: numeric limits, minus zero, NaN and
// infinities, which JSON numbers cannot express, large and tiny doubles that may switch to
// exponents, and text that needs escaping. The zero byte is appended separately with its own
// length, because a plain C string would end there.
std::vector<ValueCase> ValueCases() {
    auto nested = std::make_shared<TypedRecord>();
    nested->SetObjectId("n-1");
    // Minus five milliseconds lies before 1970, so a nested object also carries a negative time.
    nested->SetTimes(BackendTime(std::chrono::milliseconds(-5)), BackendTime(std::chrono::milliseconds(1)));
    nested->Set("inner", BackendList{std::string("a\"b"), BackendMap{}});
    const double dmax = std::numeric_limits<double>::max();
    return {
        {"null", BackendValue{}},
        {"true", true},
        {"false", false},
        {"int zero", std::int32_t{0}},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"long max", std::numeric_limits<std::int64_t>::max()},
        {"long min", std::numeric_limits<std::int64_t>::min()},
        {"float tenth", 0.1f},
        {"float max", std::numeric_limits<float>::max()},
        {"float least", std::numeric_limits<float>::denorm_min()},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"float whole", 3.0f},
        {"double zero", 0.0},
        {"double minus zero", -0.0},
        {"double whole", 100.0},
        {"double tenth", 0.1},
        {"double third", 1.0 / 3.0},
        {"double large", 1e300},
        {"double 1e16", 1e16},
        {"double 1e21", 1e21},
        {"double small", 1e-7},
        {"double least", std::numeric_limits<double>::denorm_min()},
        {"double max", dmax},
        {"double negative", -123456.789},
        {"double infinity", std::numeric_limits<double>::infinity()},
        {"double minus infinity", -std::numeric_limits<double>::infinity()},
        {"double nan", std::nan("")},
        {"empty text", std::string()},
        {"escapes", std::string("q\" bs\\ / \b\f\n\r\t")},
        {"control characters", std::string("\x01\x1f\x7f", 3) + std::string(1, '\0')},
        {"non-ASCII", std::string("caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAA \xEF\xBF\xBF")},
        {"date", BackendTime(std::chrono::milliseconds(1'700'000'000'123))},
        {"date before 1970", BackendTime(std::chrono::milliseconds(-86'400'000))},
        {"empty list", BackendList{}},
        {"empty map", BackendMap{}},
        {"list", BackendList{std::int32_t{1}, BackendValue{}, std::string("x"), BackendList{BackendList{}}}},
        {"map", BackendMap{{"b", 2.5}, {"a", BackendMap{{"\xC3\xA9\n", true}}}, {"", std::int64_t{-1}}}},
        {"object", BackendObjectPtr(nested)},
        {"null object", BackendObjectPtr{}},
        {"empty object", BackendObjectPtr(std::make_shared<BackendObject>(""))},
    };
}

TEST(BackendObjectText, TheWriterGivesTheTreesBytesForEveryValue) {
    // The same buffer serves every case, so text left over from an earlier, longer result would
    // show up as a difference.
    std::string kept = std::string(300, 'x');  // a buffer holding older, longer text
    for (const ValueCase& c : ValueCases()) {
        BackendObject o("Player");
        o.Set("v", c.value);
        o.EncodeTextInto(kept);
        // The json tree's dump is the reference; the writer must match it byte for byte, not
        // merely in meaning.
        EXPECT_EQ(kept, o.Encode().dump()) << c.name;
    }
    // Every value together, under keys that need escaping, with both times.
    BackendObject all("Cl\"ass \xE2\x82\xAC");
    all.SetObjectId("id\t1");
    all.SetTimes(BackendTime(std::chrono::milliseconds(7)), BackendTime(std::chrono::milliseconds(8)));
    // The suffix puts a control character and a two-byte letter into every key, so keys are
    // escaped and copied by the same rules as values.
    for (const ValueCase& c : ValueCases()) all.Set(std::string(c.name) + "\x01\xC3\xA9", c.value);
    all.EncodeTextInto(kept);
    EXPECT_EQ(kept, all.EncodeText());
    // A literal pins the format itself, which comparing two writers cannot do: unset times are
    // left out, while an empty id and empty values are still written.
    EXPECT_EQ(BackendObject("").EncodeText(), R"({"className":"","objectId":"","values":{}})");
    BackendObject("").EncodeTextInto(kept);
    EXPECT_EQ(kept, R"({"className":"","objectId":"","values":{}})");
}

TEST(BackendObjectText, TextThatIsNotUtf8FailsAsTheTreesDumpDoes) {
    const std::string bad[] = {
        "\x80",              // a lone continuation byte
        "\xC0\x80",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF5\x80\x80\x80",
        "\xFF",
        "ok\xE2\x82",        // cut short at the end
        "\xE2\x82x",         // cut short inside
        "\xF0\x9F\x8E",
    };
    // Runs both writers on one object and compares the exception messages. Since nlohmann's
    // message names the offending byte and its index, equal messages mean both stopped at the same
    // place for the same reason.
    const auto expectSameFailure = [](const BackendObject& o, const std::string& label) {
        std::string treeError, writerError;
        try {
            static_cast<void>(o.EncodeText());
        } catch (const nlohmann::json::type_error& e) {
            treeError = e.what();
        }
        std::string kept;
        try {
            o.EncodeTextInto(kept);
        } catch (const nlohmann::json::type_error& e) {
            writerError = e.what();
        }
        // Without this check, two writers that both accepted the text would pass, as two empty
        // messages are equal.
        EXPECT_FALSE(treeError.empty()) << label;
        EXPECT_EQ(writerError, treeError) << label;
    };
    for (const std::string& text : bad) {
        BackendObject value("Player");
        // The valid integer comes first, so the failure happens after part of the list has been
        // handled.
        value.Set("v", BackendList{std::int32_t{1}, text});
        expectSameFailure(value, "value " + text);
        // The same bytes are then tried as a map key, as a nested object's class name and as an
        // object id, since each of these is text that must be checked as well.
        BackendObject key("Player");
        key.Set("v", BackendMap{{text, true}});
        expectSameFailure(key, "map key " + text);
        BackendObject nestedClass("Player");
        nestedClass.Set("o", BackendObjectPtr(std::make_shared<BackendObject>(text)));
        expectSameFailure(nestedClass, "class " + text);
        BackendObject id("Player");
        id.SetObjectId(text);
        expectSameFailure(id, "id " + text);
    }
}

// A source with every kind of value, nested twice.
std::shared_ptr<TypedRecord> Source() {
    // The nested record is shared with the returned one, which lets a test change it later through
    // Inner().
    auto inner = std::make_shared<TypedRecord>();
    inner->Set("n", std::int32_t{1});
    auto o = std::make_shared<TypedRecord>();
    o->SetObjectId("id-1");
    o->SetTimes(BackendTime(std::chrono::milliseconds(1)), std::nullopt);
    // The flags are read, then write: this user starts with read access only.
    o->SetAccess("user-with-a-long-identifier", true, false);
    o->Set("text", std::string("a text long enough to live on the heap"));
    o->Set("list", BackendList{std::int32_t{1}, std::string("two"), BackendList{3.0}});
    o->Set("map", BackendMap{{"k", std::string("v")}, {"m", BackendMap{{"x", false}}}});
    o->Set("inner", BackendObjectPtr(inner));
    o->Set("gone", true);
    return o;
}

TEST(BackendObjectText, CloneIntoAKeptCopyGivesWhatCloneGives) {
    auto source = Source();
    // Starting from null covers the first call, where there is no copy to reuse and one must be
    // created.
    std::shared_ptr<TypedRecord> kept;
    source->CloneInto(kept);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, source);
    // Kept only to compare addresses later; it owns nothing, so the copy's holder count stays at
    // one.
    const TypedRecord* first = kept.get();

    // Every kind of change: values changed, added, removed, retyped; lists grown and
    // cut; nested maps and objects changed; times, id and access list changed.
    source->SetObjectId("id-2");
    source->SetTimes(std::nullopt, BackendTime(std::chrono::milliseconds(9)));
    source->SetAccess("user-with-a-long-identifier", false, true);
    // The first user's entry is replaced and a second user is added, which gives the two entries
    // expected below.
    source->SetAccess("another", true, true);
    source->Set("text", std::string("short"));
    source->Remove("gone");
    source->Set("added", std::int64_t{5});
    // The list grows from three elements to four: the first turns from a number into text, the
    // second stays, the inner list loses its 3.0, and a map is appended.
    source->Set("list", BackendList{std::string("one"), std::string("two"), BackendList{}, BackendMap{}});
    // Key "k" disappears, "x" flips from false to true, and "y" arrives holding null, so the
    // nested map must drop, change and add keys.
    source->Set("map", BackendMap{{"m", BackendMap{{"x", true}, {"y", BackendValue{}}}}});
    // This alters the source's own nested record in place; the kept copy must follow by value
    // without sharing it.
    source->Inner()->Set("n", std::string("retyped"));
    source->CloneInto(kept);
    EXPECT_EQ(kept.get(), first);  // copied in place
    EXPECT_EQ(kept->EncodeText(), source->EncodeText());
    EXPECT_EQ(kept->AccessList().size(), 2u);
    EXPECT_TRUE(kept->AccessList().at("user-with-a-long-identifier").write);
    // Equal text alone would also hold if both records pointed at one nested object, so the
    // pointers are compared too.
    EXPECT_NE(kept->Inner(), source->Inner());
    EXPECT_NE(std::dynamic_pointer_cast<TypedRecord>(kept->Inner()), nullptr);  // keeps its record class

    // Shrinking to nothing is a case of its own: four elements must go, and a nested object must
    // give way to a null pointer.
    source->Set("list", BackendList{});
    source->Set("inner", BackendObjectPtr{});
    source->CloneInto(kept);
    EXPECT_EQ(kept->EncodeText(), source->EncodeText());
}

TEST(BackendObjectText, CloneIntoLeavesCopiesThatOthersHoldAlone) {
    auto source = Source();
    std::shared_ptr<TypedRecord> kept;
    source->CloneInto(kept);

    // Someone holds the kept copy's nested object: it keeps its values, the copy gets a new one.
    const BackendObjectPtr heldInner = kept->Inner();
    source->Inner()->Set("n", std::int32_t{2});
    source->CloneInto(kept);
    // The holder still reads 1 although the source now says 2, while the copy's new nested object
    // reads 2.
    EXPECT_EQ(heldInner->Read<std::int32_t>("n", 0), 1);
    EXPECT_NE(kept->Inner(), heldInner);
    EXPECT_EQ(kept->Inner()->Read<std::int32_t>("n", 0), 2);

    // Someone holds the kept copy itself: it stays as it was, the caller gets a new copy.
    const std::shared_ptr<TypedRecord> heldCopy = kept;
    source->Set("text", std::string("changed"));
    source->CloneInto(kept);
    EXPECT_NE(kept, heldCopy);
    EXPECT_EQ(heldCopy->Read<std::string>("text", ""), "a text long enough to live on the heap");
    EXPECT_EQ(kept->EncodeText(), source->EncodeText());

    // A kept object of another record class is replaced, not copied into.
    BackendObjectPtr other = std::make_shared<BackendObject>("Typed");
    const BackendObject* plain = other.get();
    source->CloneInto(other);
    EXPECT_NE(other.get(), plain);
    // The pointer's static type is the base class, yet the object behind it must be the source's
    // record class.
    EXPECT_NE(std::dynamic_pointer_cast<TypedRecord>(other), nullptr);
}

}  // namespace
