/*
 * Shows the recruiting level, lets the player raise it, and starts one of three timed
 * accelerations. The form keeps no timer: each card works out from a start time in the settings
 * whether it is running, and RunningCard and RunningSpeed refresh the cards before reading them.
 * LoadData must run before the level is drawn, since the drawing uses the fields it fills. A level
 * request goes to the room controller and its result is read back in OnUpdateForm. OnUpdate
 * redraws the countdown during an acceleration and restores the normal panel once it ends.
 */
#include "ui/venue/recruit_form.h"

#include <algorithm>
#include <cmath>

#include "config/coach_tables.h"
#include "config/data_rows.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/setting_component.h"
#include "ui/venue/room_tracks.h"
#include "venue/building_map.h"
#include "venue/recruit_place.h"
#include "venue/room_services.h"

namespace OrvelUI {
namespace {

using OrvelGame::_CostType;
using OrvelGame::GameController;
using Format = OrvelKit::Utilities::Format;

// Returns the first row of the cost type, or null when the table or the row is missing. The table
// owns the row, so callers must not free it.
const OrvelKit::DRRecruitAccelerate* AccelerationRow(_CostType type) {
    const auto* rows = VenueTable<OrvelKit::DRRecruitAccelerate>("RecruitAccelerate");
    if (rows == nullptr) return nullptr;
    for (const auto& row : *rows)
        if (row->CostType() == static_cast<int>(type)) return row.get();
    return nullptr;
}

// Asks the player object, whereas RunningCard decides from the start times read by the cards.
bool InAcceleration() { return OrvelGame::Player::Instance().InRecruitAcceleration(); }

void SetActive(Engine::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

}  // namespace

// Null when no map is shown, the map has no object of that name, or the object lacks the
// component. The search is made on each call, so no pointer to a replaced map is kept.
OrvelGame::RecruitPlace* ShownRecruitPlace() {
    OrvelGame::BuildingMap* map = ShownVenueMap();
    Engine::SceneObject* place = map ? map->Owner().FindDeep("RecruitPlace") : nullptr;
    return place ? place->GetComponent<OrvelGame::RecruitPlace>() : nullptr;
}

// ---- a card

void ItemCardRecruit::OnInit() {
    BaseItem::OnInit();
    m_ImgIcon = FindWidget<Framework::Image>(Owner(), "m_ImgIcon");
    m_ImgSelected = FindWidget<Engine::SceneObject>(Owner(), "m_ImgSelected");
    m_ImgBackground = FindWidget<Framework::Image>(Owner(), "m_ImgBackground");
    m_ImgCover = FindWidget<Framework::Image>(Owner(), "m_ImgCover");
    // The button may sit on the card's own object; a child named m_Button is the fallback.
    m_Button = Owner().GetComponent<Framework::Button>();
    if (!m_Button) m_Button = FindWidget<Framework::Button>(Owner(), "m_Button");
    const OrvelKit::DRRecruitAccelerate* row = AccelerationRow(m_CostType);
    m_RowMissing = row == nullptr;
    if (row == nullptr) {
        Engine::Log::Error("RecruitAccelerate has no row of cost type {0}; the card never runs.", static_cast<int>(m_CostType));
        // With a Duration of 0, FreshState finds no time left for a start in the past, so the card
        // does not become active.
        Duration = Speed = 0.0f;
        Cost = 0;
        return;
    }
    Duration = static_cast<float>(row->Duration());
    Speed = row->Speed();
    Cost = Engine::SaturatingInt(row->Cost());
}

void ItemCardRecruit::OnShow(const Framework::AnyRef& userData) {
    BaseItem::OnShow(userData);
    FreshUI();
}

void ItemCardRecruit::OnUpdate(float, float) { FreshUI(); }

// With nothing running all cards are lit. During an acceleration just the active card is, and the
// others are dimmed.
bool ItemCardRecruit::Light() const { return !InAcceleration() || Actived; }

// Derives the card's state from the stored start time, so it survives closing the form. With a
// Duration of 1800 and a start 600 s ago, RemainSeconds is 1200 and Actived is true; at exactly
// 1800 s the remainder is 0 and Actived is false. Without settings the old state stays.
void ItemCardRecruit::FreshState() {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (setting == nullptr) return;
    const Engine::DateTime start = OrvelGame::SettingExtension::GetRecruitAccelerateStartTime(*setting, static_cast<int>(m_CostType));
    // MinValue stands for "not started". RemainSeconds is left as it was, so read it just when
    // Actived is true.
    if (start == OrvelKit::Utilities::Date::MinValue()) {
        Actived = false;
        return;
    }
    // Both times are taken as Unix milliseconds, so the difference does not depend on the local
    // time zone.
    const std::int64_t nowMs = Engine::WallClock::Current().UnixMilliseconds();  // UTC
    const double elapsed = static_cast<double>(nowMs - Engine::UnixMillisecondsFromDateTime(start)) / 1000.0;  // s
    RemainSeconds = std::max(0.0, static_cast<double>(Duration) - elapsed);
    Actived = elapsed < static_cast<double>(Duration);
}

void ItemCardRecruit::FreshUI() {
    // Must come before Light, which reads the Actived value set here.
    FreshState();
    SetActive(m_ImgSelected.Get(), Selected);
    const bool light = Light();
    if (Framework::Image* icon = m_ImgIcon.Get())
        icon->SetColor(light ? Engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : Framework::ParseHexColor(DimColor).value_or(Engine::Color{}));
    if (Framework::Image* bg = m_ImgBackground.Get()) bg->SetSprite(light ? m_SprBgBlue : m_SprBgGrey);
    if (Framework::Image* cover = m_ImgCover.Get()) cover->SetSprite(light ? m_SprCoverBlue : m_SprCoverGrey);
}

// Takes the chosen cost type, not a yes or no. Calling it on all three cards with the same type
// moves the mark from the old card to the new one.
void ItemCardRecruit::SetSelected(_CostType type) {
    Selected = type == m_CostType;
    SetActive(m_ImgSelected.Get(), Selected);
}

// ---- the form

void RecruitForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_ImgIcon = RequireWidget<Framework::Image>(*this, "m_ImgIcon");
    m_TxtName = RequireWidget<Framework::Text>(*this, "m_TxtName");
    m_TxtDes = RequireWidget<Framework::Text>(*this, "m_TxtDes");
    m_TxtCount = RequireWidget<Framework::Text>(*this, "m_TxtCount");
    m_TxtBuff = RequireWidget<Framework::Text>(*this, "m_TxtBuff");
    m_TxtCurrent = RequireWidget<Framework::Text>(*this, "m_TxtCurrent");
    m_TxtMax = RequireWidget<Framework::Text>(*this, "m_TxtMax");
    m_ImgFill = RequireWidget<Framework::Image>(*this, "m_ImgFill");
    m_BtnUpgradeLevel = RequireWidget<UpgradeButton>(*this, "m_BtnUpgradeLevel");
    m_TxtUpgradeMax = RequireWidget<Engine::SceneObject>(*this, "m_TxtUpgradeMax");
    m_ItemCardRecruit_1 = RequireWidget<ItemCardRecruit>(*this, "m_ItemCardRecruit_1");
    m_ItemCardRecruit_2 = RequireWidget<ItemCardRecruit>(*this, "m_ItemCardRecruit_2");
    m_ItemCardRecruit_3 = RequireWidget<ItemCardRecruit>(*this, "m_ItemCardRecruit_3");
    m_BtnStartAcceleration = RequireWidget<Framework::Button>(*this, "m_BtnStartAcceleration");
    // The same object name as the line above: the button and the image are two components of one
    // object, and the image is kept to change the button's background.
    m_BtnStartImage = RequireWidget<Framework::Image>(*this, "m_BtnStartAcceleration");
    m_TxtAd = RequireWidget<Engine::SceneObject>(*this, "m_TxtAd");
    m_TxtSpeedUp = RequireWidget<Framework::Text>(*this, "m_TxtSpeedUp");
    m_TxtEffectName = RequireWidget<Framework::Text>(*this, "m_TxtEffectName");
    m_TxtEffectValue = RequireWidget<Framework::Text>(*this, "m_TxtEffectValue");
    m_TxtEffectDes = RequireWidget<Framework::Text>(*this, "m_TxtEffectDes");
    m_Fill = RequireWidget<Framework::Image>(*this, "m_Fill");
    m_ImgType = RequireWidget<Framework::Image>(*this, "m_ImgType");
    PProgress = RequireWidget<Engine::ParticleSystem>(*this, "PProgress");
    // From here on widgets are used without null checks. OnOpen and OnUpdate return on the same
    // flag for that reason.
    if (InitFailed()) return;
    // The button calls this only for a step it judged affordable.
    m_BtnUpgradeLevel->SetOnUpgradeListener([this] { OnBtnUpgradeLevelClick(); });
    for (ItemCardRecruit* card : {m_ItemCardRecruit_1.Get(), m_ItemCardRecruit_2.Get(), m_ItemCardRecruit_3.Get()}) {
        // The form initialises its cards itself. This loads Duration, Speed and Cost, which the
        // drawing methods need.
        card->OnInit();
        // The type is copied into the listener, so the press names its card without holding a
        // pointer to it.
        const _CostType type = card->CostType();
        if (Framework::Button* button = card->Button()) button->OnClick().AddListener([this, type] { OnItemClick(type); });
    }
    m_BtnStartAcceleration->OnClick().AddListener([this] { OnBtnStartAccelerationClick(); });
}

void RecruitForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&RecruitForm::OnUpdateForm>(this);
    m_Cost = 0.0;
    m_CostType = _CostType::Coin;
    // Cleared so that a building update arriving before any press here is not taken as the answer
    // to a level request.
    m_last_operate_type = 0;
    m_NeedFreshUIAfterAcceleration = false;
    // Must run before FreshUI, which draws the level, the maximum and the price from these fields.
    LoadData();
    FreshUI();
    if (OrvelGame::Player::Instance().GotoMainTaskType() == kGoToUpgradeRecruit)
        GameController::Instance().ShowUIGuideHand(m_BtnUpgradeLevel->Owner());
    else
        GameController::Instance().HideUIGuideHand();
}

