// The game's nested constants: colours, layers, build addresses, form layers, sound
// ids, tip terms, error codes and the small enumerations that go with them.
#pragma once
#include "config/cell_types.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace OrvelGame {

// A scope for names, with static members and nested types only, so no object of it is needed.
// Members marked constexpr have their value here and can be used in constant expressions. Those
// marked only const are defined in constant.cpp, and a new one needs a definition there as well.
struct Constant {
    // Inside this struct the plain name Color means the struct itself, so the value type has to be
    // written as OrvelKit::Color. The unlock and lock colours come in pairs for background, icon,
    // name and name background.
    struct Color {
        static const OrvelKit::Color UnlockBlack;
        static const OrvelKit::Color UnlockWhite;
        static const OrvelKit::Color NotEnough;
        static const OrvelKit::Color Enough;
        static const OrvelKit::Color TreasureBackgroundUnlockColor;
        static const OrvelKit::Color TreasureBackgroundLockColor;
        static const OrvelKit::Color TreasureIconUnlockColor;
        static const OrvelKit::Color TreasureIconLockColor;
        static const OrvelKit::Color TreasureNameUnlockColor;
        static const OrvelKit::Color TreasureNameLockColor;
        static const OrvelKit::Color TreasureNameBackgroundUnlockColor;
        static const OrvelKit::Color TreasureNameBackgroundLockColor;
    };

    // The addresses are settings of the build (CMake cache variables ORVEL_URL_*).
    struct Config {
        static constexpr int DefaultGameVersion = -1;
        static constexpr OrvelKit::Vector3 ScenePositionBusiness{0.0f, 0.0f, 0.0f};
        // These four are views: they refer to text held elsewhere and own no copy of it.
        static const std::string_view UrlOfUserProtocol;
        static const std::string_view UrlOfPrivacyProtocol;
        static const std::string_view UrlServerInfo;  // path "/server"
        static const std::string_view UrlBBSInfo;     // path "/notice"
    };

    // The names are fixed here, while the numbers belong to the engine and are obtained through
    // Lookup. A layer renamed in the engine must be renamed here too, or the query asks for a name
    // that no longer exists.
    struct Layer {
        static constexpr std::string_view DefaultLayerName = "Default";
        static constexpr std::string_view UILayerName = "UI";
        static constexpr std::string_view ShowModelLayerName = "ShowModel";
        static constexpr std::string_view ObstacleLayerName = "Obstacle";

        // The layer numbers, looked up by name in the engine's layer table.
        struct Ids {
            // The zeros are only defaults: an Ids that did not come from Lookup has the same
            // number for all four layers.
            int DefaultLayerId = 0;
            int UILayerId = 0;
            int ShowModelLayerId = 0;
            // Receives the number found for ObstacleLayerName, the last of the four values in
            // Lookup.
            int bstacleLayerId = 0;
        };
        // The caller supplies the name query, which must be a callable function. It runs four
        // times per call and nothing is cached, so keep the returned Ids instead of repeating the
        // lookup.
        static Ids Lookup(const std::function<int(std::string_view layerName)>& layerByName);
    };

    struct Sound {
        static constexpr int OpenForm = 1;
        static constexpr int ButtonTap = 2;
    };

    struct UIFormLayer {
        static constexpr int GuideForm = 5;
        static constexpr int DailyRewardForm = 7;
        static constexpr int OfflineForm = 8;
        static constexpr int TipsEffectForm = 9;
        static constexpr int EffectForm = 10;
    };

    // The text cannot be derived from the constant's name: IllegalName is "Tips_NameRule" and
    // EnableProtocol is "LoginTips1". Search for both when changing a term.
    struct Tips {
        static constexpr std::string_view UsedName = "Tips_UsedName";
        static constexpr std::string_view OverNum = "Tips_OverNum";
        static constexpr std::string_view EmptyName = "Tips_EmptyName";
        static constexpr std::string_view IllegalName = "Tips_NameRule";
        static constexpr std::string_view NotOpen = "Tips_NotOpen";
        static constexpr std::string_view Equip_NewLock = "Tips_NewLook";
        static constexpr std::string_view FirstCharge = "FirstCharge_tip";
        static constexpr std::string_view SevenDayRewardCoach = "7DaysReward_tip";
        static constexpr std::string_view MailDelete = "Tips_MailDelete";
        static constexpr std::string_view MailDelete2 = "Tips_MailDelete2";
        static constexpr std::string_view InvalidCode = "InvalidInviteCode";
        static constexpr std::string_view EnableProtocol = "LoginTips1";
    };

    // Failures lie on both sides of zero, -1 and 100000 upwards, so compare with Success instead
    // of testing the sign.
    struct ErrorCode {
        static constexpr int Failed = -1;
        static constexpr int Success = 0;
        static constexpr int InvalidUser = 100000;
        static constexpr int NickName_Empty = 100001;
        static constexpr int NickName_Exceed = 100002;
        static constexpr int NickName_Illegal = 100003;
        static constexpr int NickName_Exists = 100004;
    };

    enum class ActionState : std::int32_t { Spawn = 0, Path = 1 };

    enum class BuildState : std::int32_t { Undefined = 0, Queue = 1 };

    enum class BubbleType : std::int32_t {
        // Only the first value is written out; the rest count up from it, so Type1 is 1 and Type10
        // is 10. Inserting a name in the middle would renumber all those after it.
        Undefined = 0, Type1, Type2, Type3, Type4, Type5, Type6, Type7, Type8, Type9, Type10,
    };

    // The game's own resource numbering; not the server's (see CostType).
    enum class ResourceType : std::int32_t {
        // Zero is kept for Undefined, so a value-initialised ResourceType names no real resource.
        Undefined = 0,
        Activity = 1,
        Gem = 2,
        Coin = 3,
        Jade = 4,
        Power = 5,
        Fame = 6,
        Money = 7,
        Wood = 8,
        Food = 9,
        BoxUpgrade = 10,
        CardDraw = 11,
        CombinedCard = 12,
        Box = 13,
        WeaponStone = 14,
        HatStone = 15,
        CoatStone = 16,
        PantsStone = 17,
        BeltStone = 18,
        ShoeStone = 19,
        AttackStone = 20,
        DefendStone = 21,
        // The numbers run from 0 to 22 without a gap. A further kind can take 23 and leave the
        // existing numbers unchanged.
        Ore = 22,
    };
};

}  // namespace OrvelGame
