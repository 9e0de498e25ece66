/*
 * Turns a world of scene objects into SDL draws once per frame. Cameras with a target texture are
 * drawn first, since raw images later sample those textures; the main camera's world follows, then
 * the screen canvases on top. Drawing code ends in Emit, which either records a piece for a
 * world-space canvas or appends it to a batch by texture and clip. Flush submits the batches in
 * order to the render target bound at that moment, so it must run before the target changes. The
 * member clip_ is read at Emit, so callers set it beforehand.
 */
#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>

#include "platform/engine/canvas.h"
#include "platform/engine/layer.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/renderer.h"
#include "platform/engine/particles.h"
#include "platform/engine/screen.h"
#include "platform/engine/skeleton_armature.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "platform/framework/widget_input_field.h"

namespace Render {

namespace {

constexpr float kFigureWidth = 1.0f;   // world units of a skeletal figure's placeholder
constexpr float kFigureHeight = 1.5f;  // world units
constexpr float kFigureLabel = 0.28f;  // world units: the animation name under a figure
constexpr float kFigureBob = 0.04f;    // of the figure's height, once per animation loop
constexpr float kRadialStep = 6.0f;    // degrees between the points of a radial fill's edge
constexpr float kSliceCorner = 36.0f;  // canvas units: the corners of nine-sliced art
// Output pixels: stretched or tinted art drawn over this area or more takes a
// copy at its drawn size; beyond the upper bound (a zoomed-in floor) it is drawn
// as it is.
constexpr long long kPreparedMin = 16 * 16, kPreparedMax = 2048 * 2048;

// Out-of-range values saturate instead of wrapping, and halves round up: 0.5 gives 127.5 and so
// 128, while 1.3 gives 255.
Uint8 Byte(float f) {
    return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Engine::Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// Alpha is multiplied too, but the UI draw methods overwrite it afterwards with the effective,
// material and tint opacities.
Engine::Color Multiply(Engine::Color a, Engine::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Texture coordinates in the corner order bottom-left, bottom-right, top-right, top-left. v is 1
// at the bottom because texture rows run top down. Copy reads its rectangle from these positions,
// so a quad built in another order would come out wrong on the software renderer.
constexpr SDL_FPoint kFullUv[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};

// Visits a parent before its children, so a parent's drawing lands beneath theirs at equal order.
// An inactive object ends the walk of its whole subtree, which is why ActiveSelf is enough when
// the walk starts at a root.
template <typename F>
void Walk(const Engine::SceneObject& object, F&& visit) {
    if (!object.ActiveSelf()) return;
    visit(object);
    for (const auto& child : object.Children()) Walk(*child, visit);
}

template <typename F>
void WalkWorld(const Engine::World& world, F&& visit) {
    for (Engine::Scene* scene : world.Scenes())
        if (scene->IsLoaded())
            for (const auto& root : scene->Roots()) Walk(*root, visit);
}

// Accepts null so that the result of GetComponent or a dynamic_cast can be passed straight in.
bool Live(const Engine::Behaviour* b) {
    return b && b->IsActiveAndEnabled();
}

// Under (or on) a live world-space canvas: drawn with the world, not over it.
bool InWorldSpace(const Engine::SceneObject& object) {
    // The climb starts at the object itself and doesn't stop at the nearest canvas: a nested
    // canvas of another mode still counts as world-space when a live ancestor canvas is.
    for (const Engine::SceneObject* o = &object; o; o = o->Parent())
        if (const auto* canvas = o->GetComponent<Engine::Canvas>(); Live(canvas) && canvas->GetRenderMode() == Engine::RenderMode::WorldSpace)
            return true;
    return false;
}

// The opacity the object's renderer's "_FadeAmount" leaves (1 without one).
float RendererOpacity(const Engine::SceneObject& o) {
    // The property id is looked up once, on the first call, and kept for the life of the program.
    static const int fade = Engine::ShaderProperties::PropertyToID(Engine::kFadeAmountProperty);
    const auto* renderer = o.GetComponent<Engine::Renderer>();
    if (!renderer || !renderer->PropertyBlock().HasFloat(fade)) return 1.0f;
    return Engine::OpacityOfFade(renderer->PropertyBlock().GetFloat(fade));
}

// The current animation of a figure and how far into its loop it is (0 to 1).
void ArmatureState(const Engine::ArmatureComponent& figure, std::string& animation, float& phase) {
    // Both outputs are reset first because callers reuse the same variables from object to object,
    // and an early return must not leave the previous figure's values. The figure must have an
    // armature: callers check GetArmature before calling. An unknown animation or one of zero
    // duration keeps phase 0.
    animation.clear();
    phase = 0.0f;
    const Engine::ArmatureAnimation* a = figure.Animation();
    if (!a) return;
    animation = a->LastAnimationName();
    if (const Engine::ArmatureData* data = &figure.GetArmature()->Data())
        if (const Engine::ArmatureAnimationData* d = data->FindAnimation(animation); d && d->duration > 0.0f)
            phase = a->CurrentTime() / d->duration;
}

// Only track 0 is looked at. The track time runs on over the loops, so it is wrapped at the
// animation's end: a track time of 2.5 with an end of 1.0 gives a phase of 0.5. An end of 0 keeps
// phase 0 and avoids the division.
void SkeletonState(const Engine::SkeletonRenderer& skeleton, std::string& animation, float& phase) {
    animation.clear();
    phase = 0.0f;
    const Engine::AnimationState* state = skeleton.GetAnimationState();
    if (!state) return;
    if (std::shared_ptr<Engine::TrackEntry> entry = state->GetCurrent(0)) {
        animation = entry->AnimationName();
        if (entry->AnimationEnd() > 0.0f) phase = std::fmod(entry->TrackTime(), entry->AnimationEnd()) / entry->AnimationEnd();
    }
}

}  // namespace

// One entry of the sorted world list. Quads and whole canvases share the list so that a canvas can
// pass between sprites by order and depth; its own pieces keep their recorded order.
struct SceneRenderer::WorldItem {
    int order = 0;
    float depth = 0.0f;  // world units in front of the camera
    SDL_Texture* texture = nullptr;
    SDL_FPoint corners[4]{};
    SDL_FPoint uv[4]{};
    SDL_Color color{};
    int canvas = -1;  // a world-space canvas drawn as one (its index in canvases_); else this quad
};

// Passed by reference through the whole UI walk. The scales and the projection stay fixed for a
// canvas, while the text fields below carry results from child objects back up to the input field
// that holds them.
struct SceneRenderer::UiContext {
    float sx = 1.0f, sy = 1.0f;  // output pixels per screen pixel (per world unit on a world-space canvas)
    float height = 0.0f;         // output pixels
    double time = 0.0;           // seconds, unscaled: the caret's blink
    // A world-space canvas projects through the camera; null for screen canvases.
    const std::function<SDL_FPoint(Engine::Vector3)>* project = nullptr;
    // Screen points count y from the bottom and output pixels from the top, hence the flip: with a
    // height of 720 and sy 0.5, a point at y 1440 lands on row 0.
    SDL_FPoint Out(Engine::Vector3 p) const { return project ? (*project)(p) : SDL_FPoint{p.x * sx, height - p.y * sy}; }
    // The last text drawn: its end point and line height in output pixels. A focused input field
    // clears the flag before drawing its children and reads these values afterwards to place the
    // caret.
    bool textDrawn = false;
    SDL_FPoint textEnd{};
    float lineHeight = 0.0f;
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Fonts fonts)
    : renderer_(renderer), texts_(renderer, std::move(fonts)), art_(renderer, texts_) {
    // The driver's name decides how Flush submits rectangles. If the query fails, software_ stays
    // false and batches go out whole as geometry.
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string_view(info.name) == "software";
}

// The SDL renderer must still exist here, because destroying it also destroys the textures made
// from it.
SceneRenderer::~SceneRenderer() {
    for (auto& [key, target] : targets_) SDL_DestroyTexture(target.texture);
}

// The tint multiplies the colours of graphics on the selectable's own object. Disabled also halves
// their opacity; Normal and values outside the cases leave them as they are.
Engine::Color SceneRenderer::StateTint(Framework::Selectable::State state) {
    switch (state) {
    case Framework::Selectable::State::Highlighted: return {0.96f, 0.96f, 0.96f, 1.0f};
    case Framework::Selectable::State::Pressed: return {0.78f, 0.78f, 0.78f, 1.0f};
    case Framework::Selectable::State::Disabled: return {0.78f, 0.78f, 0.78f, 0.5f};
    case Framework::Selectable::State::Normal: break;
    }
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// --- batching ---

SceneRenderer::Batch& SceneRenderer::Open(SDL_Texture* texture, std::size_t vertices) {
    // Only the newest batch may take more pieces. Joining an older one would move a piece beneath
    // things drawn since, so textures A, B, A make three batches.
    if (used_ > 0) {
        Batch& last = batches_[used_ - 1];
        // The clip rectangles are compared only when clipping is on, since an unused rectangle may
        // hold leftover values.
        const bool sameClip = last.clipped == clip_.on && (!clip_.on || SDL_RectEquals(&last.clip, &clip_.rect));
        if (last.texture == texture && sameClip && last.vertices.size() + vertices < 60000) return last;
    }
    // Batches are reused from frame to frame: Flush only sets used_ back to 0, and clearing the
    // vectors keeps their memory.
    if (used_ == batches_.size()) batches_.emplace_back();
    Batch& b = batches_[used_++];
    b.texture = texture;
    b.clipped = clip_.on;
    b.clip = clip_.rect;
    b.vertices.clear();
    b.indices.clear();
    b.pieces.clear();
    return b;
}

void SceneRenderer::Emit(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices, bool upright) {
    // While a world-space canvas is being recorded nothing reaches the batches. The clip is stored
    // with the piece because clip_ will have changed by the time it is replayed. The quad counter
    // is skipped here, so the piece is counted once, at replay.
    if (recording_) {
        recording_->push_back({texture, clip_, {vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}, upright});
        return;
    }
    Batch& b = Open(texture, vertices.size());
    const int base = static_cast<int>(b.vertices.size());
    b.vertices.insert(b.vertices.end(), vertices.begin(), vertices.end());
    // The piece must be noted before the indices are added, because its start is the current index
    // count.
    b.pieces.push_back({static_cast<int>(b.indices.size()), static_cast<int>(indices.size()), upright});
    // Indices arrive relative to the piece and are shifted to its place in the batch: a second
    // quad, after four vertices, becomes 4, 5, 6, 4, 6, 7.
    for (int i : indices) b.indices.push_back(base + i);
    ++stats_.quads;
}

void SceneRenderer::Quad(SDL_Texture* texture, const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], color, uv[i]};
    // A quad is upright when its sides run along the output axes in both position and texture,
    // which lets Copy describe it by one source and one target rectangle. The comparison is exact,
    // so the slightest rotation sends it as triangles.
    const bool upright = corners[0].y == corners[1].y && corners[2].y == corners[3].y && corners[0].x == corners[3].x &&
                         corners[1].x == corners[2].x && uv[0].y == uv[1].y && uv[2].y == uv[3].y && uv[0].x == uv[3].x &&
                         uv[1].x == uv[2].x;
    // Two triangles sharing the diagonal from corner 0 to corner 2. The first index must be corner
    // 0: Flush uses it to find the quad's four consecutive vertices.
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    Emit(texture, v, kQuadIndices, upright);
}

// Joins the centre to each neighbouring pair of ring points, so four ring points make three
// triangles. The ring isn't closed from last to first; a full circle has to repeat its starting
// point. ringUv must be at least as long as ring.
void SceneRenderer::Fan(SDL_Texture* texture, SDL_FPoint center, SDL_FPoint centerUv, const std::vector<SDL_FPoint>& ring,
                        const std::vector<SDL_FPoint>& ringUv, SDL_Color color) {
    if (ring.size() < 2) return;
    std::vector<SDL_Vertex> v;
    v.reserve(ring.size() + 1);
    v.push_back({center, color, centerUv});
    for (std::size_t i = 0; i < ring.size(); ++i) v.push_back({ring[i], color, ringUv[i]});
    std::vector<int> indices;
    for (int i = 1; i < static_cast<int>(ring.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    Emit(texture, v, indices, false);
}

void SceneRenderer::Copy(SDL_Texture* texture, const SDL_Vertex* quad) {
    // Corners bottom-left, bottom-right, top-right, top-left (y down).
    const SDL_FRect dst{std::min(quad[0].position.x, quad[1].position.x), std::min(quad[3].position.y, quad[0].position.y),
                        std::abs(quad[1].position.x - quad[0].position.x), std::abs(quad[0].position.y - quad[3].position.y)};
    // One vertex speaks for all four, as Quad gives its corners a single colour.
    const SDL_Color c = quad[0].color;
    ++stats_.drawCalls;
    // The software renderer blends an untinted texture at its own size fast
    // and every other draw slowly: a stretched or tinted draw of art takes a
    // copy made at its drawn size in its colour (a fill, of a white pixel).
    const SDL_Rect out{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                       static_cast<int>(std::lround(dst.x + dst.w)) - static_cast<int>(std::lround(dst.x)),
                       static_cast<int>(std::lround(dst.y + dst.h)) - static_cast<int>(std::lround(dst.y))};
    // The rectangle above rounds its two edges, not its size, so neighbours sharing an edge meet
    // without a gap: x 10.4 with width 20.2 becomes 10 to 31, 21 pixels wide. The product is taken
    // in long long because two large int sides could overflow.
    const long long area = static_cast<long long>(out.w) * out.h;
    const bool prepare = area >= kPreparedMin && area <= kPreparedMax;
    // Without a texture the size stays 1 x 1 and src covers one pixel, which matches the white
    // texture used for translucent fills.
    int tw = 1, th = 1;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_Rect src{0, 0, 1, 1};
    int flip = 0;
    if (texture) {
        const float u0 = quad[0].tex_coord.x, u1 = quad[1].tex_coord.x, vTop = quad[3].tex_coord.y, vBottom = quad[0].tex_coord.y;
        // The smaller coordinate gives the source's start whichever way the quad is mirrored, and
        // the mirroring is kept apart in flip. With a texture 64 wide, u from 0.25 to 0.5 reads 16
        // pixels from x 16. A very thin part still reads at least one pixel.
        src = {static_cast<int>(std::lround(std::min(u0, u1) * tw)), static_cast<int>(std::lround(std::min(vTop, vBottom) * th)),
               std::max(1, static_cast<int>(std::lround(std::abs(u1 - u0) * tw))),
               std::max(1, static_cast<int>(std::lround(std::abs(vBottom - vTop) * th)))};
        flip = (u0 > u1 ? SDL_FLIP_HORIZONTAL : 0) | (vTop > vBottom ? SDL_FLIP_VERTICAL : 0);
    }
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    const bool stretched = out.w != src.w || out.h != src.h;
    // Art at its own size in plain white already takes the fast path, and an opaque fill needs no
    // blending, so neither gets a copy. The size limits are inclusive: 16 x 16 qualifies, 12 x 20
    // (240 pixels) doesn't.
    if (prepare && (texture ? stretched || tinted : c.a < 255)) {
        SDL_Texture* source = texture ? texture : art_.White();
        // The copy already holds the stretch and the colour, so it is drawn whole and unmodulated.
        // Flipping happens at the draw and is not part of the copy's key, so mirrored and plain
        // draws share one copy. Texts and render targets get null here and go on to the ordinary
        // draw below.
        if (SDL_Texture* copy = source ? art_.Prepared(source, src, out.w, out.h, c) : nullptr) {
            SDL_RenderCopyEx(renderer_, copy, nullptr, &out, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
            return;
        }
    }
    if (!texture) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    // Colour and alpha modulation stay on an SDL texture after a draw, so they are set each time,
    // even to plain white; otherwise the previous draw's tint would show.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SceneRenderer::Flush() {
    for (std::size_t i = 0; i < used_; ++i) {
        const Batch& b = batches_[i];
        if (b.indices.empty()) continue;
        ++stats_.batches;
        // The clip belongs to the batch, and a null rectangle turns off the one the previous batch
        // set.
        SDL_RenderSetClipRect(renderer_, b.clipped ? &b.clip : nullptr);
        auto geometry = [&](int first, int count) {
            if (count == 0) return;
            // The batch's whole vertex array is passed and only the index range is narrowed, since
            // the indices count from the batch's first vertex. A failed draw is logged and the
            // rest of the frame goes on.
            if (SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                                   b.indices.data() + first, count) != 0)
                Engine::Log::Error("Renderer: a draw failed: {0}", SDL_GetError());
            ++stats_.drawCalls;
        };
        if (!software_) {
            geometry(0, static_cast<int>(b.indices.size()));
            continue;
        }
        // The software renderer fills triangles slowly: upright rectangles go as copies,
        // runs of the other pieces as one geometry call.
        int runFirst = 0, runCount = 0;
        // Runs can be joined because the pieces' indices lie one after another in the batch. Two
        // fans, a rectangle and a fan become three draws: geometry for the first two, a copy, then
        // geometry for the last.
        for (const Piece& piece : b.pieces) {
            if (!piece.upright) {
                if (runCount == 0) runFirst = piece.firstIndex;
                runCount += piece.indexCount;
                continue;
            }
            // The waiting run goes out before the rectangle so that the rectangle covers it, as in
            // the emitted order.
            geometry(runFirst, runCount);
            runCount = 0;
            Copy(b.texture, &b.vertices[static_cast<std::size_t>(b.indices[static_cast<std::size_t>(piece.firstIndex)])]);
        }
        geometry(runFirst, runCount);
    }
    // The batches are emptied by count alone, and the clip is lifted so that it doesn't reach
    // draws made after this flush.
    used_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// --- frame ---

void SceneRenderer::Render(const Engine::World& world) {
    stats_ = {};
    // SDL's rectangle fills use this mode; without it a translucent fill on the software path
    // would overwrite what lies beneath.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // This must come before the canvases, because a raw image shows only a target drawn in the
    // same frame. It leaves a target bound, so the output is bound again right after.
    DrawTargets(world);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // Without a main camera the world is left out, but the screen canvases are still drawn.
    if (const Engine::Camera* camera = Engine::Camera::Main()) DrawWorld(world, *camera, width, height, false);
    DrawCanvases(world, width, height);
    // World and canvases share this flush. The canvases were emitted later and so lie on top. The
    // caches end their frame only afterwards, because batches hold bare texture pointers and a
    // prepared copy may be released there.
    Flush();
    texts_.EndFrame();
    art_.EndFrame();
}

void SceneRenderer::DrawTargets(const Engine::World& world) {
    // Marks from the previous frame are dropped so that a target whose camera has gone isn't shown
    // with an old picture.
    for (auto& [key, target] : targets_) target.drawn = false;
    std::vector<const Engine::Camera*> cameras;
    WalkWorld(world, [&](const Engine::SceneObject& o) {
        if (const auto* camera = o.GetComponent<Engine::Camera>(); Live(camera))
            if (const auto* t = o.GetComponent<Engine::CameraTarget>(); t && t->TargetTexture()) cameras.push_back(camera);
    });
    for (const Engine::Camera* camera : cameras) {
        const std::shared_ptr<Engine::RenderTexture>& source = camera->Owner().GetComponent<Engine::CameraTarget>()->TargetTexture();
        if (source->IsDestroyed()) continue;
        Target& target = targets_[source.get()];
        // The map's key is an address, which a new render texture may get after an old one is
        // freed. Comparing the weak pointer's object catches that, and the size check catches a
        // resize; either way the SDL texture is made anew. A fresh entry comes through here too,
        // its weak pointer being empty.
        if (target.source.lock() != source || target.width != source->Width() || target.height != source->Height()) {
            if (target.texture) SDL_DestroyTexture(target.texture);
            target = {source, SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, source->Width(), source->Height()),
                      source->Width(), source->Height(), false};
            if (!target.texture) {
                Engine::Log::Error("Renderer: cannot make the render target '{0}': {1}", source->Name(), SDL_GetError());
                continue;
            }
            SDL_SetTextureBlendMode(target.texture, SDL_BLENDMODE_BLEND);
        }
        // After a failed creation the entry keeps its source and size with a null texture. Later
        // frames then skip it here without trying or logging again until the source or its size
        // changes.
        if (!target.texture) continue;
        SDL_SetRenderTarget(renderer_, target.texture);
        // Cleared to full transparency, so a raw image showing this target lets the interface
        // behind it through wherever nothing was drawn.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        DrawWorld(world, *camera, target.width, target.height, true);
        // The pieces must be submitted while this target is still bound; left waiting, they would
        // land in the next camera's target or on the screen.
        Flush();
        target.drawn = true;
    }
    // Targets go when their source has expired or was destroyed, not merely when no camera drew
    // them this frame. Erasing returns the next entry, so the loop steps on only in the other
    // branch.
    for (auto it = targets_.begin(); it != targets_.end();) {
        std::shared_ptr<Engine::RenderTexture> source = it->second.source.lock();
        if (!source || source->IsDestroyed()) {
            SDL_DestroyTexture(it->second.texture);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- world space ---

void SceneRenderer::DrawWorld(const Engine::World& world, const Engine::Camera& camera, int width, int height, bool targetPass) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The camera's aspect is the screen's; a render target keeps its own.
    const float aspectFix = camera.Aspect() / (w / std::max(h, 1.0f));
    const Engine::Vector3 cameraRight = camera.GetTransform().Right();
    // Viewport x is measured in the camera's own aspect and is corrected about the middle; y is
    // only flipped. With a camera aspect of 1.78 and a 512 x 512 target the correction is 1.78, so
    // a viewport x of 0.6 becomes 0.678, pixel 347, and shapes keep their proportions. The result
    // is false for points at or behind the camera.
    auto project = [&](Engine::Vector3 p, SDL_FPoint& out, float& depth) {
        const Engine::Vector3 v = camera.WorldToViewportPoint(p);
        out = {(0.5f + (v.x - 0.5f) * aspectFix) * w, (1.0f - v.y) * h};
        depth = v.z;
        return v.z > 0.0f;
    };
    const int uiLayer = Engine::Layer::NameToId("UI"), showLayer = Engine::Layer::NameToId("ShowModel");

    std::vector<WorldItem> items;
    // Makes one item from a rectangle in the matrix's local plane. The rectangle is dropped as a
    // whole when a corner isn't in front of the camera, as there is no clipping against the near
    // side.
    auto addRect = [&](const Engine::Matrix4x4& m, Engine::Vector2 center, Engine::Vector2 size, bool flipX, bool flipY,
                       SDL_Texture* texture, SDL_Color color, int order) {
        WorldItem item{order, 0.0f, texture, {}, {}, color};
        const Engine::Vector2 half = size * 0.5f;
        const Engine::Vector2 local[4] = {{center.x - half.x, center.y - half.y}, {center.x + half.x, center.y - half.y},
                                          {center.x + half.x, center.y + half.y}, {center.x - half.x, center.y + half.y}};
        float depthSum = 0.0f;
        bool left = true, right = true, above = true, below = true;
        for (int i = 0; i < 4; ++i) {
            float depth = 0.0f;
            if (!project(Engine::Vector3(m * Engine::Vector4(local[i].x, local[i].y, 0.0f, 1.0f)), item.corners[i], depth)) return;
            depthSum += depth;
            left = left && item.corners[i].x < 0.0f;
            right = right && item.corners[i].x > w;
            above = above && item.corners[i].y < 0.0f;
            below = below && item.corners[i].y > h;
            item.uv[i] = kFullUv[i];
            if (flipX) item.uv[i].x = 1.0f - item.uv[i].x;
            if (flipY) item.uv[i].y = 1.0f - item.uv[i].y;
        }
        // Only a rectangle with its four corners beyond the same edge is dropped. A large floor
        // whose corners lie outside on different sides still crosses the view and is kept.
        if (left || right || above || below) return;  // off the view
        item.depth = depthSum * 0.25f;
        items.push_back(item);
    };
    // A text centred at a world point, its line height given in world units.
    auto addText = [&](Engine::Vector3 at, float worldHeight, const std::string& text, SDL_Color color, int order) {
        SDL_FPoint c{}, up{};
        float depth = 0.0f, unused = 0.0f;
        // The pixel size is measured by projecting a second point one line height to the camera's
        // right and taking the distance between the two on the output.
        if (text.empty() || !project(at, c, depth) || !project(at + cameraRight * worldHeight, up, unused)) return;
        const int pixels = static_cast<int>(std::lround(std::hypot(up.x - c.x, up.y - c.y)));
        // Text under 4 pixels is skipped. Only the centre is tested for visibility, with a margin
        // of one full view on each side, so a long text whose centre is outside can still reach
        // in.
        if (pixels < 4 || c.x < -w || c.x > 2 * w || c.y < -h || c.y > 2 * h) return;
        // The size is capped at 256 pixels, and the item uses the entry's own width and height, so
        // nearer text stops growing instead of being stretched.
        const TextCache::Entry* entry = texts_.Get(text, std::min(pixels, 256), 0, TextAlign::Center);
        if (!entry) return;
        const float x0 = c.x - entry->width * 0.5f, y0 = c.y - entry->height * 0.5f;
        WorldItem item{order, depth, entry->texture, {{x0, y0 + entry->height}, {x0 + entry->width, y0 + entry->height}, {x0 + entry->width, y0}, {x0, y0}}, {}, color};
        std::copy(std::begin(kFullUv), std::end(kFullUv), item.uv);
        items.push_back(item);
    };
    // Figures stand up facing the camera at their object's position, whichever
    // way the object turns (a visitor walking sideways stays in view).
    const Engine::Matrix4x4 facingCamera = glm::mat4_cast(camera.GetTransform().Rotation());
    auto addFigure = [&](const Engine::SceneObject& o, const std::string& name, const std::string& animation, float phase,
                         bool flipX, int order, SDL_Color color = {255, 255, 255, 255}) {
        if (color.a == 0) return;
        // The object gives only its scale and position; the rotation is the camera's. Taking the
        // scale's absolute value keeps a negatively scaled object from turning its figure upside
        // down. The fourth column is then replaced by the position.
        Engine::Matrix4x4 m = glm::scale(facingCamera, glm::abs(o.GetTransform().LossyScale()));
        m[3] = Engine::Vector4(o.GetTransform().Position(), 1.0f);
        // The swing is 1.5 * 0.04 = 0.06 world units before scaling: up at phase 0.25, down at
        // 0.75, and at rest at both ends of the loop, so the loop shows no jump.
        const float bob = kFigureHeight * kFigureBob * std::sin(phase * 2.0f * std::numbers::pi_v<float>);
        // The centre is raised by half the height so that the figure's feet stand on the object's
        // position.
        addRect(m, {0.0f, kFigureHeight * 0.5f + bob}, {kFigureWidth, kFigureHeight}, flipX, false,
                art_.Get(ArtKind::Figure, name), color, order);
        if (!animation.empty() && art_.DrawNames())
            addText(Engine::Vector3(m * Engine::Vector4(0.0f, -kFigureLabel, 0.0f, 1.0f)), kFigureLabel, animation,
                    {255, 255, 255, static_cast<Uint8>(230 * color.a / 255)}, order);
    };

    std::string animation;
    float phase = 0.0f;
    std::vector<const Engine::Canvas*> worldCanvases;
    WalkWorld(world, [&](const Engine::SceneObject& o) {
        const int layer = o.Layer();
        // A target pass draws only the ShowModel layer; the main pass leaves out that layer and
        // the UI layer. Returning skips this object alone: the walk goes on to its children, which
        // are judged by their own layers.
        if (targetPass ? layer != showLayer : (layer == showLayer || layer == uiLayer)) return;
        // A nested canvas without its own sorting isn't collected, because it is drawn as part of
        // the canvas above it. Collected canvases are drawn after the walk, when they can be
        // recorded one at a time.
        if (const auto* canvas = o.GetComponent<Engine::Canvas>();
            Live(canvas) && (canvas->IsRootCanvas() || canvas->OverrideSorting()) && InWorldSpace(o))
            worldCanvases.push_back(canvas);
        for (const auto& c : o.Components()) {
            const Engine::Component* component = c.get();
            if (const auto* sprite = dynamic_cast<const Engine::SpriteRenderer*>(component)) {
                if (!Live(sprite) || !sprite->HasSprite()) continue;
                Engine::Color color = sprite->GetColor();
                color.a *= RendererOpacity(o);
                addRect(o.GetTransform().LocalToWorldMatrix(), {0.0f, 0.0f}, sprite->Size(), sprite->FlipX(), sprite->FlipY(),
                        art_.Get(ArtKind::Sprite, sprite->Collection() + "/" + sprite->SpriteName()), ToSdl(color),
                        sprite->SortingOrder());
            } else if (const auto* text = dynamic_cast<const Engine::WorldText*>(component)) {
                if (!Live(text)) continue;
                const float scale = std::abs(o.GetTransform().LossyScale().y);
                addText(o.GetTransform().Position(), text->Size() * scale, text->Text(), ToSdl(text->GetColor()), text->SortingOrder());
            } else if (const auto* figure = dynamic_cast<const Engine::ArmatureComponent*>(component)) {
                // Armatures marked as UI are left to the canvas walk, which takes exactly those,
                // so a figure isn't drawn twice.
                if (!Live(figure) || figure->isUI || !figure->GetArmature()) continue;
                ArmatureState(*figure, animation, phase);
                const Engine::Armature& a = *figure->GetArmature();
                addFigure(o, a.DataSetName() + "/" + a.Name(), animation, phase, a.FlipX(), figure->SortingOrder());
            } else if (const auto* skeleton = dynamic_cast<const Engine::SkeletonAnimation*>(component)) {
                if (!Live(skeleton) || !skeleton->GetSkeleton()) continue;
                SkeletonState(*skeleton, animation, phase);
                // The skeleton's tint and its renderer's fade.
                Engine::Color color = skeleton->GetSkeleton()->GetColor();
                color.a *= RendererOpacity(o);
                addFigure(o, skeleton->GetSkeleton()->Data().name, animation, phase, false, 0, ToSdl(color));
            } else if (const auto* particles = dynamic_cast<const Engine::ParticleSystem*>(component)) {
                if (!Live(particles) || particles->ParticleCount() == 0) continue;
                std::vector<Engine::Particle> live(static_cast<std::size_t>(particles->ParticleCount()));
                // The list is sized by the count and then cut to the number actually written, so
                // no default particles are drawn.
                live.resize(static_cast<std::size_t>(particles->GetParticles(live)));
                const bool local = particles->GetSimulationSpace() == Engine::SimulationSpace::Local;
                const Engine::Matrix4x4 m = o.GetTransform().LocalToWorldMatrix();
                const SDL_Color tint = ColorOfName(o.Name());
                SDL_Texture* dot = art_.Dot();
                for (const Engine::Particle& p : live) {
                    const Engine::Vector3 at = local ? Engine::Vector3(m * Engine::Vector4(p.position, 1.0f)) : p.position;
                    // Opacity follows the remaining life: a particle with 1 of 4 seconds left gets
                    // 0.25, a byte of 64. One with no start lifetime stays opaque instead of
                    // dividing by zero.
                    const float life = p.startLifetime > 0.0f ? p.remainingLifetime / p.startLifetime : 1.0f;
                    SDL_Color color = tint;
                    color.a = Byte(life);
                    // A camera-facing square: the camera's right and up at the particle.
                    Engine::Matrix4x4 facing = facingCamera;
                    facing[3] = Engine::Vector4(at, 1.0f);
                    addRect(facing, {0.0f, 0.0f}, {p.size, p.size}, false, false, dot, color, 0);
                }
            }
        }
    });
    // Each world-space canvas's tree is kept as it would draw, then takes its
    // place among the world's items by its sorting order and its depth.
    canvases_.clear();
    if (!worldCanvases.empty()) {
        // The UI context holds only a pointer to this function, so it has to outlive the
        // recordings made in this block.
        const std::function<SDL_FPoint(Engine::Vector3)> toOutput = [&](Engine::Vector3 p) {
            SDL_FPoint out{};
            float unused = 0.0f;
            project(p, out, unused);
            return out;
        };
        UiContext ui;
        ui.height = h;
        ui.time = world.GetTime().unscaledTime;
        ui.project = &toOutput;
        const Engine::Vector3 cameraUp = camera.GetTransform().Up();
        for (const Engine::Canvas* canvas : worldCanvases) {
            const Engine::Vector3 at = canvas->Owner().GetTransform().Position();
            SDL_FPoint c{}, right{}, up{};
            float depth = 0.0f, unused = 0.0f;
            if (!project(at, c, depth) || !project(at + cameraRight, right, unused) || !project(at + cameraUp, up, unused)) continue;
            // The size of a world unit is measured at the canvas's position, so text and caret
            // sizes fit its distance from the camera. Taking the distance between projected points
            // keeps this right when the camera is rolled.
            ui.sx = std::hypot(right.x - c.x, right.y - c.y);  // output pixels per world unit there
            ui.sy = std::hypot(up.x - c.x, up.y - c.y);
            canvases_.emplace_back();
            // The pointer is set after the list has grown and cleared before it grows again, since
            // growth may move the entries. Clearing it also matters for the replay below: Emit
            // would otherwise go on recording.
            recording_ = &canvases_.back();
            DrawUiObject(canvas->Owner(), true, {}, ui);
            recording_ = nullptr;
            WorldItem item{canvas->EffectiveSortingOrder(), depth};
            item.canvas = static_cast<int>(canvases_.size()) - 1;
            items.push_back(item);
        }
    }
    // Sorting order first, then far to near; at equal order and depth the
    // items of one texture go together (one draw call), else in tree order.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        // Order outweighs depth: of items with order 0 at depth 5, order 0 at depth 9 and order 1
        // at depth 20, the one at 9 comes first, then 5, then 20. std::less is used because a
        // plain < between unrelated pointers has no specified order.
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return std::less<SDL_Texture*>{}(a.texture, b.texture);
    });
    clip_ = {};
    for (const WorldItem& item : items) {
        if (item.canvas < 0) {
            clip_ = {};
            Quad(item.texture, item.corners, item.uv, item.color);
            continue;
        }
        // Recording has ended, so Emit now puts the pieces into batches. Each piece brings back
        // the clip it was recorded with, and the next plain quad resets it.
        for (const Recorded& r : canvases_[static_cast<std::size_t>(item.canvas)]) {
            clip_ = r.clip;
            Emit(r.texture, r.vertices, r.indices, r.upright);
        }
    }
    clip_ = {};
}

// --- canvases ---

void SceneRenderer::DrawCanvases(const Engine::World& world, int width, int height) {
    UiContext ui;
    // Screen pixels and output pixels can differ: an output 1280 wide for a screen 1920 wide gives
    // a scale of 0.667.
    ui.sx = static_cast<float>(width) / static_cast<float>(Engine::Screen::Width());
    ui.sy = static_cast<float>(height) / static_cast<float>(Engine::Screen::Height());
    ui.height = static_cast<float>(height);
    ui.time = world.GetTime().unscaledTime;

    struct Root {
        const Engine::Canvas* canvas;
        int order;
    };
    std::vector<Root> roots;
    WalkWorld(world, [&](const Engine::SceneObject& o) {
        const auto* canvas = o.GetComponent<Engine::Canvas>();
        if (!Live(canvas) || InWorldSpace(o)) return;
        // A nested canvas with its own sorting becomes a root here and is skipped inside its
        // parent's walk, so it is drawn once, at its own order.
        if (canvas->IsRootCanvas() || canvas->OverrideSorting()) roots.push_back({canvas, canvas->EffectiveSortingOrder()});
    });
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });
    // Each root begins with an empty clip, so a canvas with its own sorting isn't cut by a mask
    // above it in the tree. Equal orders keep tree order, as the sort is stable.
    for (const Root& root : roots) DrawUiObject(root.canvas->Owner(), true, {}, ui);
}

// Draws the object's own components, then its children, then the caret, each over the last. The
// clip is passed by value, so a mask narrows its own subtree and not its siblings. sortRoot marks
// the call made for a canvas's own turn; without it, a canvas that overrides sorting would return
// at once and never be drawn.
void SceneRenderer::DrawUiObject(const Engine::SceneObject& object, bool sortRoot, Clip clip, UiContext& ui) {
    if (!object.ActiveInHierarchy()) return;
    if (!sortRoot)
        if (const auto* canvas = object.GetComponent<Engine::Canvas>(); Live(canvas) && canvas->OverrideSorting()) return;

    if (const auto* mask = object.GetComponent<Framework::RectMask>(); Live(mask)) {
        if (const Engine::RectTransform* rt = object.GetRectTransform()) {
            const Engine::RectTransform::Rect r = rt->GetRect();
            // The mask becomes the box around its four corners in output pixels, so a rotated mask
            // clips by its bounding box, SDL's clips being upright.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (Engine::Vector2 corner : {Engine::Vector2{r.x, r.y}, Engine::Vector2{r.x + r.width, r.y + r.height},
                                           Engine::Vector2{r.x, r.y + r.height}, Engine::Vector2{r.x + r.width, r.y}}) {
                const SDL_FPoint p = ui.Out(rt->TransformPoint({corner.x, corner.y, 0.0f}));
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            // The edges are rounded outwards so that partly covered pixels stay visible: 10.3 to
            // 20.2 becomes 10 to 21, a width of 11.
            SDL_Rect rect{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                          static_cast<int>(std::ceil(x1) - std::floor(x0)), static_cast<int>(std::ceil(y1) - std::floor(y0))};
            // Nested masks narrow one another. Where they don't overlap the clip becomes an empty
            // rectangle with clipping still on, which ends the subtree below; turning clipping off
            // would show everything.
            if (clip.on && !SDL_IntersectRect(&clip.rect, &rect, &rect)) rect = {0, 0, 0, 0};
            clip = {true, rect};
        }
    }
    clip_ = clip;
    if (clip.on && (clip.rect.w <= 0 || clip.rect.h <= 0)) return;  // masked away

