/*
 * Checks the cloud functions against the scripted backend: what they send, and what their
 * callbacks get when a reply is good, absent, of the wrong type or an error. A request is recorded
 * during the call itself but its reply waits for a frame, so tests read the record at once and
 * call Settle before reading results. Callbacks write to local variables by reference, which is
 * why the frames run before a test returns. Some operations answer without the backend and call
 * back immediately. Log lines are counted as well, since level and text differ by operation.
 */
#include "cloud/cloud_funcs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>

#include "cloud_fixture.h"
#include "platform/engine/system_info.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using OrvelGame::CloudFuncs;
using Sdk::BackendError;

class CloudFuncsTest : public CloudTest::CloudFixture {
protected:
    Sdk::BackendError backendError{141, "function failed"};

    // Builds the shop table from tab-separated text, one row per line, each starting with a tab. A
    // parse error fails the test with its message, but the ASSERT ends just this helper, so the
    // caller goes on.
    void LoadShop(std::string_view text) {
        auto& table = tables.CreateDataTable<OrvelKit::DRShop>();
        std::string error;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(table.Load(bytes, Framework::DataTableForm::Text, nullptr, error)) << error;
    }
};

// Every operation that calls the service: its function (or class) and keys in order.
TEST_F(CloudFuncsTest, EveryCallSendsItsKeysInTheirFixedOrder) {
    // GetMyPlayer sends this identifier. It is process-wide state, so it is set back to empty at
    // the end of the test.
    Engine::SystemInfo::SetDeviceUniqueIdentifier("device-7");
    struct Case {
        const char* function;
        std::function<void()> call;
        std::vector<std::string> keys;
    };
    // Null callbacks are passed throughout, so every operation here must accept one when its reply
    // comes. The keys follow the order sent, which can differ from the parameters: AddGem(5, true)
    // sends free before num.
    const std::vector<Case> cases = {
        {"GetMyPlayer", [] { CloudFuncs::GetMyPlayer(nullptr); }, {"device"}},
        {"CreateOrder", [] { CloudFuncs::CreateOrder(1, 2, 3, nullptr); }, {"amount", "productType", "productId"}},
        {"AddBox", [] { CloudFuncs::AddBox(1, 2, 3, nullptr); }, {"index", "src", "count"}},
        {"OpenBox", [] { CloudFuncs::OpenBox(1, nullptr); }, {"index"}},
        {"SellNewEquip", [] { CloudFuncs::SellNewEquip(1, nullptr); }, {"index"}},
        {"UseNewEquip", [] { CloudFuncs::UseNewEquip(1, nullptr); }, {"index"}},
        {"ChangeShowEquip", [] { CloudFuncs::ChangeShowEquip(1, 2, nullptr); }, {"equipId", "equipIndex"}},
        {"GetChargeState", [] { CloudFuncs::GetChargeState("o", nullptr); }, {"orderId"}},
        {"AddGem", [] { CloudFuncs::AddGem(5, true, nullptr); }, {"free", "num"}},
        {"UseGem", [] { CloudFuncs::UseGem(5, nullptr); }, {"num"}},
        {"ClaimGamePass", [] { CloudFuncs::ClaimGamePass(3, nullptr); }, {"lv"}},
        {"ClaimAllGamePass", [] { CloudFuncs::ClaimAllGamePass({1, 2}, nullptr); }, {"lv"}},
        {"NickName", [] { CloudFuncs::SetNickName("n", nullptr); }, {"name"}},
        {"PassAdventure", [] { CloudFuncs::PassAdventure(2, nullptr); }, {"season"}},
        {"UnlockEquips", [] { CloudFuncs::UnlockEquips({4}, nullptr); }, {"equipIds"}},
        {"IsShopItemAvailable", [] { CloudFuncs::IsShopItemAvailable(4, nullptr); }, {"productId"}},
        {"GetBoughtGifts", [] { CloudFuncs::GetBoughtGifts(nullptr); }, {}},
        {"BuyFreeShopItem", [] { CloudFuncs::BuyFreeShopItem(4, nullptr); }, {"productId"}},
        {"ReadMails", [] { CloudFuncs::ReadMails({"a"}, nullptr); }, {"mailIds"}},
        {"DeleteMails", [] { CloudFuncs::DeleteMails({"a"}, nullptr); }, {"mailIds"}},
        {"Claim7DayReward", [] { CloudFuncs::Claim7DayReward(2, nullptr); }, {"day"}},
        {"GiftCodeExchange", [] { CloudFuncs::GiftCodeExchange("c", nullptr); }, {"code"}},
        {"ServerTime", [] { CloudFuncs::ServerTime(nullptr); }, {}},
    };
    for (const Case& c : cases) {
        // Without clearing, the count of one would fail from the second case on. No frame runs
        // inside the loop; the replies wait until the Settle after it.
        fake.ClearCalls();
        c.call();
        ASSERT_EQ(fake.Calls().size(), 1u) << c.function;
        EXPECT_EQ(fake.Calls()[0].name, c.function);
        EXPECT_EQ(LastKeys(), c.keys) << c.function;
    }
    Settle();
    // Three different values show a swap that the keys alone would hide: 7, 8, 9 leave as index 7,
    // src 9, count 8.
    CloudFuncs::AddBox(7, 8, 9, nullptr);
    const auto& p = fake.Calls().back().params;
    EXPECT_EQ(std::get<std::int32_t>(p[0].second), 7);
    EXPECT_EQ(std::get<std::int32_t>(p[1].second), 9);  // src before count
    EXPECT_EQ(std::get<std::int32_t>(p[2].second), 8);
    CloudFuncs::GetMyPlayer(nullptr);
    EXPECT_EQ(std::get<std::string>(fake.Calls().back().params[0].second), "device-7");
    Engine::SystemInfo::SetDeviceUniqueIdentifier("");
    Settle();
}

