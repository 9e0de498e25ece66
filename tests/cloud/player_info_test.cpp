// The player record: Load from the initial state, the accessors, the
// client-only operations and their saves, and keeping that state across logins.
#include <gmock/gmock.h>

#include "game/game_events.h"
#include "record_fixture.h"
#include "config/param_utility.h"

namespace {

using namespace OrvelGame;
using ::testing::ElementsAre;

// Load is left to each test here, because some must set nodes first and others load more than
// once.
class PlayerInfoTest : public CloudTest::RecordFixture {};

TEST_F(PlayerInfoTest, LoadBuildsTheRecordFromTheInitialState) {
    // Load reads the nodes, so the name has to be in place before it runs.
    nodes.SetData<Framework::VarString>("player.nickName", "Ann");
    Load();
    EXPECT_EQ(info.CurrLv(), 2);
    EXPECT_EQ(info.CurrExp(), 5);
    EXPECT_EQ(info.LvUpExp(), 20);  // BoxLv row 2
    EXPECT_EQ(info.Coin(), 1200);
    EXPECT_EQ(info.ServerCoin(), 1200);
    EXPECT_EQ(info.Fame(), 40);
    EXPECT_EQ(info.Gem(), 0);
    EXPECT_EQ(info.BoxLv(), 3);
    EXPECT_EQ(info.BoxStage(), 2);
    EXPECT_THAT(info.BoxOpened(), ElementsAre(0, 2, 4));
    EXPECT_EQ(info.BattleLevel(), 1);
    EXPECT_EQ(info.GuideStep(), 1);
    EXPECT_EQ(info.RewardTask(), 1);      // no "player.mainTask"
    EXPECT_EQ(info.SevenDayClaim(), -1);  // no "player.sevenDayReward"
    EXPECT_FLOAT_EQ(info.IncomeRate(), 1.0f);
    EXPECT_FLOAT_EQ(info.ChangingRate(), 1.0f);
    EXPECT_FALSE(info.AdFree());
    EXPECT_FALSE(info.HasGamePass());
    EXPECT_EQ(info.NickName(), "Ann");
    // With this state the player id reads as the nickname.
    EXPECT_EQ(info.PlayerId(), "Ann");
    EXPECT_EQ(info.LastLogoutTime(), 0);  // never saved by the service
    EXPECT_TRUE(info.CheckDevice());
    EXPECT_EQ(info.BoxList()[2], 4);
    EXPECT_EQ(info.BoxList()[0], 0);
    // -1 marks a slot that shows no other piece than the one worn.
    EXPECT_THAT(info.ShowEquipList(), ElementsAre(-1, -1, -1, -1, -1, -1));
    // The ASSERT guards the dereference below, which would be undefined on an empty slot.
    ASSERT_TRUE(info.EquipList()[0].has_value());
    const EquipInfo& weapon = *info.EquipList()[0];
    EXPECT_EQ(weapon.Id, 101);
    EXPECT_EQ(weapon.Type, 1);
    EXPECT_EQ(weapon.Quality, 3);
    EXPECT_EQ(weapon.Attribute.upLevel, 4);
    EXPECT_EQ(weapon.Attribute.CommonAtti[0], 55);
    EXPECT_EQ(weapon.Attribute.SpecialAtti[0].Id, 9);
    EXPECT_EQ(weapon.Attribute.ReplaceAtti[0].Id, 12);
    EXPECT_TRUE(weapon.Attribute.IsLock[0]);
    EXPECT_FALSE(info.EquipList()[1].has_value());
    EXPECT_FALSE(info.UnSelectEquip()[2].has_value());
    // The pointer leads into the record's own list and is not a copy, so it must not be kept once
    // that list is refilled.
    EXPECT_EQ(info.GetCurrentEquip(0), &*info.EquipList()[0]);
    EXPECT_TRUE(info.HasEquip());
    // Slot 0 wears a piece but has no other look, slot 1 is empty, and 7 lies past the six slots;
    // all three answer false, without an out-of-range access.
    EXPECT_FALSE(info.IsSlotReskinned(0));
    EXPECT_FALSE(info.IsSlotReskinned(1));
    EXPECT_FALSE(info.IsSlotReskinned(7));
}

TEST_F(PlayerInfoTest, AMissingBoxLevelRowIsLoggedAndReadsAsNoRequirement) {
    // The level itself is kept as the server gave it; only the lookup of its row fails, giving a
    // requirement of 0 and an error in the log.
    nodes.SetData<Framework::VarInt16>("owner.level", 9);
    Load();
    EXPECT_EQ(info.CurrLv(), 9);
    EXPECT_EQ(info.LvUpExp(), 0);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no row for level 9"));
}

TEST_F(PlayerInfoTest, ClientOnlyOperationsSaveAsTheirTableSays) {
    Load();
    struct Case {
        const char* name;
        std::function<void()> op;
        bool saves;
    };
    // The rows run in order on one record, and the "again" rows depend on the one before. Refused
    // values and calls that change no flag do not save, but AddActivity(0) does, although the
    // total stays the same. Moving a row can change what it expects.
    const std::vector<Case> cases = {
        {"AddActivity(-5)", [&] { info.AddActivity(-5); }, false},
        {"AddActivity(0)", [&] { info.AddActivity(0); }, true},
        {"SetActivityClaimed", [&] { info.SetActivityClaimed(true); }, true},
        {"ClearActivity", [&] { info.ClearActivity(); }, true},
        {"SetBuildingUnlock", [&] { info.SetBuildingUnlock(3); }, false},
        {"SetDemonLevel", [&] { info.SetDemonLevel(7, 2); }, true},
        {"SetIslandUnlocked(5)", [&] { info.SetIslandUnlocked(5); }, true},
        {"SetIslandUnlocked(5) again", [&] { info.SetIslandUnlocked(5); }, false},
        {"SetBuffLevel", [&] { info.SetBuffLevel(3, 2); }, true},
        {"ChangeBattleLevel", [&] { info.ChangeBattleLevel(4); }, true},
        {"ClaimChapterReward(0)", [&] { info.ClaimChapterReward(0); }, false},
        {"ClaimChapterReward(2)", [&] { info.ClaimChapterReward(2); }, true},
        {"SetRewardTask(0)", [&] { info.SetRewardTask(0); }, false},
        {"SetRewardTask(8)", [&] { info.SetRewardTask(8); }, true},
        {"SetDailyTask", [&] { info.SetDailyTask("x"); }, false},
        {"SetConditionGuide(7, true)", [&] { info.SetConditionGuide(7, true); }, true},
        {"SetConditionGuide(7, true) again", [&] { info.SetConditionGuide(7, true); }, false},
        {"SetConditionGuide(8, false)", [&] { info.SetConditionGuide(8, false); }, false},
        {"SetCollectionRewardClaimed", [&] { info.SetCollectionRewardClaimed(3, 2, true); }, true},
        {"SetMonsterPower", [&] { info.SetMonsterPower(4, 90); }, true},
        {"GetRoomLv on a new room", [&] { info.GetRoomLv(6, 1, 3); }, false},
    };
    for (const Case& c : cases) {
        // The count is taken before each operation, so a row is judged by its own saves, and one
        // that saved twice would fail as well.
        const std::size_t before = users.SaveCount();
        c.op();
        EXPECT_EQ(users.SaveCount() - before, c.saves ? 1u : 0u) << c.name;
    }
    EXPECT_TRUE(info.GetConditionGuide(7));
    // Step 7 is listed once despite the repeated call, and 8 was never added by setting it to
    // false.
    EXPECT_THAT(CloudIntList(*info.Progress(), "condGuide"), ElementsAre(7));
    EXPECT_TRUE(info.IsCollectionRewardClaimed(3, 2));
    // The two numbers are joined into one key as first * 100 + second: 3 and 2 give 302.
    EXPECT_EQ(info.Progress()->CollectionReward(), R"({"302":true})");
    EXPECT_EQ(info.GetMonsterPower(4), 90);
    EXPECT_EQ(info.GetDemonLevel(7), 2);
    EXPECT_EQ(info.BattleLevel(), 4);
    EXPECT_EQ(info.RewardTask(), 8);
    EXPECT_TRUE(info.IsIslandUnlocked(5));
    EXPECT_FALSE(info.IsEquipCollected(5));
    // Room 6 exists only because GetRoomLv was called on it: asking for a level creates the room's
    // entry, although it does not save.
    EXPECT_TRUE(info.IsRoomUnlock(6));
    // The 3 is the default passed in. The "Lvs" object below is still empty, so the default is
    // returned but not stored.
    EXPECT_EQ(info.GetRoomLv(6, 1, 3), 3);
    EXPECT_EQ(info.Resource()->Rooms(), R"({"6":{"CLv":0,"Id":6,"Lvs":{}}})");
    EXPECT_EQ(info.Activity(), 0);
    // ClearActivity ran after SetActivityClaimed and reset only the points; the claimed flag stays
    // set.
    EXPECT_TRUE(info.ActivityClaimed());
}

TEST_F(PlayerInfoTest, ActivityIsCappedAndBattleLevelReadsAtLeastOne) {
    Load();
    info.AddActivity(90);
    info.AddActivity(30);
    // 90 + 30 would be 120; the total stops at 100.
    EXPECT_EQ(info.Activity(), 100);
    // Zero and a negative value both read back as level 1, so callers can count on a level of at
    // least one.
    for (int stored : {0, -3}) {
        info.ChangeBattleLevel(stored);
        EXPECT_EQ(info.BattleLevel(), 1) << stored;
    }
}

TEST_F(PlayerInfoTest, BuffLevelsAndUpgradeTimes) {
    Load();
    using Clock = std::chrono::system_clock;
    // The start time is kept in whole seconds, so the last 456 ms are lost when it is read back.
    const Clock::time_point start = Clock::time_point(std::chrono::milliseconds(1'700'000'123'456));
    info.SetBuffUpgradeStartTime(3, start);
    EXPECT_EQ(info.GetBuffUpgradeStartTime(3), Clock::time_point(std::chrono::seconds(1'700'000'123)));
    info.SetBuffLevel(3, 2);
    EXPECT_EQ(info.GetBuffLevel(3), 2);
    // Setting a buff's level also drops its upgrade start time; time_point::min() stands for no
    // upgrade under way.
    EXPECT_EQ(info.GetBuffUpgradeStartTime(3), Clock::time_point::min());
    EXPECT_EQ(info.GetBuffLevel(4), 0);
}

TEST_F(PlayerInfoTest, ClientOnlyStateComesBackAtTheNextLoginOfTheSameAccount) {
    Load();
    info.SetBuffLevel(3, 2);
    // Buff 5 is used for the start time so that it does not depend on the order of these calls:
    // setting a level clears the time of the same buff only.
    info.SetBuffUpgradeStartTime(5, std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));
    info.SetDemonLevel(7, 4);
    info.SetConditionGuide(8, true);
    info.SetCollectionRewardClaimed(3, 2, true);
    info.SetMonsterPower(4, 90);
    info.ChangeBattleLevel(6);
    info.AddPurchased(29);
    // The save has to finish before the state is reset for the next login, or the reload could
    // read an older one.
    WaitForSave();

    InitialState("acct-1");
    Load();
    EXPECT_EQ(info.GetBuffLevel(3), 2);
    EXPECT_EQ(info.GetBuffUpgradeStartTime(5), std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));
    EXPECT_EQ(info.GetDemonLevel(7), 4);
    EXPECT_TRUE(info.GetConditionGuide(8));
    EXPECT_TRUE(info.IsCollectionRewardClaimed(3, 2));
    EXPECT_EQ(info.GetMonsterPower(4), 90);
    EXPECT_EQ(info.BattleLevel(), 6);
    EXPECT_EQ(info.Coin(), 1200);  // the server's state is read afresh

    // A second account has no stored state of its own, so what the first one saved must not leak
    // into it.
    InitialState("acct-2");
    Load();
    EXPECT_EQ(info.GetBuffLevel(3), 0);
    EXPECT_EQ(info.GetDemonLevel(7), 0);
    EXPECT_FALSE(info.GetConditionGuide(8));
    EXPECT_EQ(info.GetMonsterPower(4), 0);
    EXPECT_EQ(info.BattleLevel(), 1);
    EXPECT_THAT(info.Purchased(), ::testing::Contains(29));  // kept for the run
}

// A stored state the game did not write: logged, nothing restored, and the record is still built.
TEST_F(PlayerInfoTest, AMalformedStoredClientStateRestoresNothingAndNeverThrows) {
    // The texts cover an account that is not a string, one that belongs to someone else, an array
    // in place of an object and a text that is cut short. Two of them carry a battle level of 6,
    // which would show if it were restored.
    const char* texts[] = {
        R"({"account":5,"progress":{"battleLevel":6}})",
        R"({"account":null})",
        R"({"account":"acct-2","progress":{"battleLevel":6}})",  // another account's
        R"([{"account":"acct-1"}])",
        "{\"account\":\"acct-1\"",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        settings.SetString("PlayerRecord.acct-1", text);
        // The log is cleared for each text, so an error from an earlier one cannot satisfy the
        // check below.
        Engine::Log::Clear();
        InitialState("acct-1");
        std::shared_ptr<OrvelGame::ICloudPlayer> record;
        // The record is loaded directly so that the returned pointer can be checked: a bad stored
        // state must still yield a record.
        EXPECT_NO_THROW(record = users.Load());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(info.BattleLevel(), 1);
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "is malformed; it is not restored"));
    }
    // Values of the wrong kind inside a sound state are skipped one by one.
    settings.SetString("PlayerRecord.acct-1",
                       R"({"account":"acct-1","resource":{"buffLv":3},"progress":{"battleLevel":"six","condGuide":"x","monsterPower":{}}})");
    InitialState("acct-1");
    EXPECT_NO_THROW(Load());
    EXPECT_EQ(info.BattleLevel(), 1);
}

