/*
 * Fills and empties the floating tip views. A show stores the params, activates the view, writes
 * the message and adds one object per reward line, taken from the component's pool or cloned; a
 * hide undoes this and leaves the view ready for its next use. The base view owns the params and
 * the timer, while the form owns the list of line objects. OnInit comes first, then OnShow and
 * OnHide in turn, because a second show without a hide would drop params and mix old lines with
 * new ones.
 */
#include "kit/tip_form.h"

#include <cstdint>

#include <fmt/format.h>

#include "kit/asset_utility.h"
#include "kit/resource_extension.h"
#include "kit/text_localization_extensions.h"
#include "kit/tip_component.h"
#include "kit/utilities.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/framework/component.h"
#include "platform/framework/resource_component.h"

namespace OrvelKit {

namespace {

// An id: from the operating system's source, never the seeded gameplay one.
std::string NewGuidText() {
    // The layout is that of a random (version 4) UUID: the literal 4 marks the version, and the
    // mask with 0x8000 forces the fourth group into 8000 to bfff, which is the variant. The other
    // 122 bits stay random.
    const std::uint64_t high = Engine::OsRandom::Next64(), low = Engine::OsRandom::Next64();
    return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF, high & 0xFFF,
                       ((low >> 48) & 0x3FFF) | 0x8000, low & 0xFFFFFFFFFFFF);
}

// A named child that lacks the component does not end the search: the owner's own component is
// tried next. Callers must expect nullptr when neither has one.
template <typename T>
T* FindPart(const Engine::SceneObject& owner, std::string_view name) {
    if (Engine::SceneObject* part = owner.FindDeep(name))
        if (T* t = part->GetComponent<T>()) return t;
    return owner.GetComponent<T>();
}

}  // namespace

// --- BaseTip ---

BaseTip::BaseTip(const BaseTip& other) : Behaviour(other), m_ObjectName(other.m_ObjectName) {}

// While the view is unattached only the stored name changes, and OnInit later overwrites it with
// the object's name.
void BaseTip::SetName(std::string name) {
    m_ObjectName = std::move(name);
    if (IsAttached()) Owner().SetName(m_ObjectName);
}

// Callers test the result for nullptr, as there may be no component at all.
TipComponent* BaseTip::Tips() const {
    if (TipComponent* c = m_Component.Get()) return c;
    return GameInstance::Tip();
}

// The copy constructor carries over the name but no id, so each view gets its own here.
void BaseTip::OnInit() {
    m_CachedTransform = &GetTransform();
    SetName(Owner().Name());
    m_Guid = NewGuidText();
}

// Overwrites the held pointer without releasing it, so params from an earlier show must have gone
// through OnHide.
void BaseTip::OnShow(TipParams* params) {
    m_Params = params;
    InternalSetVisible(true);
}

void BaseTip::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    (void)realElapseSeconds;
    m_Duration += elapseSeconds;
}

// The timer is reset here and not in OnShow, so a reused view starts again from zero. The params
// must not be read after this call.
void BaseTip::OnHide() {
    m_Duration = 0.0f;
    InternalSetVisible(false);
    ReleaseParams();
}

// Compares with the view's own flag, not with the object's active state; the two agree at the
// start because the flag is false and the template is inactive.
void BaseTip::InternalSetVisible(bool visible) {
    if (visible == m_Visible) return;
    m_Visible = visible;
    Owner().SetActive(visible);
}

void BaseTip::ReleaseParams() {
    // The pointer is emptied before anything else, so OnDestroy after OnHide finds nothing left to
    // release.
    TipParams* params = std::exchange(m_Params, nullptr);
    // Only params this view still holds: a released (or since reused) object is left alone.
    if (!params || !params->m_Live || !params->m_Shown) return;
    Engine::ReferencePool::Release(params);
}

// Covers a view destroyed while still shown, for which OnHide has not run.
void BaseTip::OnDestroy() {
    ReleaseParams();
}

// --- TipItem ---

Framework::Text* TipItem::Label() const {
    return FindPart<Framework::Text>(Owner(), "m_Text");
}

Framework::Image* TipItem::Icon() const {
    return FindPart<Framework::Image>(Owner(), "m_Icon");
}

TipItem& TipItem::SetText(std::string text) {
    if (Framework::Text* label = Label()) label->SetText(std::move(text));
    return *this;
}

TipItem& TipItem::SetTerm(std::string term, const std::vector<Framework::TermParameter>* termParams) {
    Framework::Text* label = Label();
    if (!label) return *this;
    TextLocalizationExtensions::SetTerm(*label, std::move(term));
    if (termParams)
        for (const auto& [name, value] : *termParams) TextLocalizationExtensions::SetParameterValue(*label, name, value);
    return *this;
}

TipItem& TipItem::SetIcon(std::string_view collectionName, std::string_view spriteName) {
    Framework::Image* icon = Icon();
    // Tested before the resource component, so an item without an icon logs no warning.
    if (!icon) return *this;
    auto* resource = GameInstance::Resource();
    if (!resource) {
        Engine::Log::Warning("No resource component to load sprite '{0}' of '{1}'.", spriteName, collectionName);
        return *this;
    }
    ResourceExtension::LoadAndSetSprite(*resource, collectionName, spriteName, *icon, false);
    return *this;
}

