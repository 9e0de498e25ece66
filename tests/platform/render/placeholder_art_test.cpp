// The placeholder art's looks from the art manifest: patterns, parse errors, and
// what a look draws (a coin is a gold disc on a clear ground, no name is written
// unless names are switched on, panels slice, icons do not).
#include "platform/render/placeholder_art.h"

#include <gtest/gtest.h>

#include "tests/platform/render/render_fixture.h"

namespace {

using RenderTest::Pixel;
using RenderTest::PixelAt;

// Exercises the art manifest first on its own, through pattern matching, look lookup and parse
// errors, and then through the pixels of the surfaces it leads to. The fixture parses a small
// manifest, hands it to the art of an offscreen scene, and keeps each surface it makes until the
// test ends. Tests can therefore hold an earlier picture, change the manifest or the name switch,
// and compare it with a newly made one. Such a change has to come before the surface that should
// show it is requested.
TEST(ArtManifest, FirstMatchingPatternWins) {
    struct Case {
        std::string_view pattern, text;
        bool matches;
    };
    for (const Case& c : {Case{"UI/UICommon/Icon_Coin", "UI/UICommon/Icon_Coin", true}, Case{"*/btn_*", "UI/UICommon/btn_green", true},
                          Case{"*/btn_*", "UI/UICommon/bg_popup", false}, Case{"*grey", "UI/UICommon/card_bg_grey", true},
                          Case{"Venue/*_Wall", "Venue/Rooms/Exercise1_Wall", true}, Case{"a*b*c", "abxbxc", true},
                          Case{"a*b*c", "abxbx", false}, Case{"*", "", true}, Case{"", "x", false}}) {
        EXPECT_EQ(Render::MatchesPattern(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
    }
    std::string error;
    const auto manifest = Render::ArtManifest::Parse(
        R"({"looks": [{"match": "*/btn_close", "style": "icon", "symbol": "cross", "color": "#D9534F"},
                      {"match": "*/btn_*", "style": "button", "color": "#4A90D9"}]})",
        error);
    ASSERT_TRUE(manifest) << error;
    // Both patterns match btn_close, so only the order of the entries gives it the cross.
    EXPECT_EQ(manifest->LookOf("UI/UICommon/btn_close")->symbol, "cross");
    EXPECT_EQ(manifest->LookOf("UI/UICommon/btn_green")->style, Render::ArtStyle::Button);
    EXPECT_EQ(manifest->LookOf("UI/UICommon/btn_green")->color.b, 0xD9);
    // A name that no pattern matches yields an empty result, so callers must test it before
    // reading a look.
    EXPECT_FALSE(manifest->LookOf("Icon/Card1_1"));
}

TEST(ArtManifest, RefusesWhatItCannotDraw) {
    // One fault per text: no looks list, a look without a pattern, an unknown style, a colour that
    // is not in hex form, and text that is not JSON.
    for (const char* text : {R"({"collections": {}})", R"({"looks": [{"style": "icon"}]})",
                             R"({"looks": [{"match": "*", "style": "sparkle"}]})", R"({"looks": [{"match": "*", "color": "red"}]})",
                             "not json"}) {
        std::string error;
        EXPECT_FALSE(Render::ArtManifest::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

class PlaceholderArtTest : public ::testing::Test {
protected:
    PlaceholderArtTest() {
        std::string error;
        auto manifest = Render::ArtManifest::Parse(
            R"({"looks": [{"match": "UI/UICommon/Icon_Coin", "style": "icon", "symbol": "coin", "color": "#F2C230"},
                          {"match": "*/bg_*", "style": "panel", "color": "#F1E3C8"}]})",
            error);
        EXPECT_TRUE(manifest) << error;
        art.SetManifest(std::move(*manifest));
    }
    // The art as pixels, freed with the test.
    const SDL_Surface& Surface(Render::ArtKind kind, std::string_view name) {
        // Growing the vector moves the owning pointers, not the surfaces, so references returned
        // earlier stay valid.
        surfaces_.emplace_back(art.MakeSurface(kind, name), SDL_FreeSurface);
        EXPECT_NE(surfaces_.back().get(), nullptr);
        return *surfaces_.back();
    }
    // Walks a's size and reads b at the same coordinates, so both surfaces must have equal
    // dimensions.
    static bool Same(const SDL_Surface& a, const SDL_Surface& b) {
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                const Pixel p = PixelAt(a, x, y), q = PixelAt(b, x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) return false;
            }
        return true;
    }

    RenderTest::OffscreenTarget target;
    // Refers into target's scene, so it must be declared after target, as members are initialised
    // in declaration order.
    Render::PlaceholderArt& art = target.Scene().Art();