// Stored under the loaded account, never the one an account switch has just written.
TEST_F(PlayerInfoTest, TheClientStateIsStoredUnderTheLoadedAccount) {
    Load();
    info.ChangeBattleLevel(6);
    // Only the node changes; no Load follows. The save must still use the account the record was
    // loaded for, or one player's progress would land under another's key.
    nodes.SetData<Framework::VarString>("player.accountID", std::string("acct-2"));  // the switch's new account
    users.Save();
    EXPECT_FALSE(settings.HasSetting("PlayerRecord.acct-2"));
    EXPECT_NE(settings.GetString("PlayerRecord.acct-1").find("\"battleLevel\":6"), std::string::npos);

    // A text that is not UTF-8 skips that store, logged, and throws nothing.
    const std::string before = settings.GetString("PlayerRecord.acct-1");
    // The byte 0xFF cannot occur in UTF-8, so the state cannot be written as JSON. It is set
    // directly on the record because SetMonsterPower builds its own text.
    info.PlayerServerInfo()->Progress()->Set(CloudProgress::Key::MonsterPower, std::string("\xFF"));
    info.ChangeBattleLevel(7);
    EXPECT_NO_THROW(users.Save());
    // The stored text still holds level 6, not 7: a failed store leaves the previous text whole
    // and does not write part of a new one.
    EXPECT_EQ(settings.GetString("PlayerRecord.acct-1"), before);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "is not UTF-8; this save of it is skipped"));
}

