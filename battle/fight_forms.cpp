/*
 * Runs the chapter screen and the two result screens on top of the loaded tables, the data nodes
 * and the backend. The chapter screen resolves the current level row at open, fills its rank panel
 * later from asynchronous answers guarded by a query counter, and on a challenge raises the enter
 * event and closes. The result screens share one board helper, set up at init, played at open and
 * rewound at close. The win screen copies its rewards at open, because its close button still
 * needs them for the tip. Handlers use required widgets unchecked, so the InitFailed() tests must
 * stay ahead of them.
 */
#include "battle/fight_forms.h"

#include <string>

#include "battle/fight_rank_form.h"
#include "cloud/cloud_funcs.h"
#include "cloud/cloud_player.h"
#include "cloud/player_info.h"
#include "config/battle_rules.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/data_node_paths.h"
#include "game/data_node_vars.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "game/task_manager.h"
#include "kit/asset_utility.h"
#include "kit/canvas_form.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/text_localization_extensions.h"
#include "kit/tip_component.h"
#include "kit/tip_params.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/ui_component.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/game_form.h"

namespace OrvelGame::Battle {

namespace {

using OrvelKit::UIFormType;
using TL = OrvelKit::TextLocalizationExtensions;
namespace Path = DataNodePath;

constexpr const char* kIdle = "Idle";
constexpr const char* kStart = "Start";
constexpr const char* kBoardTween = "ShowBoard";

// Null when the table component is absent or has no such table; callers test the result before
// they look up a row.
template <typename T>
const Framework::DataTable<T>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

// The node's value; 0 when it is missing.
template <typename P>
auto Node() {
    using Value = std::decay_t<decltype(std::declval<const typename P::Var&>().Value())>;
    // The value type is deduced from the node's own Value() with const and reference stripped, so
    // callers get a copy and not a reference into the node.
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* v = nodes ? nodes->GetData<typename P::Var>(P::Pattern_) : nullptr;
    return v ? Value(v->Value()) : Value{};
}

// Fetches a widget the form cannot do without. Callers test InitFailed() once after a whole batch
// of these instead of testing each reference.
template <typename T>
Engine::Ref<T> Widget(Framework::LogicBehaviour& form, std::string_view name) {
    return Engine::Ref<T>(OrvelUI::RequireWidget<T>(form, name));
}

// Does nothing without an image or a resource component. The cost type picks the sprite name, the
// collection says where it is loaded from.
void SetCostSprite(Framework::Image* image, const char* collection, int costType) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (image && resource)
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, collection, OrvelKit::AssetUtility::GetCostSpriteName(costType), *image);
}

// The count is shown with a leading x: 250 becomes "x250".
void SetCount(Framework::Text* text, std::int64_t count) {
    if (text) text->SetText("x" + std::to_string(count));
}

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}

void OpenForm(int id) {
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::OpenUIForm(*ui, id);
}

// As the chapter screen's rank button asks: the season and its cached seed, or -1.
void AskSeasonRanking() {
    // A missing season node gives season 0. The seed stays -1 unless the season yields a path, the
    // node component exists and a seed is cached there: season 3 with a cached seed 7 asks (3, 7),
    // without one (3, -1).
    const std::int32_t season = Node<Path::Season>();
    std::int16_t seed = -1;
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    if (const std::optional<std::string> path = Path::SeasonRankSeed::Path(season); path && nodes)
        if (const auto* v = nodes->GetData<Path::SeasonRankSeed::Var>(*path)) seed = v->Value();
    GameController::Instance().SeasonChapterRank(static_cast<std::int16_t>(season), seed);
}

}  // namespace

// ---- FightForm ----

void FightForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_PanelRank = Widget<Engine::SceneObject>(*this, "m_PanelRank");
    m_PanelRankCurrent = Widget<Engine::SceneObject>(*this, "m_PanelRankCurrent");
    m_TxtRankCurrent = Widget<Framework::Text>(*this, "m_TxtRankCurrent");
    m_TxtRankCurrentName = Widget<Framework::Text>(*this, "m_TxtRankCurrentName");
    m_BtnRank = Widget<Framework::Button>(*this, "m_BtnRank");
    m_BtnSeasonReward = Widget<Framework::Button>(*this, "m_BtnSeasonReward");
    m_RankTip = Widget<Engine::SceneObject>(*this, "m_RankTip");
    m_TxtLevel = Widget<Framework::Text>(*this, "m_TxtLevel");
    m_ImgEnemy = Widget<Framework::Image>(*this, "m_ImgEnemy");
    m_ImgReward1 = Widget<Framework::Image>(*this, "m_ImgReward1");
    m_TxtReward1 = Widget<Framework::Text>(*this, "m_TxtReward1");
    m_ImgReward2 = Widget<Framework::Image>(*this, "m_ImgReward2");
    m_TxtReward2 = Widget<Framework::Text>(*this, "m_TxtReward2");
    m_PanelChapterReward1 = Widget<Engine::SceneObject>(*this, "m_PanelChapterReward1");
    m_ImgChapterReward1 = Widget<Framework::Image>(*this, "m_ImgChapterReward1");
    m_TxtChapterReward1 = Widget<Framework::Text>(*this, "m_TxtChapterReward1");
    m_PanelChapterReward2 = Widget<Engine::SceneObject>(*this, "m_PanelChapterReward2");
    m_ImgChapterReward2 = Widget<Framework::Image>(*this, "m_ImgChapterReward2");
    m_TxtChapterReward2 = Widget<Framework::Text>(*this, "m_TxtChapterReward2");
    m_TxtClearanceNum = Widget<Framework::Text>(*this, "m_TxtClearanceNum");
    m_BtnChallenge = Widget<Framework::Button>(*this, "m_BtnChallenge");
    // Looked up with FindWidget, not as a required widget: without it the name list stays empty
    // and the panel shows no names. The texts are kept in child order, which is the order the
    // ranks are written in.
    if (Engine::SceneObject* names = OrvelUI::FindWidget<Engine::SceneObject>(Owner(), "m_TxtRankNames"))
        for (const auto& child : names->Children())
            if (auto* text = child->GetComponent<Framework::Text>()) m_TxtRankNames.emplace_back(text);
    // Must come before the listeners, which dereference the three buttons without a test.
    if (InitFailed()) return;
    m_BtnChallenge->OnClick().AddListener([this] { OnBtnChallengeClick(); });
    m_BtnRank->OnClick().AddListener([this] { OnBtnRankClick(); });
    m_BtnSeasonReward->OnClick().AddListener([this] { OnBtnSeasonRewardClick(); });
}

void FightForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // The chapter and the level within it come from the data nodes and together select the table
    // row. The nodes give 0 when they are missing, and a pair without a row is handled below as
    // not fightable.
    m_Level = PlayerInfo::Instance().BattleLevel();
    m_Chapter = Node<Path::ChapterChapter>();
    m_SubLevel = Node<Path::ChapterLevel>();
    m_ClearanceNum = Node<Path::ChapterPassNum>();
    const auto* levels = Table<OrvelKit::DRLevel>();
    m_LevelData = levels ? OrvelKit::FindLevel(*levels, m_Chapter, m_SubLevel) : nullptr;
    const auto* enemies = Table<OrvelKit::DRLevelEnemy>();
    // The enemy row is reached through the level row, so without a level there is no enemy either.
    m_LevelEnemy = m_LevelData && enemies ? enemies->GetDataRow(m_LevelData->Enemy()) : nullptr;
    RefreshRankTip();
    // Subscribed before the early return further down, so the tip also follows reward events when
    // there is no level to fight.
    Subscribe<&FightForm::OnSeasonChapterRankReward>(this);
    // The calendar needs the season record the login fills.
    m_BtnSeasonReward->Owner().SetActive(PlayerInfo::Instance().Season() != nullptr);
    // Independent of the level row: the ranks belong to the season, so the panel is filled even
    // when the challenge is off.
    RefreshPanelRanks();

    // Past the table (or a row without its enemy): nothing to fight, nothing to show.
    const bool fightable = m_LevelData != nullptr && m_LevelEnemy != nullptr;
    if (!fightable)
        Engine::Log::Error("FightForm: no \"Level\" row (or its enemy) for chapter {0}, level {1}; the challenge is off.",
                           m_Chapter, m_SubLevel);
    // Each of these switches is written in both directions, because the same form can be opened
    // again: an open that hid the enemy and the rewards must not leave them hidden at a later open
    // that has a row.
    m_BtnChallenge->SetInteractable(fightable);
    m_ImgEnemy->Owner().SetActive(fightable);
    for (Framework::Image* reward : {m_ImgReward1.Get(), m_ImgReward2.Get()}) reward->Owner().SetActive(fightable);
    for (Framework::Text* text : {m_TxtReward1.Get(), m_TxtReward2.Get(), m_TxtClearanceNum.Get()}) text->Owner().SetActive(fightable);
    // The fightable test comes first, as it guards the dereference of the level row.
    const bool chapterRewards = fightable && OrvelKit::HasChapterRewards(*m_LevelData);
    SetActive(m_PanelChapterReward1, chapterRewards);
    SetActive(m_PanelChapterReward2, chapterRewards);
    // Everything below reads the level and enemy rows without a test.
    if (!fightable) return;

    if (chapterRewards) {
        SetCostSprite(m_ImgChapterReward1.Get(), kCostSprites, m_LevelData->ChapReward());
        SetCount(m_TxtChapterReward1.Get(), m_LevelData->ChapRewardNum());
        // The second chapter reward takes its kind from ChapReward2() but its amount from
        // GemRewardNum(); the win screen pairs the same two columns, so change both together.
        SetCostSprite(m_ImgChapterReward2.Get(), kCostSprites, m_LevelData->ChapReward2());
        SetCount(m_TxtChapterReward2.Get(), m_LevelData->GemRewardNum());
    }
    TL::SetParameterValueInt(*m_TxtLevel, m_LevelData->Meter());
    TL::SetParameterValue(*m_TxtClearanceNum, "String", std::to_string(m_ClearanceNum));
    if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource())
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kMonsterSprites, m_LevelEnemy->Icon(), *m_ImgEnemy, true);
    SetCount(m_TxtReward1.Get(), m_LevelData->LevelRewardNum());
    SetCostSprite(m_ImgReward1.Get(), kCostSprites, m_LevelData->LevelReward());
    // The second level reward is likewise split over two columns, GoldNum() for the amount and
    // Type() for the sprite. The win screen uses the same pair.
    SetCount(m_TxtReward2.Get(), m_LevelData->GoldNum());
    SetCostSprite(m_ImgReward2.Get(), kCostSprites, m_LevelData->Type());
}

