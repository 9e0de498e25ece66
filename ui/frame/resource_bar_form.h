// The resource bar (form 3) and the small widgets many screens share: the
// counter cell ItemResource, the reward cell ItemReward, the red-dot button
// base ItemTipButton, the resource information popup FameInfoForm (form 34)
// and the input-blocking BlockForm (form 28).
//
// The bar shows Money, Wood, Food and Jade by default. A screen that shows a
// cost calls ShowItem(cost type) once per cost: the first call after the
// default look empties the bar, and the bar is drawn at RaisedDepth, above
// the screen. HideItem(true) puts the default look back at the bar's own depth.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "config/game_enums.h"
#include "game/game_events.h"
#include "game/scene_services.h"
#include "kit/subscriptions.h"
#include "platform/engine/math.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

// A boxed cost type that stays valid for the whole run (forms open a frame later).
const OrvelGame::CostType* BoxCostType(OrvelGame::CostType type);

class ItemResource final : public BaseItem, public OrvelKit::Subscriber {
public:
    ItemResource() = default;
    ItemResource(const ItemResource& other)
        : BaseItem(other), OrvelKit::Subscriber(other), m_UIEffectType(other.m_UIEffectType), m_CostType(other.m_CostType) {}

    // Template values.
    OrvelGame::UIEffectType m_UIEffectType = OrvelGame::UIEffectType::Undefined;
    OrvelGame::CostType m_CostType = OrvelGame::CostType::Coin;

    OrvelGame::CostType Type() const { return m_CostType; }
    Framework::Image* ImgIcon() const { return m_ImgIcon.Get(); }
    Framework::Text* TxtValue() const { return m_TxtValue.Get(); }
    Framework::Button* BtnInfo() const { return m_BtnInfo.Get(); }
    TweenAnimation* AnimZoom() const { return m_AnimZoom.Get(); }
    TweenAnimation* AnimFade() const { return m_AnimFade.Get(); }

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void SetImgIcon(OrvelGame::CostType type);
    void UpdateValue(std::int64_t value);
    void OnBtnClickOpenInfo();
    void OnUIEffectCompleted(const Framework::AnyRef& sender, const OrvelGame::Event::UIEffectCompletedEventArgs& e);

protected:
    void OnCreate() override { OnInit(); }
    void Start() override { OnShow({}); }
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Text> m_TxtValue;
    Engine::Ref<Framework::Button> m_BtnInfo;
    Engine::Ref<TweenAnimation> m_AnimZoom;  // tween "Zoom" on the cell
    Engine::Ref<TweenAnimation> m_AnimFade;  // tween "Fade" on the cell
};

class ResourceBarForm final : public BaseForm, public OrvelGame::IResourceBarForm {
public:
    static constexpr int RaisedDepth = 19998;

    ResourceBarForm() = default;
    ResourceBarForm(const ResourceBarForm& other) : BaseForm(other) {}

    ItemResource* ItemFame() const { return Item(OrvelGame::CostType::Fame); }
    ItemResource* ItemCoin() const { return Item(OrvelGame::CostType::Coin); }
    ItemResource* ItemJade() const { return Item(OrvelGame::CostType::Jade); }
    ItemResource* ItemPower() const { return Item(OrvelGame::CostType::Power); }
    ItemResource* ItemMoney() const { return Item(OrvelGame::CostType::Money); }
    ItemResource* ItemWood() const { return Item(OrvelGame::CostType::Wood); }
    ItemResource* ItemFood() const { return Item(OrvelGame::CostType::Food); }
    ItemResource* ItemOre() const { return Item(OrvelGame::CostType::Ore); }
    ItemResource* ItemUpgrade() const { return Item(OrvelGame::CostType::BoxUpgrade); }
    // The counter of a cost type, or nullptr.
    ItemResource* Item(OrvelGame::CostType type) const;
    const std::vector<std::pair<OrvelGame::CostType, Engine::Ref<ItemResource>>>& ItemResourcesDics() const {
        return m_ItemResourcesDics;
    }
    bool IsFirst() const { return m_isFirst; }
    int OldDepth() const { return m_OldDepth; }