TEST_F(PlayerInfoTest, SaveSerialisesACopyOnTheWorker) {
    Load();
    info.SetMonsterPower(4, 90);
    auto saved = users.LastSave();
    ASSERT_TRUE(saved.valid());
    // The copy is made when the save is requested, so this later change must not reach it: the
    // saved record keeps 1200 while the live one has 5.
    info.SetResource("coin", 5);  // after the copy
    const auto& result = saved.get();
    EXPECT_NE(result.record.get(), info.PlayerServerInfo().get());
    EXPECT_EQ(result.record->Resource()->Balance("coin"), 1200);
    EXPECT_NE(result.text.find("\"monsterPower\""), std::string::npos);
}

TEST_F(PlayerInfoTest, EverySaveKeepsItsOwnResultWhileItIsHeld) {
    Load();
    // Reads the live text at each call, so it can be compared with what each held save kept.
    const auto power = [&] { return info.PlayerServerInfo()->Progress()->MonsterPower(); };
    info.SetMonsterPower(4, 90);
    const auto first = users.LastSave();
    const std::string firstPower = power();
    info.SetMonsterPower(4, 91);
    info.SetMonsterPower(4, 92);
    const auto last = users.LastSave();
    // Makes sure that the live value has really moved on; otherwise the checks on the first save
    // would pass without proving anything.
    ASSERT_NE(power(), firstPower);
    EXPECT_EQ(first.get().record->Progress()->MonsterPower(), firstPower);
    EXPECT_EQ(first.get().text, first.get().record->EncodeText());
    EXPECT_EQ(last.get().record->Progress()->MonsterPower(), power());
    EXPECT_EQ(last.get().text, info.PlayerServerInfo()->EncodeText());  // the latest state, saved last

    // A copy taken out of a result whose handles are gone stays as it was through later saves.
    const std::shared_ptr<const CloudPlayer> taken = last.get().record;
    const std::string takenText = taken->EncodeText();
    // The nested resource is held by itself as well, because a later save could reuse that object
    // even if the outer record were left alone.
    const std::shared_ptr<CloudResource> takenResource = last.get().record->Resource();
    const std::int64_t takenCoin = takenResource->Balance("coin");
    // Four more saves, each finished before the next begins, give a save many chances to write
    // into a copy that is still held. The coin runs from 98 to 101, so a reused resource would
    // show.
    for (int p = 93; p < 97; ++p) {
        info.SetResource("coin", 5 + p);  // saved by the next line's save
        info.SetMonsterPower(4, p);
        users.LastSave().wait();
    }
    EXPECT_EQ(taken->EncodeText(), takenText);
    EXPECT_EQ(takenResource->Balance("coin"), takenCoin);
    // The newest save must use another record object than the one still held here.
    EXPECT_NE(users.LastSave().get().record, taken);
    EXPECT_EQ(users.LastSave().get().text, info.PlayerServerInfo()->EncodeText());
}

