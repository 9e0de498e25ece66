/*
 * Holds the working parts of drawn widgets: colours, materials, text translation, and the geometry
 * and group checks that pointer hits depend on. Alpha and interactability are worked out on each
 * call by climbing from the object through its parents, so this code keeps no copy that could go
 * stale. A material stays shared until a graphic asks for its own. A text keeps its term and
 * parameters beside the shown string and rebuilds that string through one translator common to the
 * whole process.
 */
#include "platform/framework/widget_graphic.h"

#include <fmt/format.h>

#include "platform/engine/canvas.h"
#include "platform/engine/log.h"

namespace Framework {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One process-wide translator, installed by the shell with its localisation
// component (or by a test); texts only read it.
TermTranslator& Translator() {
    // Built on first use, so a caller running during static initialisation still finds a
    // constructed, empty translator.
    static TermTranslator translator;
    return translator;
}

std::string ColorText(Engine::Color c) {
    Engine::Color32 b = Engine::ToColor32(c);
    // Full alpha is left out: opaque red reads #FF0000. ParseHexColor accepts both lengths.
    if (b.a == 255) return fmt::format("#{:02X}{:02X}{:02X}", b.r, b.g, b.b);
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", b.r, b.g, b.b, b.a);
}

}  // namespace

std::optional<Engine::Color> ParseHexColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    // Each pass reads the two digits after position i, and i / 2 picks the channel. "#FF8000"
    // gives 255, 128 (8 * 16 + 0) and 0, while alpha keeps its preset 255.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexDigit(text[i + 1]);
        int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Engine::ToColor(Engine::Color32{channels[0], channels[1], channels[2], channels[3]});
}

float GroupAlpha(const Engine::SceneObject& object) {
    // The climb ends at the nearest enabled group, so anything groups further up contribute has to
    // come through that group's EffectiveAlpha.
    for (const Engine::SceneObject* o = &object; o; o = o->Parent())
        if (const auto* g = o->GetComponent<Engine::AlphaGroup>(); g && g->Enabled()) return g->EffectiveAlpha();
    return 1.0f;
}

bool GroupsAllowInteraction(const Engine::SceneObject& object) {
    for (const Engine::SceneObject* o = &object; o; o = o->Parent()) {
        const auto* g = o->GetComponent<Engine::AlphaGroup>();
        // A disabled group is passed over entirely, so its ignore-parents setting does not stop
        // the climb either.
        if (!g || !g->Enabled()) continue;
        // Tested before the ignore-parents break: a group that ignores its parents can still
        // refuse interaction itself.
        if (!g->Interactable()) return false;
        if (g->IgnoreParentGroups()) break;
    }
    return true;
}

bool RectContainsScreenPoint(const Engine::RectTransform& rect, Engine::Vector2 screenPoint) {
    // Screen pixels are used directly as world x and y. Testing in the rect's own space lets a
    // rotated or scaled rect work with plain range checks.
    Engine::Vector3 local = rect.InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    Engine::RectTransform::Rect r = rect.GetRect();
    // Edges count as inside: with x = -50 and width = 100, local x from -50 to 50 passes. Two
    // rects sharing an edge therefore both contain a point on it.
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

Engine::Vector2 RectCenterOnScreen(const Engine::RectTransform& rect) {
    Engine::RectTransform::Rect r = rect.GetRect();
    Engine::Vector3 p = rect.TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f});
    return {p.x, p.y};
}

float Graphic::EffectiveAlpha() const {
    // The attachment test comes first because the later steps need an owner.
    if (!IsAttached() || !IsActiveAndEnabled()) return 0.0f;
    return color_.a * GroupAlpha(Owner());
}

Engine::Material& Graphic::OwnMaterial() {
    // Copying a graphic or calling SetMaterial leaves the flag false, so the next call here clones
    // before anything is written to a shared material. Later calls return the same clone.
    if (!ownMaterial_ || !material_) {
        material_ = material_ ? std::make_shared<Engine::Material>(*material_) : std::make_shared<Engine::Material>();
        ownMaterial_ = true;
    }
    return *material_;
}

float Graphic::MaterialOpacity() const {
    // The property ID is looked up once and reused by every graphic.
    static const int fade = Engine::ShaderProperties::PropertyToID(Engine::kFadeAmountProperty);
    return material_ && material_->HasFloat(fade) ? Engine::OpacityOfFade(material_->GetFloat(fade)) : 1.0f;
}

Engine::RectTransform& Graphic::Rect() const {
    return Owner().AddRectTransform();
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = Engine::Clamp01(amount);
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    // A sprite whose size was left at its default shrinks the rect to 0 by 0.
    Rect().SetSize(sprite_->size);
}

std::string Image::Describe() const {
    std::string s = "Image";
    if (sprite_) s += fmt::format(" sprite {}/{}", sprite_->collection, sprite_->name);
    else s += " no sprite";
    if (type_ == Type::Filled) s += fmt::format(" fill {:g}", fillAmount_);
    if (GetColor() != Engine::Color{1.0f, 1.0f, 1.0f, 1.0f}) s += " colour " + ColorText(GetColor());
    return s;
}

void RawImage::SetNativeSize() {
    if (!texture_) return;
    Rect().SetSize({static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())});
}

std::string RawImage::Describe() const {
    return texture_ ? fmt::format("RawImage target '{}'", texture_->Name()) : std::string("RawImage no target");
}

void Text::SetTerm(std::string term) {
    term_ = std::move(term);
    Localize();
}

void Text::SetParameter(std::string_view name, std::string value) {
    bool found = false;
    for (auto& p : parameters_) {
        if (p.first == name) {
            p.second = std::move(value);
            found = true;
            break;
        }
    }
    if (!found) parameters_.emplace_back(std::string(name), std::move(value));
    // Translates after every parameter, so while several are being set the text passes through
    // versions that lack the later ones. Without a term the value is just stored until SetTerm
    // uses it.
    Localize();
}

void Text::Localize() {
    if (term_.empty()) return;
    // An empty std::function tests false, which selects the fallback of showing the term itself.
    if (const TermTranslator& t = Translator()) text_ = t(term_, parameters_);
    else text_ = term_;
}

bool Text::SetColor(std::string_view hex) {
    auto c = ParseHexColor(hex);
    if (!c) {
        Engine::Log::Error("Text '{0}': '{1}' is not a colour of the form #RRGGBB.", IsAttached() ? Owner().Name() : "", hex);
        return false;
    }
    Graphic::SetColor(*c);
    return true;
}

void Text::SetTranslator(TermTranslator translator) {
    // Texts already showing a term are not refreshed here; each keeps its string until its own
    // Localize runs.
    Translator() = std::move(translator);
}

std::string Text::Describe() const {
    std::string s = fmt::format("Text \"{}\"", text_);
    if (!term_.empty()) s += fmt::format(" term {}", term_);
    for (const auto& [name, value] : parameters_) s += fmt::format(" {}={}", name, value);
    if (GetColor() != Engine::Color{1.0f, 1.0f, 1.0f, 1.0f}) s += " colour " + ColorText(GetColor());
    return s;
}

bool RectMask::Contains(Engine::Vector2 screenPoint) const {
    const Engine::RectTransform* r = Owner().GetRectTransform();
    // An owner without a rect transform contains no point at all.
    return r && RectContainsScreenPoint(*r, screenPoint);
}

}  // namespace Framework
