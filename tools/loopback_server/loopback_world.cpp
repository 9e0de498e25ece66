#include "tools/loopback_server/loopback_world.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/json_integer.h"
#include "platform/engine/log.h"

namespace Loopback {

namespace {

using Json = nlohmann::json;

bool Fail(const std::string& where, const char* what) {
    Engine::Log::Error("Loopback world: \"{0}\" {1}.", where, what);
    return false;
}

// The field key of obj as a whole number within T's range.
template <typename T>
bool ReadInt(const Json& obj, const char* key, const std::string& where, T& out) {
    const std::string at = where + "." + key;
    const auto it = obj.find(key);
    if (it == obj.end()) return Fail(at, "is missing");
    if (!it->is_number_integer()) return Fail(at, "is not a whole number");
    const std::optional<T> value = Engine::JsonInteger::From<T>(*it);
    if (!value) return Fail(at, "is out of its record's range");
    out = *value;
    return true;
}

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
    out = &*it;
    return true;
}

// Every element of the list key of obj, an object each, through read(element, its path, value).
template <typename T, typename Read>
bool ReadList(const Json& obj, const char* key, const std::string& where, std::vector<T>& out, Read read) {
    const std::string at = where + "." + key;
    const auto it = obj.find(key);
    if (it == obj.end()) return Fail(at, "is missing");
    if (!it->is_array()) return Fail(at, "is not a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const std::string elementAt = at + "[" + std::to_string(i) + "]";
        if (!(*it)[i].is_object()) return Fail(elementAt, "is not an object");
        T value{};
        if (!read((*it)[i], elementAt, value)) return false;
        out.push_back(value);
    }
    return true;
}

bool ReadShop(const Json& s, const std::string& at, ShopState& out) {
    if (!s.is_object()) return Fail(at, "is not an object");
    if (s.contains("noAD")) {
        if (!s["noAD"].is_boolean()) return Fail(at + ".noAD", "is not true or false");
        out.noAD = s["noAD"].get<bool>();
    }
    return (!s.contains("monthCardTime") || ReadInt(s, "monthCardTime", at, out.monthCardTime)) &&
           (!s.contains("boxCardTime") || ReadInt(s, "boxCardTime", at, out.boxCardTime)) &&
           (!s.contains("firstRecharge") || ReadInt(s, "firstRecharge", at, out.firstRecharge)) &&
           (!s.contains("gamePass") || ReadInt(s, "gamePass", at, out.gamePass)) &&
           (!s.contains("counts") || ReadList(s, "counts", at, out.counts, [](const Json& e, const std::string& w, ShopCountState& c) {
                return ReadInt(e, "id", w, c.id) && ReadInt(e, "count", w, c.count) && ReadInt(e, "period", w, c.period);
            }));
}

bool ReadPlayer(const Json& p, const std::string& at, PlayerState& out) {
    const Json* account = nullptr;
    if (!ReadObject(p, "account", at, account)) return false;
    const std::string accountAt = at + ".account";
    if (!ReadText(*account, "uid", accountAt, out.account.uid) ||
        !ReadText(*account, "nickName", accountAt, out.account.nickName) ||
        !ReadInt(*account, "timeZone", accountAt, out.account.timeZone))
        return false;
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
           (!p.contains("mainTask") || ReadInt(p, "mainTask", at, out.mainTask)) &&
           (!p.contains("shop") || ReadShop(p["shop"], at + ".shop", out.shop));
}

}  // namespace

std::optional<World> World::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::Log::Error("Loopback world '{0}' cannot be read.", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

std::optional<World> World::Parse(const std::string& text) {
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Engine::Log::Error("Loopback world is not a JSON object.");
        return std::nullopt;
    }
    World world;
    const auto notices = root.find("notices");
    if (notices != root.end()) {
        if (!notices->is_array()) {
            Engine::Log::Error("Loopback world: \"notices\" is not a list.");
            return std::nullopt;
        }
        for (const auto& n : *notices) {
            if (!n.is_object() || !n.value("title", Json()).is_string() || !n.value("content", Json()).is_string() ||
                !n.contains("sort")) {
                Engine::Log::Error("Loopback world: a notice lacks its title, content or sort.");
                return std::nullopt;
            }
            world.notices.push_back({n["title"].get<std::string>(), n["content"].get<std::string>(), n["sort"]});
        }
    }
    const Json* player = nullptr;
    if (!ReadObject(root, "player", "world", player) || !ReadPlayer(*player, "world.player", world.player))
        return std::nullopt;
    return world;
}

std::string World::NoticeBoardJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Notice& n : notices) list.push_back({{"title", n.title}, {"content", n.content}, {"sort", n.sort}});
    return list.dump();
}

}  // namespace Loopback