TEST_F(PlayerInfoTest, AFailedSaveIsReportedByItsResultAndTheNextSaveWorks) {
    Load();
    info.PlayerServerInfo()->Set(CloudPlayer::Key::NickName, std::string("\xFF"));  // not UTF-8
    info.SetMonsterPower(4, 90);
    const auto failed = users.LastSave();
    // The worker's exception is kept in the result and thrown again by get(), so a failed save
    // does not disturb the thread that asked for it.
    EXPECT_THROW(failed.get(), nlohmann::json::type_error);
    info.PlayerServerInfo()->Set(CloudPlayer::Key::NickName, std::string("Ann"));
    info.SetMonsterPower(4, 91);
    EXPECT_EQ(users.LastSave().get().text, info.PlayerServerInfo()->EncodeText());
    // The handle keeps its failure: it throws on each get(), even after a later save has
    // succeeded.
    EXPECT_THROW(failed.get(), nlohmann::json::type_error);
}

TEST_F(PlayerInfoTest, TheClientStateIsStoredAsItsJsonText) {
    Load();
    info.SetBuffLevel(3, 2);
    info.SetDemonLevel(7, 4);
    info.SetMonsterPower(4, 90);
    info.ChangeBattleLevel(6);
    auto progress = info.PlayerServerInfo()->Progress();
    auto resource = info.PlayerServerInfo()->Resource();
    // A quote, a two-byte character, a newline and a control character test the escaping: each
    // must come out exactly as the JSON library writes it.
    progress->Set(CloudProgress::Key::CollectionReward, std::string("q\" \xC3\xA9\n\x01"));
    // The list mixes a 32-bit integer, a text and a 64-bit integer. The text is left out and
    // logged; 5 is kept because its value fits 32 bits, so {3, 5} is stored.
    progress->Set(CloudProgress::Key::ConditionGuideSteps,
                  Sdk::BackendList{std::int32_t{3}, std::string("x"), std::int64_t{5}});
    // Cleared so that the error count at the end covers this one save.
    Engine::Log::Clear();
    users.Save();
    // The library's objects order their keys by name and dump() adds no spaces, so the stored text
    // must match in key order and layout too, not just in content.
    const nlohmann::json expected = {
        {"account", "acct-1"},
        {"gamePass", 0},
        {"progress",
         {{"battleLevel", 6},
          {"collectionReward", "q\" \xC3\xA9\n\x01"},
          {"condGuide", {3, 5}},
          {"monsterPower", progress->MonsterPower()}}},
        {"resource", {{"buffLv", resource->BuffLvs()}, {"buffUpTime", resource->BuffUpTime()}, {"demons", resource->Demons()}}},
    };
    EXPECT_EQ(settings.GetString("PlayerRecord.acct-1"), expected.dump());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "an element of \"condGuide\" is not a 32-bit integer"));
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 1u);
}

