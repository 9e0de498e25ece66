// MobileSDKDriver: the analytics and vibration records. They are assembled
// and serialised as the native layer would take them; nothing sends them.
#include <array>
#include <cmath>
#include <string_view>

#include <fmt/chrono.h>

#include "cloud/cloud_player.h"
#include "cloud/cloud_services.h"
#include "cloud/mobile_sdk_driver.h"
#include "cloud/player_info.h"
#include "config/data_rows.h"
#include "game/player.h"
#include "kit/preference.h"
#include "platform/framework/setting_component.h"

namespace OrvelGame {

namespace {

// The position is the status number that TrackGuide sends, so the order is data: status 3 gives
// "前台". The 17 entries cover statuses 0 to 16. A new step goes at the end with the size raised,
// since an entry put in between would shift the text of each later status.
constexpr std::array<std::string_view, 17> m_GuideDescs = {
    "",         "前言",       "来学员", "前台",   "换装",   "修建场馆", "去场馆", "场馆升级", "目标任务",
    "功能卡",   "招募与管理处", "宝物",   "测试变人", "休闲馆", "小摊",     "教练",   "妖界与战斗"};

// The player record's creation date as a long date text ("Sunday, 27 December 2026"); "" without one.
std::string RegDate() {
    const auto& record = PlayerInfo::Instance().PlayerServerInfo();
    const auto created = record ? record->CreatedAt() : std::nullopt;
    // The date is taken in UTC, so it does not depend on the device's time zone: a record created
    // at 02:00 UTC on the 27th reads as the 27th even where it is still the 26th locally.
    return created ? fmt::format("{:%A, %d %B %Y}", fmt::gmtime(std::chrono::system_clock::to_time_t(*created)))
                   : std::string();
}

}  // namespace

// Closes the record that the Track methods have been filling: the event name goes in last, and the
// finished text replaces the one in m_LastRecord, so just the latest record is kept.
void MobileSDKDriver::SendData(const char* key, bool firstRunOnly) {
    if (!firstRunOnly || Player::Instance().FirstRun()) {
        m_JsonData["event"] = key;
        m_LastRecord = m_JsonData.dump();
    }
    // Done outside the condition on purpose. A first-run event that is skipped would otherwise
    // leave its fields behind, and they would turn up in the next event.
    m_JsonData = nlohmann::ordered_json::object();
}

void MobileSDKDriver::TrackGuide(int status) {
    PushData(PARAM_QV_Status, std::to_string(status));
    // The range is tested on the signed value before the cast, so -1 and 17 both get the fallback
    // text instead of an index outside the table.
    PushData(PARAM_QV_Desc, status >= 0 && status < static_cast<int>(m_GuideDescs.size())
                                ? std::string(m_GuideDescs[static_cast<std::size_t>(status)])
                                : std::string("Out of Size of Desc Array"));
    PushData(PARAM_QV_RegDate, RegDate());
    SendData(KEY_QV_Guide, false);
}

void MobileSDKDriver::TrackGuideTalk(int status) {
    PushData(PARAM_QV_Status, std::to_string(status));
    PushData(PARAM_QV_RegDate, RegDate());
    SendData(KEY_QV_GuideTalk, false);
}

void MobileSDKDriver::TrackAdFrom(OrvelKit::AdType type) {
    PushData(PARAM_QV_From, OrvelKit::AdTypeName(type));
    PushData(PARAM_QV_RegDate, RegDate());
    SendData(KEY_QV_AD, false);
}

void MobileSDKDriver::TrackEnterLogo(int status) {
    PushData(PARAM_QV_Status, std::to_string(status));
    SendData(KEY_QV_EnterLogo, true);
}

void MobileSDKDriver::TrackLoadingStart(int status) {
    PushData(PARAM_QV_Status, std::to_string(status));
    SendData(KEY_QV_LoadingStart, true);
}

void MobileSDKDriver::TrackLoadingEnd(int status) {
    PushData(PARAM_QV_Status, std::to_string(status));
    SendData(KEY_QV_LoadingEnd, true);
}

void MobileSDKDriver::TrackMainTask(int taskId, int mapId) {
    PushData(PARAM_QV_ID, std::to_string(taskId));
    PushData(PARAM_QV_MapID, std::to_string(mapId));
    SendData(KEY_QV_MainTask, false);
}

void MobileSDKDriver::TrackRoomBuild(int buildId, int status) {
    PushData(PARAM_QV_BuildID, std::to_string(buildId));
    PushData(PARAM_QV_RoomStauts, std::to_string(status));
    SendData(KEY_QV_RoomBuild, false);
}

void MobileSDKDriver::TrackProductBought(const std::string& productId, int state) {
    // The price stays 0 when the shop table is absent or has no row for the product; the purchase
    // is recorded all the same.
    float price = 0.0f;
    if (const auto* table = CloudTable<OrvelKit::DRShop>())
        for (const auto& row : table->Rows())
            if (row->ID_GP() == productId) {
                price = row->Cost();
                break;
            }
    PushData("product_id", productId);
    PushData("price", price);
    PushData("state", state);
    SendData("purchase", false);
}

// The record {"time": ms}; nothing when "Setting.Vibrate" (vibration off) is set.
void MobileSDKDriver::VibrateRecord(int time) {
    Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting();
    // Vibration counts as on by default: a missing settings component or an unset key lets the
    // record through.
    if (settings && settings->GetBool(OrvelKit::Preference::Setting::Vibrate, false)) return;
    m_LastRecord = nlohmann::ordered_json{{"time", time}}.dump();
}

void MobileSDKDriver::ShortVibrate() { VibrateRecord(20); }
void MobileSDKDriver::LongVibrate() { VibrateRecord(500); }
void MobileSDKDriver::Vibrate(float seconds) {
    VibrateRecord(seconds > 1.0f ? static_cast<int>(std::lround(seconds)) : 100);
}

}  // namespace OrvelGame