void FightForm::RefreshPanelRanks() {
    // Hidden and emptied first, so that the old ranks do not show while the new query runs or
    // after it fails.
    SetActive(m_PanelRank, false);
    m_Ranks.clear();
    // Numbers this query and makes earlier ones stale. Opening takes 1, closing moves the counter
    // to 2 and opening again takes 3, so a late answer to query 1 finds 3 and is dropped.
    const int query = ++m_RankQuery;
    const std::shared_ptr<CloudSeason>& season = PlayerInfo::Instance().Season();
    const std::shared_ptr<CloudPlayer>& player = PlayerInfo::Instance().PlayerServerInfo();
    if (season == nullptr || player == nullptr) {
        Engine::Log::Warning("The chapter screen's rank panel stays hidden: no season record or cloud player.");
        return;
    }
    // The id and the season number are copied, as the callbacks run later and must not depend on
    // the player or season record staying the same.
    const std::string id = player->ObjectId();
    const int no = season->No();
    // The callbacks hold this reference instead of a bare pointer and test it before they touch
    // the form, which may be gone when the backend answers.
    auto alive = Engine::Ref<FightForm>(this);
    CloudFuncs::GetRanks(no, kPanelRanks, id, [alive, query, id, no](std::vector<std::shared_ptr<CloudRank>> ranks) {
        FightForm* self = alive.Get();
        if (self == nullptr || query != self->m_RankQuery) return;
        if (ranks.empty()) {
            Engine::Log::Warning("The chapter screen's rank panel stays hidden: the backend gave no ranks for season {0}.", no);
            return;
        }
        self->m_Ranks = std::move(ranks);
        // When the player is among the ranks returned, that record is used as it is and no second
        // query is needed. Null entries are skipped.
        for (const auto& r : self->m_Ranks)
            if (r && r->PlayerId() == id) {
                self->ShowPanelRanks(r);
                return;
            }
        // The player is not in the returned ranks, so the own entry has to be built from the
        // adventure count. This is a second round trip, and the panel stays hidden until it
        // answers.
        CloudFuncs::GetCurrentAdventure(id, no, [alive, query, id, no](std::shared_ptr<CloudAdventure> adventure) {
            FightForm* self = alive.Get();
            // Tested again, since the form may have closed or started a newer query between the
            // two answers.
            if (self == nullptr || query != self->m_RankQuery) return;
            auto own = std::make_shared<CloudRank>();
            own->SetPlayerId(id);
            own->SetNickName(PlayerInfo::Instance().NickName());
            own->SetSeason(no);
            // Without an adventure record the player is entered with a count of 0 instead of being
            // left out.
            own->SetCount(adventure ? adventure->Count() : 0);
            // Has to run before the panel is shown: the name texts are read from the list, and the
            // place shown comes from the own record.
            InsertOwnRank(self->m_Ranks, own);
            self->ShowPanelRanks(own);
        });
    });
}

void FightForm::ShowPanelRanks(const std::shared_ptr<CloudRank>& own) {
    SetActive(m_PanelRank, true);
    // Runs over the texts, not the ranks. With five texts and three ranks the last two are set to
    // an empty string, which clears names from an earlier fill; ranks beyond the last text are not
    // shown.
    for (std::size_t k = 0; k < m_TxtRankNames.size(); ++k)
        if (Framework::Text* text = m_TxtRankNames[k].Get())
            text->SetText(k < m_Ranks.size() && m_Ranks[k] ? m_Ranks[k]->NickName() : std::string());
    SetActive(m_PanelRankCurrent, true);
    if (Framework::Text* name = m_TxtRankCurrentName.Get()) name->SetText(own->NickName());
    if (Framework::Text* rank = m_TxtRankCurrent.Get()) rank->SetText(std::to_string(own->Ranking()));
}

void FightForm::RefreshRankTip() {
    OrvelUI::IGameFormServices& services = OrvelUI::GameFormServices();
    // The tip needs both a reward waiting and the task condition met; it is refreshed at open and
    // again at each rank reward event.
    SetActive(m_RankTip, services.FightRewardHasTip() && services.IsPassConditionTask(ParamUtility::taskOpen2));
}

void FightForm::OnSeasonChapterRankReward(const Framework::AnyRef&, const Event::SeasonChapterRankRewardEventArgs&) {
    RefreshRankTip();
}

void FightForm::OnChallengeChapterSuccess(const Framework::AnyRef&, const Event::ChallengeChapterEventArgs&) {
    RaiseEvent(Framework::AnyRef(), BattleEnterEventArgs::Create());
    Close();
}

void FightForm::OnBtnChallengeClick() {
    // The flag blocks a second tap, which would send another challenge and raise the enter event
    // twice. It is cleared in OnClose, so the button works again at the next open.
    if (m_Clicked || m_LevelData == nullptr) return;
    m_Clicked = true;
    OrvelUI::FrameServices().PlaySound(OrvelUI::Sounds::UIButton);
    // The request is sent first, but the enter event and the close follow at once without waiting
    // for an answer.
    GameController::Instance().ChallengeChapter();
    RaiseEvent(Framework::AnyRef(), BattleEnterEventArgs::Create());
    Close();
}

