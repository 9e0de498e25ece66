// Builds small tables from inline text rows for the venue tests.
#pragma once
#include "config/data_table_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace OrvelKit::Testing {

// Rows are given without cell 0: each line is "Id\tcol\tcol...". Tables cannot be
// moved, so each one is kept for the rest of the test run.
template <typename T>
const DataTableRows<T>& InlineTable(std::string_view lines) {
    static std::deque<std::unique_ptr<DataTableRows<T>>> kept;
    std::string text;
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string_view::npos) end = lines.size();
        if (end > start) text += "\t" + std::string(lines.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    auto& table = *kept.emplace_back(std::make_unique<DataTableRows<T>>(std::string(T::kTableName)));
    std::string error;
    auto bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    EXPECT_TRUE(table.Load({bytes, text.size()}, DataTableForm::Text, nullptr, error)) << error;
    return table;
}

}  // namespace OrvelKit::Testing
