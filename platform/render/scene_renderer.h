// Draws a world into an SDL renderer, once per frame after the late update:
// first the world-space objects through the scene's main camera (sprites,
// skeletal figures with their current animation, particles, world texts),
// sorted by sorting order and then from far to near; then every screen canvas
// in its sorting order, each tree in its drawing order (images with colour,
// native size, fill and radial fill; raw images showing render targets;
// texts; controls tinted by their state; scroll views clipped by their masks;
// alpha groups). A world-space canvas draws with the world's objects, as one
// item in its sorting order and at its depth, its tree projected through the
// camera. Inactive objects and disabled components draw nothing.
// Cameras that draw into a render texture draw first, into it.
//
// Layers: the main camera leaves out the "UI" and "ShowModel" layers; a
// camera with a target texture draws only the "ShowModel" layer (the model
// preview). Quads are batched: consecutive quads with the same texture and
// clip go out in one draw call.
#pragma once
#include <SDL.h>

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/math.h"
#include "platform/engine/render_target.h"
#include "platform/engine/world.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_selectable.h"
#include "platform/render/placeholder_art.h"
#include "platform/render/text_cache.h"

namespace Render {

struct RenderStats {
    int batches = 0;    // runs of one texture and clip this frame
    int drawCalls = 0;  // submissions to SDL: one per batch, but the software renderer copies upright quads one by one
    int quads = 0;      // quads (or fans) this frame
};

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, Fonts fonts);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the output and draws the world's loaded scenes into it.
    void Render(const Engine::World& world);
    const RenderStats& Stats() const { return stats_; }

    void SetClearColor(SDL_Color c) { clear_ = c; }
    PlaceholderArt& Art() { return art_; }
    TextCache& Texts() { return texts_; }

    // Tints of a control's graphic by state (multiplied with its colour).
    static Engine::Color StateTint(Framework::Selectable::State state);

private:
    // A quad or fan of a batch: its first index and count, and whether it is
    // an upright rectangle of one colour (which the software renderer copies
    // faster than it fills triangles).
    struct Piece {
        int firstIndex = 0, indexCount = 0;
        bool upright = false;
    };
    struct Batch {
        SDL_Texture* texture = nullptr;
        SDL_Rect clip{};
        bool clipped = false;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<Piece> pieces;
    };
    struct Clip {
        bool on = false;
        SDL_Rect rect{};
    };
    struct WorldItem;
    struct UiContext;
    // A quad or fan kept for later: a world-space canvas's tree, drawn when
    // its turn among the world's items comes.
    struct Recorded {
        SDL_Texture* texture = nullptr;
        Clip clip;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        bool upright = false;
    };

    // Into the open batch, or into the recording when one is on.
    void Emit(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices, bool upright);

    // Output corners bottom-left, bottom-right, top-right, top-left (pixels, y down).
    void Quad(SDL_Texture* texture, const SDL_FPoint (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color color);
    void Fan(SDL_Texture* texture, SDL_FPoint center, SDL_FPoint centerUv, const std::vector<SDL_FPoint>& ring,
             const std::vector<SDL_FPoint>& ringUv, SDL_Color color);
    Batch& Open(SDL_Texture* texture, std::size_t vertices);
    void Flush();
    void Copy(SDL_Texture* texture, const SDL_Vertex* quad);

    void DrawWorld(const Engine::World& world, const Engine::Camera& camera, int width, int height, bool targetPass);
    void DrawCanvases(const Engine::World& world, int width, int height);
    void DrawUiObject(const Engine::SceneObject& object, bool sortRoot, Clip clip, UiContext& ui);
    void DrawImage(const Framework::Image& image, Engine::Color tint, const UiContext& ui);
    void DrawRawImage(const Framework::RawImage& image, Engine::Color tint, const UiContext& ui);
    // The caret's spot after the text (pixels, y down), and the line height.
    bool DrawText(const Framework::Text& text, Engine::Color tint, const UiContext& ui, SDL_FPoint& end, float& lineHeight);
    void DrawUiFigure(const Engine::SceneObject& object, const std::string& name, const std::string& animation,
                      float phase, const UiContext& ui);
    void DrawTargets(const Engine::World& world);

    SDL_Renderer* renderer_;
    bool software_ = false;
    TextCache texts_;
    PlaceholderArt art_;
    SDL_Color clear_{24, 26, 32, 255};
    RenderStats stats_;
    Clip clip_;
    std::vector<Batch> batches_;
    std::size_t used_ = 0;  // batches filled this flush
    std::vector<std::vector<Recorded>> canvases_;  // world-space canvases of the world pass being drawn
    std::vector<Recorded>* recording_ = nullptr;
    struct Target {
        std::weak_ptr<Engine::RenderTexture> source;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool drawn = false;  // this frame
    };
    std::unordered_map<const Engine::RenderTexture*, Target> targets_;
};

}  // namespace Render
