#include "tools/loopback_server/loopback_world.h"

#include <fstream>
#include <sstream>

#include "platform/engine/log.h"

namespace Loopback {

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
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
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
            if (!n.is_object() || !n.value("title", nlohmann::json()).is_string() ||
                !n.value("content", nlohmann::json()).is_string() || !n.contains("sort")) {
                Engine::Log::Error("Loopback world: a notice lacks its title, content or sort.");
                return std::nullopt;
            }
            world.notices.push_back({n["title"].get<std::string>(), n["content"].get<std::string>(), n["sort"]});
        }
    }
    return world;
}

std::string World::NoticeBoardJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Notice& n : notices) list.push_back({{"title", n.title}, {"content", n.content}, {"sort", n.sort}});
    return list.dump();
}

}  // namespace Loopback
