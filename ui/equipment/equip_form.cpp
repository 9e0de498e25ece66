/*
 * Draws the player's worn equipment, the box frames, the level bar and the attribute panels, and
 * turns presses on them into box openings or further forms. OnInit caches the widgets once, OnOpen
 * subscribes to the game events and draws everything, and OnClose undoes both. The event handlers
 * write the answer into the player's cloud record, refresh PlayerInfo from it and redraw from
 * PlayerInfo, so that order matters. mOpeningBoxIndex is the shared lock: from a box press until
 * OpenBoxRoutine ends it is not negative, and slot and box presses are ignored.
 */
#include "ui/equipment/equip_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "cloud/player_info.h"
#include "config/equipment_rules.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/data_node_access.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/player.h"
#include "game/task_manager.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "ui/frame/effect_form.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {
namespace {

namespace Nodes = OrvelGame::NodeAccess;
namespace Path = OrvelGame::DataNodePath;
using OrvelGame::PlayerInfo;

constexpr int kSevenDaysOwnerLv = 10;  // SevenDaysTaskType OwnerLv
constexpr int kTaskOpenBoxes = 15;     // TaskType OpenEquipmentBoxCount
constexpr int kTaskGainEquipment = 16; // TaskType GainEquipmentCount

// Wraps the n-th child's widget in a Ref. OnInit tests the refs the form cannot do without; the
// others may stay empty, and their users check Get() before drawing.
template <typename T>
Engine::Ref<T> ChildRef(Engine::SceneObject* parent, std::size_t n) {
    return Engine::Ref<T>(ChildWidget<T>(parent, n));
}

// "%g"-like: the shortest form of a float, as the attribute panels print it.
std::string General(float value) { return fmt::format("{}", value); }

std::int64_t BoxCount() { return FrameServices().GetItemNum(kBoxCostType); }

void OpenForm(int formId, Framework::AnyRef userData = {}) {
    // Without a UI component the request is dropped silently, so callers need no check of their
    // own.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::OpenUIForm(*ui, formId, std::move(userData));
}

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool shown) {
    if (Engine::SceneObject* o = object.Get()) o->SetActive(shown);
}
// Switches the object that owns the widget, not the widget alone. An empty ref is skipped, which
// lets the draw methods pass optional widgets straight in.
template <typename W>
void SetActive(const Engine::Ref<W>& widget, bool shown) {
    if (W* w = widget.Get()) w->Owner().SetActive(shown);
}

}  // namespace

void EquipForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    Engine::SceneObject* list = RequireWidget<Engine::SceneObject>(*this, "EquipListPanel");
    Engine::SceneObject* boxes = RequireWidget<Engine::SceneObject>(*this, "BoxPanel");
    Engine::SceneObject* level = RequireWidget<Engine::SceneObject>(*this, "LvFramePanel");
    Engine::SceneObject* common = RequireWidget<Engine::SceneObject>(*this, "CommonAttiPanel2");
    Engine::SceneObject* special = RequireWidget<Engine::SceneObject>(*this, "UpgradeAttipanel");
    m_BoxLv = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "BoxLv"));
    m_RateBtn = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "RateBtn"));
    // Looked up with FindWidget rather than RequireWidget: the form works without this particle,
    // and ExpAddRoutine checks the ref before playing it.
    m_PlayerLvUpParticle = Engine::Ref<Engine::ParticleSystem>(FindWidget<Engine::ParticleSystem>(Owner(), "PlayerLvUpParticle"));
    // The raw panel pointers are dereferenced from here on, so a failed lookup has to end the
    // method first.
    if (InitFailed()) return;
    // These counts cover the fixed child indices used below. The box panel needs one child more
    // than there are frames, because its frames start at child 1.
    if (list->Children().size() < kEquipSlotCount || boxes->Children().size() < kBoxFrameCount + 1 ||
        level->Children().size() < 3 || common->Children().size() < 6 || special->Children().size() < 6) {
        FailInit("EquipForm: a panel has fewer children than the screen draws.");
        return;
    }
    // Children of a slot are taken by position: 0 icon, 1 level, 3 reskin mark, 4 strengthen text.
    // Reordering them in the scene breaks this loop. Only the button, icon, level and strengthen
    // text are mandatory; the frame, reskin mark and tip are optional.
    for (int i = 0; i < kEquipSlotCount; ++i) {
        Engine::SceneObject* slot = Child(list, static_cast<std::size_t>(i));
        Slot& s = m_Slots[static_cast<std::size_t>(i)];
        s.button = Engine::Ref<Framework::Button>(slot->GetComponent<Framework::Button>());
        s.frame = Engine::Ref<Framework::Image>(slot->GetComponent<Framework::Image>());
        s.icon = ChildRef<Framework::Image>(slot, 0);
        s.level = ChildRef<Framework::Text>(slot, 1);
        s.reskinned = Engine::Ref<Engine::SceneObject>(Child(slot, 3));
        s.strengthen = ChildRef<Framework::Text>(slot, 4);
        s.tip = Engine::Ref<Engine::SceneObject>(slot->Find("Tip"));
        if (!s.button || !s.icon || !s.level || !s.strengthen) {
            FailInit(fmt::format("EquipForm: slot '{0}' lacks its button, icon, level or strengthen text.", slot->Name()));
            return;
        }
        // The index is captured by value, since the loop variable is gone by the time the button
        // is pressed.
        s.button->OnClick().AddListener([this, i] { OnSlotClick(i); });
    }
    for (int i = 0; i < kBoxFrameCount; ++i) {
        Engine::SceneObject* frame = Child(boxes, static_cast<std::size_t>(i + 1));
        BoxFrame& b = m_Boxes[static_cast<std::size_t>(i)];
        b.name = frame->Name();
        b.button = Engine::Ref<Framework::Button>(frame->GetComponent<Framework::Button>());
        std::vector<Engine::SkeletonGraphic*> skeletons;
        // The skeleton may sit at any depth below the frame, so the first one found is taken. A
        // frame without one still works: PlayBox does nothing, and opening runs with length 0.
        frame->GetComponentsInChildren(skeletons, true);
        b.skeleton = Engine::Ref<Engine::SkeletonGraphic>(skeletons.empty() ? nullptr : skeletons.front());
        b.count = ChildRef<Framework::Text>(frame, 1);
        b.icon = ChildRef<Framework::Image>(frame, 2);
        if (!b.button || !b.count || !b.icon) {
            FailInit(fmt::format("EquipForm: box frame '{0}' lacks its button, count text or icon.", b.name));
            return;
        }
        // The frame's name, not its index, goes to OnBoxClick, which reads the index from the last
        // character. Renaming a frame in the scene therefore changes which box it opens.
        b.button->OnClick().AddListener([this, name = b.name] { OnBoxClick(name); });
    }
    m_ExpFill = ChildRef<Framework::Image>(level, 0);
    m_ExpText = ChildRef<Framework::Text>(level, 1);
    m_LevelText = ChildRef<Framework::Text>(level, 2);
    for (std::size_t i = 0; i < 6; ++i) {
        m_CommonValues[i] = ChildRef<Framework::Text>(Child(common, i), 0);
        m_SpecialValues[i] = ChildRef<Framework::Text>(Child(special, i), 0);
    }
    // The tip is optional. When it is absent m_RateTip stays empty and RefreshRedDots passes over
    // it.
    if (Engine::SceneObject* rate = m_RateBtn ? m_RateBtn->Owner().Find("Tip") : nullptr) m_RateTip = Engine::Ref<Engine::SceneObject>(rate);
    m_RateBtn->OnClick().AddListener([this] { OnRateClick(); });
    m_Figure.Bind(Owner());
}

void EquipForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // Subscriptions last for one opening of the form. OnClose drops them all, so they must be made
    // again here and not in OnInit.
    Subscribe<&EquipForm::OnOpenBoxResult>(this);
    Subscribe<&EquipForm::OnChangeEquip>(this);
    Subscribe<&EquipForm::OnOwnerExpUpdate>(this);
    Subscribe<&EquipForm::OnOwnerAttributeUpdate>(this);
    Subscribe<&EquipForm::OnResourceChanged>(this);
    Subscribe<&EquipForm::OnReskin>(this);
    Subscribe<&EquipForm::OnAddExp>(this);
    // PlayerInfo is a singleton that outlives this form, so the callback holds a Ref and checks it
    // instead of capturing the bare pointer. OnClose clears the callback again.
    PlayerInfo::Instance().EquipBoxViewRefresh = [form = Engine::Ref<EquipForm>(this)](int index) {
        if (EquipForm* f = form.Get()) f->UpdateBoxUI(index);
    };
    // Clears a lock left by an earlier opening; a stale index would make OnBoxClick and
    // OnSlotClick ignore every press.
    mOpeningBoxIndex = -1;
    m_Figure.PlayIdle();
    if (m_Figure.Ready()) StartRoutine(DressShownPieces(&m_Figure));
    // Everything is drawn afresh, because no event reaches the form while it is closed and any of
    // these values may have changed since.
    DrawLevel();
    UpdateBoxUI(-1);
    DrawAttributes();
    UpdateBoxLv();
    for (int i = 0; i < kEquipSlotCount; ++i) DrawSlot(i);
    RefreshRedDots();
}

void EquipForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    UnsubscribeAll();
    PlayerInfo::Instance().EquipBoxViewRefresh = nullptr;
    m_Figure.Restore();
    // ExpAddRoutine lists its flight effect here while it plays. Closing in the middle of a flight
    // hands the object back to the pool, which the routine would otherwise do at its end.
    for (auto& effect : m_Effects)
        if (Engine::SceneObject* o = effect.Get()) UIEffectObjectPool::Instance().Return(*o);
    m_Effects.clear();
    mOpeningBoxIndex = -1;
    BaseForm::OnClose(isShutdown, userData);
}

