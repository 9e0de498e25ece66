// The tip views: BaseTip (a scene-object behaviour that counts how long it
// has been shown), TipForm (the message line and the reward lines) and
// TipItem (one reward line: text and icon). TipComponent spawns and hides
// them; see tip_component.h. Views are copies of a template tree: a TipForm
// finds its parts by child name ("m_TxtMessage", "m_PanelResource"), a
// TipItem its "m_Text" and "m_Icon" (tip_templates.h builds both templates).
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/tip_params.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/framework/widget_graphic.h"

namespace OrvelKit {

class TipComponent;

class BaseTip : public Engine::Behaviour {
public:
    float Duration() const { return m_Duration; }  // seconds, scaled, shown so far
    // The identifier made at the first creation.
    const std::string& Guide() const { return m_Guid; }
    virtual const std::string& Name() const { return m_ObjectName; }
    // Also renames the scene object.
    virtual void SetName(std::string name);
    Engine::Transform* CachedTransform() const { return m_CachedTransform.Get(); }
    void SetCachedTransform(Engine::Transform* transform) { m_CachedTransform = transform; }
    bool Visible() const { return m_Visible; }

    // Once, when the component first makes the view.
    virtual void OnInit();
    // The params are the view's until it hides (it releases them then).
    virtual void OnShow(TipParams* params);
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds);  // seconds, scaled / unscaled
    virtual void OnHide();
    void InternalSetVisible(bool visible);

protected:
    BaseTip() = default;
    BaseTip(const BaseTip& other);  // a template copy: nothing shown, nothing cached

    TipParams* Params() const { return m_Params; }
    // The component that spawned the view (the registered one before that).
    TipComponent* Tips() const;
    void OnDestroy() override;

private:
    friend class TipComponent;
    void ReleaseParams();

    std::string m_ObjectName;
    float m_Duration = 0.0f;  // seconds, scaled
    bool m_Visible = false;
    std::string m_Guid;
    Engine::Ref<Engine::Transform> m_CachedTransform;
    TipParams* m_Params = nullptr;
    Engine::Ref<TipComponent> m_Component;
};

class TipItem final : public Engine::Behaviour {
public:
    using ContentType = TipParams::ContentType;

    TipItem() = default;
    TipItem(const TipItem& other) : Behaviour(other) {}

    TipItem& SetText(std::string text);
    // The term, then each named parameter in order; no parameters when null.
    TipItem& SetTerm(std::string term, const std::vector<Framework::TermParameter>* termParams);
    // Loads the sprite of the collection into the icon, keeping its size.
    TipItem& SetIcon(std::string_view collectionName, std::string_view spriteName);
    // Shows the sprite (none: no sprite) and, for a resource type, then loads
    // the type's cost sprite from "UI/UICommon" into the same icon.
    TipItem& SetIcon(const std::optional<Framework::SpriteRef>& sprite, ContentType type);

    Framework::Text* Label() const;  // "m_Text", else the item's own
    Framework::Image* Icon() const;  // "m_Icon", else the item's own

    static constexpr std::string_view CostSpriteCollection = "UI/UICommon";
};

class TipForm final : public BaseTip {
public:
    TipForm() = default;
    TipForm(const TipForm& other);

    // Template data.
    void SetPrefabTipItem(Engine::SceneObject* prefab) { m_PrefabTipItem = prefab; }
    Engine::SceneObject* PrefabTipItem() const { return m_PrefabTipItem.Get(); }
    void SetIconResource(TipParams::ContentType type, Framework::SpriteRef sprite) { m_IconResources[type] = std::move(sprite); }
    void SetIconBox(int quality, Framework::SpriteRef sprite) { m_IconBoxes[quality] = std::move(sprite); }

    Framework::Text* TxtMessage() const;
    Engine::SceneObject* PanelResource() const;
    const std::vector<Engine::Ref<Engine::SceneObject>>& TipItems() const { return m_TipItems; }

    void OnInit() override;
    void OnShow(TipParams* params) override;
    void OnHide() override;

private:
    void Resolve() const;

    Engine::Ref<Engine::SceneObject> m_PrefabTipItem;
    std::map<TipParams::ContentType, Framework::SpriteRef> m_IconResources;
    std::map<int, Framework::SpriteRef> m_IconBoxes;  // by box quality
    mutable Engine::Ref<Framework::Text> m_TxtMessage;
    mutable Engine::Ref<Engine::SceneObject> m_PanelResource;
    std::vector<Engine::Ref<Engine::SceneObject>> m_TipItems;  // reward lines in use
};

}  // namespace OrvelKit
