// tabletool: converts text tables to the binary form and validates a table set.
//   tabletool build <text-dir> <out-dir>    validate the text set, write every table's .bytes
//   tabletool convert <in.txt> <out.bytes>  one table, named by the file's stem
//   tabletool validate <dir> [--binary]     load and check Directory and every listed table
#include "config/table_registry.h"
#include "config/table_set.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using namespace OrvelKit;

namespace {

int Report(const std::vector<std::string>& errors, const std::vector<std::string>& warnings = {}) {
    for (const auto& w : warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    for (const auto& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}

// Writes beside the target and renames, so a failed run never leaves a half table.
bool WriteFileAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "can not write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        error = "can not rename " + temp.string() + ": " + ec.message();
        return false;
    }
    return true;
}

struct LoadedFile {
    DataTableName name;
    std::unique_ptr<IDataTableLoader> table;
};

// Loads one text table file by its stem; nothing, with a message, on failure.
std::optional<LoadedFile> LoadTextFile(const fs::path& file, std::vector<std::string>& errors) {
    std::string error;
    auto name = ResolveDataTableName(file.stem().string(), error);
    if (!name) {
        errors.push_back(file.filename().string() + ": " + error);
        return std::nullopt;
    }
    auto bytes = ReadWholeFile(file);
    if (!bytes) {
        errors.push_back("can not read " + file.string());
        return std::nullopt;
    }
    auto table = name->rowClass->createLoader(name->tableName);
    if (!table->Load(*bytes, DataTableForm::Text, nullptr, error)) {
        errors.push_back(error);
        return std::nullopt;
    }
    return LoadedFile{std::move(*name), std::move(table)};
}

// Converts one loaded table and checks that its binary form reads back to equal rows.
bool WriteBinary(const LoadedFile& file, const fs::path& out, std::vector<std::string>& errors) {
    const auto bytes = file.table->ToBinary();
    std::string error;
    if (!WriteFileAtomically(out, bytes, error)) {
        errors.push_back(error);
        return false;
    }
    auto back = file.name.rowClass->createLoader(file.name.tableName);
    if (!back->Load(bytes, DataTableForm::Binary, nullptr, error) || !back->SameRows(*file.table)) {
        errors.push_back("Data table '" + file.name.listedName + "': the binary form does not read back equal. " +
                         error);
        return false;
    }
    return true;
}

int Build(const fs::path& textDir, const fs::path& outDir) {
    TableSetLoad set = LoadTableSet(textDir, DataTableForm::Text);
    if (!set.Ok()) return Report(set.errors, set.warnings);
    Report({}, set.warnings);
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) return Report({"can not create " + outDir.string() + ": " + ec.message()});
    // Every text file, listed or not (variants), so that the build tree mirrors data/.
    std::vector<std::string> errors;
    for (const auto& entry : fs::directory_iterator(textDir)) {
        if (entry.path().extension() != ".txt") continue;
        if (auto file = LoadTextFile(entry.path(), errors)) {
            WriteBinary(*file, outDir / DataTableFileName(file->name.listedName, DataTableForm::Binary), errors);
        }
    }
    return Report(errors);
}

int Convert(const fs::path& in, const fs::path& out) {
    std::vector<std::string> errors;
    if (auto file = LoadTextFile(in, errors)) WriteBinary(*file, out, errors);
    return Report(errors);
}

int Validate(const fs::path& dir, bool binary) {
    TableSetLoad set = LoadTableSet(dir, binary ? DataTableForm::Binary : DataTableForm::Text);
    if (set.Ok()) std::printf("%zu tables valid\n", set.tables.Tables().size());
    return Report(set.errors, set.warnings);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Converts and validates the configuration tables."};
    app.require_subcommand(1);
    std::string a, b;
    bool binary = false;

    auto* build = app.add_subcommand("build", "Validate a text table set and write the binary form of every table");
    build->add_option("text-dir", a, "Folder of the text tables")->required();
    build->add_option("out-dir", b, "Folder for the .bytes files")->required();
    auto* convert = app.add_subcommand("convert", "Convert one text table to the binary form");
    convert->add_option("in", a, "Text table, named <Table>.txt")->required();
    convert->add_option("out", b, "Binary table to write")->required();
    auto* validate = app.add_subcommand("validate", "Load and check Directory and every table it lists");
    validate->add_option("dir", a, "Folder of the tables")->required();
    validate->add_flag("--binary", binary, "Check the .bytes files instead of the .txt files");

    CLI11_PARSE(app, argc, argv);
    if (build->parsed()) return Build(a, b);
    if (convert->parsed()) return Convert(a, b);
    return Validate(a, binary);
}
