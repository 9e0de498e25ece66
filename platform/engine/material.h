// Named shader properties: floats and 4-vectors set by name or by the id a
// name maps to (PropertyToID, the same id for the same name for the whole
// run). A Material carries values of its own (a UI image's copy of its
// material); a MaterialPropertyBlock carries values a renderer draws with in
// place of its material's. What a property means is the renderer's: the
// window reads "_FadeAmount" (0 opaque, 1 invisible) and an image's
// "_Origin" (a rectangle left clear in the mask's colour). Main thread only.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace Engine {

class ShaderProperties {
public:
    // The id of a property name; ids start at 1, 0 is never handed out.
    static int PropertyToID(std::string_view name);
    // The name of an id, empty for one never handed out.
    static std::string_view PropertyName(int id);

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
    // The value set, else fallback.
    float GetFloat(int id, float fallback = 0.0f) const;
    float GetFloat(std::string_view name, float fallback = 0.0f) const { return GetFloat(PropertyToID(name), fallback); }
    bool HasFloat(int id) const;

    void SetVector(int id, Vector4 value);
    void SetVector(std::string_view name, Vector4 value) { SetVector(PropertyToID(name), value); }
    Vector4 GetVector(int id, Vector4 fallback = Vector4(0.0f)) const;
    Vector4 GetVector(std::string_view name, Vector4 fallback = Vector4(0.0f)) const {
        return GetVector(PropertyToID(name), fallback);
    }
    bool HasVector(int id) const;

    bool IsEmpty() const { return floats_.empty() && vectors_.empty(); }
    void Clear() {
        floats_.clear();
        vectors_.clear();
    }

private:
    std::vector<std::pair<int, float>> floats_;
    std::vector<std::pair<int, Vector4>> vectors_;
};

class MaterialPropertyBlock final : public ShaderProperties {};

class Material final : public ShaderProperties {
public:
    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

// The property the window fades renderers and images by: 0 opaque, 1 invisible.
inline constexpr std::string_view kFadeAmountProperty = "_FadeAmount";
// The hole of a mask image: (centre x, centre y, half width, half height) in
// the image's local units; the window leaves that rectangle clear.
inline constexpr std::string_view kOriginProperty = "_Origin";
// The opacity a fade amount leaves (1 - amount, clamped to 0..1; a fade that is no number leaves 1).
float OpacityOfFade(float fadeAmount);

}  // namespace Engine