TEST_F(CloudFuncsTest, FailureGroupsLogTheirLineAndGiveTheirDefault) {
    // A backend error: the error's text at Warning for the first two groups,
    // the operation's own line at Error for the last.
    int charge = -5, nick = 0, unlock = 0, pass = -5;
    // Each variable starts at a value its expected default is not, so a callback that did not run
    // shows up: charge goes from -5 to 0, nick from 0 to 100000, unlock from 0 to -1.
    bool gem = true, available = true, read = true;
    std::optional<Sdk::BackendTime> time;
    std::shared_ptr<OrvelGame::CloudPlayerEquip> box = OrvelGame::CloudPlayerEquip::Create();
    bool giftNone = false;
    for (const char* f : {"GetChargeState", "AddGem", "NickName", "OpenBox", "IsShopItemAvailable", "UnlockEquips",
                          "PassAdventure", "ServerTime"})
        fake.ScriptCallError(f, backendError);
    // Mail and gift code replies arrive by the raw route, as a map with a nested result, so their
    // errors are scripted separately.
    fake.ScriptRawError("ReadMails", backendError);
    fake.ScriptRawError("GiftCodeExchange", backendError);
    CloudFuncs::GetChargeState("o", [&](int v) { charge = v; });
    CloudFuncs::AddGem(1, false, [&](bool v) { gem = v; });
    CloudFuncs::SetNickName("n", [&](int v) { nick = v; });
    CloudFuncs::OpenBox(0, [&](auto r) { box = r; });
    CloudFuncs::IsShopItemAvailable(1, [&](bool v) { available = v; });
    CloudFuncs::UnlockEquips({1}, [&](int v) { unlock = v; });
    CloudFuncs::PassAdventure(1, [&](int v) { pass = v; });
    CloudFuncs::ServerTime([&](Sdk::BackendTime t) { time = t; });
    CloudFuncs::ReadMails({"m"}, [&](bool v) { read = v; });
    CloudFuncs::GiftCodeExchange("c", [&](OrvelGame::HttpResult* r) { giftNone = r == nullptr; });
    EXPECT_EQ(charge, -5);  // nothing before the next frame
    Settle();
    EXPECT_EQ(charge, 0);
    EXPECT_FALSE(gem);
    EXPECT_EQ(nick, 100000);
    EXPECT_EQ(box, nullptr);
    EXPECT_FALSE(available);
    EXPECT_EQ(unlock, -1);
    EXPECT_EQ(pass, 0);
    EXPECT_EQ(time, Sdk::BackendTime::min());
    EXPECT_FALSE(read);
    EXPECT_TRUE(giftNone);
    // GetChargeState, AddGem, NickName, OpenBox and IsShopItemAvailable give the five warnings;
    // the other five of the ten operations give the Error lines.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 5u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "BackendError 141: function failed"));
    for (const char* line : {"UnlockEquips exception: function failed", "PassAdventure exception: function failed",
                             "ServerTime exception: function failed", "Read mails exception: function failed",
                             "GiftCodeExchange exception: function failed"})
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, line)) << line;
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 5u);
}

