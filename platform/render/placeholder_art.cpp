/*
 * Paints placeholder pictures in software and hands them out as SDL textures. Get looks in its
 * cache, and on a miss MakeSurface picks the manifest's look or a colour hashed from the name,
 * paints signed-distance shapes on a Canvas and copies the pixels to a surface. Keep uploads that
 * surface and holds on to it, so that Prepared can later cut, scale and tint the same pixels into
 * further textures. EndFrame drops prepared copies that went unused, and Clear drops everything.
 * The textures belong to PlaceholderArt, so a caller must not use one after a Clear.
 */
#include "platform/render/placeholder_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/engine/log.h"

namespace Render {

namespace {

constexpr int kSide = 128;  // pixels of a sprite's or effect's art; figures are 128 x 192

// The 32-bit FNV-1a hash, which relies on unsigned overflow wrapping round. It depends on the
// bytes alone, so a name keeps its colour from run to run.
std::uint32_t Fnv1a(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        // The cast makes bytes above 127 hash alike whether char is signed or not.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// --- a small signed-distance painter: distances in unit coordinates (the art's width is 1) ---

using Sdf = std::function<float(float x, float y)>;
// A point in unit coordinates; y grows downwards.
struct P {
    float x, y;
};

// A shape is negative inside, 0 on its edge and positive outside: for radius 0.3, a point 0.4 from
// the centre gives 0.1. The closures capture by value because they outlive the call that makes
// them.
Sdf Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Sdf Ellipse(float cx, float cy, float rx, float ry) {
    // Not exact, close enough for soft edges of these sizes.
    return [=](float x, float y) {
        // k is 1 on the edge. Scaling by the smaller radius is exact along the short axis and too
        // small along the long one: with radii 0.1 and 0.05, a point 0.02 past the long end gives
        // 0.01. Both radii must be above 0.
        const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
        return (k - 1.0f) * std::min(rx, ry);
    };
}
Sdf Box(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        // Measures from an inner box that is r smaller on each side, then takes r off again, which
        // rounds the corners. For the unit box with r = 0.2, the point (1, 1) has qx = qy = 0.2,
        // so the result is 0.283 - 0.2 = 0.083: the sharp corner lies outside.
        const float qx = std::abs(x - cx) - ((x1 - x0) * 0.5f - r), qy = std::abs(y - cy) - ((y1 - y0) * 0.5f - r);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}
Sdf Segment(P a, P b, float width) {
    return [=](float x, float y) {
        const float px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
        // The nearest point on the line, held between a and b, which gives the stroke round ends.
        // The two points must differ, or this divides by 0.
        const float t = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
        return std::hypot(px - bx * t, py - by * t) - width * 0.5f;
    };
}
// r is the middle of the band: r = 0.16 with width 0.1 covers radii from 0.11 to 0.21.
Sdf Ring(float cx, float cy, float r, float width) {
    return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - width * 0.5f; };
}
// A closed outline, its last point joined to the first. It may be concave and run either way
// round. It needs at least one point, and neighbouring points must differ because the edge length
// is a divisor.
Sdf Polygon(std::vector<P> v) {
    return [v = std::move(v)](float x, float y) {
        // Distances stay squared until the end, so one square root is enough.
        float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
        bool inside = false;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y, wx = x - v[i].x, wy = y - v[i].y;
            const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            d = std::min(d, (wx - ex * t) * (wx - ex * t) + (wy - ey * t) * (wy - ey * t));
            // Even-odd test: each edge crossed to the right of the point flips inside. The first
            // condition is false for a level edge, which also keeps the division from meeting a
            // zero height.
            if ((v[i].y > y) != (v[j].y > y) && x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x) inside = !inside;
        }
        return inside ? -std::sqrt(d) : std::sqrt(d);
    };
}
Sdf Star(float cx, float cy, float outer, float inner, int points) {
    std::vector<P> v;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at -90 degrees, which is straight up as y grows downwards, and alternates outer
        // and inner corners. Five points give ten corners, 36 degrees apart.
        const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(std::move(v));
}
// Moves the edge outwards by lowering the distance: a circle of radius 0.3 grown by 0.035 has
// radius 0.335.
Sdf Grow(Sdf s, float by) {
    return [s = std::move(s), by](float x, float y) { return s(x, y) - by; };
}
// Negating the second distance turns its inside into outside, and the larger of the two keeps only
// what lies in the first shape and not in the second.
Sdf Cut(Sdf s, Sdf away) {
    return [s = std::move(s), away = std::move(away)](float x, float y) { return std::max(s(x, y), -away(x, y)); };
}

// t must lie within 0 to 1, or the result may not fit a byte. The difference is taken as int, so
// mixing towards a smaller value works. Alpha is mixed as well.
SDL_Color Mix(SDL_Color a, SDL_Color b, float t) {
    auto m = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kInk{40, 36, 48, 255};
// For example, 200 becomes 200 - 200 * 0.45 = 110 here and 200 + 55 * 0.45, rounded to 225, in
// Light.
SDL_Color Dark(SDL_Color c) { return Mix(c, {0, 0, 0, 255}, 0.45f); }
SDL_Color Light(SDL_Color c) { return Mix(c, kWhite, 0.45f); }

// A pixel buffer that starts fully transparent. Shapes cover what was painted before them, so
// drawing code goes from back to front. Colours are stored without being multiplied by their
// alpha.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), SDL_Color{0, 0, 0, 0}) {}
    // Paints a shape with a colour from top (at y0) to bottom (at y1), in unit coordinates.
    void Paint(const Sdf& s, SDL_Color top, SDL_Color bottom, float y0 = 0.0f, float y1 = 1.5f) {
        // unit is the number of pixels in one unit and aa is one pixel in units: 128 and 1/128 for
        // the usual width at scale 1. Soft edges therefore stay one pixel wide at other scales
        // too.
        const float unit = static_cast<float>(w_) * scale_, aa = 1.0f / unit;
        for (int py = 0; py < h_; ++py) {
            // The half samples at the pixel's centre.
            const float y = (static_cast<float>(py) + 0.5f - oy_) / unit;
            // The lower limit on the height avoids a division by 0 when y0 equals y1. Above y0 and
            // below y1 the end colours continue.
            const SDL_Color c = Mix(top, bottom, std::clamp((y - y0) / std::max(y1 - y0, 1e-4f), 0.0f, 1.0f));
            for (int px = 0; px < w_; ++px) {
                // Half covered on the edge, fully from half a pixel inside, not at all from half a
                // pixel outside. A quarter pixel outside gives 0.5 - 0.25 = 0.25.
                const float cover = std::clamp(0.5f - s((static_cast<float>(px) + 0.5f - ox_) / unit, y) / aa, 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                SDL_Color& d = px_[static_cast<std::size_t>(py * w_ + px)];
                // Source-over blending, divided by the resulting alpha because colours are not
                // premultiplied. Half cover of an opaque colour on an empty pixel gives a = 0.5
                // and keep = 0, so the colour stays pure and alpha becomes 128. The colour needs
                // some alpha, or out can be 0.
                const float a = cover * c.a / 255.0f, keep = d.a / 255.0f * (1.0f - a), out = a + keep;
                auto ch = [&](Uint8 s1, Uint8 d1) { return static_cast<Uint8>(std::lround((s1 * a + d1 * keep) / out)); };
                d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), static_cast<Uint8>(std::lround(out * 255.0f))};
            }
        }
    }
    void Paint(const Sdf& s, SDL_Color c) { Paint(s, c, c); }
    // Later shapes drawn scaled by scale (of the art's width), from (x, y) pixels.
    void View(float scale, float x, float y) {
        // The view stays until the next call, so whoever changes it for one drawing has to set it
        // back.
        scale_ = scale;
        ox_ = x;
        oy_ = y;
    }
    // A shape with a dark outline of the given width.
    void Outlined(const Sdf& s, SDL_Color fill, float outline = 0.035f) {
        // The grown dark shape goes first and the fill on top leaves just its rim visible. The
        // shading runs from 0.1 to 0.9 of the art, not of the shape, so a small shape shows only
        // part of it.
        Paint(Grow(s, outline), Dark(fill));
        Paint(s, Light(fill), fill, 0.1f, 0.9f);
    }
    // The caller owns the surface and frees it; null when SDL cannot make one.
    SDL_Surface* ToSurface() const {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return nullptr;
        SDL_LockSurface(surface);
        for (int y = 0; y < h_; ++y) {
            // pitch counts bytes and can be more than 4 * w, so the row is found in bytes before
            // the cast to pixels.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < w_; ++x) {
                const SDL_Color c = px_[static_cast<std::size_t>(y * w_ + x)];
                row[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
            }
        }
        SDL_UnlockSurface(surface);
        return surface;
    }

private:
    int w_, h_;
    float scale_ = 1.0f, ox_ = 0.0f, oy_ = 0.0f;
    std::vector<SDL_Color> px_;
};

