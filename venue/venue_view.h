// How the venue is seen, from "Assets/GameMain/Venue/VenueView.json": the main
// scene's camera rig (where it starts, how it projects, its zoom range, the
// bounds it keeps in view and the point it first looks at) and the sprites the
// layout's templates carry (ground, room floors, panels, props, seats). Each
// sprite goes on an object of its template, or on a new child of it placed and
// turned in the template's space, after the layout has built the tree; so the
// venue's code finds its anchors as before. Headless, the sprites are data
// that nothing draws. The document:
//   {"Camera": {"Position": [x, y, z], "Rotation": [x, y, z] (degrees),
//               "Orthographic": true, "Clip": [near, far], "Zoom": {"Min": a, "Max": b,
//               "Start": c}, "LookAt": [x, y, z], "Bounds": {"Center": [x, y, z],
//               "Size": [x, y, z]}, "MovementDamper": s, "ZoomDamper": s},
//    "Sprites": {"<template asset path>": [{"Path": "Base", "Child": "Floor",
//               "At": [x, y, z], "Rotation": [x, y, z], "Collection": "Venue/Rooms",
//               "Sprite": "Floor", "Size": [w, h], "Order": n, "Color": [r, g, b, a], "Click": true}, ...]}}
// "Click" makes the sprite's rectangle (its size and order) the click area of
// the handler found from its object upwards (a room, a bubble, a lock panel).
// Zoom is the orthographic size (half the view's height, world units) or the
// vertical field of view (degrees); "Path" "" is the template's root.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace Engine {
class SceneObject;
}
namespace Framework {
class AssetStore;
class SceneComponent;
}  // namespace Framework

namespace OrvelGame {

class VenueView {
public:
    static constexpr std::string_view kAsset = "Assets/GameMain/Venue/VenueView.json";

    struct Camera {
        Engine::Vector3 position{0.0f};
        Engine::Vector3 rotation{0.0f};  // degrees
        bool orthographic = true;
        float nearClip = 0.3f, farClip = 1000.0f;  // world units
        float minZoom = 40.0f, maxZoom = 60.0f, startZoom = 50.0f;
        Engine::Vector3 lookAt{0.0f};
        Engine::Vector3 boundsCenter{0.0f}, boundsSize{0.0f};
        float movementDamper = 0.5f;  // seconds, scaled
        float zoomDamper = 0.3f;      // seconds, scaled
    };
    struct Sprite {
        std::string path;   // object in the template; "" is its root
        std::string child;  // a new child of it carrying the sprite; "" puts the sprite on the object
        Engine::Vector3 at{0.0f};
        Engine::Vector3 rotation{0.0f};  // degrees
        std::string collection, sprite;
        Engine::Vector2 size{1.0f, 1.0f};  // world units
        int order = 0;
        Engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
        bool click = false;
    };

    // nullopt with an error naming the place in the document for a malformed one.
    static std::optional<VenueView> Parse(std::string_view json, std::string& error);
    static std::optional<VenueView> Load(const Framework::AssetStore& store, std::string& error);

    const Camera& CameraSettings() const { return camera_; }
    const std::vector<Sprite>* SpritesOf(std::string_view assetPath) const;

    // Adds the template's sprites to a tree its layout built; a path the tree
    // lacks is logged and its sprite left out.
    void Decorate(std::string_view assetPath, Engine::SceneObject& root) const;
    // The main scene's camera rig under parent: "Main Camera" (the main camera,
    // its rig, starting state and input schemes) and "CameraBounds"; the
    // objects wake once all is set, so the rig reads its settings.
    Engine::SceneObject& BuildCamera(Engine::SceneObject& parent) const;
    // The "Main" scene: a root with the pointer input and the camera rig.
    static void RegisterMainScene(Framework::SceneComponent& scenes, std::shared_ptr<const VenueView> view);

private:
    Camera camera_;
    std::map<std::string, std::vector<Sprite>, std::less<>> sprites_;
};

}  // namespace OrvelGame
