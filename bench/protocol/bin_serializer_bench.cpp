// Encode and decode of a mix of primitives and strings shaped like the server's
// records (a building row, a mail row, a short id list), beside a memcpy of the same
// bytes. Counters: values/s inverted gives the time per value, bytes/s the throughput,
// allocs the heap allocations per iteration (global operator new is counted).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/protocol/allocation_counter.h"
#include "protocol/bin_serializer.h"

namespace {

using Common::BinSerializer;
using Common::FastBinaryReader;
using Common::FastBinaryWriter;
using BS = BinSerializer;

struct Row {
    std::int8_t id = 0;
    std::int16_t level = 0;
    std::int8_t holeLevel = 0;
    std::int8_t timeLevel = 0;
    std::int64_t lastOutputTime = 0;  // ms since 1970
    std::int64_t uid = 0;
    std::int64_t sendTime = 0;  // s since 1970
    std::string title;
    std::string content;
    std::string resources;
    std::int8_t status = 0;
    bool online = false;
    std::int32_t value = 0;
    std::vector<std::int32_t> ids;
};
// Thirteen single fields plus the eight ids that MakeRow sets; change this when either changes. It
// is the divisor behind the time per value in Report.
constexpr int kValuesPerRow = 13 + 8;
constexpr int kRows = 64;

// The same fixed values on each call, so every benchmark works on identical bytes. content is too
// long for a string's own buffer and makes decoding allocate, while title and resources are short.
Row MakeRow() {
    Row row;
    row.id = 3;
    row.level = 120;
    row.holeLevel = 4;
    row.timeLevel = 2;
    row.lastOutputTime = 1700000000123;
    row.uid = 987654321;
    row.sendTime = 1700000000;
    row.title = "Season reward";  // short enough for the string's own buffer
    row.content = "Thanks for playing! Your venue ranked in the top ten of the city this season. ";
    row.content += "\xE5\xA5\x96\xE5\x8A\xB1\xE5\xB7\xB2\xE5\x8F\x91\xE6\x94\xBE";  // non-ASCII text as well
    row.resources = "1,100;2,5";
    row.status = 1;
    row.online = true;
    row.value = -42;
    row.ids = {1, 2, 3, 4, 5, 6, 7, 8};
    return row;
}

// Fields are written one after another without names, so this order is the format. Decode must
// read the same types in the same order, or every field after the first difference comes out
// wrong.
void Encode(FastBinaryWriter& w, const Row& row) {
    BS::Write_SByte(w, row.id);
    BS::Write_Int16(w, row.level);
    BS::Write_SByte(w, row.holeLevel);
    BS::Write_SByte(w, row.timeLevel);
    BS::Write_Int64(w, row.lastOutputTime);
    BS::Write_Int64(w, row.uid);
    BS::Write_Int64(w, row.sendTime);
    BS::Write_String(w, row.title);
    BS::Write_String(w, row.content);
    BS::Write_String(w, row.resources);
    BS::Write_SByte(w, row.status);
    BS::Write_Boolean(w, row.online);
    BS::Write_Int32(w, row.value);
    BS::WriteList_Int32(w, row.ids);
}

// Mirrors Encode call for call. It reports no error itself; the caller asks the reader's Failed()
// afterwards.
Row Decode(FastBinaryReader& r) {
    Row row;
    row.id = BS::Read_SByte(r);
    row.level = BS::Read_Int16(r);
    row.holeLevel = BS::Read_SByte(r);
    row.timeLevel = BS::Read_SByte(r);
    row.lastOutputTime = BS::Read_Int64(r);
    row.uid = BS::Read_Int64(r);
    row.sendTime = BS::Read_Int64(r);
    row.title = BS::Read_String(r);
    row.content = BS::Read_String(r);
    row.resources = BS::Read_String(r);
    row.status = BS::Read_SByte(r);
    row.online = BS::Read_Boolean(r);
    row.value = BS::Read_Int32(r);
    row.ids = BS::ReadList_Int32(r);
    return row;
}

// Encodes kRows copies of one row. The result is a vector of its own because the writer ends with
// this function.
std::vector<std::uint8_t> EncodedRows(const Row& row) {
    FastBinaryWriter w;
    for (int i = 0; i < kRows; ++i) Encode(w, row);
    return {w.Bytes().begin(), w.Bytes().end()};
}

// Shared by the benchmarks that handle kRows rows per iteration. bytes is the size of one
// iteration, and allocationsBefore is the AllocationCount() read just before the timed loop, so
// that set-up is not counted.
void Report(benchmark::State& state, std::size_t bytes, std::size_t allocationsBefore) {
    const auto iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    // One iteration covers 64 x 21 = 1344 values, so an iteration of 13.44 µs shows as 10 ns per
    // value.
    state.counters["time_per_value"] = benchmark::Counter(
        kRows * kValuesPerRow, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs"] = static_cast<double>(AllocationCount() - allocationsBefore) / iterations;
}

void BM_Encode(benchmark::State& state) {
    const Row row = MakeRow();
    FastBinaryWriter w(8192);
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        // The writer is reused, so it is emptied for each iteration. Without this the output would
        // keep growing, and w.Length() after the loop would not be the size of one iteration.
        w.Clear();
        for (int i = 0; i < kRows; ++i) Encode(w, row);
        benchmark::DoNotOptimize(w.Bytes().data());
    }
    Report(state, w.Length(), before);
}
BENCHMARK(BM_Encode);

// Request bodies are encoded into a fixed scratch.
void BM_EncodeFixed(benchmark::State& state) {
    const Row row = MakeRow();
    // A trial encoding gives the exact size needed, and it is done before the allocation count is
    // read.
    std::vector<std::uint8_t> scratch(EncodedRows(row).size());
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        // A new writer over the same memory starts at its beginning again, so each iteration
        // overwrites the one before.
        FastBinaryWriter w{std::span<std::uint8_t>(scratch)};
        for (int i = 0; i < kRows; ++i) Encode(w, row);
        benchmark::DoNotOptimize(scratch.data());
    }
    Report(state, scratch.size(), before);
}
BENCHMARK(BM_EncodeFixed);