void FightForm::OnBtnCloseClick() {
    // The event is raised only while a battle is running, so closing the screen outside a battle
    // just closes it.
    if (BattleMode::Instance().Running()) RaiseEvent(Framework::AnyRef(), BattleExitEventArgs::Create());
    BaseForm::OnBtnCloseClick();
}

void FightForm::OnBtnSeasonRewardClick() { OpenForm(UIFormType::U_SeasonReward); }

void FightForm::OnBtnRankClick() {
    // The ranking is requested before its screen is opened, so the request is already under way
    // when the screen appears.
    AskSeasonRanking();
    OpenForm(UIFormType::U_LevelFirst);
}

void FightForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // The row pointers are dropped with the form's session; OnBtnChallengeClick treats a null
    // level as nothing to challenge.
    m_LevelData = nullptr;
    m_LevelEnemy = nullptr;
    m_Clicked = false;
    ++m_RankQuery;  // an answer after the close is dropped
    m_Ranks.clear();
    BaseForm::OnClose(isShutdown, userData);
}

// ---- the result screens' board ----

void FightResultBoard::Init(Engine::SceneObject& root) {
    std::vector<Engine::SkeletonGraphic*> skeletons;
    root.GetComponentsInChildren(skeletons, true);
    // The first skeleton found under the root is the one that is played. A board without one is
    // allowed: Play and Rewind test for it.
    m_SkeletonGraphic = Engine::Ref<Engine::SkeletonGraphic>(skeletons.empty() ? nullptr : skeletons.front());
    std::vector<OrvelUI::TweenAnimation*> tweens;
    root.GetComponentsInChildren(tweens, false);
    for (OrvelUI::TweenAnimation* t : tweens) {
        // Every tween found is kept, so that Rewind can reset them all, while the first with the
        // board's id is also remembered for Play to restart.
        m_Animations.emplace_back(t);
        if (!m_AnimationBoardShow && t->Id == kBoardTween) m_AnimationBoardShow = Engine::Ref<OrvelUI::TweenAnimation>(t);
    }
}

void FightResultBoard::Play() {
    // The tween is restarted before the skeleton is looked at, so the board still appears when
    // there is no skeleton or animation state.
    if (OrvelUI::TweenAnimation* board = m_AnimationBoardShow.Get()) board->Restart();
    Engine::SkeletonGraphic* skeleton = m_SkeletonGraphic.Get();
    Engine::AnimationState* state = skeleton ? skeleton->GetAnimationState() : nullptr;
    if (state == nullptr) return;
    if (std::shared_ptr<Engine::TrackEntry> entry = state->SetAnimation(0, kStart, false)) {
        // "Start" plays once, and its completion switches the same track to the looping "Idle".
        // The listener captures a reference to the graphic, not the board, and tests it, because
        // the graphic may be gone by then.
        entry->AddCompleteListener([graphic = m_SkeletonGraphic](Engine::TrackEntry&) {
            if (Engine::SkeletonGraphic* s = graphic.Get())
                if (Engine::AnimationState* st = s->GetAnimationState()) st->SetAnimation(0, kIdle, true);
        });
    }
}

void FightResultBoard::Rewind() {
    // Empties track 0 with a mix time of 0, so the last pose is not blended out, and then puts the
    // tweens back to their beginning for the next Play.
    if (Engine::SkeletonGraphic* skeleton = m_SkeletonGraphic.Get())
        if (Engine::AnimationState* state = skeleton->GetAnimationState()) state->SetEmptyAnimation(0, 0.0f);
    for (const auto& tween : m_Animations)
        if (OrvelUI::TweenAnimation* t = tween.Get()) t->Rewind();
}

// ---- FightWinForm ----

void FightWinForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_ImgReward1 = Widget<Framework::Image>(*this, "m_ImgReward1");
    m_ImgReward2 = Widget<Framework::Image>(*this, "m_ImgReward2");
    m_TxtRewardCount1 = Widget<Framework::Text>(*this, "m_TxtRewardCount1");
    m_TxtRewardCount2 = Widget<Framework::Text>(*this, "m_TxtRewardCount2");
    m_PanelChapterReward1 = Widget<Engine::SceneObject>(*this, "m_PanelChapterReward1");
    m_ImgChapterReward1 = Widget<Framework::Image>(*this, "m_ImgChapterReward1");
    m_TxtChapterReward1 = Widget<Framework::Text>(*this, "m_TxtChapterReward1");
    m_PanelChapterReward2 = Widget<Engine::SceneObject>(*this, "m_PanelChapterReward2");
    m_ImgChapterReward2 = Widget<Framework::Image>(*this, "m_ImgChapterReward2");
    m_TxtChapterReward2 = Widget<Framework::Text>(*this, "m_TxtChapterReward2");
    // On failure the board is not set up. It stays empty, so the rewind in OnClose has nothing to
    // do and needs no test of its own.
    if (InitFailed()) return;
    m_Board.Init(Owner());
}

void FightWinForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    const FormData* data = OrvelUI::RequireUserData<const FormData>(*this, userData);
    // Without its level row the form has no rewards to show, so it closes itself before any reward
    // field is written.
    if (data == nullptr || data->LevelData == nullptr) {
        CloseForMissingData();
        return;
    }
    const OrvelKit::DRLevel& row = *data->LevelData;
    // The rewards are copied into members because OnBtnCloseClick shows them again in a tip, long
    // after the user data was handed over.
    reward1 = row.LevelReward();
    reward1Count = row.LevelRewardNum();
    reward2 = row.Type();
    reward2Count = row.GoldNum();
    m_HasChapterReward = OrvelKit::HasChapterRewards(row);
    SetActive(m_PanelChapterReward1, m_HasChapterReward);
    SetActive(m_PanelChapterReward2, m_HasChapterReward);
    // The chapter reward fields are written only in this branch and may keep values from an
    // earlier open otherwise. Readers must test m_HasChapterReward first, as the close button
    // does.
    if (m_HasChapterReward) {
        chapterReward1 = row.ChapReward();
        chapterReward1Count = row.ChapRewardNum();
        chapterReward2 = row.ChapReward2();
        chapterReward2Count = row.GemRewardNum();
        SetCostSprite(m_ImgChapterReward1.Get(), FightForm::kCostSprites, chapterReward1);
        SetCount(m_TxtChapterReward1.Get(), chapterReward1Count);
        SetCostSprite(m_ImgChapterReward2.Get(), FightForm::kCostSprites, chapterReward2);
        SetCount(m_TxtChapterReward2.Get(), chapterReward2Count);
    }
    SetCount(m_TxtRewardCount1.Get(), reward1Count);
    SetCount(m_TxtRewardCount2.Get(), reward2Count);
    // Both from the cost sprites' collection.
    SetCostSprite(m_ImgReward1.Get(), FightForm::kCostSprites, reward1);
    SetCostSprite(m_ImgReward2.Get(), FightForm::kCostSprites, reward2);
    // The win is counted locally, once for each successful open of this screen, and only while the
    // current task is of the kind that counts passed battles.
    const OrvelKit::DRTask* task = TaskManager::Instance().GetCurrentTask();
    if (task && task->Type() == static_cast<int>(TaskType::PassBattleCount))
        if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
            SettingExtension::AddCount(*setting, CounterType::PassBattle, 1);
    m_Board.Play();
    OrvelUI::FrameServices().PlaySound(kSound);
}