void EquipForm::OnBtnCloseClick() {
    FrameServices().PlaySound(Sounds::UIButton);
    Close(false);
}

// Redraws one worn slot from PlayerInfo; an index outside the slots is ignored. An empty slot
// counts as quality 0 and so gets the first frame sprite. A piece whose id has no table row keeps
// its quality frame but is otherwise drawn as empty.
void EquipForm::DrawSlot(int index) {
    if (index < 0 || index >= kEquipSlotCount) return;
    Slot& s = m_Slots[static_cast<std::size_t>(index)];
    const auto& piece = PlayerInfo::Instance().EquipList()[static_cast<std::size_t>(index)];
    const int quality = piece ? piece->Quality : 0;
    if (Framework::Image* frame = s.frame.Get())
        if (quality >= 0 && static_cast<std::size_t>(quality) < QualitySpriteList.size()) frame->SetSprite(QualitySpriteList[static_cast<std::size_t>(quality)]);
    const OrvelKit::DREquip* row = piece ? EquipRow(piece->Id) : nullptr;
    if (!piece || row == nullptr) {
        s.icon->SetSprite(Framework::SpriteRef{});
        // Alpha 0 hides the icon without switching its object off; the branch for a filled slot
        // has to set alpha back to 1.
        s.icon->SetColor(Engine::Color{1, 1, 1, 0});
        SetActive(s.level, false);
        SetActive(s.strengthen, false);
        SetActive(s.reskinned, false);
        return;
    }
    // The worn slot keeps the scene's rotation; only scale and place follow the row.
    Engine::Vector2 scale = row->Scale();
    // A row with both scales at zero is read as having none set and is drawn at full size, as a
    // zero scale would make the icon invisible. If just one axis is zero, the row's values are
    // used as they are.
    if (scale.x == 0.0f && scale.y == 0.0f) scale = {1.0f, 1.0f};
    s.icon->Rect().SetLocalScale({scale.x, scale.y, 1.0f});
    s.icon->Rect().SetAnchoredPosition(row->Position());
    s.icon->SetColor(Engine::Color{1, 1, 1, 1});
    if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource())
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kEquipSpriteCollection, row->Icon(), *s.icon, true);
    s.level->SetParameter("Int", std::to_string(piece->Attribute.Level));
    s.strengthen->SetText(fmt::format("+{0}", piece->Attribute.upLevel));
    SetActive(s.level, true);
    SetActive(s.strengthen, true);
    SetActive(s.reskinned, PlayerInfo::Instance().IsSlotReskinned(piece->Type));
}

// Rewrites only the strengthen texts of filled slots. It does not show or hide anything, so a slot
// that was filled or emptied needs DrawSlot instead.
void EquipForm::UpdatePlayerLv2UI() {
    const auto& list = PlayerInfo::Instance().EquipList();
    for (int i = 0; i < kEquipSlotCount; ++i) {
        const auto& piece = list[static_cast<std::size_t>(i)];
        if (Framework::Text* text = m_Slots[static_cast<std::size_t>(i)].strengthen.Get())
            if (piece) text->SetText(fmt::format("+{0}", piece->Attribute.upLevel));
    }
}

// The index is not checked here; callers pass one already known to be a valid frame. A frame
// without skeleton or animation state is left as it is.
void EquipForm::PlayBox(int index, std::string_view animation, bool loop) {
    Engine::SkeletonGraphic* skeleton = m_Boxes[static_cast<std::size_t>(index)].skeleton.Get();
    if (Engine::AnimationState* state = skeleton ? skeleton->GetAnimationState() : nullptr) state->SetAnimation(0, animation, loop);
}

// Redraws one frame, or all of them for -1; other values outside the range are logged and ignored.
// Each frame shows the same total of boxes. Frame i shows the pending piece at place i, so a piece
// stored at kPendingIndex appears on that frame after a full redraw, whichever box was pressed.
void EquipForm::UpdateBoxUI(int index) {
    if (InitFailed()) return;
    if (index < -1 || index >= kBoxFrameCount) {
        Engine::Log::Warning("Box Index error {0}", index);
        return;
    }
    const std::int64_t count = BoxCount();
    const auto& pending = PlayerInfo::Instance().UnSelectEquip();
    for (int i = 0; i < kBoxFrameCount; ++i) {
        if (index != -1 && i != index) continue;
        BoxFrame& b = m_Boxes[static_cast<std::size_t>(i)];
        b.count->SetText(fmt::format("x{0}", count));
        const auto& piece = pending[static_cast<std::size_t>(i)];
        const OrvelKit::DREquip* row = piece ? EquipRow(piece->Id) : nullptr;
        // A pending piece without a table row counts as no piece: the box is shown closed and its
        // icon hidden, since there is no icon to load.
        if (row != nullptr) {
            b.icon->Owner().SetActive(true);
            SetEquipIcon(*b.icon, *row, CBoxIconScale, CBoxIconScale);
            PlayBox(i, BoxAnimationOpened, false);
        } else {
            PlayBox(i, BoxAnimationClose, false);
            b.icon->Owner().SetActive(false);
        }
    }
}

