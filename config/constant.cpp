/*
 * Holds the values that constant.h only declares, namely colours and build addresses, and the
 * layer lookup. Colours are written either as components from 0 to 1 or as "#RRGGBB" text that Hex
 * converts; a colour that is not opaque needs the first form, since Hex fixes alpha at 1.
 */
#include "config/constant.h"

namespace OrvelGame {

namespace {

constexpr int HexDigit(char c) {
    // Accepts both letter cases; a character that is not a hex digit counts as 0 instead of
    // failing.
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
}

// An opaque colour from "#RRGGBB"; only the fixed texts below come here.
constexpr OrvelKit::Color Hex(std::string_view text) {
    // Positions start at 1 to skip the '#'. In "#ED5A5A", byte(1) reads E and D: 14 x 16 + 13 =
    // 237, and 237 / 255 is about 0.93.
    auto byte = [&](int at) { return static_cast<float>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1])) / 255.0f; };
    return OrvelKit::Color(byte(1), byte(3), byte(5), 1.0f);
}

}  // namespace

const OrvelKit::Color Constant::Color::UnlockBlack{0.0f, 0.0f, 0.0f, 200.0f / 255.0f};
const OrvelKit::Color Constant::Color::UnlockWhite{1.0f, 1.0f, 1.0f, 150.0f / 255.0f};
const OrvelKit::Color Constant::Color::NotEnough = Hex("#ED5A5A");
const OrvelKit::Color Constant::Color::Enough = Hex("#FFFCEE");
const OrvelKit::Color Constant::Color::TreasureBackgroundUnlockColor = Hex("#F7C157");
const OrvelKit::Color Constant::Color::TreasureBackgroundLockColor = Hex("#807A5E");
const OrvelKit::Color Constant::Color::TreasureIconUnlockColor{1.0f, 1.0f, 1.0f, 1.0f};
const OrvelKit::Color Constant::Color::TreasureIconLockColor{0.0f, 0.0f, 0.0f, 200.0f / 255.0f};
const OrvelKit::Color Constant::Color::TreasureNameUnlockColor = Hex("#FFD132");
const OrvelKit::Color Constant::Color::TreasureNameLockColor = Hex("#C8C8C8");
const OrvelKit::Color Constant::Color::TreasureNameBackgroundUnlockColor = Hex("#98825B");
const OrvelKit::Color Constant::Color::TreasureNameBackgroundLockColor = Hex("#5F5D5A");

const std::string_view Constant::Config::UrlOfUserProtocol = ORVEL_URL_USER_PROTOCOL;
const std::string_view Constant::Config::UrlOfPrivacyProtocol = ORVEL_URL_PRIVACY_PROTOCOL;
const std::string_view Constant::Config::UrlServerInfo = ORVEL_URL_SERVER_INFO;
const std::string_view Constant::Config::UrlBBSInfo = ORVEL_URL_BBS_INFO;

Constant::Layer::Ids Constant::Layer::Lookup(const std::function<int(std::string_view layerName)>& layerByName) {
    // The values fill Ids by position, so this order must match its field order. All four are int,
    // and a swap would still compile.
    return Ids{layerByName(DefaultLayerName), layerByName(UILayerName), layerByName(ShowModelLayerName),
               layerByName(ObstacleLayerName)};
}

}  // namespace OrvelGame