    // The tint starts white for each object and isn't handed to the children, so a button's state
    // colours only graphics on the button's own object.
    Engine::Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    if (const auto* selectable = object.GetComponent<Framework::Selectable>(); Live(selectable))
        tint = StateTint(selectable->CurrentState());
    std::string animation;
    float phase = 0.0f;
    for (const auto& c : object.Components()) {
        const Engine::Component* component = c.get();
        if (const auto* image = dynamic_cast<const Framework::Image*>(component)) {
            if (Live(image)) DrawImage(*image, tint, ui);
        } else if (const auto* raw = dynamic_cast<const Framework::RawImage*>(component)) {
            if (Live(raw)) DrawRawImage(*raw, tint, ui);
        } else if (const auto* text = dynamic_cast<const Framework::Text*>(component)) {
            SDL_FPoint end{};
            float line = 0.0f;
            if (Live(text) && DrawText(*text, tint, ui, end, line)) {
                ui.textDrawn = true;
                ui.textEnd = end;
                ui.lineHeight = line;
            }
        } else if (const auto* graphic = dynamic_cast<const Engine::SkeletonGraphic*>(component)) {
            if (!Live(graphic) || !graphic->GetSkeleton()) continue;
            SkeletonState(*graphic, animation, phase);
            DrawUiFigure(object, graphic->GetSkeleton()->Data().name, animation, phase, ui);
        } else if (const auto* figure = dynamic_cast<const Engine::ArmatureComponent*>(component)) {
            if (!Live(figure) || !figure->isUI || !figure->GetArmature()) continue;
            ArmatureState(*figure, animation, phase);
            DrawUiFigure(object, figure->GetArmature()->DataSetName() + "/" + figure->GetArmature()->Name(), animation, phase, ui);
        }
    }

