/*
 * Carries a bubble from a pooled record to the end of its showing. CreateBubbleData picks the
 * content and gives the record back when there is nothing to say. On show, the entity fills its
 * sprite or text while still at scale 0, takes its place by the target and starts the routine that
 * reveals it. From then on each update either moves it with the target or hides it. Hiding stops
 * the routine and rewinds both tweens, which leaves the pooled object ready for its next record.
 */
#include "venue/bubble.h"

#include <fmt/format.h>

#include "config/coach_tables.h"
#include "config/data_rows.h"
#include "game/game_controller.h"
#include "kit/asset_utility.h"
#include "kit/entity_extension.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_logic.h"
#include "platform/framework/localization_component.h"

namespace OrvelGame {

namespace {

// The world text shows the term's translation (the term itself without a
// dictionary), written through buffer, which later shows reuse.
void SetWorldTextTerm(Engine::WorldText& text, const std::string& term, std::string& buffer) {
    const Framework::LocalizationComponent* localization = OrvelKit::GameInstance::Localization();
    if (localization == nullptr) return text.AssignText(term);
    localization->GetStringInto(buffer, term);
    text.AssignText(buffer);
}

}  // namespace

// ---- the record ----

BubbleData* BubbleData::Create(Engine::SceneObject& follow, Constant::BubbleType bubbleType, OrvelGame::BuildType buildType) {
    auto* data = Engine::ReferencePool::Acquire<BubbleData>();
    data->EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    data->Follow = Engine::Ref<Engine::SceneObject>(&follow);
    const auto* entity = follow.GetComponent<Framework::EntityLogic>();
    // An entity that is not available at this moment is treated like a plain object: its serial is
    // stored as 0, so the bubble will not end with a showing.
    data->FollowSerial = entity != nullptr && entity->Available() ? entity->SerialId() : 0;
    data->BubbleType = bubbleType;
    data->BuildType = buildType;
    data->UseNativeRotation = true;
    // Style and DataId change together: the style selects the branch in OnShow and the row selects
    // the template, so a mismatch would look for a sprite in the text template or the reverse.
    data->Style = kTextStyle;
    data->DataId = kTextEntityRow;

    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* rows = tables ? tables->GetDataTable<OrvelKit::DRBubble>() : nullptr;
    const OrvelKit::DRBubble* row =
        rows ? OrvelKit::PickBubble(*rows, static_cast<int>(bubbleType), static_cast<int>(buildType), Engine::Random::Value())
             : nullptr;
    // The record is still returned, with no emoji and no term, so that CreateBubbleData can
    // recognise it through HasContent and release it.
    if (row == nullptr) {
        Engine::Log::Warning("Bubble has no row of type {0} and area {1}; the bubble has nothing to say.",
                             static_cast<int>(bubbleType), static_cast<int>(buildType));
        return data;
    }
    data->EmojiId = row->Emoji();
    data->ContentTerm = row->Text();
    // A row without an emoji skips the draw and stays text. For a row with emoji 7, a draw of 1
    // selects the emoji template and a draw of 0 the text one; EmojiId holds 7 either way.
    if (row->Emoji() != 0 && Engine::Random::Range(0, 2) == 1) {
        data->Style = kEmojiStyle;
        data->DataId = kEmojiEntityRow;
    }
    return data;
}

// Create leaves EmojiId and ContentTerm untouched when no row matches, so values left over from an
// earlier use would make HasContent true for an empty record.
void BubbleData::Clear() {
    EntityData::Clear();
    BubbleType = Constant::BubbleType::Undefined;
    BuildType = OrvelGame::BuildType::Undefined;
    Style = kTextStyle;
    EmojiId = 0;
    ContentTerm.clear();
    Follow.Reset();
    FollowSerial = 0;
}

OrvelKit::EntityData* CreateBubbleData(Engine::SceneObject& follow, Constant::BubbleType bubbleType, BuildType buildType) {
    BubbleData* data = BubbleData::Create(follow, bubbleType, buildType);
    if (data->HasContent()) return data;
    // No entity will take this record over, so it goes back to the pool here.
    Engine::ReferencePool::Release(data);
    return nullptr;
}

// ---- the entity ----

float Bubble::Delay(Constant::BubbleType type) {
    using T = Constant::BubbleType;
    switch (type) {
        case T::Type1:
        case T::Type2:
        case T::Type3:
        case T::Type5:
        case T::Type7:
        case T::Type8: return kDelaySeconds;
        default: return 0.0f;
    }
}

void Bubble::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    m_In = Engine::Ref<Engine::TweenAnimation>(Engine::TweenAnimation::Find(Owner(), kInTween));
    m_Out = Engine::Ref<Engine::TweenAnimation>(Engine::TweenAnimation::Find(Owner(), kOutTween));
    if (!m_In || !m_Out) Engine::Log::Warning("Bubble {0}: the template lacks its \"Bubble_In\" or \"Bubble_Out\" tween.", EntityAssetName());
    // Added once here and not in OnShow, where each reuse of the pooled object would add another
    // listener and one completion would run the handler several times.
    if (m_Out) m_Out->AddCompleteListener([this] { OnOutCompleted(); });
}