// The icon is set or cleared before the load starts, so a reused line does not keep the sprite of
// its last reward.
TipItem& TipItem::SetIcon(const std::optional<Framework::SpriteRef>& sprite, ContentType type) {
    Framework::Image* icon = Icon();
    if (!icon) return *this;
    if (sprite)
        icon->SetSprite(*sprite);
    else
        icon->ClearSprite();
    if (type != ContentType::None)
        SetIcon(CostSpriteCollection, AssetUtility::GetCostSpriteName(static_cast<int>(type)));
    return *this;
}

// --- TipForm ---

TipForm::TipForm(const TipForm& other)
    : BaseTip(other), m_PrefabTipItem(other.m_PrefabTipItem), m_IconResources(other.m_IconResources),
      m_IconBoxes(other.m_IconBoxes) {}

// Const callers may fill these caches since they are mutable. A part that was not found is looked
// up again on each call.
void TipForm::Resolve() const {
    if (!m_TxtMessage)
        if (Engine::SceneObject* o = Owner().FindDeep("m_TxtMessage")) m_TxtMessage = o->GetComponent<Framework::Text>();
    if (!m_PanelResource) m_PanelResource = Owner().FindDeep("m_PanelResource");
}

Framework::Text* TipForm::TxtMessage() const {
    Resolve();
    return m_TxtMessage.Get();
}

// Without a panel child the lines go directly under the view.
Engine::SceneObject* TipForm::PanelResource() const {
    Resolve();
    return m_PanelResource ? m_PanelResource.Get() : &Owner();
}

void TipForm::OnInit() {
    BaseTip::OnInit();
    Resolve();
}

void TipForm::OnShow(TipParams* params) {
    BaseTip::OnShow(params);
    if (!params) return;
    if (Framework::Text* message = TxtMessage()) {
        if (params->Term.empty()) {
            message->Owner().SetActive(false);
        } else {
            // Needed for a reused view, whose previous tip may have had no term and switched the
            // message off.
            message->Owner().SetActive(true);
            TextLocalizationExtensions::SetTerm(*message, params->Term);
            for (const auto& [name, value] : params->TermParams)
                TextLocalizationExtensions::SetParameterValue(*message, name, value);
        }
    }
    // Leaves before the template check, so a tip with only a message needs no line template and
    // logs no error.
    if (params->CachedParams().empty()) return;
    Engine::SceneObject* prefab = m_PrefabTipItem.Get();
    if (!prefab) {
        Engine::Log::Error("Tip '{0}' has reward lines but no line template.", Name());
        return;
    }
    TipComponent* tips = Tips();
    Engine::SceneObject* panel = PanelResource();
    for (TipParams::BaseParam* line : params->CachedParams()) {
        // The template's name is the pool key; it has to match the name given to
        // RegisterPoolObject below.
        Engine::SceneObject* object = tips ? tips->Spawn(prefab->Name()) : nullptr;
        if (object) {
            object->SetParent(panel, false);
        } else {
            object = &Owner().GetWorld().Clone(*prefab, panel);
            // Registered as already spawned, since the line is in use now; OnHide later returns it
            // through Unspawn.
            if (tips) tips->RegisterPoolObject(prefab->Name(), *object, true);
        }
        // Clones of the inactive template and lines from the pool, switched off by OnHide, both
        // need this.
        object->SetActive(true);
        // Recorded before the TipItem check, so that OnHide also gives back an object that has
        // none.
        m_TipItems.emplace_back(object);
        TipItem* item = object->GetComponent<TipItem>();
        if (!item) continue;
        if (auto* resource = dynamic_cast<TipParams::Resource*>(line)) {
            auto icon = m_IconResources.find(resource->Type);
            item->SetIcon(icon == m_IconResources.end() ? std::nullopt : std::optional(icon->second), resource->Type);
            item->SetText(fmt::format("+{0}", Utilities::Format::Formatint64Value(resource->Amount())));
        } else if (auto* box = dynamic_cast<TipParams::Box*>(line)) {
            auto icon = m_IconBoxes.find(box->Quality);
            // A quality is no resource type, so None is passed: it keeps the box sprite from being
            // replaced by a cost sprite.
            item->SetIcon(icon == m_IconBoxes.end() ? std::nullopt : std::optional(icon->second), TipParams::ContentType::None);
            item->SetText(fmt::format("+{0}", Utilities::Format::Formatint64Value(box->Count)));
        }
    }
}

void TipForm::OnHide() {
    // The params go first; the cleanup below needs only the recorded objects.
    BaseTip::OnHide();
    TipComponent* tips = Tips();
    for (auto& line : m_TipItems) {
        Engine::SceneObject* object = line.Get();
        // A line destroyed elsewhere in the meantime leaves an empty reference.
        if (!object) continue;
        object->SetActive(false);
        if (tips)
            tips->Unspawn(object);
        else
            object->Destroy();
    }
    // Without this the next hide would hand the same objects to the pool again.
    m_TipItems.clear();
}

}  // namespace OrvelKit