    const auto* field = object.GetComponent<Framework::InputField>();
    const bool editing = Live(field) && field->IsFocused();
    // Cleared so that only text drawn beneath this field can place its caret, not a text from
    // elsewhere on the canvas.
    if (editing) ui.textDrawn = false;
    for (const auto& child : object.Children()) DrawUiObject(*child, false, clip, ui);
    // The children left their own clips in clip_; the caret must use this object's.
    clip_ = clip;

    // The caret of the focused field, blinking twice a second (unscaled time).
    if (editing && std::fmod(ui.time, 1.0) < 0.5) {
        SDL_FPoint at{};
        float line = 24.0f * ui.sy;
        // The field's own text is checked as well, because a drawn child may be showing something
        // while the field is empty. The caret then stands 8 units in from the left edge, centred
        // on the rect's height.
        if (!field->GetText().empty() && ui.textDrawn) {
            at = ui.textEnd;
            line = ui.lineHeight;
        } else if (const Engine::RectTransform* rt = object.GetRectTransform()) {
            const Engine::RectTransform::Rect r = rt->GetRect();
            at = ui.Out(rt->TransformPoint({r.x + 8.0f, r.y + r.height * 0.5f, 0.0f}));
            at.y -= line * 0.5f;
        }
        // At least one output pixel, so the caret doesn't vanish on a small output.
        const float width = std::max(2.0f * ui.sx, 1.0f);
        const SDL_FPoint corners[4] = {{at.x, at.y + line}, {at.x + width, at.y + line}, {at.x + width, at.y}, {at.x, at.y}};
        Quad(nullptr, corners, kFullUv, {20, 20, 20, 255});
    }
}

void SceneRenderer::DrawImage(const Framework::Image& image, Engine::Color tint, const UiContext& ui) {
    const Engine::RectTransform* rt = image.Owner().GetRectTransform();
    if (!rt) return;
    Engine::Color color = Multiply(image.GetColor(), tint);
    // The alpha from the multiplication is replaced, as EffectiveAlpha stands in for the image's
    // own alpha. The tint's alpha has to be multiplied in again or a disabled control wouldn't
    // fade.
    color.a = image.EffectiveAlpha() * image.MaterialOpacity() * tint.a;
    if (color.a <= 0.0f) return;
    const SDL_Color sdlColor = ToSdl(color);
    Engine::RectTransform::Rect r = rt->GetRect();
    SDL_Texture* texture = nullptr;
    int slice = 0;  // the art's nine-slice border, texture pixels
    if (const auto& sprite = image.Sprite()) {
        const std::string artName = sprite->collection + "/" + sprite->name;
        texture = art_.Get(ArtKind::Sprite, artName);
        // Art that keeps its aspect is scaled evenly as a whole, so it isn't sliced.
        slice = image.PreserveAspect() ? 0 : art_.SliceBorder(artName);
        if (image.PreserveAspect() && sprite->size.x > 0.0f && sprite->size.y > 0.0f && r.width > 0.0f && r.height > 0.0f) {
            // The smaller ratio fits the sprite inside the rect and the remainder is split evenly:
            // a 50 x 50 sprite in a 200 x 100 rect scales by 2 to 100 x 100, with 50 units free on
            // the left and right.
            const float scale = std::min(r.width / sprite->size.x, r.height / sprite->size.y);
            const float w = sprite->size.x * scale, h = sprite->size.y * scale;
            r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
        }
    }
    // This also keeps the divisions by width and height in uvOf from meeting zero.
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const Engine::Matrix4x4 m = rt->LocalToWorldMatrix();
    // Local point to output pixels, and its texture coordinate.
    auto out = [&](float x, float y) { return ui.Out(Engine::Vector3(m * Engine::Vector4(x, y, 0.0f, 1.0f))); };
    auto uvOf = [&](float x, float y) { return SDL_FPoint{(x - r.x) / r.width, 1.0f - (y - r.y) / r.height}; };
    // Texture coordinates follow from the position in the whole rect, so a partial quad shows the
    // matching part of the art instead of squeezing all of it in.
    auto quad = [&](float x0, float y0, float x1, float y1) {
        const SDL_FPoint corners[4] = {out(x0, y0), out(x1, y0), out(x1, y1), out(x0, y1)};
        const SDL_FPoint uv[4] = {uvOf(x0, y0), uvOf(x1, y0), uvOf(x1, y1), uvOf(x0, y1)};
        Quad(texture, corners, uv, sdlColor);
    };

    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // A mask with a hole: "_Origin" (centre x, centre y, half width, half height, the
    // image's local units) stays clear, the colour fills the rest.
    static const int holeProperty = Engine::ShaderProperties::PropertyToID(Engine::kOriginProperty);
    if (const auto& material = image.GetMaterial(); material && material->HasVector(holeProperty)) {
        const Engine::Vector4 hole = material->GetVector(holeProperty);
        // Clamping keeps the hole within the image. An image from -100 to 100 with a hole centre
        // of 20 and half width of 30 is open from -10 to 50. A hole wholly outside collapses to no
        // width or height at an edge, and the bands below still cover the image.
        const float hx0 = std::clamp(hole.x - std::abs(hole.z), x0, x1), hx1 = std::clamp(hole.x + std::abs(hole.z), x0, x1);
        const float hy0 = std::clamp(hole.y - std::abs(hole.w), y0, y1), hy1 = std::clamp(hole.y + std::abs(hole.w), y0, y1);
        // Four bands surround the hole without overlapping, as an overlap would look darker with a
        // translucent colour: the bottom and top take the full width, the left and right only the
        // hole's height.
        if (hy0 > y0) quad(x0, y0, x1, hy0);
        if (y1 > hy1) quad(x0, hy1, x1, y1);
        if (hx0 > x0 && hy1 > hy0) quad(x0, hy0, hx0, hy1);
        if (x1 > hx1 && hy1 > hy0) quad(hx1, hy0, x1, hy1);
        return;
    }
    if (image.GetType() != Framework::Image::Type::Filled || image.FillAmount() >= 1.0f) {
        if (slice > 0 && texture) {
            // Nine-slice: the corners keep their size, the edges and the middle stretch.
            float tw = 0.0f, th = 0.0f;
            int w = 0, h = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
            // The border as a fraction of the texture: 16 pixels of 64 gives 0.25, so the middle
            // column reads from 0.25 to 0.75.
            tw = static_cast<float>(slice) / static_cast<float>(w), th = static_cast<float>(slice) / static_cast<float>(h);
            // The corners are limited to half the rect so that opposite ones can't overlap: an
            // image 50 units wide gets corners of at most 25.
            const float c = std::min({kSliceCorner, r.width * 0.5f, r.height * 0.5f});  // canvas units
            const float xs[4] = {x0, x0 + c, x1 - c, x1}, ys[4] = {y0, y0 + c, y1 - c, y1};
            const float us[4] = {0.0f, tw, 1.0f - tw, 1.0f}, vs[4] = {1.0f, 1.0f - th, th, 0.0f};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    // With the corners at half the rect, the middle row or column has no size and
                    // is left out.
                    if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                    const SDL_FPoint corners[4] = {out(xs[i], ys[j]), out(xs[i + 1], ys[j]), out(xs[i + 1], ys[j + 1]), out(xs[i], ys[j + 1])};
                    const SDL_FPoint uv[4] = {{us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
                    Quad(texture, corners, uv, sdlColor);
                }
            return;
        }
        quad(x0, y0, x1, y1);
        return;
    }
    const float amount = image.FillAmount();
    if (amount <= 0.0f) return;
    const int origin = image.FillOrigin();
    using Method = Framework::Image::FillMethod;
    // Straight fills crop the art: a width of 200 filled to 0.3 from the right covers the last 60
    // units and shows the last 30 percent of the texture.
    switch (image.GetFillMethod()) {
    case Method::Horizontal:
        if (origin == 1) quad(x1 - r.width * amount, y0, x1, y1);  // from the right
        else quad(x0, y0, x0 + r.width * amount, y1);
        return;
    case Method::Vertical:
        if (origin == 1) quad(x0, y1 - r.height * amount, x1, y1);  // from the top
        else quad(x0, y0, x1, y0 + r.height * amount);
        return;
    default: break;
    }
    // Radial fills: a fan from a centre (the middle, an edge's middle or a
    // corner) sweeping from the origin, clockwise unless told otherwise.
    Engine::Vector2 center{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    float start = 0.0f, range = 360.0f;  // degrees, counter-clockwise from +x
    // Brings the origin into 0 to 3, negative values included: -1 becomes 3, which a single %
    // would leave at -1, outside the tables below.
    const int o = ((origin % 4) + 4) % 4;
    if (image.GetFillMethod() == Method::Radial360) {
        static constexpr float starts[4] = {-90.0f, 180.0f, 90.0f, 0.0f};  // bottom, left, top, right
        start = starts[o];
    } else if (image.GetFillMethod() == Method::Radial180) {
        range = 180.0f;
        static constexpr Engine::Vector2 edges[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
        static constexpr float normals[4] = {90.0f, 0.0f, -90.0f, 180.0f};  // pointing into the rect
        center = {x0 + r.width * edges[o].x, y0 + r.height * edges[o].y};
        // The sweep starts along the edge, a quarter turn from the inward normal. For the bottom
        // edge going clockwise, 90 + 90 = 180 points left, and a full sweep of -180 passes over
        // the top to the right.
        start = normals[o] + (image.FillClockwise() ? 90.0f : -90.0f);
    } else {
        range = 90.0f;
        static constexpr Engine::Vector2 corners[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        static constexpr float diagonals[4] = {45.0f, -45.0f, -135.0f, 135.0f};
        center = {x0 + r.width * corners[o].x, y0 + r.height * corners[o].y};
        // The same idea from a corner, an eighth turn from the diagonal: bottom-left and clockwise
        // starts at 45 + 45 = 90, straight up, and ends at 0, along the bottom edge.
        start = diagonals[o] + (image.FillClockwise() ? 45.0f : -45.0f);
    }
    const float sweep = (image.FillClockwise() ? -1.0f : 1.0f) * range * amount;
    // Edge points at even steps plus the rect's corners inside the sweep, so the edge follows the rect exactly.
    std::vector<float> angles;
    // A sweep of 90 degrees takes 15 steps and so 16 points, both ends included. At least two
    // steps are taken however small the sweep.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / kRadialStep)));
    for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
    for (Engine::Vector2 c : {Engine::Vector2{x0, y0}, Engine::Vector2{x1, y0}, Engine::Vector2{x1, y1}, Engine::Vector2{x0, y1}}) {
        const Engine::Vector2 d = c - center;
        // A corner that is itself the centre has no direction, as happens when a 90-degree fill
        // starts from it.
        if (glm::length(d) < 1e-4f) continue;
        float a = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
        const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
        while (a < lo) a += 360.0f;
        while (a > hi) a -= 360.0f;
        // The angle was moved by whole turns into the sweep's range if it fits there. Half a
        // clockwise turn from -90 spans -270 to -90: a corner at 135 becomes -225 and is added,
        // while one at -45 becomes -405 and is left out.
        if (a >= lo && a <= hi) angles.push_back(a);
    }
    // The added corners must take their place among the steps, or the fan's triangles would cross.
    // Ascending order serves clockwise sweeps as well, since SDL doesn't cull triangles by
    // winding.
    std::sort(angles.begin(), angles.end());
    std::vector<SDL_FPoint> ring, ringUv;
    for (float a : angles) {
        const float rad = a * std::numbers::pi_v<float> / 180.0f;
        const Engine::Vector2 d{std::cos(rad), std::sin(rad)};
        // The nearest edge hit along the ray wins: from the middle of a 200 x 100 rect at 45
        // degrees the side is 141.4 away and the top 70.7, so the point lies on the top. The small
        // thresholds matter because the float sine of 180 degrees isn't exactly 0; a ray along an
        // edge would otherwise end at the centre.
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (x1 - center.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (x0 - center.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (y1 - center.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (y0 - center.y) / d.y);
        const Engine::Vector2 p = center + d * std::max(t, 0.0f);
        ring.push_back(out(p.x, p.y));
        ringUv.push_back(uvOf(p.x, p.y));
    }
    Fan(texture, out(center.x, center.y), uvOf(center.x, center.y), ring, ringUv, sdlColor);
}

void SceneRenderer::DrawRawImage(const Framework::RawImage& image, Engine::Color tint, const UiContext& ui) {
    const Engine::RectTransform* rt = image.Owner().GetRectTransform();
    if (!rt) return;
    Engine::Color color = Multiply(image.GetColor(), tint);
    color.a = image.EffectiveAlpha() * image.MaterialOpacity() * tint.a;
    if (color.a <= 0.0f) return;
    SDL_Texture* texture = nullptr;
    // An image with no source texture falls through and is drawn as a plain rectangle in its
    // colour.
    if (const auto& source = image.Texture()) {
        auto it = targets_.find(source.get());
        if (it == targets_.end() || !it->second.drawn) return;  // nothing drew into it this frame
        texture = it->second.texture;
    }
    const Engine::RectTransform::Rect r = rt->GetRect();
    // A uv rect of y 0.5 and height 0.5 gives v 0.5 at the bottom and 0 at the top, the upper half
    // of the picture.
    const Framework::RawImage::UvRect uv = image.Uv();
    const SDL_FPoint corners[4] = {ui.Out(rt->TransformPoint({r.x, r.y, 0.0f})), ui.Out(rt->TransformPoint({r.x + r.width, r.y, 0.0f})),
                                   ui.Out(rt->TransformPoint({r.x + r.width, r.y + r.height, 0.0f})),
                                   ui.Out(rt->TransformPoint({r.x, r.y + r.height, 0.0f}))};
    // Texture rows run top down; the uv rect counts from the bottom.
    const SDL_FPoint uvs[4] = {{uv.x, 1.0f - uv.y}, {uv.x + uv.width, 1.0f - uv.y}, {uv.x + uv.width, 1.0f - uv.y - uv.height},
                               {uv.x, 1.0f - uv.y - uv.height}};
    Quad(texture, corners, uvs, ToSdl(color));
}

// Returns true only if the text was drawn; end and lineHeight are written only then, so the caller
// must not use them otherwise.
bool SceneRenderer::DrawText(const Framework::Text& text, Engine::Color tint, const UiContext& ui, SDL_FPoint& end, float& lineHeight) {
    const Engine::RectTransform* rt = text.Owner().GetRectTransform();
    if (!rt || text.GetText().empty()) return false;
    Engine::Color color = Multiply(text.GetColor(), tint);
    color.a = text.EffectiveAlpha() * text.MaterialOpacity() * tint.a;
    if (color.a <= 0.0f) return false;
    const Engine::RectTransform::Rect r = rt->GetRect();
    const SDL_FPoint a = ui.Out(rt->TransformPoint({r.x, r.y, 0.0f}));
    const SDL_FPoint b = ui.Out(rt->TransformPoint({r.x + r.width, r.y + r.height, 0.0f}));
    // Two opposite corners give an upright box, and the text is set inside it unrotated, even if
    // its rect is turned.
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x), top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    const float scale = std::abs(rt->LossyScale().y) * ui.sy;
    // The glyphs are requested at their output size, so the text needs no stretching: font size 24
    // at scale 0.5 asks for 12 pixels.
    const int pixels = static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * scale));
    if (pixels < 1) return false;

    using A = Framework::Alignment;
    const A align = text.GetAlignment();
    // Alignments in neither the left nor the right group are centred, and the vertical groups work
    // the same way.
    const bool hLeft = align == A::UpperLeft || align == A::MiddleLeft || align == A::LowerLeft;
    const bool hRight = align == A::UpperRight || align == A::MiddleRight || align == A::LowerRight;
    const bool vTop = align == A::UpperLeft || align == A::UpperCenter || align == A::UpperRight;
    const bool vBottom = align == A::LowerLeft || align == A::LowerCenter || align == A::LowerRight;
    const int wrap = static_cast<int>(right - left);
    const TextCache::Entry* entry =
        texts_.Get(text.GetText(), pixels, wrap > 0 ? wrap : 0, hLeft ? TextAlign::Left : hRight ? TextAlign::Right : TextAlign::Center);
    if (!entry) return false;
    const float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
    const float x = hLeft ? left : hRight ? right - w : (left + right - w) * 0.5f;
    // Text larger than its rect isn't shrunk: centred text spills over evenly on both sides,
    // aligned text away from its edge.
    const float y = vTop ? top : vBottom ? bottom - h : (top + bottom - h) * 0.5f;
    const SDL_FPoint corners[4] = {{x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}};
    Quad(entry->texture, corners, kFullUv, ToSdl(color));
    end = {x + w, y};
    // The caret height is about one line, not the whole block: at 20 pixels a text 75 high gives
    // 25, and end.y then moves to 50 below the top, the last line. end.x is the right side of the
    // whole block, whichever line is the longest.
    lineHeight = std::min(h, static_cast<float>(pixels) * 1.25f);
    end.y = y + h - lineHeight;
    return true;
}

void SceneRenderer::DrawUiFigure(const Engine::SceneObject& object, const std::string& name, const std::string& animation,
                                 float phase, const UiContext& ui) {
    const Engine::Transform& t = object.GetTransform();
    // Without a rect the figure is 100 wide and 150 high and stands on the object's origin.
    Engine::Vector2 lo{-50.0f, 0.0f}, hi{50.0f, 150.0f};  // canvas units without a rect
    if (const Engine::RectTransform* rt = object.GetRectTransform()) {
        const Engine::RectTransform::Rect r = rt->GetRect();
        lo = {r.x, r.y};
        hi = {r.x + r.width, r.y + r.height};
    }
    // The swing scales with the figure's height: 150 units give 6 units up and down.
    const float bob = (hi.y - lo.y) * kFigureBob * std::sin(phase * 2.0f * std::numbers::pi_v<float>);
    auto out = [&](float x, float y) { return ui.Out(t.TransformPoint({x, y + bob, 0.0f})); };
    const SDL_FPoint corners[4] = {out(lo.x, lo.y), out(hi.x, lo.y), out(hi.x, hi.y), out(lo.x, hi.y)};
    // Figures take the opacity of their groups but not a selectable's tint.
    const float alpha = Framework::GroupAlpha(object);
    Quad(art_.Get(ArtKind::Figure, name), corners, kFullUv, {255, 255, 255, Byte(alpha)});
    if (animation.empty() || !art_.DrawNames()) return;
    const int pixels = static_cast<int>(std::lround(20.0f * std::abs(t.LossyScale().y) * ui.sy));
    if (const TextCache::Entry* entry = texts_.Get(animation, std::max(pixels, 6), 0, TextAlign::Center)) {
        // The label hangs from the middle of the figure's bottom edge. Its anchor leaves out the
        // bob, so the text stays still while the figure moves.
        const SDL_FPoint base = ui.Out(t.TransformPoint({(lo.x + hi.x) * 0.5f, lo.y, 0.0f}));
        const float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
        const SDL_FPoint label[4] = {{base.x - w * 0.5f, base.y + h}, {base.x + w * 0.5f, base.y + h}, {base.x + w * 0.5f, base.y},
                                     {base.x - w * 0.5f, base.y}};
        Quad(entry->texture, label, kFullUv, {255, 255, 255, Byte(alpha)});
    }
}

}  // namespace Render
