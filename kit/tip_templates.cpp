/*
 * Builds the two inactive object trees from which tip views and reward lines are copied. The line
 * template is made first, because the view template takes it as an argument and keeps a reference
 * to it. The child names are a contract with the lookups in TipForm and TipItem, so a rename has
 * to be made on both sides.
 */
#include "kit/tip_templates.h"

#include "kit/tip_form.h"
#include "platform/engine/transform.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_layout.h"

namespace OrvelKit {

namespace {

// Returns the object, not the rect, so the caller can add the part's component in the same
// statement.
Engine::SceneObject& Part(Engine::SceneObject& parent, std::string name, Engine::Vector2 size) {
    auto& o = Engine::SceneObject::Create(std::move(name), &parent);
    o.AddRectTransform().SetSizeDelta(size);
    return o;
}

}  // namespace

Engine::SceneObject& TipTemplates::BuildTipItem(Engine::SceneObject* parent) {
    auto& item = Engine::SceneObject::Create("TipItem", parent);
    item.SetActive(false);  // a template: copies come to life, not this
    item.AddRectTransform().SetSizeDelta({400.0f, 80.0f});
    Part(item, "m_Icon", {64.0f, 64.0f}).AddComponent<Framework::Image>();
    Part(item, "m_Text", {300.0f, 64.0f}).AddComponent<Framework::Text>();
    item.AddComponent<TipItem>();
    return item;
}

Engine::SceneObject& TipTemplates::BuildTip(Engine::SceneObject& tipItem, Engine::SceneObject* parent) {
    auto& tip = Engine::SceneObject::Create("Tip", parent);
    // Matches the visible flag of a new view, which is false; the first show then switches the
    // copy on.
    tip.SetActive(false);
    tip.AddRectTransform().SetSizeDelta({800.0f, 120.0f});
    // A dark band under the message, so that it reads over any screen.
    auto& band = tip.AddComponent<Framework::Image>();
    band.SetColor({0.0f, 0.0f, 0.0f, 0.7f});
    // Neither the band nor the message takes pointer hits, so a tip does not block the controls
    // under it.
    band.SetRaycastTarget(false);
    auto& message = Part(tip, "m_TxtMessage", {760.0f, 80.0f}).AddComponent<Framework::Text>();
    message.SetFontSize(36);
    message.SetAlignment(Framework::Alignment::MiddleCenter);
    message.SetRaycastTarget(false);
    Part(tip, "m_PanelResource", {760.0f, 0.0f}).AddComponent<Framework::VerticalLayoutGroup>();
    // The item's object name also becomes the pool key of its copies.
    tip.AddComponent<TipForm>().SetPrefabTipItem(&tipItem);
    return tip;
}

}  // namespace OrvelKit
