/*
 * Interprets shop rows and answers questions the shop and pass screens ask about them. A row's
 * Value text is split into pairs, each half is parsed by the strict cell parsers, and the typed
 * getters share two templates, one for lists and one for a single pair. The remaining functions
 * work from ids, tables and the player's offer state passed in by the caller, and keep no state of
 * their own.
 */
#include "config/shop_extension.h"

#include "config/battle_rules.h"
#include "config/row_io.h"
#include "config/split_parts.h"
#include "platform/engine/log.h"

#include <optional>
#include <string_view>

namespace OrvelKit {
namespace {

// Strings are taken as they are, blanks included, while numbers go through parsers that trim. The
// second half of "2, 50" is 50 as an int but keeps its leading blank as a string.
template <typename T>
std::optional<T> ParseAs(std::string_view piece) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(piece);
    } else if constexpr (std::is_same_v<T, float>) {
        return ParseFloatCell(piece);
    } else {
        return ParseIntCell(piece);
    }
}

void LogBadValue(const DRShop& row, std::string_view piece) {
    Engine::Log::Error("Table 'Shop' row {0} column 'Value': '{1}' is not a pair of numbers 'type,value' (in '{2}').",
                       row.Id(), piece, row.Value());
}

// One "type,value" part; pieces after the second are ignored.
template <typename T>
std::optional<ShopValue<T>> ParsePair(std::string_view first, std::string_view second) {
    const auto type = ParseIntCell(first);
    auto value = ParseAs<T>(second);
    if (!type || !value) return std::nullopt;
    return ShopValue<T>{*type, std::move(*value)};
}

// One bad part discards the pairs already read, so callers see a full list or an empty one. A
// trailing ';' counts as a bad part: "1,5;" ends in an empty piece.
template <typename T>
std::vector<ShopValue<T>> ReadPairs(const DRShop& row) {
    std::vector<ShopValue<T>> out;
    for (std::string_view part : Split(row.Value(), ';')) {
        const auto pieces = Split(part, ',');
        auto pair = pieces.size() >= 2 ? ParsePair<T>(pieces[0], pieces[1]) : std::nullopt;
        if (!pair) {
            LogBadValue(row, part);
            return {};
        }
        out.push_back(std::move(*pair));
    }
    return out;
}

// A ';' is ordinary text here: "1,5;2,6" gives the string pair (1, "5;2"), while as an int it is
// malformed.
template <typename T>
ShopValue<T> ReadSingle(const DRShop& row) {
    const auto pieces = Split(row.Value(), ',');
    auto pair = pieces.size() >= 2 ? ParsePair<T>(pieces[0], pieces[1]) : std::nullopt;
    if (!pair) {
        LogBadValue(row, row.Value());
        return {0, T{}};
    }
    return std::move(*pair);
}

}  // namespace

std::vector<ShopValue<std::string>> DRShopExtension::GetStringValues(const DRShop& row) { return ReadPairs<std::string>(row); }
std::vector<ShopValue<float>> DRShopExtension::GetFloatValues(const DRShop& row) { return ReadPairs<float>(row); }
std::vector<ShopValue<int>> DRShopExtension::GetIntValues(const DRShop& row) { return ReadPairs<int>(row); }
ShopValue<std::string> DRShopExtension::GetSingleStringValue(const DRShop& row) { return ReadSingle<std::string>(row); }
ShopValue<int> DRShopExtension::GetSingleIntValue(const DRShop& row) { return ReadSingle<int>(row); }
ShopValue<float> DRShopExtension::GetSingleFloatValue(const DRShop& row) { return ReadSingle<float>(row); }

int DRShopExtension::GetCount(const DRShop& row) {
    // Read as strings so that a valid non-integer amount of another type causes no error. "2,50"
    // gives 50, "1,500" gives 1, and "2,abc" passes this step but is logged below and gives 1.
    const auto pairs = GetStringValues(row);
    if (pairs.size() == 1 && pairs[0].first == ShopValueType::Jade) {
        if (const auto count = ParseIntCell(pairs[0].second)) return *count;
        LogBadValue(row, row.Value());
    }
    return 1;
}

int DRShopExtension::GetLevelGiftProductId(int level) {
    // The division must come first, since it drops the remainder: level 25 gives 2 * 100 + 29 =
    // 229, and levels below 10 give plain 29.
    return level / LevelGiftLvDelta * LevelGiftProductIdMulti + LevelGiftRowId;
}

