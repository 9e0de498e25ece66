// The game's top-level enumerations. The numbers are carried by table columns,
// server messages, data-node keys and setting keys, so every value is fixed;
// value names keep the game's own spelling.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace OrvelGame {

// Resource ids as the game server numbers them; also the balance keys of the data
// nodes and the cost ids of table rows. Not Constant::ResourceType's numbering.
enum class CostType : std::int32_t {
    Coin = 1, Jade = 2, Power = 3, Fame = 4, Money = 5, Wood = 6, Food = 7, BoxUpgrade = 8, CardDraw = 9,
    CombinedCard = 10, Box = 11, Scoin = 12, Bead = 13, WeaponStone = 101, HatStone = 102, CoatStone = 103,
    PantsStone = 104, BeltStone = 105, ShoeStone = 106, AttackStone = 107, DefendStone = 108, Ore = 109,
};

// The developer panel's resource choices, named by the resources' display names.
enum class CostType2 : std::int32_t {
    None = 0,
    金币 = 1, 灵石 = 2, 妖力 = 3, 声望 = 4, 银两 = 5, 木材 = 6, 食物 = 7, 宝箱升级币 = 8, 抽卡币 = 9, 合卡币 = 10,
    宝箱 = 11, 宗门银币 = 12, 云珠 = 13, 武器强化石 = 101, 帽子强化石 = 102, 衣服强化石 = 103, 裤子强化石 = 104,
    腰带强化石 = 105, 鞋子强化石 = 106, 进攻洗炼币 = 107, 防守洗炼币 = 108, 装备洗炼币 = 109,
};

struct CostType2Entry {
    std::string_view name;  // UTF-8, as the panel lists it
    CostType2 value;
};
// Every value with its name, in declaration order.
std::span<const CostType2Entry> CostType2Values();
// The value of an exact name; nullopt for any other text.
std::optional<CostType2> ParseCostType2(std::string_view name);
// The name of a value; empty for a number that is not a value.
std::string_view CostType2Name(CostType2 value);

enum class _CostType : std::int32_t { Coin = 1, Diamond = 2, Ad = 3 };

enum class BuildType : std::int32_t {
    Undefined = 0, Reception = 1, FittingRoom = 2, Management = 3, ExerciseRoom = 4, LeisureRoom = 5, TestPlace = 6,
    ShowRoom = 7, ShopRoom = 8,
};

// An item is stored under its id + group x 1000.
enum class ServerBuildType : std::int32_t { LeisureBuilding = 0, ReceptionBuilding = 1, FittingBuilding = 2, ShopBuilding = 3 };

enum class UpType : std::int32_t { Lv = 1, SeatCount = 2, Effect = 3 };
enum class ExerciseUpType : std::int32_t { Undefined = 0, Level = 1, SeatCount = 2, Effect = 3 };
enum class LeisureUpType : std::int32_t { Item = 1, SeatCount = 2, Effect = 3 };
enum class TestUpType : std::int32_t { Lv = 1, SeatCount = 2, Effect = 3 };
enum class ShowUpType : std::int32_t { Lv = 1, SeatCount = 2, ShowTime = 3 };

enum class BuffType : std::int32_t {
    SpeedUpDuration = 1, DoubleIncomeDuration = 2, ExerciseIncome = 3, LeisureIncome = 4, CounterFittingTime = 5,
    MonsterSpeed = 6, ExerciseSuccessRate = 7, BuffProduce = 8, BuffMaxCapacity = 9, DemonUpgradeFee = 10,
    OfflineIncome = 11, OfflineMaxDuration = 12, AllTypes = 13,
};

enum class CounterType : std::int32_t {
    Undefined = 0, OpenEquipmentBox = 1, GainWhiteEquipment = 2, GainGreenEquipment = 3, GainBlueEquipment = 4,
    GainPurpleEquipment = 5, GainOrangeEquipment = 6, PassBattle = 7, StargazerAtNight = 8, Lotus = 9,
};

enum class TodayType : std::int32_t { Undefined = 0, DailyTask = 1, StargazerAtNight = 2, Lotus = 3 };

enum class TaskType : std::int32_t {
    Undefined = 0, UpgradeRecruit = 1, UpgradeCounter = 2, UpgradeFitting = 3, UnlockRoom = 4, UpgradeRoom = 5,
    UpgradeTime = 6, UpgradeSeat = 7, UpgradeTest = 8, UpgradeTestSeat = 9, Fame = 10, UpgradeLeisureItem = 11,
    UpgradeShopItem = 12, UpgradeTestTime = 13, UpgradeCoach = 14, OpenEquipmentBoxCount = 15,
    GainEquipmentCount = 16, PassBattleCount = 17, PassBattle = 18, UpExerciseLv = 19, UpExerciseTime = 20,
    WatchAD = 21, UpRecruitOrCounterOrFitting = 22, PassLv = 23, UpTime = 24,
};

