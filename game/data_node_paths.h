// The catalogue of the data-node tree: every path the game reads or writes under
// the roots "player", "owner", "activity" and "bbs", with the typed variable its
// node holds. "{0}" stands for a decimal key (see each line); the notice nodes
// under "bbs" are named by the notice's "sort" text. Times marked ms are Unix
// milliseconds, s Unix seconds. The mirror (game controller) writes the server's
// nodes; the getters in game_controller.h read them.
//
//   nodes.SetData<DataNodePath::NickName::Var>(DataNodePath::NickName::Pattern_, name);
//   if (auto path = DataNodePath::Building::Path(id)) nodes.GetData<VarBuildInfo>(*path);
//
// A key built from a server value that cannot name a node (negative, or an item
// id outside 0..999) is refused: Path() logs an error and answers nullopt.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "game/data_node_vars.h"
#include "platform/framework/variable.h"

namespace OrvelGame {

// X(Name, "pattern", variable type): one line per path.
#define ORVEL_DATA_NODE_PATHS(X)                                                                  \
    /* root player */                                                                             \
    X(AccountID, "player.accountID", Framework::VarString)           /* account id */             \
    X(Token, "player.token", Framework::VarString)                   /* login token */            \
    X(ServerToken, "player.server_token", Framework::VarString)      /* reconnection token */     \
    X(NickName, "player.nickName", Framework::VarString)                                          \
    X(OpenTime, "player.openTime", Framework::VarInt64)              /* ms: server opening */     \
    X(CreateTime, "player.createTime", Framework::VarInt64)          /* ms: account creation */   \
    X(LoginDay, "player.loginDay", Framework::VarInt16)              /* days logged in */         \
    X(LastLogoutTime, "player.lastLogoutTime", Framework::VarInt64)  /* s: last time offline */   \
    X(ServerTime, "player.serverTime", Framework::VarInt64)          /* s: last login/heartbeat */ \
    X(TimeZone, "player.timeZone", Framework::VarInt32)                                           \
    X(NoAD, "player.noAD", Framework::VarBoolean)                    /* adverts are skipped */    \
    X(MonthCardTime, "player.monthCardTime", Framework::VarInt64)    /* ms: end of month card */  \
    X(BoxCardTime, "player.boxCardTime", Framework::VarInt64)        /* ms: end of box card */    \
    X(FirstRecharge, "player.firstRecharge", Framework::VarInt64)    /* time of first recharge */ \
    X(FirstRechargeReward, "player.firstRechargeReward", Framework::VarSByte) /* claimed days */  \
    X(Season, "player.season", Framework::VarInt32)                  /* computed at login */      \
    X(Resource, "player.resource.{0}", Framework::VarInt64)          /* {0} = CostType id */      \
    X(Building, "player.building.{0}", VarBuildInfo)                 /* {0} = building id */      \
    X(Island, "player.island.{0}", Framework::VarBoolean)            /* {0} = island number */    \
    X(Item, "player.item.{0}", VarItemInfo)                          /* {0} = type*1000 + id */   \
    X(Coach, "player.coach.{0}", VarCoachInfo)                       /* {0} = coach id */         \
    X(Guide, "player.guide", Framework::VarInt16)                    /* server tutorial step */   \
    X(MainTask, "player.mainTask", Framework::VarInt16)              /* main task row id */       \
    X(MainTaskProgress, "player.mainTask.progress", Framework::VarInt32)                          \
    X(DailyTask, "player.dailyTask.{0}", VarDailyTaskInfo)           /* {0} = list position */    \
    X(DailyTaskActivity, "player.dailyTask.activity", Framework::VarInt16)                        \
    X(DailyTaskReward, "player.dailyTask.reward", Framework::VarBoolean) /* reward claimed */     \
    X(SevenDaysTask, "player.7daysTask.{0}", Var7DaysTaskInfo)       /* {0} = task id */          \
    X(SevenDaysTaskActivity, "player.7daysTask.activity", Framework::VarInt16)                    \
    X(SevenDaysTaskReward, "player.7daysTask.reward", Framework::VarSByte) /* chest bit mask */   \
    X(SevenDayReward, "player.sevenDayReward", Framework::VarSByte)  /* login-gift bit mask */    \
    X(NexLotusTime, "player.nexLotusTime", Framework::VarInt64)      /* next lotus time */        \
    X(LotusTime, "player.LotusTime", Framework::VarInt64)            /* lotus count */            \
    /* root owner */                                                                              \
    X(OwnerLevel, "owner.level", Framework::VarInt16)                /* curator level */          \
    X(OwnerExp, "owner.exp", Framework::VarInt32)                                                 \
    X(TempEquip, "owner.tempEquip", VarEquipInfo)                    /* opened box's item */      \
    X(EquipPos, "owner.equipPos.{0}", VarEquipTypeInfo)              /* {0} = slot type */        \
    X(Attribute, "owner.attribute.{0}", Framework::VarInt64)         /* {0} = attribute id */     \
    X(OwnerBox, "owner.box", VarBoxInfo)                                                          \
    X(ChapterChapter, "owner.chapter.chapter", Framework::VarSByte)  /* current battle chapter */ \
    X(ChapterLevel, "owner.chapter.level", Framework::VarSByte)      /* level in the chapter */   \
    X(ChapterPassNum, "owner.chapter.passNum", Framework::VarInt64)                               \
    X(RankSeed, "owner.rank.{0}.seed", Framework::VarInt16)          /* {0} = ranking type */     \
    X(RankPos, "owner.rank.{0}.pos", Framework::VarInt16)                                         \
    X(RankMyTop, "owner.rank.{0}.myTop", Framework::VarSByte)                                     \
    X(RankRanks, "owner.rank.{0}.ranks", VarRankInfo)                                             \
    X(SeasonRankSeed, "owner.seasonRank.{0}.seed", Framework::VarInt16) /* {0} = season */        \
    X(SeasonRank, "owner.seasonRank.{0}.seasonRank", VarSeasonRankInfo)                           \
    X(SeasonRankReward, "owner.seasonRank.reward", VarByteList)      /* reward states */          \
    X(OwnerCode, "owner.code", Framework::VarString)                 /* own invitation code */    \
    X(OwnerInvited, "owner.invited", Framework::VarBoolean)          /* a code was entered */     \
    X(OwnerReward, "owner.reward", Framework::VarInt64)              /* invitation reward */      \
    X(OwnerInvite, "owner.invite", VarInviteInfo)                                                 \
    X(OwnerMails, "owner.mails", VarMailsInfo)                                                    \
    X(ShopCount, "owner.ShopCount", VarShopCountInfo)                                             \
    /* root activity */                                                                           \
    X(DrawCount, "activity.draw.count", Framework::VarSByte)         /* draws left */             \
    X(DrawNextTime, "activity.draw.nextTime", Framework::VarInt64)   /* next draw time */

namespace DataNodePath {

// The pattern with the key in place of "{0}"; nullopt (and a logged error) for a
// negative key.
std::optional<std::string> Format(std::string_view pattern, std::int64_t key);
// The same into buffer, for look-ups made every frame: the path's view of
// buffer; nullopt (logged) as Format, or when it does not fit.
std::optional<std::string_view> FormatInto(std::span<char> buffer, std::string_view pattern, std::int64_t key);
// Holds any pattern of this file with its key.
inline constexpr std::size_t kPathBufferSize = 96;

// One struct per path: Var (the node's variable), Pattern_, Keyed (holds "{0}")
// and Path(key).
#define ORVEL_DATA_NODE_PATH_DECL(Name, Pattern, VarType)                                          \
    struct Name {                                                                                   \
        using Var = VarType;                                                                        \
        static constexpr std::string_view Pattern_ = Pattern;                                       \
        static constexpr bool Keyed = Pattern_.find("{0}") != std::string_view::npos;              \
        static std::optional<std::string> Path(std::int64_t key) { return Format(Pattern_, key); } \
    };
ORVEL_DATA_NODE_PATHS(ORVEL_DATA_NODE_PATH_DECL)
#undef ORVEL_DATA_NODE_PATH_DECL

// The item key of "player.item.{0}": type * 1000 + id. Refused (nullopt, logged)
// for a negative type or an id outside 0..999.
std::optional<std::int64_t> ItemKey(int type, int id);

// Item types of the item key.
inline constexpr int LeisureItem = 0;
inline constexpr int ReceptionCounter = 1;
inline constexpr int FittingRoomSeat = 2;
inline constexpr int BoothItem = 3;

// The notice nodes: root "bbs", one child per notice named by its "sort" text,
// with the text children "title" and "content".
inline constexpr std::string_view BbsRoot = "bbs";
inline constexpr std::string_view NoticeTitle = "title";
inline constexpr std::string_view NoticeContent = "content";
// "bbs.{sort}.{child}"; nullopt (logged) for an empty sort or one holding '.',
// which would name another node.
std::optional<std::string> Notice(std::string_view sort, std::string_view child);

}  // namespace DataNodePath

// One catalogue line, for tests and developer panels.
struct DataNodePathInfo {
    std::string_view name;
    std::string_view pattern;
    const std::type_info* value;  // the variable class the node holds
};
std::span<const DataNodePathInfo> AllDataNodePaths();

}  // namespace OrvelGame
