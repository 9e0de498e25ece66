// The file forms of a table, split into rows by the framework's table file reader.
#pragma once
#include "platform/framework/data_table_file.h"

namespace OrvelKit {

using Framework::BinaryRow;
using Framework::DataTableForm;
using Framework::DataTableFormOf;
using Framework::SplitBinaryRows;
using Framework::SplitTextRows;
using Framework::TextRow;

}  // namespace OrvelKit
