// The typewriter tween: a text typed from empty to full over a duration, one
// code point at a time at an even rate. With rich text a markup tag ("<b>",
// "</color>") appears whole with the character after it, so a half-typed line
// never shows a broken tag.
#pragma once
#include <string>

#include "platform/engine/tween.h"
#include "platform/framework/widget_graphic.h"

namespace Framework {

// Starts typing into text (its term cleared, so a later Localize does not
// replace the line); the tween dies with the text's object. Complete() shows
// the whole line at once.
Engine::Tween TypeText(Engine::TweenEngine& tweens, Text& text, std::string full, float duration, bool richText = true);

// The first `visible` characters of full (tags counted as nothing).
std::string TypedPrefix(const std::string& full, std::size_t visible, bool richText);
// The characters of full that type one by one.
std::size_t TypedLength(const std::string& full, bool richText);

}  // namespace Framework
