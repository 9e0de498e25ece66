/*
 * Turns a world file, or a JSON text, into a World, or logs what is wrong and where and gives
 * nothing. Load reads the bytes and hands them to Parse, which checks the notices itself and
 * passes the player object to ReadPlayer and, through it, to the readers of equipment, shop,
 * battles, tasks, social state and season ranks. Each reader takes the JSON, the path reached so
 * far and the record to fill, and gives false at the first fault, which stops the && chains above
 * it. An optional key that is left out leaves the record's default standing. Load keeps the file's
 * name in a thread-local that the error messages read, so it has to be set before Parse and
 * cleared after it.
 */
#include "tools/loopback_server/loopback_world.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <type_traits>
#include <utility>

#include "platform/engine/json_integer.h"
#include "platform/engine/log.h"

namespace Loopback {

namespace {

using Json = nlohmann::json;

// The file being read, for the errors ("" when parsing a text).
thread_local std::string tSource;

// The result brings its own leading space and quotes, so a message can put it right after "world"
// and still read well when there is no file name.
std::string Source() { return tSource.empty() ? std::string() : " '" + tSource + "'"; }

// Gives false in every case, so a reader can log and refuse in one return statement, or use it as
// the last operand of a condition.
bool Fail(const std::string& where, const char* what) {
    Engine::Log::Error("Loopback world{0}: \"{1}\" {2}.", Source(), where, what);
    return false;
}

// Line and column (from 1) of a byte offset into text.
std::pair<std::size_t, std::size_t> LineAndColumn(const std::string& text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The field key of obj as a whole number within T's range.
template <typename T>
bool ReadInt(const Json& obj, const char* key, const std::string& where, T& out) {
    // out is written last, once the value has passed the three checks, so a failed read leaves it
    // as it was.
    const std::string at = where + "." + key;
    const auto it = obj.find(key);
    if (it == obj.end()) return Fail(at, "is missing");
    // A number written with a fraction or an exponent, such as 3.0, is held as floating point by
    // the JSON library and is refused here, even when its value is whole.
    if (!it->is_number_integer()) return Fail(at, "is not a whole number");
    // The width comes from the field passed as out: 200 fits a 16-bit level but is refused for an
    // 8-bit one instead of being cut down to it.
    const std::optional<T> value = Engine::JsonInteger::From<T>(*it);
    if (!value) return Fail(at, "is out of its record's range");
    out = *value;
    return true;
}

// An empty text is accepted; only a missing key or another type is refused. A null counts as
// another type.
bool ReadText(const Json& obj, const char* key, const std::string& where, std::string& out) {
    const std::string at = where + "." + key;
    const auto it = obj.find(key);
    if (it == obj.end()) return Fail(at, "is missing");
    if (!it->is_string()) return Fail(at, "is not a text");
    out = it->get<std::string>();
    return true;
}

bool ReadObject(const Json& obj, const char* key, const std::string& where, const Json*& out) {
    const std::string at = where + "." + key;
    const auto it = obj.find(key);
    if (it == obj.end()) return Fail(at, "is missing");
    if (!it->is_object()) return Fail(at, "is not an object");
    // The pointer leads into the parsed tree and owns nothing, so it may be used only while the
    // root that Parse holds is alive.
    out = &*it;
    return true;
}

// Every element of the list key of obj, an object each, through read(element, its path, value).
template <typename T, typename Read>
bool ReadList(const Json& obj, const char* key, const std::string& where, std::vector<T>& out, Read read) {
    // Elements are appended to out in file order, without clearing it and without looking for
    // duplicate ids. After a failure the elements read so far stay in out, so the caller must drop
    // the whole record, as Parse does with the world.
    const std::string at = where + "." + key;
    const auto it = obj.find(key);
    if (it == obj.end()) return Fail(at, "is missing");
    if (!it->is_array()) return Fail(at, "is not a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
        // The index from 0 goes into the path, so a bad third item is reported as
        // "world.player.items[2].level".
        const std::string elementAt = at + "[" + std::to_string(i) + "]";
        if (!(*it)[i].is_object()) return Fail(elementAt, "is not an object");
        // A fresh value for each element: a field that its reader treats as optional then falls
        // back to the record's default, not to what the element before it had.
        T value{};
        if (!read((*it)[i], elementAt, value)) return false;
        out.push_back(value);
    }
    return true;
}

// w is the path of the piece itself, so the same reader serves a worn slot's "equip" and the
// pending "tempEquip". A piece must give all four fields.
bool ReadEquip(const Json& e, const std::string& w, Equip& out) {
    return ReadInt(e, "showId", w, out.showId) && ReadInt(e, "level", w, out.level) && ReadInt(e, "quality", w, out.quality) &&
           ReadInt(e, "property", w, out.property);
}

bool ReadEquipment(const Json& p, const std::string& at, PlayerState& out) {
    if (p.contains("equipSlots") &&
        !ReadList(p, "equipSlots", at, out.equipSlots, [](const Json& e, const std::string& w, EquipSlot& s) {
            // ReadObject sets the pointer before ReadEquip follows it; the left-to-right order of
            // the && chain is what keeps a null from being dereferenced.
            const Json* piece = nullptr;
            return ReadInt(e, "type", w, s.type) && ReadInt(e, "strengthenLevel", w, s.strengthenLevel) &&
                   ReadObject(e, "equip", w, piece) && ReadEquip(*piece, w + ".equip", s.equip) &&
                   (!e.contains("refinement") ||
                    ReadList(e, "refinement", w, s.refinement, [](const Json& l, const std::string& lw, RefiningLine& r) {
                        // The type has to be tested before value() is called: value() throws when
                        // the key holds another type, and the readers run outside Parse's try
                        // block.
                        if (l.contains("lock") && !l["lock"].is_boolean()) return Fail(lw + ".lock", "is not true or false");
                        r.lock = l.value("lock", false);
                        // "tempId" may be left out and then stays 0, no candidate waiting; "index"
                        // and "id" are required.
                        return ReadInt(l, "index", lw, r.index) && ReadInt(l, "id", lw, r.id) &&
                               (!l.contains("tempId") || ReadInt(l, "tempId", lw, r.tempId));
                    }));
        }))
        return false;
    // No pending piece is expressed by leaving the key out. A null is present but not an object,
    // so it is refused.
    if (p.contains("tempEquip")) {
        const Json* piece = nullptr;
        // The piece is read into a local first, so out.tempEquip holds a value only after all its
        // fields were read.
        Equip e;
        if (!ReadObject(p, "tempEquip", at, piece) || !ReadEquip(*piece, at + ".tempEquip", e)) return false;
        out.tempEquip = e;
    }
    // The box may be left out as a whole, keeping level 1, stage 0 and no rewards claimed, but
    // once given it needs all three fields.
    if (p.contains("box")) {
        const Json* box = nullptr;
        if (!ReadObject(p, "box", at, box) || !ReadInt(*box, "level", at + ".box", out.box.level) ||
            !ReadInt(*box, "stage", at + ".box", out.box.stage) || !ReadInt(*box, "reward", at + ".box", out.box.reward))
            return false;
    }
    if (p.contains("properties")) {
        // The player starts with the new curator's attributes and ReadList appends, so without
        // this the file's entries would follow the twelve defaults and repeat their ids. An empty
        // list in the file leaves no attributes at all.
        out.properties.clear();
        if (!ReadList(p, "properties", at, out.properties, [](const Json& e, const std::string& w, Property& r) {
                return ReadInt(e, "id", w, r.id) && ReadInt(e, "value", w, r.value);
            }))
            return false;
    }
    // The form used for optional fields throughout: a key that is absent passes and keeps the
    // default, while one that is present must read correctly.
    return !p.contains("equipDraw") || ReadInt(p, "equipDraw", at, out.equipDraw);
}

bool ReadBattles(const Json& p, const std::string& at, PlayerState& out) {
    if (p.contains("chapterPasses") &&
        !ReadList(p, "chapterPasses", at, out.chapterPasses, [](const Json& e, const std::string& w, ChapterPassCount& c) {
            return ReadInt(e, "levelId", w, c.levelId) && ReadInt(e, "num", w, c.num);
        }))
        return false;
    // Both fields keep their defaults when left out: a draw seed of 1 and no wins counted for the
    // current main task.
    return (!p.contains("battleDraw") || ReadInt(p, "battleDraw", at, out.battleDraw)) &&
           (!p.contains("mainTaskWins") || ReadInt(p, "mainTaskWins", at, out.mainTaskWins));
}

bool ReadShop(const Json& s, const std::string& at, ShopState& out) {
    // The caller passes the value, not its key, so the type is checked here. contains() answers
    // false on anything but an object, so without this a "shop" of 5 would pass as a shop with
    // every field left out.
    if (!s.is_object()) return Fail(at, "is not an object");
    if (s.contains("noAD")) {
        if (!s["noAD"].is_boolean()) return Fail(at + ".noAD", "is not true or false");
        out.noAD = s["noAD"].get<bool>();
    }
    return (!s.contains("monthCardTime") || ReadInt(s, "monthCardTime", at, out.monthCardTime)) &&
           (!s.contains("boxCardTime") || ReadInt(s, "boxCardTime", at, out.boxCardTime)) &&
           (!s.contains("firstRecharge") || ReadInt(s, "firstRecharge", at, out.firstRecharge)) &&
           (!s.contains("firstRechargeReward") || ReadInt(s, "firstRechargeReward", at, out.firstRechargeReward)) &&
           (!s.contains("gamePass") || ReadInt(s, "gamePass", at, out.gamePass)) &&
           (!s.contains("counts") || ReadList(s, "counts", at, out.counts, [](const Json& e, const std::string& w, ShopCountState& c) {
                // The period belongs to the count beside it, so an entry must give both along with
                // its id.
                return ReadInt(e, "id", w, c.id) && ReadInt(e, "count", w, c.count) && ReadInt(e, "period", w, c.period);
            }));
}

bool ReadTaskList(const Json& o, const std::string& at, std::vector<TaskProgress>& out) {
    // Shared by the daily and the seven-day tasks. A missing "tasks" leaves the list empty, and a
    // missing "finish" means not claimed.
    return !o.contains("tasks") || ReadList(o, "tasks", at, out, [](const Json& e, const std::string& w, TaskProgress& t) {
               if (e.contains("finish") && !e["finish"].is_boolean()) return Fail(w + ".finish", "is not true or false");
               t.finish = e.value("finish", false);
               return ReadInt(e, "id", w, t.id) && ReadInt(e, "curValue", w, t.curValue);
           });
}

bool ReadTasks(const Json& p, const std::string& at, PlayerState& out) {
    if (p.contains("dailyTasks")) {
        const Json* d = nullptr;
        const std::string w = at + ".dailyTasks";
        if (!ReadObject(p, "dailyTasks", at, d)) return false;
        // Tested ahead of the value() call below, which would throw on another type.
        if (d->contains("chest") && !(*d)["chest"].is_boolean()) return Fail(w + ".chest", "is not true or false");
        out.dailyTasks.chest = d->value("chest", false);
        // Without "day" the list keeps day -1, the mark for no list drawn yet, even when tasks are
        // given.
        if (!ReadTaskList(*d, w, out.dailyTasks.tasks) || (d->contains("day") && !ReadInt(*d, "day", w, out.dailyTasks.day)) ||
            (d->contains("activity") && !ReadInt(*d, "activity", w, out.dailyTasks.activity)) ||
            (d->contains("draw") && !ReadInt(*d, "draw", w, out.dailyTasks.draw)))
            return false;
    }
    if (p.contains("sevenDaysTasks")) {
        const Json* d = nullptr;
        const std::string w = at + ".sevenDaysTasks";
        // The chest is a whole number here, not a flag as in the daily tasks: one bit per chest,
        // so 5 means chests 0 and 2 are claimed.
        if (!ReadObject(p, "sevenDaysTasks", at, d) || !ReadTaskList(*d, w, out.sevenDaysTasks.tasks) ||
            (d->contains("activity") && !ReadInt(*d, "activity", w, out.sevenDaysTasks.activity)) ||
            (d->contains("chest") && !ReadInt(*d, "chest", w, out.sevenDaysTasks.chest)))
            return false;
    }
    // These counters stand directly in the player object, not in a group of their own.
    // "sevenDayReward" is a bit mask: 3 means the gifts of days 1 and 2 are claimed, and 127, the
    // most its 8-bit field can hold, means all seven.
    return (!p.contains("mainTaskAds") || ReadInt(p, "mainTaskAds", at, out.mainTaskAds)) &&
           (!p.contains("loginDay") || ReadInt(p, "loginDay", at, out.loginDay)) &&
           (!p.contains("lastLoginDay") || ReadInt(p, "lastLoginDay", at, out.lastLoginDay)) &&
           (!p.contains("sevenDayReward") || ReadInt(p, "sevenDayReward", at, out.sevenDayReward)) &&
           (!p.contains("drawCount") || ReadInt(p, "drawCount", at, out.drawCount)) &&
           (!p.contains("drawDay") || ReadInt(p, "drawDay", at, out.drawDay)) &&
           (!p.contains("drawNextTime") || ReadInt(p, "drawNextTime", at, out.drawNextTime)) &&
           (!p.contains("drawDraw") || ReadInt(p, "drawDraw", at, out.drawDraw));
}

// A list of texts or of whole numbers.
template <typename T>
bool ReadScalars(const Json& obj, const char* key, const std::string& where, std::vector<T>& out) {
    const std::string at = where + "." + key;
    // The key must exist: operator[] on a const object does not add a missing one, and its
    // behaviour is then undefined. The callers test contains() first.
    const Json& list = obj[key];
    if (!list.is_array()) return Fail(at, "is not a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string elementAt = at + "[" + std::to_string(i) + "]";
        // Chosen at compile time, so the whole-number conversion is never instantiated for texts.
        if constexpr (std::is_same_v<T, std::string>) {
            if (!list[i].is_string()) return Fail(elementAt, "is not a text");
            out.push_back(list[i].get<std::string>());
        } else {
            // A wrong type and a value too large for T both end as nothing here and share one
            // message.
            const std::optional<T> v = list[i].is_number_integer() ? Engine::JsonInteger::From<T>(list[i]) : std::nullopt;
            if (!v) return Fail(elementAt, "is not a whole number in its range");
            out.push_back(*v);
        }
    }
    return true;
}

bool ReadSocial(const Json& s, const std::string& at, SocialState& out) {
    // As with the shop, a value that is not an object would otherwise pass with all its fields
    // taken as left out.
    if (!s.is_object()) return Fail(at, "is not an object");
    if (s.contains("invited")) {
        if (!s["invited"].is_boolean()) return Fail(at + ".invited", "is not true or false");
        out.invited = s["invited"].get<bool>();
    }
    return (!s.contains("code") || ReadText(s, "code", at, out.code)) &&
           (!s.contains("reward") || ReadInt(s, "reward", at, out.reward)) &&
           (!s.contains("rankCity") || ReadInt(s, "rankCity", at, out.rankCity)) &&
           (!s.contains("friends") ||
            ReadList(s, "friends", at, out.friends, [](const Json& e, const std::string& w, FriendState& f) {
                // Unlike the "lock" and "finish" flags, "online" is required, and a missing one is
                // reported with the same words as one of the wrong type.
                if (!e.contains("online") || !e["online"].is_boolean()) return Fail(w + ".online", "is not true or false");
                f.online = e["online"].get<bool>();
                return ReadInt(e, "level", w, f.level) && ReadText(e, "nickname", w, f.nickname) &&
                       ReadInt(e, "offlineTime", w, f.offlineTime);
            })) &&
           (!s.contains("codes") || ReadScalars(s, "codes", at, out.codes)) &&
           (!s.contains("giftCodes") || ReadScalars(s, "giftCodes", at, out.giftCodes)) &&
           (!s.contains("ranks") || ReadList(s, "ranks", at, out.ranks, [](const Json& e, const std::string& w, RankEntryState& r) {
                return ReadInt(e, "type", w, r.type) && ReadText(e, "key", w, r.key) && ReadInt(e, "value", w, r.value);
            }));
}

bool ReadSeasonRanks(const Json& p, const std::string& at, PlayerState& out) {
    // ReadScalars needs the key to be there, so contains() guards it. The elements are 8-bit, so
    // one above 127 is refused.
    if (p.contains("seasonRankReward") && !ReadScalars(p, "seasonRankReward", at, out.seasonRankReward)) return false;
    return !p.contains("seasonRanks") ||
           ReadList(p, "seasonRanks", at, out.seasonRanks, [](const Json& e, const std::string& w, SeasonFirstClears& s) {
               // Three lists are nested here and each lambda extends the path it was given, so a
               // fault reads like "world.player.seasonRanks[0].lists[1].ranks[2].time". "seed" may
               // be left out and stays 0; "lists" must be there but may be empty.
               return ReadInt(e, "season", w, s.season) && (!e.contains("seed") || ReadInt(e, "seed", w, s.seed)) &&
                      ReadList(e, "lists", w, s.lists, [](const Json& l, const std::string& lw, FirstClearList& list) {
                          return ReadInt(l, "levelId", lw, list.levelId) &&
                                 ReadList(l, "ranks", lw, list.ranks, [](const Json& r, const std::string& rw, FirstClearEntry& f) {
                                     return ReadInt(r, "rank", rw, f.rank) && ReadText(r, "nickName", rw, f.nickName) &&
                                            ReadInt(r, "time", rw, f.time);
                                 });
                      });
           });
}

bool ReadPlayer(const Json& p, const std::string& at, PlayerState& out) {
    const Json* account = nullptr;
    // The account, resources, buildings, coaches and items are required, though the four lists may
    // be empty. The other keys read below are optional.
    if (!ReadObject(p, "account", at, account)) return false;
    const std::string accountAt = at + ".account";
    if (!ReadText(*account, "uid", accountAt, out.account.uid) ||
        !ReadText(*account, "nickName", accountAt, out.account.nickName) ||
        !ReadInt(*account, "timeZone", accountAt, out.account.timeZone))
        return false;
    // One && chain, so reading stops at the first fault and a single error is logged, with out
    // left partly filled.
    return ReadList(p, "resources", at, out.resources,
                    [](const Json& e, const std::string& w, Resource& r) {
                        return ReadInt(e, "id", w, r.id) && ReadInt(e, "balance", w, r.balance);
                    }) &&
           ReadList(p, "buildings", at, out.buildings,
                    [](const Json& e, const std::string& w, Building& b) {
                        return ReadInt(e, "id", w, b.id) && ReadInt(e, "level", w, b.level) &&
                               ReadInt(e, "holeLevel", w, b.holeLevel) && ReadInt(e, "timeLevel", w, b.timeLevel) &&
                               ReadInt(e, "lastOutputTime", w, b.lastOutputTime);
                    }) &&
           ReadList(p, "coaches", at, out.coaches,
                    [](const Json& e, const std::string& w, Coach& c) {
                        return ReadInt(e, "id", w, c.id) && ReadInt(e, "level", w, c.level);
                    }) &&
           ReadList(p, "items", at, out.items,
                    [](const Json& e, const std::string& w, Item& i) {
                        return ReadInt(e, "type", w, i.type) && ReadInt(e, "id", w, i.id) &&
                               ReadInt(e, "level", w, i.level);
                    }) &&
           (!p.contains("guide") || ReadInt(p, "guide", at, out.guide)) &&
           (!p.contains("chapter") || ReadInt(p, "chapter", at, out.chapter)) &&
           (!p.contains("chapterPart") || ReadInt(p, "chapterPart", at, out.chapterPart)) &&
           (!p.contains("mainTask") || ReadInt(p, "mainTask", at, out.mainTask)) && ReadEquipment(p, at, out) &&
           (!p.contains("shop") || ReadShop(p["shop"], at + ".shop", out.shop)) && ReadBattles(p, at, out) &&
           ReadTasks(p, at, out) &&
           (!p.contains("social") || ReadSocial(p["social"], at + ".social", out.social)) &&
           (!p.contains("mails") || ReadList(p, "mails", at, out.mails, [](const Json& e, const std::string& w, MailState& m) {
                // The status test stands last because it looks at m.status, which the read before
                // it has just filled. The number's width alone would let through values such as 3
                // or -1. "resources" must be given even for a plain mail, as an empty text.
                return ReadInt(e, "uid", w, m.uid) && ReadInt(e, "sendTime", w, m.sendTime) && ReadText(e, "title", w, m.title) &&
                       ReadText(e, "content", w, m.content) && ReadText(e, "resources", w, m.resources) &&
                       ReadInt(e, "status", w, m.status) &&
                       (m.status >= 0 && m.status <= 2 ? true : Fail(w + ".status", "is not 0, 1 or 2"));
            })) &&
           ReadSeasonRanks(p, at, out);
}

}  // namespace

// Serves as the starting value of PlayerState's properties, so it applies to a player whose world
// file gives no "properties".
std::vector<Property> NewCuratorProperties() {
    // Attack 60, Hp 600, Defense 30, Agile 12; the rest start at 0.
    return {{1, 60}, {2, 600}, {3, 30}, {4, 12}, {5, 0}, {6, 0}, {105, 0}, {106, 0}, {107, 0}, {108, 0}, {109, 0}, {110, 0}};
}

std::optional<World> World::Load(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, so the parser's byte offsets match the file
    // when a fault's line and column are worked out.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::Log::Error("Loopback world '{0}' cannot be read.", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Set only around Parse, so that a later Parse of a plain text does not name this file. Being
    // thread-local, it does not mix with a load on another thread.
    tSource = path;
    std::optional<World> world = Parse(text.str());
    tSource.clear();
    return world;
}

std::optional<World> World::Parse(const std::string& text) {
    Json root;
    try {
        // Only this call is inside the try block: damaged JSON arrives as an exception, while
        // wrong fields are reported by the readers' return values.
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The byte is one past the fault: report the place the fault is at.
        const auto [line, column] = LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        Engine::Log::Error("Loopback world{0} is damaged at line {1}, column {2}: not valid JSON.", Source(), line, column);
        return std::nullopt;
    }
    // Valid JSON may still be a list or a bare number; this gives such a file its own message, not
    // one about a missing player.
    if (!root.is_object()) {
        Engine::Log::Error("Loopback world{0} is not a JSON object.", Source());
        return std::nullopt;
    }
    World world;
    const auto notices = root.find("notices");
    if (notices != root.end()) {
        if (!notices->is_array()) {
            Engine::Log::Error("Loopback world{0}: \"notices\" is not a list.", Source());
            return std::nullopt;
        }
        for (const auto& n : *notices) {
            // The object test comes first because value() throws on anything else. A missing title
            // or content becomes a null, which is not a text, so one test covers both a missing
            // key and a wrong type. "sort" only has to be present.
            if (!n.is_object() || !n.value("title", Json()).is_string() || !n.value("content", Json()).is_string() ||
                !n.contains("sort")) {
                Engine::Log::Error("Loopback world{0}: a notice lacks its title, content or sort.", Source());
                return std::nullopt;
            }
            // "sort" is kept as the JSON value it came as, so a number goes back out as a number
            // and a text as a text.
            world.notices.push_back({n["title"].get<std::string>(), n["content"].get<std::string>(), n["sort"]});
        }
    }
    const Json* player = nullptr;
    // world.player already holds a new account's defaults, and the readers write over what the
    // file gives. On failure the half-filled world is dropped here and the caller gets nothing.
    if (!ReadObject(root, "player", "world", player) || !ReadPlayer(*player, "world.player", world.player))
        return std::nullopt;
    return world;
}

std::string World::NoticeBoardJson() const {
    // Made an array explicitly: a default JSON value is null, so a world without notices would
    // otherwise answer "null" instead of "[]".
    nlohmann::json list = nlohmann::json::array();
    // The braces of name and value pairs become one object per notice, in the file's notice order.
    // The library sorts an object's keys, so the text has content, sort, title.
    for (const Notice& n : notices) list.push_back({{"title", n.title}, {"content", n.content}, {"sort", n.sort}});
    return list.dump();
}

}  // namespace Loopback