// --- the symbols of icons ---

void DrawSymbol(Canvas& c, std::string_view symbol, SDL_Color m) {
    // The branches share one scheme: m is the body, dark its rim and details, light its
    // highlights. Within a branch the order of the calls matters, since later shapes hide earlier
    // ones.
    const SDL_Color dark = Dark(m), light = Light(m);
    if (symbol == "coin") {
        c.Paint(Circle(0.5f, 0.5f, 0.43f), dark);
        c.Paint(Circle(0.5f, 0.5f, 0.38f), light, m, 0.1f, 0.9f);
        c.Paint(Ring(0.5f, 0.5f, 0.27f, 0.035f), dark);
        c.Paint(Box(0.45f, 0.34f, 0.55f, 0.66f, 0.04f), dark);
        c.Paint(Ellipse(0.38f, 0.33f, 0.07f, 0.04f), Mix(light, kWhite, 0.6f));
    } else if (symbol == "gem") {
        // The outline comes first, then the flat stone, then a bright top facet and a half-bright
        // left one whose corners meet the outline's points.
        const std::vector<P> gem{{0.3f, 0.18f}, {0.7f, 0.18f}, {0.9f, 0.4f}, {0.5f, 0.88f}, {0.1f, 0.4f}};
        c.Paint(Grow(Polygon(gem), 0.03f), dark);
        c.Paint(Polygon(gem), m);
        c.Paint(Polygon({{0.3f, 0.18f}, {0.7f, 0.18f}, {0.62f, 0.4f}, {0.38f, 0.4f}}), light);
        c.Paint(Polygon({{0.1f, 0.4f}, {0.38f, 0.4f}, {0.5f, 0.88f}}), Mix(m, light, 0.5f));
    } else if (symbol == "star") {
        c.Paint(Grow(Star(0.5f, 0.54f, 0.44f, 0.2f, 5), 0.03f), dark);
        c.Paint(Star(0.5f, 0.54f, 0.44f, 0.2f, 5), light, m, 0.15f, 0.9f);
    } else if (symbol == "rock") {
        const std::vector<P> rock{{0.2f, 0.7f}, {0.14f, 0.48f}, {0.34f, 0.24f}, {0.62f, 0.2f}, {0.86f, 0.44f}, {0.82f, 0.74f}, {0.5f, 0.82f}};
        c.Paint(Grow(Polygon(rock), 0.03f), dark);
        c.Paint(Polygon(rock), light, m, 0.2f, 0.8f);
        c.Paint(Polygon({{0.34f, 0.24f}, {0.62f, 0.2f}, {0.52f, 0.44f}, {0.3f, 0.42f}}), light);
    } else if (symbol == "bolt") {
        const std::vector<P> bolt{{0.58f, 0.08f}, {0.22f, 0.56f}, {0.46f, 0.56f}, {0.38f, 0.92f}, {0.78f, 0.42f}, {0.54f, 0.42f}};
        c.Paint(Grow(Polygon(bolt), 0.03f), dark);
        c.Paint(Polygon(bolt), light, m, 0.1f, 0.9f);
    } else if (symbol == "cash") {
        c.Outlined(Box(0.1f, 0.28f, 0.9f, 0.72f, 0.06f), m);
        c.Paint(Circle(0.5f, 0.5f, 0.13f), light);
        c.Paint(Ring(0.5f, 0.5f, 0.13f, 0.03f), dark);
    } else if (symbol == "log") {
        c.Outlined(Box(0.14f, 0.34f, 0.82f, 0.7f, 0.06f), m);
        c.Paint(Ellipse(0.8f, 0.52f, 0.1f, 0.19f), Light(light));
        c.Paint(Ring(0.8f, 0.52f, 0.08f, 0.02f), dark);
    } else if (symbol == "apple") {
        c.Outlined(Circle(0.5f, 0.56f, 0.32f), m);
        c.Paint(Segment({0.5f, 0.26f}, {0.54f, 0.12f}, 0.05f), {110, 70, 40, 255});
        c.Paint(Ellipse(0.64f, 0.18f, 0.1f, 0.05f), {90, 170, 70, 255});
        c.Paint(Ellipse(0.38f, 0.44f, 0.06f, 0.04f), Mix(light, kWhite, 0.6f));
    } else if (symbol == "key") {
        c.Paint(Ring(0.32f, 0.5f, 0.16f, 0.1f), dark);
        c.Paint(Ring(0.32f, 0.5f, 0.16f, 0.06f), m);
        c.Outlined(Box(0.46f, 0.46f, 0.9f, 0.56f, 0.02f), m, 0.02f);
        c.Outlined(Box(0.7f, 0.56f, 0.77f, 0.7f, 0.01f), m, 0.02f);
        c.Outlined(Box(0.81f, 0.56f, 0.88f, 0.66f, 0.01f), m, 0.02f);
    } else if (symbol == "ticket") {
        // The notch is cut before outlining, so the dark rim follows its curve.
        c.Outlined(Cut(Box(0.1f, 0.28f, 0.9f, 0.72f, 0.05f), Circle(0.1f, 0.5f, 0.08f)), m);
        // Four dashes, starting at 0.32, 0.42, 0.52 and 0.62.
        for (float y = 0.32f; y < 0.7f; y += 0.1f) c.Paint(Box(0.64f, y, 0.67f, y + 0.05f, 0.01f), dark);
    } else if (symbol == "card") {
        c.Outlined(Box(0.24f, 0.12f, 0.76f, 0.88f, 0.06f), m);
        c.Paint(Box(0.32f, 0.2f, 0.68f, 0.6f, 0.04f), light);
        c.Paint(Star(0.5f, 0.42f, 0.13f, 0.06f, 5), m);
    } else if (symbol == "chest") {
        c.Outlined(Box(0.12f, 0.44f, 0.88f, 0.84f, 0.04f), m);
        c.Outlined(Box(0.12f, 0.22f, 0.88f, 0.48f, 0.12f), Light(m));
        c.Outlined(Box(0.44f, 0.4f, 0.56f, 0.58f, 0.02f), {242, 194, 48, 255}, 0.02f);
    } else if (symbol == "pearl") {
        c.Outlined(Circle(0.5f, 0.5f, 0.34f), m);
        c.Paint(Ellipse(0.4f, 0.38f, 0.1f, 0.07f), kWhite);
    } else if (symbol == "play") {
        c.Outlined(Box(0.12f, 0.2f, 0.88f, 0.8f, 0.14f), m);
        c.Paint(Polygon({{0.42f, 0.34f}, {0.66f, 0.5f}, {0.42f, 0.66f}}), kWhite);
    } else if (symbol == "gear") {
        // Eight teeth: the radius jumps between 0.42 and 0.34 as cos(8a) passes 0.3. The value
        // only measures along the radius, so growing it adds a rim at the tips and in the gaps but
        // none on the teeth's sides.
        Sdf teeth = [](float x, float y) {
            const float a = std::atan2(y - 0.5f, x - 0.5f), r = std::hypot(x - 0.5f, y - 0.5f);
            const float tooth = std::cos(a * 8.0f) > 0.3f ? 0.42f : 0.34f;
            return r - tooth;
        };
        c.Paint(Grow(teeth, 0.03f), dark);
        c.Paint(teeth, light, m, 0.1f, 0.9f);
        c.Paint(Circle(0.5f, 0.5f, 0.13f), dark);
        c.Paint(Circle(0.5f, 0.5f, 0.09f), kWhite);
    } else if (symbol == "mail") {
        c.Outlined(Box(0.12f, 0.26f, 0.88f, 0.76f, 0.05f), Mix(m, kWhite, 0.5f));
        c.Paint(Segment({0.16f, 0.3f}, {0.5f, 0.54f}, 0.05f), dark);
        c.Paint(Segment({0.84f, 0.3f}, {0.5f, 0.54f}, 0.05f), dark);
    } else if (symbol == "bag") {
        // A ring of radius 0.16 limited to y < 0.4. The body is painted afterwards and hides the
        // cut ends of this handle.
        c.Paint([](float x, float y) { return std::max(std::abs(std::hypot(x - 0.5f, y - 0.36f) - 0.16f) - 0.035f, y - 0.4f); }, dark);
        c.Outlined(Box(0.18f, 0.36f, 0.82f, 0.88f, 0.08f), m);
    } else if (symbol == "tasks") {
        c.Outlined(Box(0.2f, 0.14f, 0.8f, 0.9f, 0.06f), Mix(m, kWhite, 0.7f));
        c.Paint(Box(0.38f, 0.08f, 0.62f, 0.2f, 0.04f), m);
        for (float y : {0.36f, 0.54f, 0.72f}) {
            c.Paint(Segment({0.3f, y}, {0.35f, y + 0.05f}, 0.04f), m);
            c.Paint(Segment({0.35f, y + 0.05f}, {0.42f, y - 0.04f}, 0.04f), m);
            c.Paint(Box(0.48f, y - 0.01f, 0.72f, y + 0.04f, 0.02f), dark);
        }
    } else if (symbol == "ranking") {
        c.Outlined(Box(0.38f, 0.26f, 0.62f, 0.86f, 0.03f), m);
        c.Outlined(Box(0.12f, 0.46f, 0.36f, 0.86f, 0.03f), Light(m));
        c.Outlined(Box(0.64f, 0.58f, 0.88f, 0.86f, 0.03f), Dark(Light(m)));
        c.Paint(Star(0.5f, 0.14f, 0.1f, 0.045f, 5), {242, 194, 48, 255});
    } else if (symbol == "gift") {
        c.Outlined(Box(0.16f, 0.4f, 0.84f, 0.88f, 0.04f), m);
        c.Outlined(Box(0.1f, 0.28f, 0.9f, 0.44f, 0.04f), Light(m));
        c.Paint(Box(0.45f, 0.28f, 0.55f, 0.88f, 0.0f), {250, 214, 80, 255});
        c.Paint(Ring(0.4f, 0.2f, 0.08f, 0.04f), {250, 214, 80, 255});
        c.Paint(Ring(0.6f, 0.2f, 0.08f, 0.04f), {250, 214, 80, 255});
    } else if (symbol == "sword") {
        const std::vector<P> blade{{0.5f, 0.06f}, {0.58f, 0.16f}, {0.58f, 0.62f}, {0.42f, 0.62f}, {0.42f, 0.16f}};
        c.Paint(Grow(Polygon(blade), 0.025f), dark);
        c.Paint(Polygon(blade), {230, 236, 242, 255}, {170, 180, 192, 255}, 0.1f, 0.6f);
        c.Outlined(Box(0.26f, 0.62f, 0.74f, 0.7f, 0.03f), m, 0.025f);
        c.Outlined(Box(0.45f, 0.7f, 0.55f, 0.9f, 0.02f), Dark(m), 0.025f);
    } else if (symbol == "book") {
        c.Outlined(Box(0.18f, 0.14f, 0.82f, 0.86f, 0.04f), m);
        c.Paint(Box(0.26f, 0.14f, 0.32f, 0.86f, 0.0f), dark);
        c.Paint(Box(0.42f, 0.3f, 0.72f, 0.4f, 0.02f), light);
    } else if (symbol == "person") {
        c.Outlined(Circle(0.5f, 0.32f, 0.16f), m);
        c.Outlined(Box(0.22f, 0.54f, 0.78f, 0.9f, 0.16f), m);
    } else if (symbol == "house") {
        c.Outlined(Box(0.22f, 0.46f, 0.78f, 0.88f, 0.03f), Mix(m, kWhite, 0.5f));
        c.Outlined(Polygon({{0.5f, 0.12f}, {0.9f, 0.5f}, {0.1f, 0.5f}}), m);
        c.Paint(Box(0.42f, 0.62f, 0.58f, 0.88f, 0.03f), dark);
    } else if (symbol == "face") {
        c.Outlined(Circle(0.5f, 0.5f, 0.4f), m);
        c.Paint(Ellipse(0.37f, 0.42f, 0.05f, 0.08f), kInk);
        c.Paint(Ellipse(0.63f, 0.42f, 0.05f, 0.08f), kInk);
        // The limit 0.6 - y keeps only the part of the ring below y = 0.6, which makes a smile.
        c.Paint([](float x, float y) { return std::max(std::abs(std::hypot(x - 0.5f, y - 0.52f) - 0.2f) - 0.03f, 0.6f - y); }, kInk);
    } else if (symbol == "cross") {
        c.Outlined(Circle(0.5f, 0.5f, 0.38f), m);
        c.Paint(Segment({0.36f, 0.36f}, {0.64f, 0.64f}, 0.1f), kWhite);
        c.Paint(Segment({0.64f, 0.36f}, {0.36f, 0.64f}, 0.1f), kWhite);
    } else if (symbol == "plus") {
        c.Outlined(Circle(0.5f, 0.5f, 0.38f), m);
        c.Paint(Segment({0.5f, 0.3f}, {0.5f, 0.7f}, 0.11f), kWhite);
        c.Paint(Segment({0.3f, 0.5f}, {0.7f, 0.5f}, 0.11f), kWhite);
    } else if (symbol == "lock") {
        // The ring's upper part, down to y = 0.46. The body starts at 0.42 and covers the cut, so
        // it has to be painted after this.
        c.Paint([](float x, float y) { return std::max(std::abs(std::hypot(x - 0.5f, y - 0.4f) - 0.17f) - 0.05f, y - 0.46f); }, Dark(m));
        c.Outlined(Box(0.22f, 0.42f, 0.78f, 0.86f, 0.06f), m);
        c.Paint(Circle(0.5f, 0.6f, 0.06f), kInk);
        c.Paint(Box(0.47f, 0.6f, 0.53f, 0.74f, 0.01f), kInk);
    } else if (symbol == "info") {
        c.Outlined(Circle(0.5f, 0.5f, 0.38f), m);
        c.Paint(Circle(0.5f, 0.3f, 0.06f), kWhite);
        c.Paint(Box(0.45f, 0.42f, 0.55f, 0.72f, 0.02f), kWhite);
    } else if (symbol == "pin") {
        c.Paint(Grow(Polygon({{0.28f, 0.44f}, {0.72f, 0.44f}, {0.5f, 0.92f}}), 0.03f), dark);
        c.Outlined(Circle(0.5f, 0.38f, 0.26f), m);
        // Painted again over the head's outline, so that head and tip join without a dark line
        // between them.
        c.Paint(Polygon({{0.3f, 0.48f}, {0.7f, 0.48f}, {0.5f, 0.9f}}), m);
        c.Paint(Circle(0.5f, 0.38f, 0.1f), kWhite);
    } else if (symbol == "seat") {
        c.Outlined(Box(0.26f, 0.14f, 0.74f, 0.56f, 0.08f), m);
        c.Outlined(Box(0.18f, 0.52f, 0.82f, 0.7f, 0.06f), Light(m));
        c.Paint(Box(0.24f, 0.7f, 0.3f, 0.9f, 0.02f), dark);
        c.Paint(Box(0.7f, 0.7f, 0.76f, 0.9f, 0.02f), dark);
    } else if (symbol == "arrow_left" || symbol == "arrow_right" || symbol == "arrow_up") {
        // Drawn pointing left. Mirroring x turns it right; swapping x and y moves the tip from
        // (0.14, 0.5) to (0.5, 0.14), which is up. Both reverse the direction of the outline,
        // which Polygon's inside test does not mind.
        std::vector<P> arrow{{0.14f, 0.5f}, {0.5f, 0.16f}, {0.5f, 0.36f}, {0.86f, 0.36f}, {0.86f, 0.64f}, {0.5f, 0.64f}, {0.5f, 0.84f}};
        for (P& p : arrow) {
            if (symbol == "arrow_right") p.x = 1.0f - p.x;
            if (symbol == "arrow_up") p = {p.y, p.x};
        }
        c.Paint(Grow(Polygon(arrow), 0.035f), dark);
        c.Paint(Polygon(arrow), light, m, 0.15f, 0.85f);
    } else {  // "dot" and anything unknown
        c.Outlined(Circle(0.5f, 0.5f, 0.3f), m);
    }
}