void FightWinForm::OnBtnCloseClick() {
    GameController& controller = GameController::Instance();
    // The chapter state and the ranking are requested anew here, as the win may have changed both.
    controller.GetChapterInfo();
    AskSeasonRanking();
    if (OrvelKit::TipComponent* tips = OrvelKit::GameInstance::Tip()) {
        using CT = OrvelKit::TipParams::ContentType;
        OrvelKit::TipParams* tip = OrvelKit::TipParams::Create();
        // The cost types from the level row are cast straight to the tip's content types, so the
        // two numberings must agree. Add returns the tip, which allows the chain.
        tip->Add(static_cast<CT>(reward1), reward1Count)->Add(static_cast<CT>(reward2), reward2Count);
        if (m_HasChapterReward)
            tip->Add(static_cast<CT>(chapterReward1), chapterReward1Count)->Add(static_cast<CT>(chapterReward2), chapterReward2Count);
        tips->Show(tip, 0.0f);
    }
    // Leaves the battle by a direct call, where the other two screens raise an exit event. It
    // comes before the main screens are brought back.
    BattleMode::Instance().OnLeave();
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
        for (int id : {static_cast<int>(UIFormType::U_Game), static_cast<int>(UIFormType::U_ResourceBar)}) {
            OrvelKit::UIExtension::OpenUIForm(*ui, id);
            // Opening alone is not relied on to show the two screens: each is also made visible,
            // provided the form can be fetched right after the open call.
            if (OrvelKit::CanvasForm* form = OrvelKit::UIExtension::GetUIForm(*ui, id)) form->SetVisibleWhileActive(true);
        }
    }
    Player& player = Player::Instance();
    player.UpdateDailyTaskInfo(2, 13, 1);  // Special, JoinBattle
    player.Update7DaysTaskInfo();
    player.UpdateMainTask();
    // The seven-day FightLv tasks whose target is the level the nodes hold now count as reached (locally).
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    // The task rows name a level by its table id, while the nodes hold a chapter and a level
    // number, so the level table is needed to compare them.
    const auto* sevenDays = Table<OrvelKit::DR7DaysTask>();
    const auto* levels = Table<OrvelKit::DRLevel>();
    if (nodes && sevenDays && levels) {
        const int chapter = Node<Path::ChapterChapter>(), level = Node<Path::ChapterLevel>();
        for (const auto& row : sevenDays->Rows()) {
            if (row->Type() != static_cast<int>(SevenDaysTaskType::FightLv)) continue;
            const std::optional<std::string> path = Path::SevenDaysTask::Path(row->Id());
            auto* node = path ? nodes->GetData<Path::SevenDaysTask::Var>(*path) : nullptr;
            const OrvelKit::DRLevel* target = levels->GetDataRow(row->Target());
            // The match is on the exact pair: with the nodes at chapter 3, level 4, a task whose
            // target row is 3 and 4 is marked and one for 3 and 5 is not. Tasks without a node or
            // target row are skipped.
            if (node && target && target->Chapter() == chapter && target->Level() == level) node->Unwrap().m_curValue = 1;
        }
    }
    // The base's close handling comes last, after the reward fields and the battle mode have been
    // used.
    BaseForm::OnBtnCloseClick();
}

void FightWinForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Rewound on every close, whether or not the board was played, so the next open starts from
    // the beginning.
    m_Board.Rewind();
    BaseForm::OnClose(isShutdown, userData);
}

// ---- FightLoseForm ----

void FightLoseForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    if (InitFailed()) return;
    m_Board.Init(Owner());
}

// Unlike the win screen it needs no user data: there are no rewards to show, only the board and
// the sound.
void FightLoseForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    m_Board.Play();
    OrvelUI::FrameServices().PlaySound(kSound);
}

void FightLoseForm::OnBtnCloseClick() {
    // The base handles the close before the exit event is raised, the reverse of the chapter
    // screen's order. The event is skipped when the battle is no longer running.
    BaseForm::OnBtnCloseClick();
    if (BattleMode::Instance().Running()) RaiseEvent(Framework::AnyRef(), BattleExitEventArgs::Create());
}

void FightLoseForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    m_Board.Rewind();
    BaseForm::OnClose(isShutdown, userData);
}

}  // namespace OrvelGame::Battle