TEST_F(CloudFuncsTest, AbsentAndWrongTypedResults) {
    // Optional rule: nothing gives 0 / false without a line; strict rule: nothing is an error.
    int charge = -5, nick = 0;
    bool gem = true, used = true, available = true;
    std::optional<Sdk::BackendTime> time;
    // No reply is scripted, which counts as an absent result. These four accept that quietly.
    CloudFuncs::GetChargeState("o", [&](int v) { charge = v; });
    CloudFuncs::AddGem(1, false, [&](bool v) { gem = v; });
    CloudFuncs::UseGem(1, [&](bool v) { used = v; });
    CloudFuncs::ServerTime([&](Sdk::BackendTime t) { time = t; });
    Settle();
    EXPECT_EQ(charge, 0);
    EXPECT_FALSE(gem);
    EXPECT_FALSE(used);
    EXPECT_EQ(time, Sdk::BackendTime::min());
    EXPECT_TRUE(Engine::Log::Lines().empty());

    // These two do not take absence as a normal answer: the first warns and gives false, the
    // second gives the failure code 100000.
    CloudFuncs::IsShopItemAvailable(1, [&](bool v) { available = v; });
    CloudFuncs::SetNickName("n", [&](int v) { nick = v; });
    // Types are not converted: the text noon does not become a time and the integer 1 does not
    // become true. Those callbacks still run with their defaults, while the integer 4 for
    // GetChargeState is accepted as it is.
    fake.ScriptCall("ServerTime", std::string("noon"));
    fake.ScriptCall("AddGem", std::int32_t{1});
    fake.ScriptCall("GetChargeState", std::int32_t{4});
    CloudFuncs::ServerTime([&](Sdk::BackendTime t) { time = t; });
    CloudFuncs::AddGem(1, true, [&](bool v) { gem = v; });
    CloudFuncs::GetChargeState("o", [&](int v) { charge = v; });
    Settle();
    EXPECT_FALSE(available);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "IsShopItemAvailable: no result"));
    EXPECT_EQ(nick, 100000);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "ServerTime exception: "));
    EXPECT_EQ(time, Sdk::BackendTime::min());
    EXPECT_FALSE(gem);  // a 32-bit integer is no boolean
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "AddGem: the result is not a boolean"));
    EXPECT_EQ(charge, 4);

    const Sdk::BackendTime noon{std::chrono::milliseconds(1'700'000'000'000)};
    fake.ScriptCall("ServerTime", noon);
    // The earlier results left the variable at the minimum time, so equality here needs a new
    // callback.
    CloudFuncs::ServerTime([&](Sdk::BackendTime t) { time = t; });
    Settle();
    EXPECT_EQ(time, noon);
}