// A small monster standing in a w x h box (h = 1.5 w): body, belly, ears, eyes, feet.
void DrawMonster(Canvas& c, SDL_Color m) {
    // The body's centre is at y = 0.87 and its half height near 0.45, in art that is 1.5 high. The
    // other parts are placed relative to these two, so the figure can be moved or stretched here.
    constexpr float cy = 1.5f * 0.58f, ry = 1.5f * 0.3f;
    // Feet and ears come before the body, which hides where they join it.
    c.Paint(Ellipse(0.34f, cy + ry * 1.05f, 0.12f, 0.06f), Dark(m));
    c.Paint(Ellipse(0.66f, cy + ry * 1.05f, 0.12f, 0.06f), Dark(m));
    c.Outlined(Polygon({{0.2f, cy - ry * 0.6f}, {0.26f, cy - ry * 1.5f}, {0.42f, cy - ry * 0.85f}}), m, 0.03f);
    c.Outlined(Polygon({{0.8f, cy - ry * 0.6f}, {0.74f, cy - ry * 1.5f}, {0.58f, cy - ry * 0.85f}}), m, 0.03f);
    c.Paint(Ellipse(0.5f, cy, 0.42f, ry * 1.04f + 0.03f), Dark(m));
    c.Paint(Ellipse(0.5f, cy, 0.39f, ry * 1.04f), m);  // flat: the body shows the kind's colour
    c.Paint(Ellipse(0.5f, cy + ry * 0.35f, 0.22f, ry * 0.5f), Mix(m, kWhite, 0.6f));
    for (float ex : {0.36f, 0.64f}) {
        c.Paint(Circle(ex, cy - ry * 0.3f, 0.1f), kWhite);
        c.Paint(Circle(ex + 0.02f, cy - ry * 0.26f, 0.05f), kInk);
    }
    // The lower part of a thin ring, cut just below the body's centre: the mouth.
    c.Paint([=](float x, float y) { return std::max(std::abs(std::hypot(x - 0.5f, y - (cy - ry * 0.05f)) - 0.1f) - 0.018f, cy + ry * 0.02f - y); }, kInk);
}

