/*
 * Runs one battle event from opening to claim as a small state machine. OnOpen copies the caller's
 * data, Load works out the line-up, the summed ability and the reward, and Refresh dresses the
 * widgets for m_State. A start click moves to fighting, whose routine moves on to won by itself; a
 * claim then pays, advances the chapter and closes the form. The models arrive through creation
 * callbacks, which fill the lists that the fight animates, so the fight works with whichever
 * figures have been created by then.
 */
#include "battle/battle_form.h"

#include <array>

#include <fmt/format.h>

#include "config/battle_rules.h"
#include "config/coach_tables.h"
#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "ui/frame/marquee_host.h"

namespace OrvelGame::Battle {

namespace {

constexpr const char* kAttack = "Attack";
constexpr const char* kDeath = "Death";
constexpr int kDailyQualityNormal = 1;
constexpr int kDailyTypeBeatMonster = 8;

// (dx, dy, z) of the ally slots beside the fixed offset.
constexpr std::array<Engine::Vector3, BattleForm::kAllySlots> kAllySlotSteps = {
    Engine::Vector3{-0.75f, 0.6f, 0.1f}, Engine::Vector3{-1.25f, 0.6f, 0.1f}, Engine::Vector3{-1.0f, 1.2f, 0.2f},
    Engine::Vector3{-1.0f, 0.0f, 0.01f}, Engine::Vector3{-0.5f, 0.0f, 0.02f}, Engine::Vector3{-1.5f, 0.0f, 0.0f}};

// Looks a widget up by name and keeps it as a Ref, which is why later uses go through Get() and
// test for null.
template <typename T>
Engine::Ref<T> Bind(Framework::LogicBehaviour& form, std::string_view name) {
    return Engine::Ref<T>(OrvelUI::RequireWidget<T>(form, name));
}

// Accepts null and skips objects already in the wanted state, so Refresh can set its widgets
// without checking them first.
void SetActive(Engine::SceneObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}
void SetActive(Engine::Component* widget, bool active) {
    if (widget) SetActive(&widget->Owner(), active);
}
void SetText(const Engine::Ref<Framework::Text>& text, const std::string& value) {
    if (Framework::Text* t = text.Get()) t->SetText(value);
}

Engine::SkeletonAnimation* SkeletonOf(Engine::SceneObject* model) {
    return model ? model->GetComponentInChildren<Engine::SkeletonAnimation>(true) : nullptr;
}

// False as well while the component has no skeleton, so callers may ask before one exists.
bool HasAnimation(const Engine::SkeletonAnimation& skeleton, std::string_view name) {
    return skeleton.GetSkeleton() && skeleton.GetSkeleton()->Data().FindAnimation(name) != nullptr;
}

// Once on track 0; nothing for a figure without that clip (a student's
// visitor figure has no attack).
void PlayOnce(Engine::SceneObject* model, const char* name) {
    Engine::SkeletonAnimation* skeleton = SkeletonOf(model);
    if (skeleton && skeleton->GetAnimationState() && HasAnimation(*skeleton, name))
        skeleton->GetAnimationState()->SetAnimation(0, name, false);
}

// Prefers the "Animal_idle" clip and falls back to "Idle". It loops on track 0, the track PlayOnce
// uses, so it replaces a running attack.
void PlayIdle(Engine::SceneObject* model) {
    Engine::SkeletonAnimation* skeleton = SkeletonOf(model);
    if (!skeleton || !skeleton->GetAnimationState()) return;
    skeleton->GetAnimationState()->SetAnimation(0, HasAnimation(*skeleton, "Animal_idle") ? "Animal_idle" : "Idle", true);
}

// An attack that has played out goes back to idle.
void ListenForAttackEnd(Engine::SceneObject& model) {
    Engine::SkeletonAnimation* skeleton = SkeletonOf(&model);
    if (!skeleton || !skeleton->GetAnimationState()) return;
    // The listener holds a Ref instead of the model itself; if the model is gone, Get() gives null
    // and PlayIdle does nothing.
    const Engine::Ref<Engine::SceneObject> ref(&model);
    skeleton->GetAnimationState()->SetCompleteListener([ref](Engine::TrackEntry& entry) {
        // Death plays on the same track, so the name is checked: without that, the fallen enemy
        // would return to idle once its death clip completed.
        if (entry.AnimationName() == kAttack) PlayIdle(ref.Get());
    });
}

// Null when either the component or the table is missing; callers must test the result.
template <typename Row>
const Framework::DataTable<Row>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<Row>() : nullptr;
}

}  // namespace

void BattleForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtAllyAbility = Bind<Framework::Text>(*this, "m_TxtAllyAbility");
    m_RolesImage = Bind<Framework::RawImage>(*this, "m_RolesImage");
    m_TxtEnemyAbility = Bind<Framework::Text>(*this, "m_TxtEnemyAbility");
    m_TxtReward = Bind<Framework::Text>(*this, "m_TxtReward");
    m_BtnStartBattle = Bind<Framework::Button>(*this, "m_BtnStartBattle");
    m_BtnClaim = Bind<Framework::Button>(*this, "m_BtnClaim");
    m_BtnDoubleClaim = Bind<Framework::Button>(*this, "m_BtnDoubleClaim");
    m_VSObject = Engine::Ref<Engine::SceneObject>(OrvelUI::RequireWidget<Engine::SceneObject>(*this, "m_VSObject"));
    m_WinAmim = Bind<OrvelUI::TweenAnimation>(*this, "m_WinAmim");
    m_AllyHitEffect = Bind<Engine::ParticleSystem>(*this, "m_AllyHitEffect");
    m_EnemyHitEffect = Bind<Engine::ParticleSystem>(*this, "m_EnemyHitEffect");
    if (Framework::Button* b = m_BtnStartBattle.Get()) b->OnClick().AddListener([this] { OnBtnStartBattleClick(); });
    if (Framework::Button* b = m_BtnClaim.Get()) b->OnClick().AddListener([this] { OnBtnClaimClick(); });
    if (Framework::Button* b = m_BtnDoubleClaim.Get()) b->OnClick().AddListener([this] { OnBtnDoubleClaimClick(); });
    // Cleared first so that the list holds exactly one offset per slot. Slot 0, for example, lands
    // at (-0.24 - 0.75, 0.16 + 0.6, 0.1) = (-0.99, 0.76, 0.1), and the enemy stands opposite at x
    // = 0.32 + 1.2 = 1.52.
    m_AllyLocalOffsets.clear();
    for (const Engine::Vector3& step : kAllySlotSteps)
        m_AllyLocalOffsets.emplace_back(m_AllyLocalFixX + step.x, m_AllyLocalFixY + step.y, step.z);
    m_EnemyLocalOffset = Engine::Vector3(m_EnemyLocalFixX + 1.2f, 0.4f, 0.0f);
}

void BattleForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    const BattleEventFormData* data = OrvelUI::RequireUserData<const BattleEventFormData>(*this, userData);
    if (!data) {
        // m_FormData is not filled on this path, and the start and claim handlers refuse to act
        // without it.
        CloseForMissingData();
        return;
    }
    m_FormData = *data;
    // Load must come first: Refresh shows the ability, reward and model list that it computes.
    Load();
    Refresh();
}