void EquipForm::UpdateBoxLv() {
    if (Framework::Text* text = m_BoxLv.Get()) text->SetText(std::to_string(PlayerInfo::Instance().BoxLv()));
}

void EquipForm::DrawLevel() {
    const PlayerInfo& info = PlayerInfo::Instance();
    const int exp = info.CurrExp(), need = info.LvUpExp();
    // The bar is filled by the share of the level's need: 30 of 120 gives 0.25. A need of zero or
    // less gives an empty bar instead of a division by zero.
    if (Framework::Image* fill = m_ExpFill.Get()) fill->SetFillAmount(need > 0 ? static_cast<float>(exp) / static_cast<float>(need) : 0.0f);
    if (Framework::Text* text = m_ExpText.Get()) text->SetText(fmt::format("{0}/{1}", exp, need));
    if (Framework::Text* text = m_LevelText.Get()) text->SetParameter("Int", std::to_string(info.CurrLv()));
}

void EquipForm::DrawAttributes() {
    const std::optional<OrvelGame::AttributeInfo>& attribute = PlayerInfo::Instance().Attribute();
    // Before any attributes have arrived a default AttributeInfo is drawn, so the panels never
    // keep stale or scene texts.
    const OrvelGame::AttributeInfo shown = attribute ? *attribute : OrvelGame::AttributeInfo{};
    const auto* properties = Nodes::Table<OrvelKit::DRProperty>();
    for (int i = 0; i < 6; ++i) {
        if (Framework::Text* text = m_CommonValues[static_cast<std::size_t>(i)].Get())
            text->SetText(General(shown.GetCommonAtti(i)));
        if (Framework::Text* text = m_SpecialValues[static_cast<std::size_t>(i)].Get()) {
            const float value = shown.GetSpecialAtti(i);
            // Special attribute i belongs to property row 105 + i, so the six lines use rows 105
            // to 110. OnOwnerAttributeUpdate reads its nodes by the same ids, and both must change
            // together.
            const OrvelKit::DRProperty* row = properties ? properties->GetDataRow(105 + i) : nullptr;
            // Zero is printed bare, even for a percent property. Otherwise Proptype 1 adds the
            // sign: 12.5 becomes "12.5%". A missing row falls back to the plain number.
            if (value == 0.0f) text->SetText("0");
            else if (row != nullptr && row->Proptype() == 1) text->SetText(fmt::format("{0}%", General(value)));
            else text->SetText(General(value));
        }
    }
}

// Shows a dot wherever the player can pay for the next step. It depends on the worn pieces, the
// box level and the item counts, so it runs on opening, after an equipment change and on each
// resource change.
void EquipForm::RefreshRedDots() {
    const PlayerInfo& info = PlayerInfo::Instance();
    const auto* props = Nodes::Table<OrvelKit::DREquipProperty>();
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    for (int i = 0; i < kEquipSlotCount; ++i) {
        const auto& piece = info.EquipList()[static_cast<std::size_t>(i)];
        bool shown = false;
        // Strengthening is capped by the level of the piece: at upLevel 6 and Level 6 there is no
        // dot, whatever the player owns.
        if (piece && props && piece->Attribute.upLevel < piece->Attribute.Level) {
            // The table counts positions from 1 and is asked for the step to come: slot 0 at
            // upLevel 4 looks up position 1, level 5. Both prices of that row must be covered, and
            // no row means no dot.
            const OrvelKit::DREquipProperty* row = OrvelKit::FindEquipProperty(*props, i + 1, piece->Attribute.upLevel + 1);
            shown = row != nullptr && player.GetItemNum(row->Type()) >= row->Cost() && player.GetItemNum(row->Item()) >= row->Num();
        }
        SetActive(m_Slots[static_cast<std::size_t>(i)].tip, shown);
    }
    const auto* quality = Nodes::Table<OrvelKit::DRBoxQuality>();
    const OrvelKit::DRBoxQuality* row = quality ? OrvelKit::FindBoxUpgrade(*quality, info.BoxLv(), info.BoxStage()) : nullptr;
    SetActive(m_RateTip, row != nullptr && player.GetItemNum(row->Type()) >= row->Cost());
}