void Bubble::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    m_Data = dynamic_cast<BubbleData*>(m_EntityData);
    // The pooled object may still be at scale 1 from its last showing, so it is made invisible
    // before any branch below can return.
    GetTransform().SetLocalScale(Engine::Vector3(0.0f));
    if (m_Data == nullptr) {
        Engine::Log::Error("Bubble {0} was shown without a bubble record; it hides.", Id());
        GameController::Instance().HideEntity(*this);
        return;
    }
    if (m_Data->Style == BubbleData::kEmojiStyle) {
        // The emoji template carries its picture on its first child; without one the bubble keeps
        // running but shows no new picture.
        Engine::SpriteRenderer* sprite =
            Owner().ChildCount() > 0 ? Owner().Child(0).GetComponent<Engine::SpriteRenderer>() : nullptr;
        Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
        if (sprite != nullptr && resource != nullptr) {
            // Emoji 7 asks for the sprite "U_Emoji7".
            const std::string name = fmt::format("U_Emoji{0}", m_Data->EmojiId);
            // Once the collection has been read, a bubble takes its picture from it at
            // once (the bubble is still unseen at scale 0); a missing picture still
            // goes through the load, which logs it.
            static const std::string collection = OrvelKit::AssetUtility::GetSpriteCollectionAsset(kEmojiCollection);
            const Framework::AssetPtr kept = resource->LoadedAsset(collection, Framework::AssetType::SpriteCollection);
            if (const auto* sprites = Framework::AssetAs<Framework::SpriteCollection>(kept);
                sprites != nullptr && sprites->GetSprite(name) != nullptr) {
                sprite->SetSprite(kEmojiCollection, name);
            } else {
                // The load may finish after this call has returned, so the name is captured by
                // value and the sprite through a Ref, which yields null once the renderer is gone.
                // A failed load passes no sprite and leaves the renderer as it is.
                OrvelKit::ResourceExtension::LoadSprite(
                    *resource, kEmojiCollection, name,
                    [target = Engine::Ref<Engine::SpriteRenderer>(sprite), name](const std::string&, const Framework::Sprite* s,
                                                                                 const std::string&) {
                        if (Engine::SpriteRenderer* r = target.Get(); r != nullptr && s != nullptr) r->SetSprite(kEmojiCollection, name);
                    });
            }
        }
    } else if (Engine::WorldText* text = Owner().GetComponentInChildren<Engine::WorldText>(true)) {
        SetWorldTextTerm(*text, m_Data->ContentTerm, m_Translation);
    }
    // This places the bubble before it can be seen. A false result means that the visitor's
    // showing ended between the making of the record and this call.
    if (!FollowTarget()) {
        GameController::Instance().HideEntity(*this);
        return;
    }
    StartRoutine(AppearCo(Delay(m_Data->BubbleType)));
}

// A delay of 0 still waits for the next frame, so the reveal never happens inside OnShow.
Engine::Routine Bubble::AppearCo(float delay) {
    if (delay > 0.0f) co_await Engine::WaitSeconds{delay};
    else co_await Engine::NextFrame{};
    // The scale is raised apart from the tween, so a template without "Bubble_In" still becomes
    // visible.
    GetTransform().SetLocalScale(Engine::Vector3(1.0f));
    if (m_In) m_In->DORestart();
}

void Bubble::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    EntityBase::OnUpdate(elapseSeconds, realElapseSeconds);
    // An entity that is no longer available is not asked to hide again.
    if (Available() && !FollowTarget()) GameController::Instance().HideEntity(*this);
}

bool Bubble::FollowTarget() {
    // Once a plain followed object is gone the bubble stays where it was; a
    // visitor's bubble ends with that visitor's showing, so it never moves to
    // the next visitor its pooled object shows.
    if (m_Data == nullptr) return true;
    const Engine::SceneObject* follow = m_Data->Follow.Get();
    // With the object gone, serial 0 returns true without a move, and any other serial returns
    // false, which makes the caller hide the bubble.
    if (follow == nullptr || follow->IsDestroyPending()) return m_Data->FollowSerial == 0;
    if (m_Data->FollowSerial != 0) {
        const auto* entity = follow->GetComponent<Framework::EntityLogic>();
        // If the record holds serial 42 and the pooled object now shows serial 57, the bubble
        // belongs to the earlier visitor and must end.
        if (entity == nullptr || !entity->Available() || entity->SerialId() != m_Data->FollowSerial) return false;
    }
    // A target at (3, 2, 0) puts the bubble at (3, 3, 1).
    GetTransform().SetPosition(follow->GetTransform().Position() + kOffset);
    return true;
}

void Bubble::OnOutCompleted() {
    // A completion that arrives after the bubble has been hidden is ignored.
    if (!Available()) return;
    if (m_In) m_In->DORewind();
    if (m_Out) m_Out->DORewind();
    GameController::Instance().HideEntity(*this);
}

void Bubble::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    // An AppearCo still waiting out its 4 seconds would otherwise reveal the pooled object in the
    // middle of its next showing.
    StopAllRoutines();
    if (m_In) m_In->DORewind();
    if (m_Out) m_Out->DORewind();
    // The base owns the record, so the pointer is dropped before the base ends the showing.
    m_Data = nullptr;
    EntityBase::OnHide(isShutdown, userData);
}

Framework::EntityLogicType BubbleLogicType() { return Framework::EntityLogicType::Of<Bubble>(); }

}  // namespace OrvelGame
