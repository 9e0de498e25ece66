// The kinds of assets the resource component loads, and how each is read.
//
// File assets live under data/ ("Assets/GameMain/"): text and bytes as they
// stand, sprite collections as a JSON catalogue, single sprites as PNG files,
// audio clips as sound files, skeletal data as JSON. Templates and scenes are
// code: builder functions registered with the resource component under their
// asset paths (see resource_component.h).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace Framework {

enum class AssetType { Text, Bytes, Template, Sprite, SpriteCollection, AudioClip, Scene, SkeletalData };

std::string_view AssetTypeName(AssetType type);

class Asset {
public:
    virtual ~Asset() = default;
    AssetType Type() const { return type_; }
    const std::string& Path() const { return path_; }
    // The file or template name: the last path segment without its extension.
    std::string Name() const;

protected:
    Asset(AssetType type, std::string path) : type_(type), path_(std::move(path)) {}

private:
    AssetType type_;
    std::string path_;
};

using AssetPtr = std::shared_ptr<const Asset>;

// The asset as T, or nullptr when it is none or of another kind.
template <typename T>
const T* AssetAs(const AssetPtr& asset) {
    return dynamic_cast<const T*>(asset.get());
}

// Text and bytes: the file's content unchanged.
class TextAsset final : public Asset {
public:
    TextAsset(AssetType type, std::string path, std::string content)
        : Asset(type, std::move(path)), content_(std::move(content)) {}
    std::string_view Text() const { return content_; }
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(content_.data()), content_.size()};
    }

private:
    std::string content_;
};

// Builds a template's tree under root (inactive, named after the asset):
// children, rect transforms, default properties and behaviours.
using TemplateBuilder = std::function<void(Engine::SceneObject& root)>;

// An object template: a built tree kept inactive by the resource component.
class TemplateAsset final : public Asset {
public:
    TemplateAsset(std::string path, Engine::SceneObject& root) : Asset(AssetType::Template, std::move(path)), root_(root) {}
    // The template tree; nullptr once the world that held it is gone.
    Engine::SceneObject* Root() const { return root_.Get(); }
    // A copy of the tree under parent, made inactive (its behaviours have not
    // started); nullptr when the template is gone.
    Engine::SceneObject* Instantiate(Engine::SceneObject* parent) const;

private:
    Engine::Ref<Engine::SceneObject> root_;
};

// One picture of a collection, in pixels; the image file is optional
// (headless runs have none) and given as an asset path.
struct Sprite {
    std::string Name;
    std::string Collection;  // asset path of the collection; empty for a single-file sprite
    Engine::Vector2 Size{0.0f, 0.0f};
    std::string ImagePath;
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

class SpriteAsset final : public Asset {
public:
    SpriteAsset(std::string path, Sprite sprite) : Asset(AssetType::Sprite, std::move(path)), sprite_(std::move(sprite)) {}
    const Sprite& Get() const { return sprite_; }

private:
    Sprite sprite_;
};

// A catalogue of sprites: {"sprites": [{"name": "icon_coin", "width": 64,
// "height": 64, "image": "Textures/UI/icon_coin.png"}]} with the image path
// below "Assets/GameMain/" and optional.
class SpriteCollection final : public Asset {
public:
    SpriteCollection(std::string path, std::vector<Sprite> sprites)
        : Asset(AssetType::SpriteCollection, std::move(path)), sprites_(std::move(sprites)) {}
    // The named sprite, or nullptr.
    const Sprite* GetSprite(std::string_view name) const;
    const std::vector<Sprite>& Sprites() const { return sprites_; }

private:
    std::vector<Sprite> sprites_;
};

class AudioClip final : public Asset {
public:
    AudioClip(std::string path, std::size_t byteSize, float lengthSeconds)
        : Asset(AssetType::AudioClip, std::move(path)), byteSize_(byteSize), length_(lengthSeconds) {}
    std::size_t ByteSize() const { return byteSize_; }
    // seconds; read from WAV headers, 0 when the format does not tell
    float LengthSeconds() const { return length_; }

private:
    std::size_t byteSize_;
    float length_;
};


// The data of a skeletal figure: {"skins": ["default"], "animations":
// {"idle": 1.0, "walk": 0.8}} with durations in seconds.
class SkeletalData final : public Asset {
public:
    struct Animation {
        std::string Name;
        float Duration = 0.0f;  // seconds
    };
    SkeletalData(std::string path, std::vector<std::string> skins, std::vector<Animation> animations)
        : Asset(AssetType::SkeletalData, std::move(path)), skins_(std::move(skins)), animations_(std::move(animations)) {}
    const std::vector<std::string>& Skins() const { return skins_; }
    const std::vector<Animation>& Animations() const { return animations_; }
    const Animation* FindAnimation(std::string_view name) const;

private:
    std::vector<std::string> skins_;
    std::vector<Animation> animations_;
};

namespace AssetReader {
// Each answers the asset, or nothing with a message naming the path.
std::optional<std::vector<Sprite>> ParseSpriteCollection(std::string_view path, std::string_view text, std::string& error);
std::optional<Sprite> ParsePng(std::string_view path, std::span<const std::uint8_t> bytes, std::string& error);
// seconds; 0 for formats other than WAV. Nothing for a broken WAV file.
std::optional<float> AudioLength(std::string_view path, std::span<const std::uint8_t> bytes, std::string& error);
std::optional<SkeletalData> ParseSkeletalData(std::string_view path, std::string_view text, std::string& error);
}  // namespace AssetReader

}  // namespace Framework