// Decides what a press on a box does: compare a piece that is still pending, else open a new box,
// else tell the player there are none. The pending piece comes first, because there is one place
// for it and a new opening would overwrite it.
void EquipForm::OnBoxClick(const std::string& frameName) {
    if (mOpeningBoxIndex >= 0) return;
    int digit = 0;
    const char* last = frameName.empty() ? nullptr : frameName.data() + frameName.size() - 1;
    // Just the last character is parsed, so a name ending in "1" gives digit 1 and index 0. An
    // empty name or a last character that is no digit is refused here; a final 0 gives index -1
    // and is refused by the range check below.
    if (last == nullptr || std::from_chars(last, last + 1, digit).ec != std::errc()) {
        Engine::Log::Warning("Equip frame name error {0}", frameName);
        return;
    }
    const int index = digit - 1;
    if (index < 0 || index >= kBoxFrameCount) {
        Engine::Log::Warning("Box Index error {0}", index);
        return;
    }
    // One pending place: whatever frame was pressed, the piece waits at index 2.
    if (PlayerInfo::Instance().UnSelectEquip()[kPendingIndex]) {
        OpenForm(OrvelKit::UIFormType::U_EquipCompare, Framework::AnyRef(BoxedInt(kPendingIndex)));
        return;
    }
    if (BoxCount() > 0) {
        // The lock is set before the request goes out, so a second press cannot open another box
        // while the first is unanswered. The index also tells OnOpenBoxResult which frame to
        // animate.
        mOpeningBoxIndex = index;
        PlayerInfo::Instance().OpenBox(index);
        return;
    }
    Engine::Log::Info("Box Count is 0");
    OrvelGame::GameController::Instance().ShowTip("Tips_InsufficientBox");
}

// Opens the upgrade form for a worn piece; an empty slot does nothing. Presses are ignored while a
// box is opening, so that no second form comes up under the compare form.
void EquipForm::OnSlotClick(int index) {
    if (mOpeningBoxIndex >= 0) return;
    if (index > 5) {
        Engine::Log::Warning("Equip Index error {0}", index);
        return;
    }
    const OrvelGame::EquipInfo* piece = PlayerInfo::Instance().GetCurrentEquip(index);
    if (piece == nullptr) return;
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        OrvelGame::SettingExtension::RemoveFirstCollectedEquipId(*setting, piece->Id);
    OpenForm(OrvelKit::UIFormType::U_EquipUpgrade, Framework::AnyRef(PooledVarInt32::Create(index)));
}

void EquipForm::OnRateClick() { OpenForm(OrvelKit::UIFormType::U_RateIllustrate); }

// Takes the server's piece from an opened box: stores it as pending, plays the opening on the
// frame that was pressed and updates the task counters. The compare form is opened later, by
// OpenBoxRoutine.
void EquipForm::OnOpenBoxResult(const Framework::AnyRef&, const OrvelGame::Event::OpenBoxResultEventArgs& e) {
    const Network::Messages::Equip& result = e.EquipInfo;
    const OrvelKit::DREquip* row = EquipRow(result.m_showId);
    PlayerInfo& info = PlayerInfo::Instance();
    std::shared_ptr<OrvelGame::CloudPlayerEquip> record = info.Equip();
    // The type has to be in range because type - 1 is an index into the attributes below. On
    // failure nothing is stored, and the lock is released here since no routine will run to do it.
    if (row == nullptr || record == nullptr || row->Type() < 1 || row->Type() > kEquipSlotCount) {
        Engine::Log::Error("EquipForm: the box gave piece {0}, which names no equipment row with a slot; nothing is stored.",
                           result.m_showId);
        mOpeningBoxIndex = -1;
        return;
    }
    OrvelGame::EquipInfo piece(result.m_level, 0);
    piece.Quality = result.m_quality;
    piece.Id = result.m_showId;
    piece.Type = row->Type();
    // Only the basic attribute that belongs to the piece's slot is set: type 3 fills entry 2. The
    // 64-bit value is clamped, not cut, so 3,000,000,000 becomes 2,147,483,647 and not a negative
    // number.
    piece.Attribute.CommonAtti[static_cast<std::size_t>(piece.Type - 1)] =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(result.m_property, INT32_MIN, INT32_MAX));
    if (Sdk::BackendList* pending = record->MutableList(OrvelGame::CloudPlayerEquip::Key::UnSelectEquips);
        pending != nullptr && pending->size() > kPendingIndex)
        (*pending)[kPendingIndex] = piece.ToJsonText();
    // OpenBoxRoutine reads the piece back through PlayerInfo and not from the record, so this
    // refresh has to stand between the write above and the start of the routine.
    if (info.PlayerServerInfo()) info.UpdateByServerEquipPlayer(*info.PlayerServerInfo(), false);

    // A result can arrive with no press remembered, for instance after the form was reopened. The
    // pending frame is animated then, and the lock is set so that presses wait for it too.
    const int frame = mOpeningBoxIndex >= 0 ? mOpeningBoxIndex : kPendingIndex;
    mOpeningBoxIndex = frame;
    // Stays 0 when the frame has no skeleton, state or animation entry. The waits in
    // OpenBoxRoutine then take no time, but its steps still run.
    float length = 0.0f;
    if (Engine::SkeletonGraphic* skeleton = m_Boxes[static_cast<std::size_t>(frame)].skeleton.Get()) {
        if (Engine::AnimationState* state = skeleton->GetAnimationState()) {
            if (auto entry = state->SetAnimation(0, BoxAnimationOpen, false)) {
                length = entry->AnimationEnd();
                // Once the opening has played through, the opened pose loops. The listener holds a
                // Ref, because the skeleton may be gone before the animation completes.
                entry->AddCompleteListener([box = Engine::Ref<Engine::SkeletonGraphic>(skeleton)](Engine::TrackEntry&) {
                    if (Engine::SkeletonGraphic* s = box.Get())
                        if (Engine::AnimationState* st = s->GetAnimationState()) st->SetAnimation(0, BoxAnimationOpened, true);
                });
            }
        }
    }
    StartRoutine(OpenBoxRoutine(frame, length));

    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (const OrvelKit::DRTask* task = OrvelGame::TaskManager::Instance().GetCurrentTask(); task && setting) {
        using OrvelGame::CounterType;
        // Qualities 1 to 5 map onto five consecutive counters starting at GainWhiteEquipment:
        // quality 3 adds 2 and counts on the third. Inserting an enumerator between them would
        // shift the counts. A counter moves only while the current task is of the matching type.
        if (task->Type() == kTaskGainEquipment && piece.Quality >= 1 && piece.Quality <= 5)
            OrvelGame::SettingExtension::AddCount(*setting, static_cast<CounterType>(static_cast<int>(CounterType::GainWhiteEquipment) + piece.Quality - 1), 1);
        else if (task->Type() == kTaskOpenBoxes)
            OrvelGame::SettingExtension::AddCount(*setting, CounterType::OpenEquipmentBox, 1);
    }
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    player.UpdateDailyTaskInfo(2, 14, 1);
    player.Update7DaysTaskInfo();
    player.UpdateMainTask();
}