// Returns null when no card has the type, so callers test the result.
ItemCardRecruit* RecruitForm::Card(_CostType type) const {
    for (ItemCardRecruit* card : {m_ItemCardRecruit_1.Get(), m_ItemCardRecruit_2.Get(), m_ItemCardRecruit_3.Get()})
        if (card != nullptr && card->CostType() == type) return card;
    return nullptr;
}

// One pass over the table finds the highest level, the current row and the next one. With rows 1
// to 10 and level 4, m_MaxLevel is 10, m_DRRecruit is row 4, and the price comes from row 5: a row
// holds the cost of reaching its own level.
void RecruitForm::LoadData() {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    m_Level = setting ? OrvelGame::SettingExtension::GetRecruitLevel(*setting) : 0;
    m_DRRecruit = nullptr;
    m_MaxLevel = 0;
    m_NextRowMissing = false;
    const auto* rows = VenueTable<OrvelKit::DRRecruit>("Recruit");
    // m_MaxLevel is still 0 here, so any level from 0 up counts as the top and no upgrade is
    // offered.
    if (rows == nullptr) return;
    const OrvelKit::DRRecruit* next = nullptr;
    for (const auto& row : *rows) {
        m_MaxLevel = std::max(m_MaxLevel, row->Id());
        if (row->Id() == m_Level) m_DRRecruit = row.get();
        if (row->Id() == m_Level + 1) next = row.get();
    }
    if (m_DRRecruit == nullptr) Engine::Log::Error("Recruit has no row for recruiting level {0}; no arrivals are shown.", m_Level);
    if (m_Level < m_MaxLevel) {
        if (next == nullptr) {
            Engine::Log::Error("Recruit has no row for recruiting level {0}; the level cannot be raised.", m_Level + 1);
            // The cost fields keep their earlier values in this case. FreshLevelUI and the upgrade
            // press test this flag so that an old price is neither shown nor used.
            m_NextRowMissing = true;
            return;
        }
        m_NextLevelCost = next->Cost();
        m_NextLevelCostType = next->Type();
    }
}