// Resets what the previous opening left behind, then builds the model list with the enemy first
// and the owned roles after it. It creates no figures itself; Refresh passes the list to the
// preview.
void BattleForm::Load() {
    m_State = kReady;
    m_AllyAbility = 0;
    m_RoleModelShowDatas.clear();
    m_ShownAllyModels.clear();
    m_ShownEnemyModel.Reset();
    // The callbacks outlive this call, so they hold a Ref and do nothing once the form is gone.
    const Engine::Ref<BattleForm> self(this);
    m_RoleModelShowDatas.push_back(OrvelKit::ModelShowData::Create(
        m_FormData->AssetName, m_EnemyLocalOffset, Engine::IdentityRotation, {0.6f, 0.6f, 0.6f},
        [self](Engine::SceneObject& model) {
            if (BattleForm* form = self.Get()) form->OnEnemyModelCreated(model);
        }));

    const auto* demons = Table<OrvelKit::DRDemon>();
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (!demons) Engine::Log::Error("Battle event: there is no \"Demon\" table; no ally takes part.");
    const std::vector<int>& evolution = ParamUtility::DefaultEvolutionLevel;
    int slot = 0;
    for (std::size_t i = 0; demons && i < demons->Rows().size(); ++i) {
        const OrvelKit::DRDemon* first = demons->Rows()[i].get();
        // The table has a row per role and level; taking the level 1 rows visits a role once, in
        // table order.
        if (first->Lv() != 1) continue;
        if (slot >= kAllySlots) {
            Engine::Log::Error("Battle event: role {0} has no ally slot (there are {1}); it is left out.", first->RoleID(), kAllySlots);
            continue;
        }
        const int roleId = first->RoleID();
        const int level = setting ? SettingExtension::GetDemonLevel(*setting, roleId) : 0;
        // The slot is used up before the level is tested, so a role keeps its place whatever the
        // player owns. With three roles and the second at level 0, the others stand in slots 0 and
        // 2.
        const Engine::Vector3 offset = m_AllyLocalOffsets[static_cast<std::size_t>(slot++)];
        if (level <= 0) continue;
        const OrvelKit::DRDemon* row = nullptr;
        // There is no early exit, so of duplicate rows for the same role and level the last one
        // counts.
        for (const auto& r : demons->Rows())
            if (r->RoleID() == roleId && r->Lv() == level) row = r.get();
        OrvelKit::RoleForm form = OrvelKit::RoleFormAt(level, evolution);
        // A role without a matching row still appears, as its student figure, but adds nothing to
        // the sum.
        if (row == nullptr) {
            Engine::Log::Error("Battle event: role {0} at level {1} has no \"Demon\" row; it counts ability 0.", roleId, level);
            form = OrvelKit::RoleForm::Animal;
        }
        // The figure of the form and its scale (mirrored: the allies face the enemy).
        struct Figure {
            const char* format;
            float scale;
        };
        const Figure figure = form == OrvelKit::RoleForm::Demon    ? Figure{"Role/Demon/Demon{0}", 0.5f}
                              : form == OrvelKit::RoleForm::Spirit ? Figure{"Role/Spirit/Spirit{0}", 0.55f}
                                                                   : Figure{"Role/Student/Student{0}", 0.6f};
        // The pattern is picked at run time, so fmt needs the runtime wrapper. Role 3 in demon
        // form gives "Role/Demon/Demon3".
        std::string asset = fmt::format(fmt::runtime(figure.format), roleId);
        const Engine::Vector3 scale{-figure.scale, figure.scale, figure.scale};
        m_RoleModelShowDatas.push_back(OrvelKit::ModelShowData::Create(std::move(asset), offset, Engine::IdentityRotation, scale,
                                                                       [self](Engine::SceneObject& model) {
                                                                           if (BattleForm* f = self.Get()) f->OnAllyModelCreated(model);
                                                                       }));
        if (row) m_AllyAbility += row->Ability();
    }
    // A minute of income times the ratio, plus a flat 100 that remains when income is 0. At 50 per
    // second and a ratio of 2 this is 50 * 60 * 2 + 100 = 6100. It is fixed here, so income
    // changes while the form is open do not alter it.
    m_CoinReward = OrvelUI::MarqueeServices().IncomePerSecond() * 60.0 * ParamUtility::DefaultBattleRewardRatio + 100.0;
}

