// The loopback server's world state, read from a JSON file whose ids follow
// the sample tables. For now: the notice board.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Loopback {

struct Notice {
    std::string title;
    std::string content;
    nlohmann::json sort;  // the notice's key: a number or a text
};

struct World {
    std::vector<Notice> notices;

    // Nothing (with a logged error) for a file that is missing or malformed.
    static std::optional<World> Load(const std::string& path);
    static std::optional<World> Parse(const std::string& text);
    // The notice board's reply: [{"title": ..., "content": ..., "sort": ...}, ...]
    std::string NoticeBoardJson() const;
};

}  // namespace Loopback