void RecruitForm::FreshUI() {
    FreshBaseUI();
    FreshLevelUI(false);
    for (ItemCardRecruit* card : {m_ItemCardRecruit_1.Get(), m_ItemCardRecruit_2.Get(), m_ItemCardRecruit_3.Get()})
        card->OnShow(Framework::AnyRef());
    // Selects the coin card, or the running card in its place. It comes last because it also draws
    // the acceleration panel.
    OnItemClick(_CostType::Coin);
}

void RecruitForm::FreshBaseUI() {
    const auto* rows = VenueTable<OrvelKit::DRBuild>("Build");
    if (rows == nullptr) return;
    for (const auto& row : *rows) {
        // The first row of the Management type supplies the picture, name and description; later
        // rows of that type are not looked at.
        if (row->Type() != static_cast<int>(OrvelGame::BuildType::Management)) continue;
        LoadSpriteInto(m_ImgIcon.Get(), "UI/UIForms", row->Icon(), false);
        m_TxtName->SetTerm(row->Name());
        m_TxtDes->SetTerm(row->Des());
        return;
    }
    Engine::Log::Error("Build has no row of the recruiting entrance (type 3).");
}

// Redraws the level bar, the upgrade button and the arrivals. Pass true when the level has just
// risen, to play the particles at the end of the fill.
void RecruitForm::FreshLevelUI(bool upgrade) {
    m_TxtCurrent->Owner().SetActive(m_Level < m_MaxLevel);
    m_TxtCurrent->SetParameter("Int", std::to_string(m_Level));
    m_TxtMax->SetParameter("Int", std::to_string(m_MaxLevel));
    // The test avoids a division by zero when the table gave no maximum.
    const float fill = m_MaxLevel > 0 ? static_cast<float>(m_Level) / static_cast<float>(m_MaxLevel) : 0.0f;
    m_ImgFill->SetFillAmount(fill);
    if (upgrade) {
        const Engine::RectTransform::Rect bar = m_ImgFill->Rect().GetRect();
        Engine::Vector3 at = PProgress->GetTransform().LocalPosition();
        // Places the effect where the fill ends. A bar with x -100 and width 200 at a fill of 0.25
        // gives -100 + 50 = -50. The y and z positions stay as they were.
        at.x = bar.x + bar.width * fill;
        PProgress->GetTransform().SetLocalPosition(at);
        PProgress->Play(true);
    }
    UpgradeTrack track;
    track.Bind(m_BtnUpgradeLevel.Get(), m_TxtUpgradeMax.Get());
    // Without a next row there is no valid price, so the button is disabled instead of being drawn
    // with a step. The last two step values carry fame in the booth panel; here they are 0.
    if (m_NextRowMissing) track.DrawDisabled();
    else track.Draw(m_Level >= m_MaxLevel, TrackStep{static_cast<double>(m_NextLevelCost), m_NextLevelCostType, 0, 0}, 1);
    // The arrivals come from the current level's row, so they have to be redrawn with the level.
    FreshCount();
}