TEST_F(PlayerInfoTest, AnUnparsableTextIsLoggedAndReadAsEmpty) {
    auto resource = std::make_shared<CloudResource>();
    // The second argument is the field's name, used in the log line. A text cut short gives an
    // empty map, and so does a key that is not a number.
    EXPECT_TRUE(RecordText::ToIntMap("{\"3\":", "buffLv").empty());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "\"buffLv\" text does not parse"));
    EXPECT_TRUE(RecordText::ToIntMap(R"({"x":1})", "demons").empty());
    EXPECT_THAT(RecordText::ToIntMap(R"({"302":4,"-1":2})", "t"),
                ::testing::ElementsAre(std::pair{-1, 2}, std::pair{302, 4}));
}

TEST_F(PlayerInfoTest, AnIntMapIsWrittenAsACompactObjectInTheOrderOfItsKeyTexts) {
    EXPECT_EQ(RecordText::FromIntMap({}), "{}");
    EXPECT_EQ(RecordText::FromIntMap({{7, 0}}), R"({"7":0})");
    // Text order: "-12" < "-3" < "10" < "2147483647" < "9".
    const std::map<std::int32_t, std::int32_t> powers = {
        {9, 3}, {10, -2}, {-3, 2147483647}, {-12, -2147483647 - 1}, {2147483647, 40}};
    // The map itself is ordered by number, with 9 before 10. The text is ordered by characters, so
    // "9" comes last, after "2147483647", and the minus sign sorts before the digits.
    const std::string text = RecordText::FromIntMap(powers);
    EXPECT_EQ(text, R"({"-12":-2147483648,"-3":2147483647,"10":-2,"2147483647":40,"9":3})");
    // Reading back gives the same map, with the smallest and largest 32-bit values intact.
    EXPECT_EQ(RecordText::ToIntMap(text, "monsterPower"), powers);
}

