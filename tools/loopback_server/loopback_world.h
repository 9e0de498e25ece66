// The loopback server's world state, read from a JSON file whose ids follow
// the sample tables (tools/loopback_world.py writes it): the notice board and
// one starting player. The player's records carry the protocol records'
// fields under the same names without "m_", in the records' widths.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Loopback {

struct Notice {
    std::string title;
    std::string content;
    nlohmann::json sort;  // the notice's key: a number or a text

    friend bool operator==(const Notice&, const Notice&) = default;
};

// The fields of GS2U_Login that name the account, and the login's uid.
struct Account {
    std::string uid;            // U2GS_Login m_uid
    std::string nickName;
    std::int32_t timeZone = 0;  // seconds east of UTC

    friend bool operator==(const Account&, const Account&) = default;
};

struct Resource {             // record Resource
    std::int8_t id = 0;       // CostType
    std::int64_t balance = 0;

    friend bool operator==(const Resource&, const Resource&) = default;
};

struct Building {             // record Building
    std::int8_t id = 0;       // "Build" Id
    std::int16_t level = 0;
    std::int8_t holeLevel = 0;  // seat level
    std::int8_t timeLevel = 0;
    std::int64_t lastOutputTime = 0;  // seconds since 1970, 0: never

    friend bool operator==(const Building&, const Building&) = default;
};

struct Coach {                // record Coach
    std::int8_t id = 0;       // "Coach" Id
    std::int8_t level = 0;

    friend bool operator==(const Coach&, const Coach&) = default;
};

struct Item {                 // record Item; the game keys it type x 1000 + id
    std::int8_t type = 0;     // 0 leisure item, 1 reception line, 2 fitting-room line, 3 booth item
    std::int8_t id = 0;       // line number from 1, or the item's id
    std::int8_t level = 0;

    friend bool operator==(const Item&, const Item&) = default;
};

struct Equip {                // record Equip: one piece
    std::int16_t showId = 0;   // "Equip" Id; 0: none
    std::int16_t level = 0;
    std::int8_t quality = 0;   // 1..8
    std::int64_t property = 0; // the value of the piece's basic attribute

    friend bool operator==(const Equip&, const Equip&) = default;
};

struct RefiningLine {         // record Refining: one refining line of a slot
    std::int8_t index = 0;    // line 0..4
    bool lock = false;
    std::int32_t id = 0;      // "RandomProp" Id of the line
    std::int32_t tempId = 0;  // "RandomProp" Id of the candidate waiting, 0: none

    friend bool operator==(const RefiningLine&, const RefiningLine&) = default;
};

struct EquipSlot {            // record EquipType
    std::int8_t type = 0;     // EquipType 1..6
    std::int16_t strengthenLevel = 0;
    Equip equip;
    std::vector<RefiningLine> refinement{};  // "refinement" may be left out

    friend bool operator==(const EquipSlot&, const EquipSlot&) = default;
};

struct BoxState {             // record Box
    std::int16_t level = 1;
    std::int8_t stage = 0;
    std::int8_t reward = 0;   // bit i: stage reward i claimed

    friend bool operator==(const BoxState&, const BoxState&) = default;
};

struct Property {             // record Property
    std::int16_t id = 0;      // AttriType
    std::int64_t value = 0;

    friend bool operator==(const Property&, const Property&) = default;
};

// The new curator's base attributes (AttriType 1..6 and 105..110).
std::vector<Property> NewCuratorProperties();

// A level's wins (the "Level" Id), for U2GS_ChapterPass.
struct ChapterPassCount {
    std::int16_t levelId = 0;
    std::int64_t num = 0;

    friend bool operator==(const ChapterPassCount&, const ChapterPassCount&) = default;
};

// The shop's purchase counts and what money products left on the account.
struct ShopCountState {
    std::int8_t id = 0;        // "Shop" Id
    std::int8_t count = 0;     // purchases in the period
    std::int64_t period = 0;   // the period they were counted in (loopback_shop.h)

    friend bool operator==(const ShopCountState&, const ShopCountState&) = default;
};

struct ShopState {
    std::vector<ShopCountState> counts;
    bool noAD = false;
    std::int64_t monthCardTime = 0;  // card end, ms since 1970, 0: none
    std::int64_t boxCardTime = 0;    // card end, ms since 1970, 0: none
    std::int64_t firstRecharge = 0;  // time of the first money purchase, ms since 1970, 0: none
    std::int8_t firstRechargeReward = 0;  // the first-recharge days claimed, bit N - 1 for day N
    std::int8_t gamePass = 0;        // 1 once the game pass is bought

