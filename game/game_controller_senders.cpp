// GameController: the request senders. Each writes its fields into the
// request's shared instance (nothing is cleared first, so fields a sender does
// not write keep the last values) and sends it; the channel frames it at once.
#include <utility>

#include "game/game_controller.h"
#include "game/request_channel.h"
#include "platform/engine/log.h"
#include "platform/framework/network_channel.h"
#include "protocol/messages/requests.h"

namespace OrvelGame {

namespace M = Network::Messages;

namespace {

// An int argument stored in a signed 8-bit field keeps its low byte, as the
// field's width gives it.
std::int8_t Narrow8(int value) { return static_cast<std::int8_t>(value); }

}  // namespace

// Follows the pattern the senders share: take the request type's one shared instance, write the
// arguments into it, send. The instance keeps day after the call, so the field has to be written
// again before each send.
void GameController::ClaimFirstRecgargeReward(std::int8_t day) {
    auto& request = M::U2GS_FirstRechargeReward::sharedInstance();
    request.m_day = day;
    SendRequest(request);
}

// Takes ints although the request's fields are 8 bits wide, so both go through Narrow8: itemID 12
// is sent as 12, while 300 (0x12C) keeps its low byte 0x2C and is sent as 44. Values from -128 to
// 127 pass unchanged.
void GameController::AddBuildingItem(int itemID, int buildType) {
    auto& request = M::U2GS_UpItem::sharedInstance();
    request.m_id = Narrow8(itemID);
    request.m_type = Narrow8(buildType);
    SendRequest(request);
}

void GameController::SeasonChapterRank(std::int16_t season, std::int16_t seed) {
    auto& request = M::U2GS_SeasonChapterRank::sharedInstance();
    request.m_season = season;
    request.m_seed = seed;
    SendRequest(request);
}

// Both fields are written on each call; leaving one out would send the value of the call before.
void GameController::ChapterPass(std::int8_t chapter, std::int8_t part) {
    auto& request = M::U2GS_ChapterPass::sharedInstance();
    request.m_chapter = chapter;
    request.m_part = part;
    SendRequest(request);
}

void GameController::AddGuideStep(std::int16_t newStep) {
    auto& request = M::U2GS_UpdateGuide::sharedInstance();
    request.m_step = newStep;
    SendRequest(request);
}

void GameController::OpenBox() {
    SendRequest(M::U2GS_OpenBox::sharedInstance());
}

// Shares U2GS_ChangeEquip with RemoveBoxEquip, and m_change alone tells the two apart. It has to
// be written here although it is a constant, because after a RemoveBoxEquip the shared instance
// still holds false.
void GameController::ChangeEquip() {
    auto& request = M::U2GS_ChangeEquip::sharedInstance();
    request.m_change = true;
    SendRequest(request);
}

// Counterpart of ChangeEquip on the same shared instance. Without the write of false, a call after
// ChangeEquip would go out with m_change still true.
void GameController::RemoveBoxEquip() {
    auto& request = M::U2GS_ChangeEquip::sharedInstance();
    request.m_change = false;
    SendRequest(request);
}

void GameController::OperateBuilding(int buildingID, int OperateType) {
    auto& request = M::U2GS_UpBuilding::sharedInstance();
    request.m_id = Narrow8(buildingID);
    request.m_type = Narrow8(OperateType);
    SendRequest(request);
}

// Tells the caller whether the request was handed on: false for an empty list or for a missing or
// unconnected channel, otherwise whatever SendRequest returns. The other senders here drop that
// result.
bool GameController::GetBuildingResource(std::vector<std::int8_t> buildings) {
    if (buildings.empty()) return false;
    // The channel is checked before the shared request is touched, so a refused call leaves m_ids
    // as it was.
    Framework::NetworkChannel* channel = GameServerChannel();
    if (channel == nullptr || !channel->Connected()) return false;
    auto& request = M::U2GS_ReceiptBuilding::sharedInstance();
    // buildings is this method's own parameter object, so moving it hands the list over without a
    // further copy; do not read it after this line.
    request.m_ids = std::move(buildings);
    return SendRequest(request);
}

void GameController::UpCoach(std::int8_t coachID) {
    auto& request = M::U2GS_UpCoach::sharedInstance();
    request.m_id = coachID;
    SendRequest(request);
}

void GameController::SubmitMainTask() {
    SendRequest(M::U2GS_SubmitTask::sharedInstance());
}

void GameController::GetMainTask() {
    SendRequest(M::U2GS_Task::sharedInstance());
}

void GameController::SubmitDailyTask(std::int16_t taskID) {
    auto& request = M::U2GS_SubmitDailyTask::sharedInstance();
    request.m_id = taskID;
    SendRequest(request);
}

void GameController::GetDailyTask() {
    SendRequest(M::U2GS_DailyTask::sharedInstance());
}

void GameController::OpenDailyActivityReward() {
    SendRequest(M::U2GS_DailyReward::sharedInstance());
}

void GameController::Get7DaysTask() {
    SendRequest(M::U2GS_7DaysTask::sharedInstance());
}

void GameController::Submit7DaysTask(std::int16_t taskID) {
    auto& request = M::U2GS_Submit7DaysTask::sharedInstance();
    request.m_id = taskID;
    SendRequest(request);
}

void GameController::Open7DaysTaskReward(std::int8_t index) {
    auto& request = M::U2GS_7DaysReward::sharedInstance();
    request.m_index = index;
    SendRequest(request);
}

void GameController::WatchAd() {
    SendRequest(M::U2GS_AD::sharedInstance());
}

// The equipment position travels in m_type, here and in the refining senders below.
void GameController::EquipStrengthen(std::int8_t pos) {
    auto& request = M::U2GS_StrengthenEquip::sharedInstance();
    request.m_type = pos;
    SendRequest(request);
}

void GameController::EquipRefining(std::int8_t pos) {
    auto& request = M::U2GS_RefiningEquip::sharedInstance();
    request.m_type = pos;
    SendRequest(request);
}

// One method serves both locking and unlocking, with isLock choosing which. All three fields are
// written on each call, so no position or index is left over from an earlier one.
void GameController::EquipRefiningLock(std::int8_t pos, std::int8_t index, bool isLock) {
    auto& request = M::U2GS_RefiningPropertyLock::sharedInstance();
    request.m_type = pos;
    request.m_index = index;
    request.m_lock = isLock;
    SendRequest(request);
}

// Shares U2GS_ChangeRefining with EquipRefiningGiveUpAttribute: m_suc is true here and false
// there. Both methods write m_type and m_suc, so neither sends what the other left in the shared
// instance.
void GameController::EquipRefiningSaveAttribute(std::int8_t pos) {
    auto& request = M::U2GS_ChangeRefining::sharedInstance();
    request.m_type = pos;
    request.m_suc = true;
    SendRequest(request);
}

void GameController::EquipRefiningGiveUpAttribute(std::int8_t pos) {
    auto& request = M::U2GS_ChangeRefining::sharedInstance();
    request.m_suc = false;
    request.m_type = pos;
    SendRequest(request);
}

void GameController::UpBoxStage() {
    SendRequest(M::U2GS_UpBoxStage::sharedInstance());
}

void GameController::GetBoxStageReward(std::int8_t stage) {
    auto& request = M::U2GS_BoxStageReward::sharedInstance();
    request.m_stage = stage;
    SendRequest(request);
}

void GameController::Get7DayData() {
    SendRequest(M::U2GS_7Day::sharedInstance());
}

void GameController::Get7DayGift(std::int8_t day) {
    auto& request = M::U2GS_7DayReward::sharedInstance();
    request.m_loginDay = day;
    SendRequest(request);
}

void GameController::GetLotusNextTime() {
    SendRequest(M::U2GS_Lotus::sharedInstance());
}

void GameController::StartLotus() {
    SendRequest(M::U2GS_LotusStart::sharedInstance());
}

void GameController::EndLotus(bool getAll) {
    auto& request = M::U2GS_LotusEnd::sharedInstance();
    request.m_all = getAll;
    SendRequest(request);
}

// Counts the ask before sending, so the count is already up when an answer comes to be matched.
// AnswersChapterInfoAsk takes it down again; a new caller of either must keep them paired.
void GameController::GetChapterInfo() {
    ++m_ChapterInfoAsks;
    SendRequest(M::U2GS_Chapter::sharedInstance());
}

// Uses up one ask counted by GetChapterInfo and says whether there was one. From a count of zero,
// two GetChapterInfo calls make the first two calls here return true and the third false. Testing
// before the decrement keeps this method from taking the count below zero.
bool GameController::AnswersChapterInfoAsk() {
    if (m_ChapterInfoAsks <= 0) return false;
    --m_ChapterInfoAsks;
    return true;
}

void GameController::GetDrawInfo() {
    SendRequest(M::U2GS_Draw::sharedInstance());
}

// isLookAD is sent as m_quick, whereas EndDrawActivity sends its isAD as m_ad.
void GameController::StartDrawActivity(bool isLookAD) {
    auto& request = M::U2GS_DrawStart::sharedInstance();
    request.m_quick = isLookAD;
    SendRequest(request);
}

void GameController::EndDrawActivity(std::int8_t endRound, bool isAD) {
    auto& request = M::U2GS_DrawEnd::sharedInstance();
    request.m_round = endRound;
    request.m_ad = isAD;
    SendRequest(request);
}

void GameController::ChallengeChapter() {
    SendRequest(M::U2GS_ChallengeChapter::sharedInstance());
}

void GameController::SelectCity(int cityId) {
    auto& request = M::U2GS_SelectCity::sharedInstance();
    request.m_cityId = cityId;
    SendRequest(request);
}

void GameController::CityRank(std::int8_t type, std::int16_t seed) {
    auto& request = M::U2GS_CityRank::sharedInstance();
    request.m_type = type;
    request.m_seed = seed;
    SendRequest(request);
}

void GameController::SeasonChapterRankReward() {
    SendRequest(M::U2GS_SeasonChapterRankReward::sharedInstance());
}

// The chapter argument is sent as m_levelId. m_all is written even when false, so a claim for one
// chapter does not carry over true from an earlier call.
void GameController::GetSeasonChapterRankReward(std::int16_t chapter, bool all) {
    auto& request = M::U2GS_GetSeasonChapterRankReward::sharedInstance();
    request.m_levelId = chapter;
    request.m_all = all;
    SendRequest(request);
}

void GameController::Invite() {
    SendRequest(M::U2GS_Invite::sharedInstance());
}

// The string is taken by value and moved into the shared request, so a caller passing a temporary
// causes no copy. ChangeName and ActiveCode do the same.
void GameController::InviteCode(std::string code) {
    auto& request = M::U2GS_InviteCode::sharedInstance();
    request.m_code = std::move(code);
    SendRequest(request);
}

void GameController::InviteReward(std::int8_t id) {
    auto& request = M::U2GS_InviteReward::sharedInstance();
    request.m_id = id;
    SendRequest(request);
}

void GameController::ChangeName(std::string name) {
    auto& request = M::U2GS_ChangeNickname::sharedInstance();
    request.m_newNickname = std::move(name);
    SendRequest(request);
}

void GameController::ShopCount() {
    SendRequest(M::U2GS_ShopCount::sharedInstance());
}

void GameController::ShopBuy(std::int8_t id) {
    auto& request = M::U2GS_ShopBuy::sharedInstance();
    request.m_id = id;
    SendRequest(request);
}

void GameController::ActiveCode(std::string code) {
    auto& request = M::U2GS_ActiveCode::sharedInstance();
    request.m_code = std::move(code);
    SendRequest(request);
}

void GameController::GetAllMail() {
    SendRequest(M::U2GS_Mail::sharedInstance());
}

// Names the mail by its 64-bit id, with no narrowing. ReadMail, ReciveMail and DeleteMail use
// separate request types, so an id left in one shared instance cannot reach another.
void GameController::ReadMail(std::int64_t mailId) {
    auto& request = M::U2GS_ReadMail::sharedInstance();
    request.m_mailUid = mailId;
    SendRequest(request);
}

void GameController::ReciveMail(std::int64_t mailId) {
    auto& request = M::U2GS_ReceiveMail::sharedInstance();
    request.m_mailUid = mailId;
    SendRequest(request);
}

void GameController::DeleteMail(std::int64_t mailId) {
    auto& request = M::U2GS_DeleteMail::sharedInstance();
    request.m_mailUid = mailId;
    SendRequest(request);
}

}  // namespace OrvelGame