void DrawStyle(Canvas& c, const ArtLook& look, std::string_view name) {
    const SDL_Color m = look.color, dark = Dark(m), light = Light(m);
    switch (look.style) {
    case ArtStyle::Panel:
        // Shaded at its edges only, so a stretched panel's middle stays one colour.
        c.Paint(Box(0.0f, 0.0f, 1.0f, 1.0f, 0.22f), dark);
        c.Paint(Box(0.04f, 0.04f, 0.96f, 0.96f, 0.18f), Mix(m, dark, 0.35f));
        c.Paint(Box(0.04f, 0.04f, 0.96f, 0.9f, 0.18f), Mix(m, kWhite, 0.3f));
        c.Paint(Box(0.04f, 0.1f, 0.96f, 0.9f, 0.16f), m);
        break;
    case ArtStyle::Button:
        c.Paint(Box(0.0f, 0.0f, 1.0f, 1.0f, 0.24f), dark);
        c.Paint(Box(0.04f, 0.04f, 0.96f, 0.88f, 0.2f), Mix(m, light, 0.4f), m, 0.05f, 0.5f);
        c.Paint(Box(0.12f, 0.07f, 0.88f, 0.16f, 0.05f), Mix(m, light, 0.6f));  // a thin gloss, white labels stay readable
        break;
    case ArtStyle::Tab:
        c.Paint(Box(0.0f, 0.0f, 1.0f, 1.0f, 0.18f), dark);
        c.Paint(Box(0.04f, 0.04f, 0.96f, 0.96f, 0.15f), Mix(m, kWhite, 0.35f), m, 0.0f, 1.0f);
        break;
    case ArtStyle::Bar:
        c.Paint(Box(0.0f, 0.0f, 1.0f, 1.0f, 0.12f), m);
        c.Paint(Box(0.06f, 0.08f, 0.94f, 0.4f, 0.08f), Mix(m, kWhite, 0.3f));
        break;
    case ArtStyle::Frame:
        // The middle stays transparent, so whatever is drawn behind a frame shows through.
        c.Paint(Cut(Box(0.0f, 0.0f, 1.0f, 1.0f, 0.2f), Box(0.08f, 0.08f, 0.92f, 0.92f, 0.14f)), m);
        break;
    case ArtStyle::Floor: {
        c.Paint(Box(0.0f, 0.0f, 1.0f, 1.0f, 0.0f), m);
        const SDL_Color other = Mix(m, {0, 0, 0, 255}, 0.1f);
        // i / 4 is the row and i % 4 the column, and tiles with an odd sum get the darker colour:
        // i = 1 and i = 4 do, i = 5 (row 1, column 1) does not.
        for (int i = 0; i < 16; ++i)
            if ((i / 4 + i % 4) % 2 == 1) {
                const float x = static_cast<float>(i % 4) * 0.25f, y = static_cast<float>(i / 4) * 0.25f;
                c.Paint(Box(x, y, x + 0.25f, y + 0.25f, 0.0f), other);
            }
        for (float g = 0.25f; g < 1.0f; g += 0.25f) {
            c.Paint(Box(g - 0.006f, 0.0f, g + 0.006f, 1.0f, 0.0f), Mix(m, dark, 0.5f));
            c.Paint(Box(0.0f, g - 0.006f, 1.0f, g + 0.006f, 0.0f), Mix(m, dark, 0.5f));
        }
        c.Paint(Cut(Box(0.0f, 0.0f, 1.0f, 1.0f, 0.0f), Box(0.02f, 0.02f, 0.98f, 0.98f, 0.0f)), dark);
        break;
    }
    case ArtStyle::Wall:
        c.Paint(Box(0.0f, 0.0f, 1.0f, 1.0f, 0.0f), Mix(m, kWhite, 0.35f));
        for (int row = 0; row < 8; ++row)
            for (int col = -1; col < 4; ++col) {
                // Odd rows are shifted by half a brick. Column -1 fills the gap this leaves at the
                // left edge; in even rows it falls outside the picture. The insets below let the
                // paler background show as mortar.
                const float x = static_cast<float>(col) * 0.25f + (row % 2 ? 0.125f : 0.0f), y = static_cast<float>(row) * 0.125f;
                c.Paint(Box(x + 0.01f, y + 0.01f, x + 0.24f, y + 0.115f, 0.01f), row % 2 ? m : Mix(m, dark, 0.2f));
            }
        break;
    case ArtStyle::Decoration:
        c.Paint(Grow(Polygon({{0.3f, 0.62f}, {0.7f, 0.62f}, {0.62f, 0.92f}, {0.38f, 0.92f}}), 0.02f), {90, 60, 40, 255});
        c.Paint(Polygon({{0.3f, 0.62f}, {0.7f, 0.62f}, {0.62f, 0.92f}, {0.38f, 0.92f}}), {170, 110, 70, 255});
        // The three dark circles are painted before the light ones, so the crown gets one common
        // outline and no dark lines inside it.
        for (P p : {P{0.36f, 0.46f}, P{0.64f, 0.46f}, P{0.5f, 0.3f}}) c.Paint(Circle(p.x, p.y, 0.2f), dark);
        for (P p : {P{0.36f, 0.46f}, P{0.64f, 0.46f}, P{0.5f, 0.3f}}) c.Paint(Circle(p.x, p.y, 0.17f), light, m, 0.1f, 0.7f);
        break;
    case ArtStyle::Figure: {
        // The whole figure (1.5 times as high as wide) fits the square, centred.
        constexpr float fit = 1.0f / 1.5f;
        // At 2/3 scale the figure's height of 1.5 becomes 1, and the offset of 128 / 3 / 2, about
        // 21 pixels, centres its width. The offset assumes a canvas kSide wide.
        c.View(fit, static_cast<float>(kSide) * (1.0f - fit) * 0.5f, 0.0f);
        DrawMonster(c, m);
        c.View(1.0f, 0.0f, 0.0f);
        break;
    }
    case ArtStyle::Icon:
        DrawSymbol(c, look.symbol, m);
        break;
    }
    (void)name;
}