// Call this once per change of m_State. Besides setting widgets it starts the routine of the
// fighting and won states, so a second call would run another fight or count the daily task again.
void BattleForm::Refresh() {
    Framework::Image* startImage = m_BtnStartBattle ? m_BtnStartBattle->Owner().GetComponent<Framework::Image>() : nullptr;
    switch (m_State) {
        case kReady: {
            SetActive(CloseButton(), true);
            SetActive(m_BtnStartBattle.Get(), true);
            if (startImage) startImage->SetSprite(m_BtnGreenBig);
            SetActive(m_VSObject.Get(), true);
            SetActive(m_BtnClaim.Get(), false);
            SetActive(m_BtnDoubleClaim.Get(), false);
            SetActive(m_WinAmim.Get(), false);
            SetText(m_TxtEnemyAbility, std::to_string(m_FormData ? m_FormData->Ability : 0));
            SetText(m_TxtAllyAbility, std::to_string(m_AllyAbility));
            if (OrvelKit::ModelShowComponent* preview = OrvelKit::GameInstance::ModelShow()) {
                // The size is set before the models are drawn, and the image then takes the
                // texture's native size.
                preview->ResizeRenderTexture(kPreviewSize);
                if (std::shared_ptr<Engine::RenderTexture> texture =
                        preview->ShowModelsWithTexture(m_RoleModelShowDatas, OrvelKit::ClearType::model)) {
                    if (Framework::RawImage* image = m_RolesImage.Get()) {
                        image->SetTexture(std::move(texture));
                        image->SetNativeSize();
                    }
                }
            } else {
                Engine::Log::Error("Battle event: there is no model preview; the roles are not shown.");
            }
            SetText(m_TxtReward, OrvelKit::Utilities::Format::FormatFloatValue(m_CoinReward));
            break;
        }
        case kFighting:
            SetActive(CloseButton(), false);
            SetActive(m_BtnStartBattle.Get(), true);
            if (startImage) startImage->SetSprite(m_BtnGreyBig);
            SetActive(m_BtnClaim.Get(), false);
            SetActive(m_BtnDoubleClaim.Get(), false);
            SetActive(m_VSObject.Get(), true);
            SetActive(m_WinAmim.Get(), false);
            StartRoutine(Fight());
            break;
        case kWon:
            SetActive(CloseButton(), false);
            SetActive(m_BtnStartBattle.Get(), false);
            if (startImage) startImage->SetSprite(m_BtnGreyBig);
            SetActive(m_BtnClaim.Get(), true);
            SetActive(m_BtnDoubleClaim.Get(), true);
            SetActive(m_VSObject.Get(), false);
            SetActive(m_WinAmim.Get(), true);
            StartRoutine(Win());
            // Progress is counted on winning, before the reward is claimed, so the choice between
            // plain and double claim does not affect it.
            OrvelUI::MarqueeServices().UpdateDailyTaskInfo(kDailyQualityNormal, kDailyTypeBeatMonster, 1);
            break;
        default: break;
    }
}

// Equal ability is enough: 120 against 120 starts the fight, 119 shows the tip and leaves the form
// ready. Since a started fight is always won, this is the one place where strength matters.
void BattleForm::OnBtnStartBattleClick() {
    if (m_State != kReady || !m_FormData) return;
    if (m_AllyAbility < m_FormData->Ability) {
        GameController::Instance().ShowInsufficietPowerTip();
        return;
    }
    m_State = kFighting;
    Refresh();
}

// Each loop over the allies finishes between two waits, so a model created during a wait can join
// the list without disturbing a loop. Keep the waits outside the loops.
Engine::Routine BattleForm::Fight() {
    PlayOnce(m_ShownEnemyModel.Get(), kAttack);
    for (const auto& ally : m_ShownAllyModels) PlayOnce(ally.Get(), kAttack);
    co_await Engine::WaitSeconds{kAttackSeconds};
    if (Engine::ParticleSystem* effect = m_AllyHitEffect.Get()) effect->Play(true);
    if (Engine::ParticleSystem* effect = m_EnemyHitEffect.Get()) effect->Play(true);
    co_await Engine::WaitSeconds{kHitSeconds};
    // An attack clip still running after both waits is cut short here, so the allies stand idle
    // when the win is shown.
    for (const auto& ally : m_ShownAllyModels) PlayIdle(ally.Get());
    PlayOnce(m_ShownEnemyModel.Get(), kDeath);
    // The state must change before Refresh, which reads it to show the claim buttons and start
    // Win.
    m_State = kWon;
    Refresh();
}