TEST_F(CloudFuncsTest, CreateOrderTruncatesTheCostAndSkipsAnAmountOfZero) {
    // Id, Type, SubType, Value, CostType, Cost, ID_GP, Purchased, PurchasedNum.
    LoadShop("\t3\t2\t1\t2,10\t1\t0.5\tgp3\t0\t0\n\t4\t5\t1\t2,10\t1\t6.9\tgp4\t0\t0\n");
    const auto* shop = tables.GetDataTable<OrvelKit::DRShop>();
    // Two levels of optional: the outer one tells that the callback ran, the inner one whether it
    // was given an order.
    std::optional<std::optional<OrvelGame::GameOrderInfo>> first, second, third;
    // Row 3 costs 0.5, which truncates to an amount of 0, so the callback gets no order before the
    // call returns.
    CloudFuncs::CreateOrder(*shop->GetDataRow(3), [&](auto r) { first = r; });
    ASSERT_TRUE(first.has_value());  // at once: nothing is sent
    EXPECT_FALSE(first->has_value());
    EXPECT_TRUE(fake.Calls().empty());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "The order amount is 0!"));

    fake.ScriptCall("CreateOrder", std::string("ord-9"));
    CloudFuncs::CreateOrder(*shop->GetDataRow(4), [&](auto r) { second = r; });
    ASSERT_EQ(fake.Calls().size(), 1u);
    const auto& p = fake.Calls()[0].params;
    // 6.9 is cut to 6, not rounded to 7; type 5 and id 4 follow in the order sent.
    EXPECT_EQ(std::get<std::int32_t>(p[0].second), 6);
    EXPECT_EQ(std::get<std::int32_t>(p[1].second), 5);
    EXPECT_EQ(std::get<std::int32_t>(p[2].second), 4);
    Settle();
    ASSERT_TRUE(second && second->has_value());
    EXPECT_EQ((*second)->OrderId, "ord-9");
    EXPECT_EQ((*second)->ProductId, 4);
    // The same row pointer comes back, so the order refers to its row in the loaded table and not
    // to a copy.
    EXPECT_EQ((*second)->GetDrShop(), shop->GetDataRow(4));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "CreateOrder:ord-9"));

    Engine::Log::Clear();
    // An empty id counts as no order: the callback runs with nothing inside and no Info line is
    // written.
    fake.ScriptCall("CreateOrder", std::string());
    CloudFuncs::CreateOrder(1, 1, -3, [&](auto r) { third = r; });  // negative amounts are sent
    Settle();
    ASSERT_TRUE(third.has_value());
    EXPECT_FALSE(third->has_value());
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Info), 0u);
}

