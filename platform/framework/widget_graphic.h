// Widgets that draw: image (sprite of a collection, colour, fill), raw image
// (a render target) and text (literal or a localisation term with named
// parameters). Nothing draws yet: they hold what a renderer will show, and
// they are what pointer hits land on (see widget_event_system.h).
#pragma once
#include "platform/engine/render_target.h"
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/material.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "platform/framework/widget_pointer.h"

namespace Framework {

// "#RRGGBB" or "#RRGGBBAA" (hex digits of either case); nothing for anything else.
std::optional<Engine::Color> ParseHexColor(std::string_view text);

enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A component that narrows where the graphics of its object and of every
// object below it take hits (a tutorial overlay's hole). The event system asks
// it with the screen point; false lets the point through to whatever lies
// below (forms under it and, through them, the venue's click areas).
class RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Engine::Vector2 screenPoint) const = 0;
};

class Graphic : public Engine::Behaviour, public WidgetDescription {
public:
    Engine::Color GetColor() const { return color_; }
    void SetColor(Engine::Color c) { color_ = c; }
    // Pointer hits land on graphics that are raycast targets (the default).
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }
    // The colour's alpha times the alpha groups above (0 while inactive or disabled).
    float EffectiveAlpha() const;
    // The owner's rect transform (made one if it had a plain transform).
    Engine::RectTransform& Rect() const;

    // The material the graphic draws with (nullptr: the default one, no
    // properties). A copy of a graphic (a template's instance) shares its
    // material until it takes its own.
    const std::shared_ptr<Engine::Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Engine::Material> material) {
        material_ = std::move(material);
        ownMaterial_ = false;
    }
    // The graphic's own copy of its material, made on the first call (of the
    // shared one, else a new empty one): values set on it reach no other graphic.
    Engine::Material& OwnMaterial();
    // The opacity the material's "_FadeAmount" leaves (1 without one).
    float MaterialOpacity() const;

protected:
    Graphic() = default;
    Graphic(const Graphic& other)
        : Engine::Behaviour(other), WidgetDescription(other), color_(other.color_), raycastTarget_(other.raycastTarget_),
          material_(other.material_) {}

private:
    Engine::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget_ = true;
    std::shared_ptr<Engine::Material> material_;
    bool ownMaterial_ = false;
};

// What an image shows: a sprite of a collection (named as the loader names
// it, "UI/UICommon") and its native size in pixels.
struct SpriteRef {
    std::string collection;
    std::string name;
    Engine::Vector2 size{0.0f, 0.0f};
    friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Image() = default;
    Image(const Image&) = default;

    const std::optional<SpriteRef>& Sprite() const { return sprite_; }
    void SetSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    void ClearSprite() { sprite_.reset(); }
    // The rect takes the sprite's size; nothing without a sprite.
    void SetNativeSize();

    Type GetType() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to [0, 1]
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }
    int FillOrigin() const { return fillOrigin_; }  // the edge or corner the fill starts from, per method
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }

    std::string Describe() const override;

private:
    std::optional<SpriteRef> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    bool preserveAspect_ = false;
};

class RawImage final : public Graphic {
public:
    RawImage() = default;
    RawImage(const RawImage&) = default;

    // A picture drawn into by something else (the model preview's camera).
    const std::shared_ptr<Engine::RenderTexture>& Texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Engine::RenderTexture> t) { texture_ = std::move(t); }
    struct UvRect {
        float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
        friend bool operator==(const UvRect&, const UvRect&) = default;
    };
    UvRect Uv() const { return uv_; }
    void SetUv(UvRect uv) { uv_ = uv; }
    void SetNativeSize();  // the rect takes the target's size

    std::string Describe() const override;

private:
    std::shared_ptr<Engine::RenderTexture> texture_;
    UvRect uv_;
};

// A named parameter of a term: name, value text (the same pair the term
// library takes).
using TermParameter = std::pair<std::string, std::string>;

// Translates a term with named parameters (the localisation component's term
// library once the shell has one).
using TermTranslator = std::function<std::string(std::string_view term, std::span<const TermParameter> parameters)>;

class Text final : public Graphic {
public:
    Text() = default;
    Text(const Text&) = default;

    const std::string& GetText() const { return text_; }
    // Shows the text as it stands. A term set earlier stays and replaces it at
    // the next Localize; ClearTerm first to stop that.
    void SetText(std::string text) { text_ = std::move(text); }

    // The term and its named parameters; each setter translates at once.
    const std::string& Term() const { return term_; }
    bool HasTerm() const { return !term_.empty(); }
    void SetTerm(std::string term);
    // Replaces the value of a parameter already given, else adds it.
    void SetParameter(std::string_view name, std::string value);
    const std::vector<TermParameter>& Parameters() const { return parameters_; }
    // Stops following the term (the text shown stays); parameters are kept.
    void ClearTerm() { term_.clear(); }
    // Translates the term again (after a language change); nothing without a term.
    void Localize();

    // "#RRGGBB" / "#RRGGBBAA"; anything else is logged and leaves the colour.
    bool SetColor(std::string_view hex);
    using Graphic::SetColor;

    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    Alignment GetAlignment() const { return alignment_; }
    void SetAlignment(Alignment a) { alignment_ = a; }

    // Where every text translates its term. Without a translator a term shows
    // as itself.
    static void SetTranslator(TermTranslator translator);

    std::string Describe() const override;

private:
    std::string text_;
    std::string term_;
    std::vector<TermParameter> parameters_;
    int fontSize_ = 24;
    Alignment alignment_ = Alignment::UpperLeft;
};

// Clips pointer hits (and later drawing) of everything below it to its rect:
// a scroll view's viewport.
class RectMask final : public Engine::Behaviour {
public:
    RectMask() = default;
    RectMask(const RectMask&) = default;
    // A screen point inside the owner's rect.
    bool Contains(Engine::Vector2 screenPoint) const;
};

// Whether a screen point lies inside the rect of a rect transform.
bool RectContainsScreenPoint(const Engine::RectTransform& rect, Engine::Vector2 screenPoint);
// A rect's centre in screen pixels.
Engine::Vector2 RectCenterOnScreen(const Engine::RectTransform& rect);

// Alpha of everything under an object: the enabled alpha groups above it multiplied.
float GroupAlpha(const Engine::SceneObject& object);
// The enabled alpha groups above an object (itself included) all interactable.
bool GroupsAllowInteraction(const Engine::SceneObject& object);

}  // namespace Framework