Engine::Routine EquipForm::OpenBoxRoutine(int frame, float length) {
    FrameServices().PlaySound(Sound_BoxOpen);
    BoxFrame& b = m_Boxes[static_cast<std::size_t>(frame)];
    // The count is redrawn at once, while the icon waits until the animation has opened the box
    // far enough.
    b.count->SetText(fmt::format("x{0}", BoxCount()));
    co_await Engine::WaitSeconds{0.4f * length};  // seconds, scaled
    const auto& pending = PlayerInfo::Instance().UnSelectEquip()[kPendingIndex];
    const OrvelKit::DREquip* row = pending ? EquipRow(pending->Id) : nullptr;
    if (row != nullptr) {
        b.icon->Owner().SetActive(true);
        SetEquipIcon(*b.icon, *row, CBoxIconScale, CBoxIconScale);
    }
    co_await Engine::WaitSeconds{0.6f * length};
    OpenForm(OrvelKit::UIFormType::U_EquipCompare, Framework::AnyRef(BoxedInt(kPendingIndex)));
    if (row != nullptr) {
        if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) {
            // The tip appears when the piece's id is in the saved list of first-collected ids, the
            // same list from which OnSlotClick removes an id once its worn piece is pressed.
            const auto fresh = OrvelGame::SettingExtension::GetFirstCollectedEquipIds(*setting);
            if (fresh && std::find(fresh->begin(), fresh->end(), row->Id()) != fresh->end())
                OrvelGame::GameController::Instance().ShowTip("Tips_NewLook");
        }
    }
    // Released last, after the compare form has been asked for, so no press gets through during
    // the animation.
    mOpeningBoxIndex = -1;
}

// Applies the player's choice about the pending piece. If it was put on, it replaces the worn
// piece of that type; in both cases the pending place is emptied. The record is written first,
// then PlayerInfo is refreshed, then the screen is redrawn.
void EquipForm::OnChangeEquip(const Framework::AnyRef&, const OrvelGame::Event::ChangeEquipEventArgs& e) {
    PlayerInfo& info = PlayerInfo::Instance();
    std::shared_ptr<OrvelGame::CloudPlayerEquip> record = info.Equip();
    if (record == nullptr) return;
    const int type = e.Type;
    if (e.ChangeEquip && type >= 1 && type <= kEquipSlotCount) {
        const Network::Messages::Equip& worn = e.EquipInfo;
        OrvelGame::EquipInfo piece(worn.m_level, 0);
        piece.Type = type;
        piece.Quality = worn.m_quality;
        piece.Id = worn.m_showId;
        // Strengthening and refining belong to the slot.
        if (const auto& before = info.EquipList()[static_cast<std::size_t>(type - 1)]) {
            // Taken from PlayerInfo while it still holds the old piece; after the refresh below
            // these values would be lost. If the slot was empty, the new piece keeps its initial
            // values.
            piece.Attribute.upLevel = before->Attribute.upLevel;
            piece.Attribute.SpecialAtti = before->Attribute.SpecialAtti;
        }
        piece.Attribute.CommonAtti[static_cast<std::size_t>(type - 1)] =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(worn.m_property, INT32_MIN, INT32_MAX));
        // The list is indexed by type - 1 and is not extended here: a list too short for the type
        // is left untouched.
        if (Sdk::BackendList* equips = record->MutableList(OrvelGame::CloudPlayerEquip::Key::Equips);
            equips != nullptr && equips->size() >= static_cast<std::size_t>(type))
            (*equips)[static_cast<std::size_t>(type - 1)] = piece.ToJsonText();
    }
    if (Sdk::BackendList* pending = record->MutableList(OrvelGame::CloudPlayerEquip::Key::UnSelectEquips);
        pending != nullptr && pending->size() > kPendingIndex)
        (*pending)[kPendingIndex] = std::string();
    // The redraws below read PlayerInfo, so they would still show the old piece if they ran before
    // this refresh.
    if (info.PlayerServerInfo()) info.UpdateByServerEquipPlayer(*info.PlayerServerInfo(), true);
    UpdateBoxUI(-1);
    if (e.ChangeEquip && type >= 1 && type <= kEquipSlotCount) {
        DrawSlot(type - 1);
        UpdatePlayerLv2UI();
        // The figure is dressed from the id in the event, and only when that id has a table row;
        // otherwise it keeps its look.
        if (const OrvelKit::DREquip* row = EquipRow(e.EquipInfo.m_showId)) m_Figure.ReSkin(*row);
    }
    RefreshRedDots();
}

