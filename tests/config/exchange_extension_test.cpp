/*
 * Checks how an exchange row's text cells become reward pairs, a code type and an optional end
 * date, including what malformed cells give.
 */
#include "config/exchange_extension.h"

#include "inline_table.h"
#include "platform/engine/log.h"

#include <gtest/gtest.h>

using namespace OrvelKit;
using OrvelKit::Testing::InlineRow;

namespace {
// Fixes the row at Id 4 and code type 2, which the expectations below rely on. Arguments must not
// contain '|', the cell separator.
DRExchange Code(const std::string& type, const std::string& value, const std::string& deadline) {
    return InlineRow<DRExchange>("4|2|CODE|" + type + "|" + value + "|0|" + deadline);
}
}  // namespace

TEST(DRExchangeExtension, RewardsPairWhileBothListsHaveAnElement) {
    EXPECT_EQ(DRExchangeExtension::GetIntRewards(Code("1,2,3", "100,20", "2030/1/1")),
              (std::vector<std::pair<int, int>>{{1, 100}, {2, 20}}));
    Engine::Log::Memory().clear();
    // One unreadable element empties the whole result; the readable pair {1, 100} is not kept.
    EXPECT_TRUE(DRExchangeExtension::GetIntRewards(Code("1,x", "100,20", "2030/1/1")).empty());
    EXPECT_NE(Engine::Log::Memory().back().text.find("Table 'Exchange' row 4 column 'Type'"), std::string::npos);
    EXPECT_EQ(DRExchangeExtension::GetCodeType(Code("1", "1", "")), 2);
}

TEST(DRExchangeExtension, EndDate) {
    struct Case {
        const char* text;
        std::optional<DateTime> date;
    };
    // Either date separator works but not a mix, seconds may be left out, and 24:00:00 is out of
    // range.
    const Case cases[] = {
        {"2030/12/31 23:59:59", DateTime::FromCivil(2030, 12, 31, 23, 59, 59)},
        {"2030-06-30 08:05", DateTime::FromCivil(2030, 6, 30, 8, 5, 0)},
        {"2024/2/29", DateTime::FromCivil(2024, 2, 29)},
        {"2023/2/29", std::nullopt},
        {"2030/13/01", std::nullopt},
        {"2030/12-01", std::nullopt},
        {"tomorrow", std::nullopt},
        {"", std::nullopt},
        {"2030/1/1 24:00:00", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DRExchangeExtension::GetEndDate(Code("1", "1", c.text)), c.date) << c.text;
    }
}