bool DRShopExtension::IsLevelGiftValid(int level, int productId) {
    // Compares tiers: 229 is tier 2, valid from level 20 on, and it stays valid at higher levels.
    // The last two digits are not checked.
    return productId / LevelGiftProductIdMulti <= level / LevelGiftLvDelta;
}

const DRShop* DRShopExtension::GetDRShop(const DataTableRows<DRShop>& shop, int productId) {
    // Gift ids such as 229 are computed, and all share one row. The plain id 29 fails the first
    // test but reaches the same row below. The result is null when the table lacks the row.
    if (productId >= LevelGiftProductIdMulti && productId % LevelGiftProductIdMulti == LevelGiftRowId) {
        return shop.GetDataRow(LevelGiftRowId);
    }
    return shop.GetDataRow(productId);
}

int DRShopExtension::GetShopCount(const std::vector<ShopCountEntry>& counts, int productId) {
    for (const ShopCountEntry& entry : counts) {
        // With duplicate records the first one wins.
        if (entry.id == productId) return entry.count;
    }
    return 0;
}

bool DRShopExtension::CheckTipForShop(const DataTableRows<DRShop>& shop, const IOfferState& state) {
    const auto counts = state.ShopCounts();
    const auto canBuy = [&](const DRShop& row) {
        // A PurchasedNum of 0 means no limit.
        return row.PurchasedNum() == 0 || GetShopCount(counts, row.Id()) < row.PurchasedNum();
    };
    bool lit = false;
    for (int id : {OrvelGame::DRShop2::FreeBoxItemId, OrvelGame::DRShop2::FreeGemItemId}) {
        if (const DRShop* row = shop.GetDataRow(id)) {
            // Collects the answer instead of returning at once, so a missing second row is still
            // logged when the first can be bought.
            lit = lit || canBuy(*row);
        } else {
            Engine::Log::Error("Table 'Shop' has no row {0} for the shop's red dot.", id);
        }
    }
    for (const auto& row : shop.Rows()) {
        if (row->Type() == 1 && row->SubType() == 5 && canBuy(*row)) return true;
    }
    return lit;
}

bool DRShopExtension::CheckTipForFightReward(const DataTableRows<DRLevelFirst>& levelFirst, const IOfferState& state) {
    const auto levels = state.SeasonRankLevelIds(state.Season());
    if (levels.empty()) return false;
    const auto bits = state.SeasonRewardBits();
    // With no reward bits at all, every ranked level counts as unclaimed, and the table is not
    // consulted.
    if (bits.empty()) return true;
    for (int levelId : levels) {
        const DRLevelFirst* row = levelFirst.GetDataRow(levelId);
        if (row == nullptr) {
            // A ranked level without a first-clear reward has nothing to claim.
            Engine::Log::Warning("Table 'LevelFirst' has no row {0} for a ranked level.", levelId);
            continue;
        }
        // The claim bit is looked up by the row's Sort, not by the level id.
        if (!IsFirstClearClaimed(row->Sort(), bits)) return true;
    }
    return false;
}

float GamePassFill(const DataTableRows<DRGamePass>& gamePass, int level) {
    const auto& rows = gamePass.Rows();
    if (rows.empty()) return 0.0f;
    const DRGamePass& first = *rows.front();
    const DRGamePass& last = *rows.back();
    // From the last row on the bar is full, whatever that row's Fill says.
    if (level >= last.Lv()) return 1.0f;
    if (level < first.Lv()) {
        // Below the first row the bar grows in a straight line from 0 at level 0: with Lv 5 and
        // Fill 0.2, level 2 gives 0.08. The test on Lv avoids dividing by zero.
        return first.Lv() > 0 ? first.Fill() / static_cast<float>(first.Lv()) * static_cast<float>(level) : first.Fill();
    }
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const DRGamePass& a = *rows[i];
        const DRGamePass& b = *rows[i + 1];
        // This condition also guarantees b.Lv() > a.Lv(), so the slope's divisor is positive.
        // Between (5, 0.2) and (10, 0.6) the slope is 0.08, and level 7 gives 0.36.
        if (a.Lv() <= level && level < b.Lv()) {
            const float slope = (b.Fill() - a.Fill()) / static_cast<float>(b.Lv() - a.Lv());
            return a.Fill() + slope * static_cast<float>(level - a.Lv());
        }
    }
    // Levels out of ascending order: the bar stays at the last reached row's fill.
    float fill = 0.0f;
    for (const auto& row : rows) {
        if (row->Lv() <= level) fill = row->Fill();
    }
    return fill;
}

}  // namespace OrvelKit