// Refreshes the cards in the order Coin, Diamond, Ad and stops at the first active one, so the
// result is up to date when it returns. If two were active, the earlier in this order would win.
ItemCardRecruit* RecruitForm::RunningCard() const {
    for (_CostType type : {_CostType::Coin, _CostType::Diamond, _CostType::Ad}) {
        ItemCardRecruit* card = Card(type);
        if (card == nullptr) continue;
        card->FreshState();
        if (card->Actived) return card;
    }
    return nullptr;
}

// The speeds are not added up. An active coin card with a speed other than 0 wins, then the
// diamond card; the advert counts just when the result is still 0. With coin at 0.5 and advert at
// 1.0 both active, the result is 0.5.
float RecruitForm::RunningSpeed() const {
    float s = 0.0f;
    ItemCardRecruit* coin = Card(_CostType::Coin);
    ItemCardRecruit* jade = Card(_CostType::Diamond);
    ItemCardRecruit* ad = Card(_CostType::Ad);
    for (ItemCardRecruit* card : {coin, jade, ad})
        if (card) card->FreshState();
    if (coin && coin->Actived && coin->Speed != 0.0f) s = coin->Speed;
    else if (jade && jade->Actived) s = jade->Speed;
    if (s == 0.0f && ad && ad->Actived) s = ad->Speed;
    return s;
}

void RecruitForm::FreshCount() {
    const float s = RunningSpeed();
    // The row's Duration is used as the arrivals per minute, and 0 is shown when the level has no
    // row.
    const double perMinute = m_DRRecruit ? m_DRRecruit->Duration() : 0.0f;
    // The speed is a fraction on top of the base: 12 per minute at a speed of 0.5 gives 1.5 * 12 =
    // 18. The cast drops any fraction.
    m_TxtCount->SetParameter("Int", std::to_string(static_cast<int>((1.0 + s) * perMinute)));
    m_TxtBuff->Owner().SetActive(s > 0.0f);
    m_TxtBuff->SetText(fmt::format("+{0}%", FloorPercent(s)));
}