    friend bool operator==(const ShopState&, const ShopState&) = default;
};

struct TaskProgress {          // record TaskData
    std::int16_t id = 0;       // "DailyTask" or "7DaysTask" Id
    std::int32_t curValue = 0;
    bool finish = false;       // claimed

    friend bool operator==(const TaskProgress&, const TaskProgress&) = default;
};

// The day's six daily tasks, drawn on the seeded draw when the account's day
// changes, with the day's activity and whether its chest was claimed.
struct DailyTaskState {
    std::int64_t day = -1;  // days since 1970 in the account's time zone the list is for; -1: none yet
    std::vector<TaskProgress> tasks;
    std::int16_t activity = 0;
    bool chest = false;
    std::uint32_t draw = 1;

    friend bool operator==(const DailyTaskState&, const DailyTaskState&) = default;
};

// The seven-day event: one record per "7DaysTask" row (made at the first
// query), the event's activity and the chests claimed (bit i: chest i).
struct SevenDaysTaskState {
    std::vector<TaskProgress> tasks;
    std::int16_t activity = 0;
    std::int8_t chest = 0;

    friend bool operator==(const SevenDaysTaskState&, const SevenDaysTaskState&) = default;
};

// Invitations, gift codes and the city rankings (loopback_social.h).
struct FriendState {
    std::int16_t level = 0;
    std::string nickname;
    bool online = false;
    std::int64_t offlineTime = 0;  // ms since 1970

    friend bool operator==(const FriendState&, const FriendState&) = default;
};

struct RankEntryState {
    std::int8_t type = 0;  // 1 a province (key: its number), 2 a city (key: its "RankCity" Id), 3 a player (key: the name)
    std::string key;
    std::int64_t value = 0;  // the power it ranks with, beside the player's own

    friend bool operator==(const RankEntryState&, const RankEntryState&) = default;
};

// The first clearers of one "LevelFirst" level in a season group, in rank order.
struct FirstClearEntry {       // record ChapterRank
    std::int8_t rank = 0;
    std::string nickName;
    std::int64_t time = 0;     // ms since 1970

    friend bool operator==(const FirstClearEntry&, const FirstClearEntry&) = default;
};

struct FirstClearList {        // record ChapterRanks
    std::int16_t levelId = 0;
    std::vector<FirstClearEntry> ranks;

    friend bool operator==(const FirstClearList&, const FirstClearList&) = default;
};

// A season group's first-clear lists and the seed that changes with each of them.
struct SeasonFirstClears {
    std::int16_t season = 0;
    std::int16_t seed = 0;
    std::vector<FirstClearList> lists;

    friend bool operator==(const SeasonFirstClears&, const SeasonFirstClears&) = default;
};

struct SocialState {
    std::string code;                 // the player's invitation code; empty: the account's uid
    bool invited = false;             // a code was entered
    std::int64_t reward = 0;          // "RecruitFriend" rows claimed, bit Id - 1
    std::vector<FriendState> friends; // the players this one invited
    std::vector<std::string> codes;   // other players' invitation codes
    std::vector<std::int32_t> giftCodes;  // "Exchange" Ids redeemed
    std::int32_t rankCity = 0;        // the chosen "RankCity" Id, 0: none
    std::vector<RankEntryState> ranks;  // the other provinces', cities' and players' power

    friend bool operator==(const SocialState&, const SocialState&) = default;
};

// A game-server mail: resources empty for a plain mail, else "CostType,count"
// pairs joined by ";". A deleted mail leaves the list.
struct MailState {
    std::int64_t uid = 0;
    std::int64_t sendTime = 0;  // s since 1970
    std::string title;
    std::string content;
    std::string resources;
    std::int8_t status = 0;  // 0 new, 1 read, 2 rewards taken

    friend bool operator==(const MailState&, const MailState&) = default;
};

// One level of a lamp-draw run as the server decided it: the reward index won
// (0 to 3) and whether the level holds the bomb.
struct DrawLevelState {
    std::int8_t index = 0;
    bool boom = false;

    friend bool operator==(const DrawLevelState&, const DrawLevelState&) = default;
};

