// Bubble: the speech or emoji bubble over a visitor. Its record draws the
// content from the "Bubble" table (a random row of the bubble type and area;
// an emoji row shows as emoji or as text with equal chance). The bubble stays
// invisible (scale 0) for its delay (4 s of game time for the types 1, 2, 3,
// 5, 7 and 8; none, the next frame, for the others), then plays "Bubble_In",
// follows its object at (0, 1, 1) above it while that lives, and hides itself
// when "Bubble_Out" completes; the template plays "Bubble_Out" after
// "Bubble_In".
#pragma once
#include <string>

#include "config/constant.h"
#include "config/game_enums.h"
#include "kit/entity_base.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/tween_animation.h"
#include "platform/framework/entity_component.h"

namespace OrvelGame {

class BubbleData final : public OrvelKit::EntityData {
public:
    static constexpr int kTextEntityRow = 25;   // "Bubble"
    static constexpr int kEmojiEntityRow = 26;  // "Bubble_Emoji"
    static constexpr int kTextStyle = 0;
    static constexpr int kEmojiStyle = 1;

    Constant::BubbleType BubbleType = Constant::BubbleType::Undefined;
    OrvelGame::BuildType BuildType = OrvelGame::BuildType::Undefined;
    int Style = kTextStyle;
    int EmojiId = 0;
    std::string ContentTerm;  // localisation term
    Engine::Ref<Engine::SceneObject> Follow;
    // The showing of the entity on Follow the bubble belongs to (0: Follow is no
    // entity). A pooled object shows the next visitor under a new serial.
    int FollowSerial = 0;

    // A pooled record with a new serial id, keeping the template's rotation,
    // filled from a random matching "Bubble" row. Without a matching row (or
    // table) the record has no content (HasContent false, logged).
    static BubbleData* Create(Engine::SceneObject& follow, Constant::BubbleType bubbleType, OrvelGame::BuildType buildType);
    bool HasContent() const { return !ContentTerm.empty() || EmojiId != 0; }
    void Clear() override;
};

// The record the game controller shows a bubble with: nothing (the record
// released) when the table holds no content for the pair.
OrvelKit::EntityData* CreateBubbleData(Engine::SceneObject& follow, Constant::BubbleType bubbleType, BuildType buildType);

class Bubble final : public OrvelKit::EntityBase {
public:
    static constexpr float kDelaySeconds = 4.0f;  // seconds, scaled
    static constexpr const char* kInTween = "Bubble_In";
    static constexpr const char* kOutTween = "Bubble_Out";
    static constexpr const char* kEmojiCollection = "UI/UICommon";
    static inline const Engine::Vector3 kOffset{0.0f, 1.0f, 1.0f};  // units above the followed object

    const BubbleData* Data() const { return m_Data; }
    // Seconds of game time before a bubble of that type appears.
    static float Delay(Constant::BubbleType type);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    Engine::Routine AppearCo(float delay);
    void OnOutCompleted();
    // False once the followed entity's showing has ended.
    bool FollowTarget();

    BubbleData* m_Data = nullptr;  // owned by the base between show and hide
    Engine::Ref<Engine::TweenAnimation> m_In, m_Out;
    std::string m_Translation;  // the text's translation, kept for its storage
};

Framework::EntityLogicType BubbleLogicType();

}  // namespace OrvelGame