TEST_F(CloudFuncsTest, MailRepliesReadThroughTheirResult) {
    using Sdk::BackendMap;
    struct Case {
        std::optional<BackendMap> reply;
        bool ok;
        const char* info;  // the Info line; nullptr: an Error line instead
    };
    // Code 0 gives true; a missing message reads as empty text. Where the result or its code is
    // missing, the answer is false with an empty description, still at Info. A value of the wrong
    // type, such as the text 0 for the code, or an absent reply is an error.
    const std::vector<Case> cases = {
        {BackendMap{{"result", BackendMap{{"code", std::int32_t{0}}, {"message", std::string("ok")}}}}, true,
         "Read mails: Code: 0 message: ok"},
        {BackendMap{{"result", BackendMap{{"code", std::int32_t{3}}}}}, false, "Read mails: Code: 3 message: "},
        {BackendMap{{"other", std::int32_t{0}}}, false, "Read mails: "},             // no "result"
        {BackendMap{{"result", BackendMap{{"message", std::string("m")}}}}, false, "Read mails: "},  // no "code"
        {BackendMap{{"result", BackendMap{{"code", std::string("0")}}}}, false, nullptr},
        {BackendMap{{"result", BackendMap{{"code", std::int32_t{0}}, {"message", std::int32_t{1}}}}}, false, nullptr},
        {std::nullopt, false, nullptr},
    };
    // Readings may be in use elsewhere, so the pool is compared with its count before the loop and
    // not with zero.
    const std::size_t pooledBefore = Engine::ReferencePool::Info<OrvelGame::HttpResult>().inUse;
    for (const Case& c : cases) {
        Engine::Log::Clear();
        fake.ScriptRaw("ReadMails", c.reply);
        std::optional<bool> ok;
        CloudFuncs::ReadMails({"m1", "m2"}, [&](bool v) { ok = v; });
        Settle();
        ASSERT_TRUE(ok.has_value());
        EXPECT_EQ(*ok, c.ok) << (c.info ? c.info : "error");
        if (c.info) {
            ASSERT_EQ(Engine::Log::Count(Engine::LogLevel::Info), 1u);
            EXPECT_EQ(Engine::Log::Lines()[0].text, c.info);
            EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
        } else {
            EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Read mails exception: "));
        }
    }
    const auto ids = std::get<Sdk::BackendList>(fake.Calls().back().params[0].second);
    EXPECT_EQ(std::get<std::string>(ids[1]), "m2");
    // The readings went back to the pool.
    EXPECT_EQ(Engine::ReferencePool::Info<OrvelGame::HttpResult>().inUse, pooledBefore);

    fake.ScriptRaw("GiftCodeExchange", BackendMap{{"result", BackendMap{{"code", std::int32_t{7}}}}});
    OrvelGame::HttpResult* gift = nullptr;
    // Here the reading goes to the callback, which becomes its owner: the test disposes of it
    // after its last use. Code 7 gives a reading that is no success, unlike a backend error, which
    // gives null.
    CloudFuncs::GiftCodeExchange("c", [&](OrvelGame::HttpResult* r) { gift = r; });
    Settle();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->Code, 7);
    EXPECT_FALSE(gift->IsSucceed());
    gift->Dispose();
}

TEST_F(CloudFuncsTest, RanksAreTheSeasonsFirstRowsByRanking) {
    auto rank = [&](int season, const char* player, int ranking) {
        auto r = OrvelGame::CloudRank::Create();
        r->SetSeason(season);
        r->SetPlayerId(player);
        r->SetRanking(ranking);
        fake.AddRow(r);
    };
    // Rows go in out of rank order and with another season among them, so sorting and filtering
    // have to come from the query.
    rank(3, "c", 3);
    rank(3, "a", 1);
    rank(4, "x", 1);
    rank(3, "me", 4);
    rank(3, "b", 2);
    std::vector<std::string> players;
    CloudFuncs::GetRanks(3, 3, "me", [&](auto rows) {
        for (const auto& r : rows) players.push_back(r->PlayerId());
    });
    const auto& query = *fake.Calls().back().query;
    EXPECT_EQ(query.ClassName(), "Rank");
    // A player id adds a second alternative with two conditions. Order and limit apply to both
    // alternatives together: season 3 has ranks 1 to 4, so a limit of 3 cuts the player at rank 4.
    ASSERT_EQ(query.Alternatives().size(), 2u);
    EXPECT_EQ(query.Alternatives()[1].Conditions().size(), 2u);
    EXPECT_EQ(query.OrderBy(), "Ranking");
    EXPECT_EQ(query.Limit(), 3);
    Settle();
    EXPECT_THAT(players, ElementsAre("a", "b", "c"));  // own row falls outside the limit

    CloudFuncs::GetRanks(3, 10, "", nullptr);
    // With no player id the query needs no alternatives and keeps a single condition.
    EXPECT_TRUE(fake.Calls().back().query->Alternatives().empty());
    EXPECT_EQ(fake.Calls().back().query->Conditions().size(), 1u);

    auto adventure = OrvelGame::CloudAdventure::Create();
    adventure->SetPlayerId("me");
    adventure->SetSeason(3);
    adventure->SetCount(12);
    fake.AddRow(adventure);
    // The second variable starts with a real record, so null afterwards shows that season 4 called
    // back with nothing.
    std::shared_ptr<OrvelGame::CloudAdventure> found, missing = adventure;
    CloudFuncs::GetCurrentAdventure("me", 3, [&](auto a) { found = a; });
    CloudFuncs::GetCurrentAdventure("me", 4, [&](auto a) { missing = a; });
    Settle();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Count(), 12);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(CloudFuncsTest, EarlyExitsSendNothing) {
    int unlock = 0;
    std::optional<std::size_t> attachments;
    std::shared_ptr<OrvelGame::CloudSeason> season;
    // No Settle here: the three callbacks must have run by the time their calls return. An empty
    // list gives -1, and an empty mail id gives no attachments.
    CloudFuncs::UnlockEquips({}, [&](int v) { unlock = v; });
    CloudFuncs::GetMailAttachments("", [&](auto rows) { attachments = rows.size(); });
    CloudFuncs::GetSeason([&](auto s) { season = s; });
    CloudFuncs::SimulateChargeFinish("o");
    EXPECT_EQ(unlock, -1);
    EXPECT_EQ(attachments, 0u);
    // GetSeason hands over a season object without values, not null, and does so without asking
    // the backend.
    ASSERT_NE(season, nullptr);
    EXPECT_TRUE(season->Values().empty());
    EXPECT_TRUE(fake.Calls().empty());
}