private:
    // Declared last and so destroyed first: the surfaces are freed before target tears down its
    // renderer.
    std::vector<std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>> surfaces_;
};

TEST_F(PlaceholderArtTest, ACoinIsAGoldDiscOnAClearGround) {
    const SDL_Surface& coin = Surface(Render::ArtKind::Sprite, "UI/UICommon/Icon_Coin");
    EXPECT_EQ(PixelAt(coin, 2, 2).a, 0) << "the ground outside the disc is clear";
    const Pixel face = PixelAt(coin, 23, 64);  // between the rim and the inner ring
    // The look's #F2C230 is 242, 194, 48; the loose bounds leave room for shading.
    EXPECT_GT(face.r, 200);
    EXPECT_GT(face.g, 150);
    EXPECT_LT(face.b, 120);
    EXPECT_EQ(face.a, 255);
    EXPECT_EQ(art.SliceBorder("UI/UICommon/Icon_Coin"), 0) << "icons keep their shape";
    EXPECT_GT(art.SliceBorder("UI/UICommon/bg_popup"), 0) << "panels stretch by nine-slice";
}

TEST_F(PlaceholderArtTest, NamesShowOnlyWhenSwitchedOn) {
    // Two panels of one look: the same picture while names are off.
    const SDL_Surface& popup = Surface(Render::ArtKind::Sprite, "UI/UICommon/bg_popup");
    const SDL_Surface& list = Surface(Render::ArtKind::Sprite, "UI/UICommon/bg_list");
    EXPECT_TRUE(Same(popup, list));
    const SDL_Surface& visitor = Surface(Render::ArtKind::Figure, "Monster/Animal1");
    art.SetDrawNames(true);
    EXPECT_FALSE(Same(popup, Surface(Render::ArtKind::Sprite, "UI/UICommon/bg_popup"))) << "the name is written on it";
    EXPECT_FALSE(Same(visitor, Surface(Render::ArtKind::Figure, "Monster/Animal1")));
}

}  // namespace

namespace {

// Rows of a surface that hold some opaque pixel.
std::pair<int, int> OpaqueRows(const SDL_Surface& s) {
    // Both stay -1 when no pixel has alpha above 128.
    int first = -1, last = -1;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (PixelAt(s, x, y).a > 128) {
                // The first hit is kept while last moves on, so opaque rows 10, 11 and 50 give
                // {10, 50}, gaps included.
                if (first < 0) first = y;
                last = y;
                // One opaque pixel settles the row; this leaves only the inner loop.
                break;
            }
    return {first, last};
}

TEST_F(PlaceholderArtTest, AFigureSpriteHoldsItsWholeFigureAndAWorldFigureKeepsItsShape) {
    std::string error;
    auto manifest = Render::ArtManifest::Parse(R"({"looks": [{"match": "Battle/Monster/*", "style": "figure", "color": "#A05AC8"}]})", error);
    ASSERT_TRUE(manifest) << error;
    // Replaces the fixture's manifest, so the coin and panel looks no longer apply here.
    art.SetManifest(std::move(*manifest));
    // A square sprite: ears to feet inside it, clear at every edge, the body centred.
    const SDL_Surface& enemy = Surface(Render::ArtKind::Sprite, "Battle/Monster/Monster_1");
    // Fatal checks, because the fixed coordinates below are read without a bounds check.
    ASSERT_EQ(enemy.w, 128);
    ASSERT_EQ(enemy.h, 128);
    const auto [top, bottom] = OpaqueRows(enemy);
    EXPECT_GT(top, 4);
    EXPECT_LT(top, 32) << "the ears are near the top";
    EXPECT_GT(bottom, 100) << "the feet are near the bottom";
    EXPECT_LT(bottom, 124);
    for (int x : {0, 127})
        for (int y = 0; y < 128; y += 8) EXPECT_EQ(PixelAt(enemy, x, y).a, 0) << x << ", " << y;
    EXPECT_EQ(PixelAt(enemy, 64, 70).a, 255);
    // A world figure (a visitor's) stays 128 x 192, standing on its bottom edge.
    const SDL_Surface& visitor = Surface(Render::ArtKind::Figure, "Monster/Animal1");
    // "Monster/Animal1" lacks the "Battle/" prefix, so the look above does not apply to it.
    ASSERT_EQ(visitor.w, 128);
    ASSERT_EQ(visitor.h, 192);
    const auto [vTop, vBottom] = OpaqueRows(visitor);
    EXPECT_LT(vTop, 40);
    EXPECT_GT(vBottom, 170);
    // Rows run from 0 to 191, so the lowest opaque row must lie within 171 to 190.
    EXPECT_LT(vBottom, 191);
}

}  // namespace