// Copies the level and experience nodes into the player record and converts it, then redraws from
// PlayerInfo. A missing node leaves its value in the record as it was.
void EquipForm::OnOwnerExpUpdate(const Framework::AnyRef&, const OrvelGame::Event::OwnerExpUpdateEventArgs&) {
    PlayerInfo& info = PlayerInfo::Instance();
    if (const auto& record = info.PlayerServerInfo()) {
        if (const auto* level = Nodes::Find<Path::OwnerLevel>()) record->Set(OrvelGame::CloudPlayer::Key::Lv, std::int32_t{level->Value()});
        if (const auto* exp = Nodes::Find<Path::OwnerExp>()) record->Set(OrvelGame::CloudPlayer::Key::Exp, exp->Value());
        record->ConvertData();
    }
    DrawLevel();
    if (const auto* rows = Nodes::Table<OrvelKit::DR7DaysTask>()) {
        for (const auto& row : rows->Rows()) {
            if (row->Type() != kSevenDaysOwnerLv) continue;
            // Progress of the owner-level tasks stops at their target: level 12 against a target
            // of 10 is stored as 10, level 7 as 7.
            if (auto* task = Nodes::Find<Path::SevenDaysTask>(row->Id()))
                task->Unwrap().m_curValue = std::min(info.CurrLv(), row->Target());
        }
    }
}

// Rebuilds the whole attribute set from the server's nodes, stores it in the player record and
// redraws. A missing node counts as 0, so an attribute the server no longer lists does not keep
// its old value.
void EquipForm::OnOwnerAttributeUpdate(const Framework::AnyRef&, const OrvelGame::Event::OwnerAttributeUpdateEventArgs&) {
    OrvelGame::AttributeInfo attribute(1, 0);
    const auto node = [](int id) -> std::optional<std::int64_t> {
        if (const auto* v = Nodes::Find<Path::Attribute>(id)) return v->Value();
        return std::nullopt;
    };
    const auto cut = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    // Node ids 1 to 6 are not in panel order. Convert1 gives the place counted from 1, hence the
    // subtraction.
    for (int n = 1; n <= 6; ++n) attribute.SetCommonAtti(OrvelGame::Convert1(n) - 1, cut(node(n).value_or(0)));
    for (int i = 0; i < 6; ++i) {
        const float value = static_cast<float>(node(105 + i).value_or(0));
        // For two lines the node holds only the bonus, and the player's base is added here.
        // Critical damage is a factor while the node is in percent: a factor of 1.5 and a bonus of
        // 20 would give 170. Entry 4 gets the base hit value without scaling.
        if (i == 1) attribute.SetSpecialAtti(i, OrvelGame::ParamUtility::CriticalDamage * 100.0f + value);
        else if (i == 4) attribute.SetSpecialAtti(i, static_cast<float>(OrvelGame::ParamUtility::PlayerBaseHit) + value);
        else attribute.SetSpecialAtti(i, value);
    }
    if (const auto& record = PlayerInfo::Instance().PlayerServerInfo()) {
        record->AttributeObj = attribute;
        record->SyncAttribute();
    }
    DrawAttributes();
}

void EquipForm::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) {
    RefreshRedDots();
}

// Dresses the figure in the chosen look and redraws the slot of that type, so that its reskin mark
// follows. An event without a row is ignored.
void EquipForm::OnReskin(const Framework::AnyRef&, const OrvelGame::ReskinEventArgs& e) {
    if (e.Equip == nullptr) return;
    m_Figure.ReSkin(*e.Equip);
    const int type = e.Equip->Type();
    if (type >= 1 && type <= kEquipSlotCount) DrawSlot(type - 1);
}