enum class DailyTaskType : std::int32_t {
    Undefined = 0, UpgradeBuildingLevel = 1, UpgradeBuildingPosition = 2, UpgradeBuildingTime = 3,
    UpgradeBuildingCoach = 4, UpgradeDemonLevel = 5, GainLotus = 6, GainOre = 7, BeatMonster = 8,
    JoinedTournament = 9, JoinedArticleMeeting = 10, DrawBlessing = 11, WatchAD = 12, JoinBattle = 13,
    OpenEquipmentBox = 14,
};

enum class DailyTaskQuality : std::int32_t { Undefined = 0, Normal = 1, Special = 2, VerySpecial = 3 };

enum class SevenDaysTaskType : std::int32_t {
    Undefined = 0, LoginDays = 1, Resources = 2, UpgradeBuildingLevel = 3, UpgradeBuildingTime = 4, Draw = 5,
    Lotus = 6, DailyTaskActivity = 7, WatchAD = 8, OpenBox = 9, OwnerLv = 10, EquipUpgrade = 11, FightLv = 12,
};

enum class TaskRewardType : std::int32_t { Coin = 1, Gem = 2, Box = 3, MiddleBox = 4, Jade = 5 };

enum class EventType : std::int32_t { Undefined = 0, Battle = 1, Reward = 2, Draw = 3 };

// The forced tutorial steps: 32-bit in memory, 16-bit on the wire and in "player.guide".
enum class GuideStep : std::int32_t {
    None = 0, Preface = 1, BigSecond = 2, BigSecond3 = 3, BigSecond4 = 4, BigSecond5 = 5, BigSecond6 = 6,
    BigSecond7 = 7, BigSecond8 = 8, Task = 9, Condition = 10, End = 11,
};

enum class UIEffectType : std::int32_t {
    Undefined = 0, Fame = 1, Coin = 2, Jade = 3, Ore = 4, Money = 5, Wood = 6, Food = 7, Power = 8, Gem = 9,
    Activity = 10,
};

enum class AttriType : std::int32_t {
    Attack = 1, Hp = 2, Defense = 3, Agile = 4, Hitrate = 5, Dodge = 6, Speed = 105, Critical = 106, Vertigo = 107,
    Res_vertigo = 108, P_hit = 109, P_dodg = 110,
};

enum class EquipType : std::int32_t {
    Helmet = 1, Weapon = 2, Coat = 3, Pants = 4, Shoes = 5, Belt = 6, LeftSleeve = 7, RightSleeve = 8,
};

enum class EEquipBoxType : std::int32_t { Normal = 1, Middle = 2, High = 3 };

enum class LotusRewardType : std::int32_t { Coin = 0, Gem = 1, Ore = 2 };

enum class MailState : std::int32_t { NotRead = 0, HasRead = 1, Receive = 2, Delete = 3 };

enum class MonsterStatus : std::int32_t { Idle = 0, Moving = 1, Exercise = 2, Leisure = 3, Test = 4, Showing = 5 };

enum class MonsterStep : std::int32_t {
    Born = 1, RecruitEntry = 2, RecruitQueue = 3, WaittingForRecruitEntry = 4, QueueToSign = 5, RecruitSign = 6,
    ChangingEntry = 7, ChagingQueue = 8, ChangingPoint = 9, ExerciseObserver = 10, ExerciseQueue = 11,
    Exercising = 12, Test1Observer = 13, Test1Queue = 14, Test2Observer = 15, Test2Queue = 16,
    LeisureObserver = 17, LeisureQueue = 18, Leisure = 19, ShowObserver = 20, ShowQueue = 21, Showing = 22, Out = 23,
};

enum class ChangeNameRes : std::int32_t {
    Suc = 0, OverLimit = -1, ExistInvalid = -2, RepeatName = -3, NotEnoughCoin = -4, NotOpen = -5,
};

enum class ShopType : std::int32_t { Exchange = 1, LimitGift = 2, Gift = 3 };
enum class ShopSubType : std::int32_t { NoAds = 0, Jade = 1, Coin = 2, Ore = 3, Box = 4, Ad = 5 };
enum class ShopExchangeSubType : std::int32_t { Jade = 1, Coin = 2, Ore = 3, Box = 4, Ad = 5 };
enum class ShopGiftSubType : std::int32_t { Month = 1, AdFree = 2, BoxGift = 3, FortifiedGift = 4 };
enum class ShopLimitGiftSubType : std::int32_t { DailyLimit = 1, WeekLimit = 2 };

}  // namespace OrvelGame