TEST_F(PlayerInfoTest, TheRecordTextsReadBack) {
    std::map<std::int32_t, BuildingInfo> buildings;
    buildings[3] = BuildingInfo(3);
    buildings[3].SetLv(1, 12);
    buildings[3].CLv = 2;
    EXPECT_EQ(RecordText::ToBuildings(RecordText::FromBuildings(buildings), "buildings"), buildings);
    // One flag is false on purpose: it must come back as an entry of its own and not be dropped as
    // if it were unset.
    const std::map<std::int32_t, bool> flags = {{302, true}, {101, false}};
    EXPECT_EQ(RecordText::ToBoolMap(RecordText::FromBoolMap(flags), "c"), flags);
}

TEST_F(PlayerInfoTest, SetNickNameCompletesWithTheServersStatus) {
    Load();
    std::vector<int> statuses;
    info.SetNickName("Taken", [&](int s) { statuses.push_back(s); });
    ASSERT_EQ(requests.sent.size(), 1u);
    EXPECT_EQ(requests.sent[0].id, static_cast<int>(Network::Messages::U2GS_ChangeNickname::ID));
    // Sending the request does not complete it; the callback waits for the server's answer, which
    // arrives as an event.
    EXPECT_TRUE(statuses.empty());
    RaiseEvent(nullptr, Event::ChangeNameEventArgs::Create(-2));
    world.RunFrame();
    EXPECT_THAT(statuses, ElementsAre(-2));
    // A refused name must not be written to the node, or the game would show a name the server did
    // not accept.
    EXPECT_EQ(nodes.GetData<Framework::VarString>("player.nickName"), nullptr);

    info.SetNickName("Bo", [&](int s) { statuses.push_back(s); });
    RaiseEvent(nullptr, Event::ChangeNameEventArgs::Create(0));
    world.RunFrame();
    EXPECT_THAT(statuses, ElementsAre(-2, 0));
    // Status 0 means accepted: the name goes into both the record and the node, which other code
    // may read.
    EXPECT_EQ(info.NickName(), "Bo");
    ASSERT_NE(nodes.GetData<Framework::VarString>("player.nickName"), nullptr);
    EXPECT_EQ(nodes.GetData<Framework::VarString>("player.nickName")->Value(), "Bo");

    // "Alpha" is never answered; the next login's "Beta" gets the next answer, not "Alpha".
    info.SetNickName("Alpha", [&](int s) { statuses.push_back(s); });
    InitialState("acct-1");
    // A new login drops the callback that is still waiting. Otherwise the answer meant for "Beta"
    // would complete "Alpha".
    Load();
    // The added 100 shows which callback ran: status 0 gives 100 here, while the one for "Alpha"
    // would have added a plain 0.
    info.SetNickName("Beta", [&](int s) { statuses.push_back(s + 100); });
    RaiseEvent(nullptr, Event::ChangeNameEventArgs::Create(0));
    world.RunFrame();
    EXPECT_THAT(statuses, ElementsAre(-2, 0, 100));
    EXPECT_EQ(info.NickName(), "Beta");
}

}  // namespace