// Leaves the surface to the caller, whether or not it succeeds. A failure is logged and gives
// null.
SDL_Texture* ToTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!texture) Engine::Log::Error("Placeholder art: cannot make a texture: {0}", SDL_GetError());
    else SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace

SDL_Color ColorOfName(std::string_view name) {
    const std::uint32_t h = Fnv1a(name);
    // Hue from the hash, saturation and value kept in a band that reads well.
    const float hue = static_cast<float>(h % 360u);
    // Takes other bits of the hash than the lowest, so names of similar hue can still differ: s
    // runs from 0.45 to 0.74 and v, below, from 0.55 to 0.89.
    const float s = 0.45f + static_cast<float>((h >> 9) % 30u) / 100.0f;
    const float v = 0.55f + static_cast<float>((h >> 17) % 35u) / 100.0f;
    // The usual HSV to RGB conversion. Hue 200 with s = 0.5 and v = 0.8 gives c = 0.4, hp = 3.33,
    // x = 0.267 and m = 0.4, hence the bytes 102, 170, 204.
    const float c = v * s;
    const float hp = hue / 60.0f;
    const float x = c * (1.0f - std::abs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    const float m = v - c;
    auto byte = [](float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return {byte(r + m), byte(g + m), byte(b + m), 255};
}

// "units/hero.idle.png" becomes "hero.idle". The folder goes first, so a dot in a folder's name
// cuts nothing, and a name that merely starts with a dot, such as ".png", stays whole.
std::string ShortName(std::string_view name) {
    if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

// Has to run while the renderer still exists, because SDL frees a renderer's textures along with
// it.
PlaceholderArt::~PlaceholderArt() { Clear(); }

// Textures handed out earlier become invalid here. The dot and the white pixel have their surfaces
// in sources_ but are not listed in textures_, so they are destroyed separately and set to null,
// which makes Dot and White build them again.
void PlaceholderArt::Clear() {
    for (auto& [key, copy] : prepared_) SDL_DestroyTexture(copy.texture);
    prepared_.clear();
    for (auto& [texture, surface] : sources_) SDL_FreeSurface(surface);
    sources_.clear();
    for (auto& [name, texture] : textures_) SDL_DestroyTexture(texture);
    textures_.clear();
    if (dot_) SDL_DestroyTexture(dot_);
    if (white_) SDL_DestroyTexture(white_);
    dot_ = white_ = nullptr;
}

// Takes over the surface: it is stored under its texture for Prepared and freed in Clear, or freed
// at once when there is no texture. Callers must not free it themselves.
SDL_Texture* PlaceholderArt::Keep(SDL_Surface* surface) {
    SDL_Texture* texture = ToTexture(renderer_, surface);
    if (texture) sources_.emplace(texture, surface);
    else SDL_FreeSurface(surface);
    return texture;
}

std::size_t PlaceholderArt::PreparedKeyHash::operator()(const PreparedKey& k) const {
    std::size_t h = std::hash<const void*>{}(k.texture);
    // Multiplying before each step makes the order count, so a 20 x 30 copy and a 30 x 20 copy are
    // mixed differently.
    for (int v : {k.x, k.y, k.w, k.h, k.outW, k.outH, static_cast<int>(k.color)}) h = h * 1000003u ^ std::hash<int>{}(v);
    return h;
}

// Makes or finds a copy of part of a texture at exactly w x h pixels with the colour already
// applied. Gives null for an empty size and for a texture that did not come through Keep, which
// includes the copies made here.
SDL_Texture* PlaceholderArt::Prepared(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_Color color) {
    const auto source = sources_.find(texture);
    if (source == sources_.end() || w <= 0 || h <= 0) return nullptr;
    // One byte per channel, red highest: 255, 128, 0, 255 becomes 0xFF8000FF. Each tint thus gets
    // its own cached copy.
    const std::uint32_t rgba = std::uint32_t{color.r} << 24 | std::uint32_t{color.g} << 16 | std::uint32_t{color.b} << 8 | color.a;
    const PreparedKey key{texture, src.x, src.y, src.w, src.h, w, h, rgba};
    if (auto it = prepared_.find(key); it != prepared_.end()) {
        // Marks the copy as used in this frame, which keeps EndFrame from dropping it.
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    SDL_Surface* from = source->second;
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format);
    if (!to) return nullptr;
    // The pixels times the colour, alpha and all; blending happens when it is drawn.
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    // Without blending, the source's alpha is copied instead of being mixed into the empty target.
    // These settings stay on the shared source surface, so each call sets them anew; otherwise the
    // previous tint would carry over.
    SDL_SetSurfaceColorMod(from, color.r, color.g, color.b);
    SDL_SetSurfaceAlphaMod(from, color.a);
    SDL_Rect part = src;
    SDL_Texture* out = SDL_BlitScaled(from, &part, to, nullptr) == 0 ? ToTexture(renderer_, to) : nullptr;
    // The texture holds its own pixels, so the scaled surface can go whether or not the upload
    // worked.
    SDL_FreeSurface(to);
    if (!out) return nullptr;
    prepared_.emplace(key, Copy{out, frame_});
    return out;
}

// Made on first use. As it goes through Keep, Prepared can scale and tint it like other art. After
// a failure white_ is still null, so the next call tries again.
SDL_Texture* PlaceholderArt::White() {
    if (white_) return white_;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    white_ = Keep(surface);
    return white_;
}

// Meant to be called once per frame, since the counter is the only clock for unused copies. A
// texture from Prepared may be gone afterwards, so it should be asked for again in each frame and
// not stored.
void PlaceholderArt::EndFrame() {
    ++frame_;
    std::erase_if(prepared_, [this](const auto& entry) {
        if (frame_ - entry.second.lastUsed <= kPreparedUnusedFrames) return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

void PlaceholderArt::SetManifest(ArtManifest manifest) {
    manifest_ = std::move(manifest);
    // Finished art has the old looks painted in, so it must be made again.
    Clear();
}

void PlaceholderArt::SetDrawNames(bool on) {
    // Names are painted into the pixels, so a real change empties the caches; setting the same
    // value again keeps them.
    if (on == drawNames_) return;
    drawNames_ = on;
    Clear();
}

std::optional<ArtLook> PlaceholderArt::LookOf(std::string_view name) const {
    return manifest_ ? manifest_->LookOf(name) : std::nullopt;
}

// Border in pixels of the art, tied to the corner radii in DrawStyle: 128 * 5 / 16 = 40 lies past
// a button's 0.24 * 128, about 31, and a bar's 16 past its 0.12 * 128, about 15. Larger radii
// there need larger borders here.
int PlaceholderArt::SliceBorder(std::string_view name) const {
    const std::optional<ArtLook> look = LookOf(name);
    if (!look) return 0;
    switch (look->style) {
    case ArtStyle::Panel:
    case ArtStyle::Button:
    case ArtStyle::Tab:
    case ArtStyle::Frame: return kSide * 5 / 16;  // past the rounded corners
    case ArtStyle::Bar: return kSide / 8;
    default: return 0;
    }
}

// Figures and effects take their colour from the name alone; the manifest is only asked for the
// remaining kind. The caller owns the result.
SDL_Surface* PlaceholderArt::MakeSurface(ArtKind kind, std::string_view name) const {
    const int w = kSide, h = kind == ArtKind::Figure ? kSide * 3 / 2 : kSide;
    Canvas canvas(w, h);
    if (kind == ArtKind::Figure) {
        DrawMonster(canvas, ColorOfName(name));
    } else if (kind == ArtKind::Effect) {
        const SDL_Color m = ColorOfName(name);
        // The sum of the offsets grows faster than the true distance to a slanted edge, by the
        // square root of 2; 0.7 roughly undoes this, so the edge stays about one pixel soft.
        const Sdf diamond = [](float x, float y) { return (std::abs(x - 0.5f) + std::abs(y - 0.5f) - 0.46f) * 0.7f; };
        canvas.Paint(diamond, {m.r, m.g, m.b, 150}, {m.r, m.g, m.b, 90}, 0.0f, 1.0f);
    } else if (const std::optional<ArtLook> look = LookOf(name)) {
        DrawStyle(canvas, *look, name);
    } else {
        // Not in the manifest: a flat rounded tile in the name's colour.
        const SDL_Color m = ColorOfName(name);
        canvas.Paint(Box(0.0f, 0.0f, 1.0f, 1.0f, 0.18f), Dark(m));
        canvas.Paint(Box(0.03f, 0.03f, 0.97f, 0.97f, 0.15f), m);
    }
    SDL_Surface* surface = canvas.ToSurface();
    if (!surface) {
        Engine::Log::Error("Placeholder art: cannot make a surface: {0}", SDL_GetError());
        return nullptr;
    }
    if (drawNames_)
        if (SDL_Surface* text = texts_->RenderSurface(ShortName(name), 20, w - 12, TextAlign::Center)) {
            // The modulation multiplies, so white letters come out almost black, and blending
            // leaves the art visible between them. The text is at most w - 12 wide, which leaves 6
            // pixels on either side.
            SDL_SetSurfaceColorMod(text, 20, 20, 20);
            SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
            SDL_Rect at{(w - text->w) / 2, (h - text->h) / 2, text->w, text->h};
            SDL_BlitSurface(text, nullptr, surface, &at);
            SDL_FreeSurface(text);
        }
    return surface;
}

SDL_Texture* PlaceholderArt::Get(ArtKind kind, std::string_view name) {
    // The kind is part of the key, because one name can have different art as a figure and as an
    // effect. A kind with value 0 and the name "hero" give "0:hero".
    std::string key = std::to_string(static_cast<int>(kind)) + ":" + std::string(name);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    SDL_Surface* surface = MakeSurface(kind, name);
    if (!surface) return nullptr;
    SDL_Texture* texture = Keep(surface);
    textures_.emplace(std::move(key), texture);
    return texture;
}

SDL_Texture* PlaceholderArt::Dot() {
    if (dot_) return dot_;
    constexpr int side = 32;  // pixels
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_LockSurface(surface);
    for (int py = 0; py < side; ++py) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + py * surface->pitch);
        for (int px = 0; px < side; ++px) {
            const float dx = (px + 0.5f) / side - 0.5f, dy = (py + 0.5f) / side - 0.5f;
            // Alpha falls evenly from the centre to 0 at half the width. The corners lie farther
            // out, where the clamp keeps them at 0, so the dot is round.
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) * 2.0f, 0.0f, 1.0f);
            row[px] = SDL_MapRGBA(surface->format, 255, 255, 255, static_cast<Uint8>(a * 255.0f));
        }
    }
    SDL_UnlockSurface(surface);
    // Keep takes over the surface, so it is not freed here, and Prepared can tint the white dot to
    // other colours.
    dot_ = Keep(surface);
    return dot_;
}

}  // namespace Render