void EquipForm::OnAddExp(const Framework::AnyRef&, const OrvelGame::Event::Player::AddExpEventArgs& e) {
    Engine::Log::Info("originalLv:{0} originalExp:{1} lvUpExp:{2} newLevel:{3} exp:{4}", e.OriginalLevel, e.OriginalExp,
                      e.LvUpExp, e.NewLevel, e.Exp);
    StartRoutine(ExpAddRoutine(e.OriginalLevel, e.OriginalExp, e.LvUpExp, e.NewLevel, e.Exp, e.BoxIndex));
}

// Flies an effect from the box, then counts the gained experience up point by point on the bar. It
// works from the numbers in the event and changes only widgets; PlayerInfo is not touched. If the
// effect cannot be had, the counting starts right away.
Engine::Routine EquipForm::ExpAddRoutine(int originalLevel, int originalExp, int lvUpExp, int newLevel, int exp, int boxIndex) {
    (void)newLevel;
    // The flight from the box towards the bar: a pooled effect object, else its template loaded once.
    const std::string path = OrvelKit::AssetUtility::GetUIEffectAsset(PrefabName_EffectExpAdd);
    Engine::SceneObject* flight = UIEffectObjectPool::Instance().Take(path);
    if (flight == nullptr) {
        if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource()) {
            // Shared by the routine and the load callback, so it lives as long as either needs it.
            // The flag is separate from the asset because a failed load must also end the wait
            // below.
            auto load = std::make_shared<std::pair<bool, std::shared_ptr<const Framework::TemplateAsset>>>();
            OrvelKit::ResourceExtension::LoadPrefab(*resource, path, [load](const std::string&, std::shared_ptr<const Framework::TemplateAsset> asset, const std::string& error) {
                load->first = true;
                load->second = std::move(asset);
                if (!load->second) Engine::Log::Warning("UI effect did not load: {0}", error);
            });
            while (!load->first) co_await Engine::NextFrame{};
            if (load->second && (flight = load->second->Instantiate(&Owner())) != nullptr) {
                // A fresh instance is made known to the pool as taken, since it is handed back
                // through the same Return as a reused one.
                UIEffectObjectPool::Instance().RegisterTaken(path, *flight);
                flight->SetActive(true);
            }
        }
    }
    if (flight != nullptr) {
        // Listed before the first wait, so that OnClose can hand the object back if the form
        // closes during the flight.
        m_Effects.emplace_back(flight);
        flight->SetParent(&Owner(), false);
        // The flight starts at the box that gave the experience. With an index outside the frames
        // it stays where its parent puts it.
        if (boxIndex >= 0 && boxIndex < kBoxFrameCount)
            if (Framework::Button* box = m_Boxes[static_cast<std::size_t>(boxIndex)].button.Get())
                flight->GetTransform().SetPosition(box->Owner().GetTransform().Position());
        std::vector<Engine::ParticleSystem*> particles;
        flight->GetComponentsInChildren(particles, true);
        for (Engine::ParticleSystem* p : particles) p->Play();
        // The particles are held as Refs because they may disappear while the routine waits. One
        // that is gone counts as finished, and an effect without particles ends at once.
        const auto still = [refs = std::vector<Engine::Ref<Engine::ParticleSystem>>(particles.begin(), particles.end())] {
            return std::any_of(refs.begin(), refs.end(), [](const auto& p) { return p.Get() && p->IsPlaying(); });
        };
        while (still()) co_await Engine::NextFrame{};
        UIEffectObjectPool::Instance().Return(*flight);
        std::erase_if(m_Effects, [flight](const auto& r) { return r.Get() == flight || !r.Get(); });
    }
    int value = originalExp, level = originalLevel;
    // The pace is set so that a full bar takes about one second: with 50 points to a level each
    // point takes 0.02 seconds, and a gain of 20 about 0.4.
    const float step = lvUpExp > 0 ? 1.0f / static_cast<float>(lvUpExp) : 0.0f;  // seconds, scaled
    for (int i = 0; i < exp; ++i) {
        co_await Engine::WaitSeconds{step};
        // Reaching the need empties the bar and raises the level shown. From 95 of 100 with a gain
        // of 10, the fifth point wraps to 0 and the count ends at 5.
        if (++value >= lvUpExp) {
            value = 0;
            ++level;
            if (Framework::Text* text = m_LevelText.Get()) text->SetParameter("Int", std::to_string(level));
            if (Engine::ParticleSystem* p = m_PlayerLvUpParticle.Get()) p->Play();
        }
        if (Framework::Image* fill = m_ExpFill.Get()) fill->SetFillAmount(lvUpExp > 0 ? static_cast<float>(value) / static_cast<float>(lvUpExp) : 0.0f);
        if (Framework::Text* text = m_ExpText.Get()) text->SetText(fmt::format("{0}/{1}", value, lvUpExp));
    }
}

}  // namespace OrvelUI
