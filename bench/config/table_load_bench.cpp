// Loading the whole sample table set in text and binary form, beside reading the
// same files' bytes: MB/s of table bytes and rows/s of parsed rows.
#include "config/table_set.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

namespace {

using namespace OrvelKit;
namespace fs = std::filesystem;

// Text tables are read from the source tree and binary ones from the build tree, so the binary
// runs need a build that has produced them.
fs::path Folder(DataTableForm form) {
    return form == DataTableForm::Text ? fs::path(ORVEL_SOURCE_DIR) / "data/DataTables"
                                       : fs::path(ORVEL_BINARY_DIR) / "data/DataTables";
}

const char* Extension(DataTableForm form) { return form == DataTableForm::Text ? ".txt" : ".bytes"; }

// Maps each file name, extension included, to its content and sets bytes to the total size of the
// files kept. Files with another extension or that cannot be read are left out of both.
std::map<std::string, std::vector<std::uint8_t>> ReadAll(DataTableForm form, std::size_t& bytes) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    bytes = 0;
    for (const auto& entry : fs::directory_iterator(Folder(form))) {
        if (entry.path().extension() != Extension(form)) continue;
        auto data = ReadWholeFile(entry.path());
        if (!data) continue;
        bytes += data->size();
        files.emplace(entry.path().filename().string(), std::move(*data));
    }
    return files;
}

void ReadFileBytes(benchmark::State& state) {
    const auto form = static_cast<DataTableForm>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The directory walk and the file reads are both timed here, which makes this the baseline
        // for LoadTables.
        auto files = ReadAll(form, bytes);
        benchmark::DoNotOptimize(files);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetLabel(form == DataTableForm::Text ? "text" : "binary");
}

void LoadTables(benchmark::State& state) {
    const auto form = static_cast<DataTableForm>(state.range(0));
    std::size_t bytes = 0;
    // Read once before the timed loop, so LoadTables measures no disk access. The reader below
    // still returns a copy of each file, and that copy is timed.
    const auto files = ReadAll(form, bytes);
    const ReadTableFile read = [&files](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    std::size_t rows = 0;
    for (auto _ : state) {
        TableSetLoad set = LoadTableSet(read, form);
        if (!set.Ok()) {
            state.SkipWithError(set.errors.front().c_str());
            return;
        }
        // Reset for each load, so the value left after the loop is the row count of one load.
        rows = 0;
        for (const auto& table : set.tables.Tables()) rows += table->Count();
        benchmark::DoNotOptimize(set);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    // This counter kind multiplies by the iterations and divides by the time: 5000 rows loaded 10
    // times in one second show as 50000 rows/s.
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(form == DataTableForm::Text ? "text" : "binary");
}

BENCHMARK(ReadFileBytes)->Arg(static_cast<int>(DataTableForm::Text))->Arg(static_cast<int>(DataTableForm::Binary));
BENCHMARK(LoadTables)->Arg(static_cast<int>(DataTableForm::Text))->Arg(static_cast<int>(DataTableForm::Binary));

}  // namespace
