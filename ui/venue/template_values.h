// Template values the venue forms' component factories read.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/framework/widgets.h"

namespace OrvelUI {

// values[key] as {"collection", "sprite"}; throws (the loader logs it) when absent.
inline Framework::SpriteRef SpriteValue(const nlohmann::json& values, const char* key) {
    const nlohmann::json& sprite = values.at(key);
    return Framework::SpriteRef{sprite.value("collection", std::string()), sprite.at("sprite").get<std::string>(), {0.0f, 0.0f}};
}

}  // namespace OrvelUI
