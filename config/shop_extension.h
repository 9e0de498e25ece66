// How a shop row's contents read, level-gift product ids, purchase limits, the shop and
// first-clear red dots, and the game-pass progress bar.
#pragma once
#include "config/data_rows.h"
#include "config/data_table_loader.h"
#include "config/dr_shop2.h"
#include "config/offer_state.h"

#include <string>
#include <utility>
#include <vector>

namespace OrvelKit {

// The first half of a pair in a shop row's Value.
struct ShopValueType {
    enum : int {
        NoAds = 0,
        Coin = 1,
        Jade = 2,
        OfflineDuration = 3,
        OfflineNum = 4,
        IncomeBonus = 5,
        PrimaryBox = 6,
        IntermediateBox = 7,
        GamePass = 10,
        AdvancedBox = 11,
        EquipId = 12,
        Ore = 109,
    };
};

template <typename T>
using ShopValue = std::pair<int, T>;  // (ShopValueType, value)

class DRShopExtension {
public:
    DRShopExtension() = delete;

    static constexpr int LevelGiftLvDelta = 10;
    static constexpr int LevelGiftProductIdMulti = 100;
    static constexpr int LevelGiftRowId = OrvelGame::DRShop2::LevelItemId;

    // Value read as ';'-separated pairs "type,value", in order. A malformed Value (an
    // empty one, a part without ',', a type or value that is not a number) logs an error
    // naming the row and gives an empty list.
    static std::vector<ShopValue<std::string>> GetStringValues(const DRShop& row);
    static std::vector<ShopValue<float>> GetFloatValues(const DRShop& row);
    static std::vector<ShopValue<int>> GetIntValues(const DRShop& row);
    // Value read as one pair, split at ',' only. Malformed: logged, (0, neutral value).
    static ShopValue<std::string> GetSingleStringValue(const DRShop& row);
    static ShopValue<int> GetSingleIntValue(const DRShop& row);
    static ShopValue<float> GetSingleFloatValue(const DRShop& row);

    // Items the product delivers: the amount of a single jade pair, otherwise 1 (also
    // for a malformed Value).
    static int GetCount(const DRShop& row);
    static bool IsOnceLimit(const DRShop& row) { return row.Purchased() == 1; }
    static bool IsNoLimit(const DRShop& row) { return row.Purchased() == 0; }

    static int GetLevelGiftProductId(int level);
    static bool IsLevelGiftValid(int level, int productId);
    // Row 29 for every level gift (id >= 100 ending in 29), else the row of that id.
    static const DRShop* GetDRShop(const DataTableRows<DRShop>& shop, int productId);

    // Purchases of a product in "owner.ShopCount"; 0 without a record.
    static int GetShopCount(const std::vector<ShopCountEntry>& counts, int productId);
    // Whether row 1, row 13 or a free advert item (Type 1, SubType 5) can still be bought.
    static bool CheckTipForShop(const DataTableRows<DRShop>& shop, const IOfferState& state);
    // Whether a ranked first-clear level of the current season has its reward unclaimed.
    static bool CheckTipForFightReward(const DataTableRows<DRLevelFirst>& levelFirst, const IOfferState& state);
};

// Fill (0..1) of the game-pass progress bar at a curator level; 1 from the last row's Lv
// on, 0 for an empty table.
float GamePassFill(const DataTableRows<DRGamePass>& gamePass, int level);

}  // namespace OrvelKit
