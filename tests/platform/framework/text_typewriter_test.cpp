// The typewriter: prefixes by character, markup tags whole, the tween's pace.
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/framework/text_typewriter.h"

namespace {

TEST(TextTypewriter, APrefixNeverBreaksACharacterOrATag) {
    struct Case {
        const char* full;
        std::size_t visible;
        bool rich;
        const char* prefix;
    };
    const Case cases[] = {
        {"abc", 0, true, ""},
        {"abc", 2, true, "ab"},
        {"abc", 9, true, "abc"},
        {"<b>hi</b> you", 1, true, "<b>h"},
        {"<b>hi</b> you", 2, true, "<b>hi</b>"},  // the closing tag comes with the last letter before it
        {"<b>hi</b> you", 2, false, "<b"},
        {"学院交给你", 2, true, "学院"},
        {"a < b", 3, true, "a <"},  // a lone '<' is a letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(Framework::TypedPrefix(c.full, c.visible, c.rich), c.prefix) << c.full << " / " << c.visible;
    EXPECT_EQ(Framework::TypedLength("<color=#FF0000>学院</color>!", true), 3u);
}

TEST(TextTypewriter, TheLineTypesEvenlyAndCompletesAtOnce) {
    Engine::World world;
    world.UseManualClock(0.25);
    Engine::TweenEngine tweens;
    world.AddModule(tweens, 0);
    auto& text = world.CreateObject("Line").AddComponent<Framework::Text>();
    text.SetTerm("Some_Term");
    Engine::Tween typing = Framework::TypeText(tweens, text, "abcd", 1.0f);
    EXPECT_FALSE(text.HasTerm());
    EXPECT_EQ(text.GetText(), "");
    world.RunFrame();  // 0.25 s of the 1 s line
    EXPECT_EQ(text.GetText(), "a");
    world.RunFrame();
    EXPECT_EQ(text.GetText(), "ab");
    typing.Complete();
    EXPECT_EQ(text.GetText(), "abcd");
    EXPECT_FALSE(typing.IsActive());
}

}  // namespace
