// Feeds arbitrary table files to every row class in both forms. The first byte picks
// the class (low bits) and the form (top bit); whatever loads must write a binary form
// that loads back to the same bytes.
#include "config/table_registry.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace OrvelKit;
    if (size == 0) return 0;
    const auto classes = AllRowClasses();
    const RowClassInfo& info = classes[(data[0] & 0x7F) % classes.size()];
    const DataTableForm form = (data[0] & 0x80) ? DataTableForm::Binary : DataTableForm::Text;
    auto table = info.createLoader(std::string(info.tableName));
    std::string error;
    if (!table->Load({data + 1, size - 1}, form, nullptr, error)) return 0;
    const auto binary = table->ToBinary();
    auto back = info.createLoader(std::string(info.tableName));
    if (!back->Load(binary, DataTableForm::Binary, nullptr, error) || back->ToBinary() != binary) std::abort();
    return 0;
}