namespace {

using namespace OrvelGame;

class RecordBuild : public CloudTest::RecordFixture {
protected:
    // These parameters are static and outlive the test. Resetting them in the destructor works
    // even when an ASSERT ends the body early, so later tests do not inherit the values.
    ~RecordBuild() override {
        ParamUtility::PlayerBaseHit = 0;
        ParamUtility::CriticalDamage = 0;
    }
};

TEST_F(RecordBuild, AttributesAndThePendingPieceComeFromTheNodes) {
    // Parameters, nodes and the table row must all be in place first, since Load computes the
    // attributes and builds the pending piece from them.
    ParamUtility::PlayerBaseHit = 50;
    ParamUtility::CriticalDamage = 1.5f;
    nodes.SetData<Framework::VarInt64>("owner.attribute.4", 8);    // Agile
    nodes.SetData<Framework::VarInt64>("owner.attribute.2", 300);  // Hp
    nodes.SetData<Framework::VarInt64>("owner.attribute.106", 20);
    // Id, Icon, Name, Type, Set, Scale, Position.
    LoadTable<OrvelKit::DREquip>("\t200\ti\tn\t3\t0\t1,1\t0,0\n");
    Network::Messages::Equip pending;
    // The message names the piece only by its id. Row 200 of the table supplies type 3, which puts
    // the piece in box 3 - 1 = 2 and its property 17 in CommonAtti[2].
    pending.m_showId = 200;
    pending.m_level = 2;
    pending.m_quality = 4;
    pending.m_property = 17;
    nodes.SetData("owner.tempEquip", VarEquipInfo::Wrap(pending));
    Load();
    const AttributeInfo& a = *info.Attribute();
    EXPECT_EQ(a.Agile(), 8);
    EXPECT_EQ(a.Hp(), 300);
    // 20 from the node plus 1.5 * 100 from the parameter makes 170.
    EXPECT_FLOAT_EQ(a.CriticalDamage(), 170.0f);  // node 106 + 1.5 * 100
    EXPECT_FLOAT_EQ(a.HitTarget(), 50.0f);        // no node 109: the base hit alone
    ASSERT_TRUE(info.UnSelectEquip()[2].has_value());
    EXPECT_EQ(info.UnSelectEquip()[2]->Type, 3);
    EXPECT_EQ(info.UnSelectEquip()[2]->Attribute.CommonAtti[2], 17);
    EXPECT_FALSE(info.UnSelectEquip()[0].has_value());
}

TEST_F(RecordBuild, AttributeSumsOverTheWornPieces) {
    // RandomProp: Id, Type, SubType, PropId, Level, Value, Percentage, Weight, Broad.
    LoadTable<OrvelKit::DRRandomProp>("\t9\t0\t1\t2\t0\t0\t2000\t1\t0\n\t10\t0\t0\t106\t0\t12\t0\t1\t0\n");
    // EquipProperty: Id, Level, Position, Value, Strengthen, Type, Cost, Item, Num.
    LoadTable<OrvelKit::DREquipProperty>("\t1\t4\t1\t0\t7\t0\t0\t0\t0\n");
    Load();
    auto equip = info.Equip()->CloneRecord();
    // A second piece of type 2 goes into slot 1 beside the weapon from the initial state, so the
    // sums below run over two pieces.
    EquipInfo coat(1, 0);
    coat.Id = 300;
    coat.Type = 2;
    coat.Attribute.CommonAtti[1] = 30;
    coat.Attribute.SpecialAtti[0].Id = 10;
    equip->MutableList("equips")->at(1) = coat.ToJsonText();
    info.UpdateEquip(equip);
    // The totals are computed from the worn pieces as they stand now, so this must come after
    // UpdateEquip.
    info.UpdateAttribute();
    const AttributeInfo& a = *info.Attribute();
    // Hp: (1 + 2000 / 10000) * 55 + the strengthen row's 7 + row 10's flat 12
    // (its attribute 106 is no basic one and counts as Hp).
    EXPECT_EQ(a.Hp(), 85);
    EXPECT_EQ(a.Attack(), 30);
    EXPECT_EQ(a.Defence(), 0);
    // The flat 12 of row 10 counts twice, once in Hp and once here under its own attribute, 106.
    EXPECT_FLOAT_EQ(a.CriticalDamage(), 12.0f);
    EXPECT_FLOAT_EQ(a.Speed(), 0.0f);
}

}  // namespace