void RecruitForm::OnItemClick(_CostType type) {
    // A running acceleration holds the selection. With Coin running, a press on Diamond shows the
    // tip and the type goes back to Coin, so the panel keeps describing what is in force.
    if (const ItemCardRecruit* running = RunningCard()) {
        if (running->CostType() != type) GameController::Instance().ShowInforceTip();
        type = running->CostType();
    }
    // Set before the redraw below, which picks the price, icon and button colour by this field.
    m_CostType = type;
    for (ItemCardRecruit* card : {m_ItemCardRecruit_1.Get(), m_ItemCardRecruit_2.Get(), m_ItemCardRecruit_3.Get()}) card->SetSelected(type);
    FreshAccelerationUI();
}

// Draws one of two states. While a card runs, the countdown panel replaces the start button;
// otherwise the button returns with the price and effect of the selected card. The panel is the
// parent of m_Fill.
void RecruitForm::FreshAccelerationUI() {
    for (ItemCardRecruit* card : {m_ItemCardRecruit_1.Get(), m_ItemCardRecruit_2.Get(), m_ItemCardRecruit_3.Get()}) card->FreshUI();
    FreshCount();
    Engine::SceneObject* panel = m_Fill->Owner().Parent();
    if (RunningCard() != nullptr) {
        // The panel and the start button are switched together, and just when the state changes,
        // so a repeated redraw leaves both alone.
        if (panel && !panel->ActiveSelf()) {
            panel->SetActive(true);
            m_BtnStartAcceleration->Owner().SetActive(false);
        }
        m_TxtEffectName->SetTerm("RecuritAccelerate_Last");
        m_TxtEffectDes->SetTerm("Inforce");
        FreshRemainingTime();  // at once, not a frame later
        return;
    }
    if (panel && panel->ActiveSelf()) {
        panel->SetActive(false);
        m_BtnStartAcceleration->Owner().SetActive(true);
    }
    m_TxtEffectName->SetTerm("RecuritAccelerate_Effect");
    m_TxtEffectValue->SetTerm("RecuritAccelerate_Value");
    m_TxtEffectDes->SetTerm("AnnounceDes");
    // The parent holds the price text and whatever stands beside it, so the price can be hidden as
    // a whole for the advert.
    Engine::SceneObject* price = m_TxtSpeedUp->Owner().Parent();
    switch (m_CostType) {
        case _CostType::Coin: {
            m_TxtAd->SetActive(false);
            SetActive(price, true);
            const OrvelKit::DRRecruitAccelerate* row = AccelerationRow(_CostType::Coin);
            // The coin price depends on the current income rate, so it is worked out again at each
            // redraw. Without a row it is 0.
            m_Cost = row ? OrvelKit::AccelerationPrice(*row, OrvelGame::IRecruitGame::Current().TotalIncomeRatePerSecond()) : 0.0;
            m_TxtSpeedUp->SetText(Format::FormatFloatValue(m_Cost));
            m_ImgType->SetSprite(m_SprCoin);
            m_BtnStartImage->SetSprite(m_SprBgGreen);
            break;
        }
        case _CostType::Diamond: {
            m_TxtAd->SetActive(false);
            SetActive(price, true);
            const ItemCardRecruit* jade = Card(_CostType::Diamond);
            // The diamond price is the fixed cost the card read from its row in OnInit.
            m_TxtSpeedUp->SetText(Format::FormatFloatValue(jade ? jade->Cost : 0));
            m_ImgType->SetSprite(m_SprGem);
            m_BtnStartImage->SetSprite(m_SprBgGreen);
            break;
        }
        case _CostType::Ad:
            m_TxtAd->SetActive(true);
            SetActive(price, false);
            m_ImgType->SetSprite(m_SprAd);
            m_BtnStartImage->SetSprite(m_SprBgOrange);
            break;
    }
    const ItemCardRecruit* selected = Card(m_CostType);
    m_TxtEffectValue->SetParameter("Int1", std::to_string(FloorPercent(selected ? selected->Speed : 0.0f)));
    // Integer division turns seconds into whole minutes: 1800 gives 30, and 90 gives 1.
    m_TxtEffectValue->SetParameter("Int2", std::to_string(selected ? static_cast<int>(selected->Duration) / 60 : 0));
}

void RecruitForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    BaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (InitFailed()) return;
    // Cards and countdown are redrawn each frame while the acceleration runs. The flag set here
    // makes the first frame after its end redraw the panel once, which brings the start button
    // back.
    if (InAcceleration()) {
        for (ItemCardRecruit* card : {m_ItemCardRecruit_1.Get(), m_ItemCardRecruit_2.Get(), m_ItemCardRecruit_3.Get()})
            card->OnUpdate(elapseSeconds, realElapseSeconds);
        FreshRemainingTime();
        m_NeedFreshUIAfterAcceleration = true;
    } else if (m_NeedFreshUIAfterAcceleration) {
        m_NeedFreshUIAfterAcceleration = false;
        FreshAccelerationUI();
    }
}

// Replaces the term of the effect text with the countdown term, which takes "String" where the
// normal one takes "Int1" and "Int2"; FreshAccelerationUI sets the normal term again afterwards.
void RecruitForm::FreshRemainingTime() {
    const ItemCardRecruit* running = RunningCard();
    const double remain = running ? running->RemainSeconds : 0.0;  // s
    m_TxtEffectValue->SetTerm("RecuritAccelerate_Time");
    m_TxtEffectValue->SetParameter("String", Format::FormatSeconds(static_cast<int>(remain)));
    // The fill shrinks with the time left: 1200 s of 1800 s gives about 0.67. The Duration test
    // prevents a division by zero.
    m_Fill->SetFillAmount(running && running->Duration > 0.0f ? static_cast<float>(remain / running->Duration) : 0.0f);
}

void RecruitForm::OnBtnStartAccelerationClick() {
    if (InAcceleration()) return;
    // Coin and diamond accelerations start at once. The advert one starts from AdEvent, after the
    // advert is reported as played.
    if (m_CostType != _CostType::Ad) {
        StartAcceleration();
        return;
    }
    if (OrvelKit::MobileSDKComponent* sdk = OrvelKit::GameInstance::MobileSDK())
        sdk->ShowRewardAdVideo(OrvelKit::AdSourceHandle(this), OrvelKit::AdType::AccelerationOfRecruit);
    else
        Engine::Log::Warning("Recruiting form: no advert bridge; the advert acceleration does not start.");
}

// Reports for other advert types, or for an advert that was not played, are ignored.
void RecruitForm::AdEvent(bool played, OrvelKit::AdType adType) {
    if (played && adType == OrvelKit::AdType::AccelerationOfRecruit) StartAcceleration();
}

void RecruitForm::StartAcceleration() {
    // Tested again here because the advert path arrives later than the press that was checked.
    if (InAcceleration()) return;
    OrvelGame::RecruitPlace* place = ShownRecruitPlace();
    if (place == nullptr) {
        Engine::Log::Error("Recruiting form: the venue map has no recruiting entrance; no acceleration starts.");
        return;
    }
    // The place gets the cost type, not the price shown on this form. The panel is redrawn just
    // when the start succeeded; on refusal it stays as it is.
    if (place->StartAccelerate(m_CostType)) FreshAccelerationUI();
}

void RecruitForm::OnBtnUpgradeLevelClick() {
    if (m_Upgrading || m_NextRowMissing || m_Level >= m_MaxLevel) return;
    // Remembered so that OnUpdateForm can tie the coming building update to this press. The level
    // itself is not changed here; it is read from the settings when the update arrives.
    m_last_operate_type = kOperateLevel;
    if (OrvelGame::IRoomController* controller = OrvelGame::RoomServices::Controller())
        controller->OperateBuilding(kRecruitBuilding, kOperateLevel);
}

void RecruitForm::OnUpdateForm(const Framework::AnyRef&, const OrvelGame::Event::BuildingUpdateArgs& e) {
    // An update that names no building or several is ignored entirely, including the task refresh
    // below.
    if (e.id_arr.size() != 1) return;
    if (e.id_arr.front() == kRecruitBuilding && m_last_operate_type == kOperateLevel) {
        // Kept because LoadData overwrites m_Level. The comparison makes the particles play on a
        // real rise and not on an update that left the level unchanged.
        const int before = m_Level;
        LoadData();
        FreshBaseUI();
        // The fill's end lights up when the level rose.
        FreshLevelUI(m_Level > before);
    }
    // Runs for any single-building update, also one for another building, since tasks can depend
    // on those too.
    if (OrvelGame::IPlayer* player = OrvelGame::RoomServices::Player()) player->UpdateMainTask();
    OrvelGame::Player::Instance().Update7DaysTaskInfo();
}

void RecruitForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    // Stops building updates from redrawing a closed form; OnOpen subscribes again. A running
    // acceleration goes on, as its start time lives in the settings.
    UnsubscribeAll();
}

}  // namespace OrvelUI