// The production default: every operation completes on the next frame with its neutral result.
TEST_F(CloudFuncsTest, TheUninitialisedClientFailsEveryCallOnTheNextFrame) {
    Sdk::IBackendClient::Install(nullptr);
    int completed = 0;
    // Accepts any arguments, so one counter fits every callback type; it counts completions and
    // says nothing of their values.
    auto count = [&](auto&&...) { ++completed; };
    CloudFuncs::GetMyPlayer(count);
    CloudFuncs::CreateOrder(1, 1, 1, count);
    CloudFuncs::AddBox(1, 1, 1, count);
    CloudFuncs::OpenBox(1, count);
    CloudFuncs::SellNewEquip(1, count);
    CloudFuncs::UseNewEquip(1, count);
    CloudFuncs::ChangeShowEquip(1, 1, count);
    CloudFuncs::GetChargeState("o", count);
    CloudFuncs::AddGem(1, true, count);
    CloudFuncs::UseGem(1, count);
    CloudFuncs::ClaimGamePass(1, count);
    CloudFuncs::ClaimAllGamePass({1}, count);
    CloudFuncs::SetNickName("n", count);
    CloudFuncs::PassAdventure(1, count);
    CloudFuncs::GetRanks(1, 10, "me", count);
    CloudFuncs::GetCurrentAdventure("me", 1, count);
    CloudFuncs::UnlockEquips({1}, count);
    CloudFuncs::IsShopItemAvailable(1, count);
    CloudFuncs::GetBoughtGifts(count);
    CloudFuncs::BuyFreeShopItem(1, count);
    CloudFuncs::GetMailAttachments("m", count);
    CloudFuncs::ReadMails({"m"}, count);
    CloudFuncs::DeleteMails({"m"}, count);
    CloudFuncs::Claim7DayReward(1, count);
    CloudFuncs::GiftCodeExchange("c", count);
    CloudFuncs::ServerTime(count);
    EXPECT_EQ(completed, 0);
    Settle();
    // The 23 operations of the key table plus GetRanks, GetCurrentAdventure and
    // GetMailAttachments, which are not in it, make 26.
    EXPECT_EQ(completed, 26);
    // One log line per operation, at whichever level its group uses; a silent or doubled failure
    // would change the sum.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning) + Engine::Log::Count(Engine::LogLevel::Error), 26u);
    EXPECT_TRUE(Engine::Log::Contains("not initialised"));
}

}  // namespace