struct PlayerState {
    Account account;
    std::vector<Resource> resources;
    std::vector<Building> buildings;
    std::vector<Coach> coaches;
    std::vector<Item> items;
    std::int16_t guide = 11;  // tutorial step: 0 not started, 11 the tutorial is over
    // A new account's values for what the world file leaves out ("guide",
    // "chapter", "chapterPart" and "mainTask" may be given).
    std::int16_t ownerLevel = 1;
    std::int32_t ownerExp = 0;
    std::int8_t chapter = 1;
    std::int8_t chapterPart = 1;
    std::int16_t mainTask = 1;    // "Task" Id of the current main task
    std::int64_t createTime = 0;  // seconds since 1970
    // Lotus games: the next allowed start (milliseconds since 1970, 0: now),
    // games played on lotusDay (days since 1970 in the account's time zone),
    // the reward index of the game started and not yet ended (-1: none), and
    // the draw that picks it (seeded, so a run can be repeated).
    std::int64_t lotusNextTime = 0;
    std::int8_t lotusCount = 0;
    std::int64_t lotusDay = -1;
    std::int8_t lotusIndex = -1;
    std::uint32_t lotusDraw = 1;
    // The curator's equipment ("equipSlots", "tempEquip", "box", "properties"
    // and "equipDraw" may be given): the worn slots, the one pending piece of
    // an opened box, the box ladder, the base attributes the worn pieces add
    // to, and the seeded draw of the boxes' pieces.
    std::vector<EquipSlot> equipSlots;
    std::optional<Equip> tempEquip;
    BoxState box;
    std::vector<Property> properties = NewCuratorProperties();
    std::uint32_t equipDraw = 1;

    friend bool operator==(const PlayerState&, const PlayerState&) = default;
    ShopState shop;  // "shop" in the world file, every field optional
    // Chapter battles ("battleDraw", "chapterPasses" and "mainTaskWins" may be
    // given): the seeded draw of the fights' rolls, kept so that runs repeat,
    // each level's wins, and the wins since the current main task became current.
    std::uint32_t battleDraw = 1;
    std::vector<ChapterPassCount> chapterPasses;
    std::int32_t mainTaskWins = 0;
    // "dailyTasks", "sevenDaysTasks" and "mainTaskAds" (adverts watched since
    // the current main task began) in the world file, every field optional.
    DailyTaskState dailyTasks;
    SevenDaysTaskState sevenDaysTasks;
    std::int32_t mainTaskAds = 0;
    SocialState social;  // "social" in the world file, every field optional
    // The login gift: login days counted (one more at a login on a new day of
    // the account's zone, lastLoginDay), and the gifts claimed (bit d-1: day d);
    // "loginDay", "lastLoginDay" and "sevenDayReward" in the world file.
    std::int16_t loginDay = 0;
    std::int64_t lastLoginDay = -1;  // days since 1970 in the account's zone
    std::int8_t sevenDayReward = 0;
    std::vector<MailState> mails;  // "mails" in the world file
    // The first-clear rankings of every season group ("seasonRanks") and the
    // first-clear rewards claimed ("seasonRankReward", bit Sort - 1).
    std::vector<SeasonFirstClears> seasonRanks;
    std::vector<std::int8_t> seasonRankReward;
    // The lamp draw: runs started on drawDay (days since 1970 in the account's
    // zone), the next allowed start (milliseconds since 1970, 0: now), the levels
    // of the run started and not yet ended (empty: none), and the seeded draw
    // that decides the runs; "drawCount", "drawDay", "drawNextTime" and
    // "drawDraw" in the world file.
    std::int8_t drawCount = 0;
    std::int64_t drawDay = -1;
    std::int64_t drawNextTime = 0;
    std::vector<DrawLevelState> drawRun;
    std::uint32_t drawDraw = 1;
};

struct World {
    std::vector<Notice> notices;
    PlayerState player;

    // Nothing (with a logged error naming the field) for a file that is
    // missing or malformed, or a player field that is absent, of the wrong
    // type or out of its record's range. "notices" may be left out.
    static std::optional<World> Load(const std::string& path);
    static std::optional<World> Parse(const std::string& text);
    // The notice board's reply: [{"title": ..., "content": ..., "sort": ...}, ...]
    std::string NoticeBoardJson() const;

    friend bool operator==(const World&, const World&) = default;
};

}  // namespace Loopback
