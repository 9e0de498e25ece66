// The base of every table row class, and the shape any row type offers to a table.
#pragma once
#include "platform/framework/data_table.h"

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>

namespace OrvelKit {

// A row parses itself from one text line or one binary row (without its length
// prefix); both return false when the row is malformed. userData is passed
// through from the load request and ignored by the generated rows.
class DataRowBase {
public:
    virtual ~DataRowBase() = default;
    virtual int Id() const = 0;
    virtual bool ParseDataRow(std::string_view textRow, void* userData) = 0;
    virtual bool ParseDataRow(std::span<const std::uint8_t> binaryRow, void* userData) = 0;

protected:
    DataRowBase() = default;
    DataRowBase(const DataRowBase&) = default;
    DataRowBase& operator=(const DataRowBase&) = default;
};

// The shape any row type offers to a table.
template <typename T>
concept DataRow = Framework::DataRowType<T>;

}  // namespace OrvelKit