Engine::Routine BattleForm::Win() {
    // Refresh has already activated the tween's object by the time this routine starts.
    if (OrvelUI::TweenAnimation* tween = m_WinAmim.Get()) tween->Restart();
    co_await Engine::WaitSeconds{kWinSeconds};
}

void BattleForm::OnAllyModelCreated(Engine::SceneObject& model) {
    m_ShownAllyModels.emplace_back(&model);
    ListenForAttackEnd(model);
    PlayIdle(&model);
}

// Unlike the allies, the enemy may carry a bubble, which is hidden for the form. The search
// includes inactive children.
void BattleForm::OnEnemyModelCreated(Engine::SceneObject& model) {
    m_ShownEnemyModel = Engine::Ref<Engine::SceneObject>(&model);
    ListenForAttackEnd(model);
    PlayIdle(&model);
    if (const EnemyConfig* config = model.GetComponentInChildren<EnemyConfig>(true))
        SetActive(config->BubbleObject(), false);
}

void BattleForm::OnBtnClaimClick() { Claim(1); }

// Nothing is paid here; AdEvent pays when the advert reports back. The state stays won meanwhile,
// so the plain claim still works, and an advert answering after it finds the form ready and adds
// nothing.
void BattleForm::OnBtnDoubleClaimClick() {
    if (m_State != kWon) return;
    OrvelUI::MarqueeServices().ShowRewardAdVideo(OrvelKit::AdSourceHandle(this), OrvelKit::AdType::DoubleBattleReward);
}

// An advert that was not played leaves the state alone, so both claim buttons stay usable.
void BattleForm::AdEvent(bool played, OrvelKit::AdType adType) {
    if (played && adType == OrvelKit::AdType::DoubleBattleReward) Claim(2);
}

void BattleForm::Claim(int multiplier) {
    // A claim belongs to a won fight of an open form (an advert may answer late).
    if (m_State != kWon || !m_FormData) return;
    OrvelUI::IMarqueeServices& services = OrvelUI::MarqueeServices();
    // The multiplier applies to the whole reward, flat part included: 6100 doubled is 12200. The
    // coin effect needs a true result from AddCoin and starts at the start button's position,
    // although that button is hidden by now.
    if (services.AddCoin(OrvelUI::SaturatedCoins(m_CoinReward * multiplier), true) && m_BtnStartBattle)
        services.PlayUIEffectCoin(m_BtnStartBattle->GetTransform().Position());
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    const auto* chapters = Table<OrvelKit::DRBattleChapter>();
    if (setting && chapters) {
        const int chapter = SettingExtension::GetCurrentBattleChapter(*setting);
        SettingExtension::SetCurrentBattleChapter(*setting, OrvelKit::NextBattleChapter(*chapters, chapter));
    } else {
        Engine::Log::Error("Battle event: there is no {0}; the chapter stays.", setting ? "\"BattleChapter\" table" : "setting component");
    }
    // Set before the event and the closing, so a claim triggered from either is turned away by the
    // check at the top.
    m_State = kReady;  // claimed: nothing more to claim until the next opening
    RaiseEvent(this, BattleFinishedArgs::Acquire());
    Close();
}

// Ignored while fighting or won, so a win cannot be closed unclaimed this way. Claim calls Close()
// directly and does not pass through here.
void BattleForm::OnBtnCloseClick() {
    if (m_State == kReady) BaseForm::OnBtnCloseClick();
}

void BattleForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    if (OrvelKit::ModelShowComponent* preview = OrvelKit::GameInstance::ModelShow()) preview->Hide(OrvelKit::ClearType::all);
    m_RoleModelShowDatas.clear();
    // Rewound and hidden so that the next opening does not begin with the win animation at its
    // end.
    if (OrvelUI::TweenAnimation* tween = m_WinAmim.Get()) tween->Rewind();
    SetActive(m_WinAmim.Get(), false);
    // From here until the next opening, start clicks and late claims find no data and return.
    m_FormData.reset();
}

}  // namespace OrvelGame::Battle
