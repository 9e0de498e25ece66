// Small tables written inline in tests: rows as text lines, cells joined by '|'.
#pragma once
#include "config/data_table_loader.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace OrvelKit::Testing {

// Each line is one row's cells after the ignored cell 0, separated by '|'.
// Tables cannot be moved, so each one is kept for the rest of the test run.
template <typename T>
const DataTableRows<T>& InlineTable(std::string_view lines) {
    static std::deque<std::unique_ptr<DataTableRows<T>>> kept;
    std::string text;
    for (char c : lines) {
        if (text.empty() || text.back() == '\n') text += '\t';
        text += c == '|' ? '\t' : c;
    }
    auto& table = *kept.emplace_back(std::make_unique<DataTableRows<T>>(std::string(T::kTableName)));
    std::string error;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    EXPECT_TRUE(table.Load({bytes, text.size()}, DataTableForm::Text, nullptr, error)) << error;
    return table;
}

template <typename T>
T InlineRow(std::string_view cells) {
    const auto& table = InlineTable<T>(cells);
    EXPECT_EQ(table.Count(), 1u);
    return table.Count() == 1 ? *table.Rows().front() : T{};
}

}  // namespace OrvelKit::Testing