// Allocations here are the decoded rows' own long text and list (2 per row), nothing else.
void BM_Decode(benchmark::State& state) {
    const std::vector<std::uint8_t> wire = EncodedRows(MakeRow());
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        // A new reader per iteration starts again at the first byte of the same wire data.
        FastBinaryReader r(wire);
        for (int i = 0; i < kRows; ++i) {
            Row row = Decode(r);
            benchmark::DoNotOptimize(row);
        }
        // Checked once after all the rows, so that the test adds little to the time per value.
        if (r.Failed()) state.SkipWithError("decode failed");
    }
    Report(state, wire.size(), before);
}
BENCHMARK(BM_Decode);

// The floor for the other figures: the same bytes moved with no field handling. Going through
// Report gives it a time per value that compares directly with encoding and decoding.
void BM_Memcpy(benchmark::State& state) {
    const std::vector<std::uint8_t> wire = EncodedRows(MakeRow());
    std::vector<std::uint8_t> copy(wire.size());
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        std::memcpy(copy.data(), wire.data(), wire.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy as
        // having no effect.
        benchmark::ClobberMemory();
    }
    Report(state, wire.size(), before);
}
BENCHMARK(BM_Memcpy);

// A 400-byte string decodes with one allocation: the resulting text's own.
void BM_DecodeString400(benchmark::State& state) {
    FastBinaryWriter w;
    BS::Write_String(w, std::string(400, 'x'));
    // The wire bytes are copied out before the count is read, so only the decoding shows in
    // allocs.
    const std::vector<std::uint8_t> wire(w.Bytes().begin(), w.Bytes().end());
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        FastBinaryReader r(wire);
        std::string text = BS::Read_String(r);
        benchmark::DoNotOptimize(text);
    }
    // Report is not used here because it divides by the values of kRows rows, and this iteration
    // decodes a single string.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
    state.counters["allocs"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DecodeString400);

}  // namespace