    void ShowItem(OrvelGame::CostType costType);
    void HideItem(bool visible);
    void HideAllItem();
    void InitAllItem();
    void HideOneItem(OrvelGame::CostType costType, bool visible);
    void ShowOreItem();
    void HideOreItem();
    void ShowOreItemV2();
    void HideOreItemV2();
    void PlayFameFadeAnim() override;
    bool ItemIconPosition(OrvelGame::CostType type, Engine::Vector3& position) const override;
    void Refresh();
    void OnItemReputationClick();
    void OnItemManaClick();

    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);
    void OnResourceAdd(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceAddEventArgs& e);
    void OnMonsterUpgradeFormOpenend(const Framework::AnyRef& sender, const OrvelGame::MonsterUpgradeFormOpenedArgs& e);
    void OnMonsterUpgradeFormCloseed(const Framework::AnyRef& sender, const OrvelGame::MonsterUpgradeFormClosedArgs& e);
    void OnCollectionInfoFormOpened(const Framework::AnyRef& sender, const OrvelGame::CollectionInfoFormOpenedArgs& e);
    void OnCollectionInfoFormClosed(const Framework::AnyRef& sender, const OrvelGame::CollectionInfoFormClosedArgs& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override;

private:
    Engine::Routine InitShowItem();
    void SetVisible(ItemResource* item, bool visible);

    std::vector<std::pair<OrvelGame::CostType, Engine::Ref<ItemResource>>> m_ItemResourcesDics;
    bool m_isFirst = true;
    int m_OldDepth = 0;
    Engine::Ref<Framework::Button> m_BtnCoin;
    Engine::Ref<Framework::Button> m_BtnJade;
};

class ItemReward final : public BaseItem {
public:
    ItemReward() = default;
    ItemReward(const ItemReward& other) : BaseItem(other) {}

    void OnInit() override;
    void OnHide(bool isShutDown) override;
    ItemReward& SetIcon(OrvelGame::CostType type);
    ItemReward& SetCount(std::int64_t count);
    // The mail attachment shown (set by the mail screens); cleared on hide.
    const void* Data() const { return m_Data; }
    void SetData(const void* data) { m_Data = data; }

protected:
    void OnCreate() override { OnInit(); }

private:
    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Text> m_TxtCount;
    Engine::Ref<Engine::RectTransform> m_CachedIconTransform;
    Engine::Vector2 m_OriginalSize{0.0f, 0.0f};
    Engine::Vector3 m_OriginalScale{1.0f, 1.0f, 1.0f};
    Engine::Quaternion m_OriginalRotation{};
    const void* m_Data = nullptr;
};

// A button with a red dot ("m_TipObject", optional) shown exactly while
// NeedShowTipObject answers true, asked every frame.
class ItemTipButton : public Engine::Behaviour {
public:
    Framework::Button* Button() const { return m_Button.Get(); }
    Engine::SceneObject* TipObject() const { return m_TipObject.Get(); }
    void SetOnClickListener(std::function<void()> action);

protected:
    ItemTipButton() = default;
    ItemTipButton(const ItemTipButton& other) : Behaviour(other) {}

    virtual bool NeedShowTipObject() = 0;
    void Update() override;

private:
    void Bind();

    bool m_Bound = false;
    Engine::Ref<Framework::Button> m_Button;
    Engine::Ref<Engine::SceneObject> m_TipObject;
};

class FameInfoForm final : public BaseForm {
public:
    FameInfoForm() = default;
    FameInfoForm(const FameInfoForm& other) : BaseForm(other) {}
    void OnBtnCloseClick() override { Close(); }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Text> m_TxtFameValue;
    Engine::Ref<Framework::Text> m_TxtName;
    Engine::Ref<Framework::Text> m_TxtDes;
    Engine::Ref<Framework::Text> m_TxtTip;
    Engine::Ref<Framework::Image> m_Icon;
};

class BlockForm final : public BaseForm {
public:
    BlockForm() = default;
    BlockForm(const BlockForm& other) : BaseForm(other) {}
};

}  // namespace OrvelUI
