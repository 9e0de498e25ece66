/*
 * Turns asset paths into files on disk and reads them whole. A path first passes the check in
 * RelativeView; the remainder is then joined to each candidate folder in turn, and the first
 * regular file found wins. ReadText builds on ReadBytes, which builds on Find, so all of them
 * share one check, one search order and one error string. The mode and the read-write folder
 * change together, and lookups keep no cache, so a change takes effect on the next call.
 */
#include "platform/framework/asset_store.h"

#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Framework {

AssetStore::AssetStore(std::vector<std::filesystem::path> packageFolders) : package_(std::move(packageFolders)) {}

// The folder is not checked here; one that does not exist simply never matches, and lookups fall
// through to the package folders.
void AssetStore::UseReadWriteFolder(std::filesystem::path readWriteFolder) {
    readWrite_ = std::move(readWriteFolder);
    mode_ = AssetMode::Updatable;
}

void AssetStore::UsePackageOnly() {
    readWrite_.clear();
    mode_ = AssetMode::Package;
}

// Copies the checked remainder, so the result may outlive the caller's path, unlike the view from
// RelativeView.
std::optional<std::string> AssetStore::RelativePath(std::string_view assetPath, std::string& error) {
    const std::optional<std::string_view> rest = RelativeView(assetPath, error);
    if (!rest) return std::nullopt;
    return std::string(*rest);
}

std::optional<std::string_view> AssetStore::RelativeView(std::string_view assetPath, std::string& error) {
    if (!assetPath.starts_with(kAssetRoot)) {
        error = fmt::format("Asset path '{}' is not under '{}'.", assetPath, kAssetRoot);
        return std::nullopt;
    }
    const std::string_view rest = assetPath.substr(kAssetRoot.size());
    const auto refuse = [&](std::string_view why) {
        error = fmt::format("Asset path '{}' is invalid: {}.", assetPath, why);
        return std::nullopt;
    };
    if (rest.empty()) return refuse("it names no file");
    if (rest.find('\0') != std::string_view::npos) return refuse("it holds a NUL character");
    if (rest.find('\\') != std::string_view::npos) return refuse("it holds a backslash");
    if (rest.find(':') != std::string_view::npos) return refuse("it holds a colon");
    // Joining a std::filesystem path with an absolute one drops the left side, so
    // "Assets/GameMain//x" would otherwise leave the asset folder.
    if (rest.front() == '/') return refuse("it is absolute");
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = rest.find('/', start);
        // "DataTables/Scene.txt" gives "DataTables" (slash at 10), then "Scene.txt" from 11 to the
        // end. With a trailing slash the last segment is empty and the path is refused.
        const std::string_view segment = rest.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty()) return refuse("it has an empty segment");
        if (segment == "." || segment == "..") return refuse("it has a '.' or '..' segment");
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return rest;
}

std::optional<std::filesystem::path> AssetStore::Find(std::string_view assetPath, std::string& error) const {
    const std::optional<std::string> relative = RelativePath(assetPath, error);
    if (!relative) return std::nullopt;
    const auto tryFolder = [&](const std::filesystem::path& folder) -> std::optional<std::filesystem::path> {
        // An empty folder would make the joined path relative to the working directory.
        if (folder.empty()) return std::nullopt;
        std::filesystem::path file = folder / *relative;
        std::error_code ec;
        // The error_code overload makes a failed file query count as not found instead of
        // throwing.
        if (std::filesystem::is_regular_file(file, ec)) return file;
        return std::nullopt;
    };
    if (mode_ == AssetMode::Updatable) {
        if (auto file = tryFolder(readWrite_)) return file;
    }
    for (const auto& folder : package_) {
        if (auto file = tryFolder(folder)) return file;
    }
    error = fmt::format("Asset '{}' does not exist.", assetPath);
    return std::nullopt;
}

std::optional<std::filesystem::path> AssetStore::Resolve(std::string_view assetPath) const {
    std::string error;
    return Find(assetPath, error);
}

std::optional<std::vector<std::uint8_t>> AssetStore::ReadBytes(std::string_view assetPath, std::string& error) const {
    const std::optional<std::filesystem::path> file = Find(assetPath, error);
    if (!file) return std::nullopt;
    // Binary mode keeps line endings as stored, for ReadText too.
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        error = fmt::format("Asset '{}' can not be opened.", assetPath);
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = fmt::format("Asset '{}' can not be read.", assetPath);
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> AssetStore::ReadText(std::string_view assetPath, std::string& error) const {
    auto bytes = ReadBytes(assetPath, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace Framework
