// The asset store: maps an asset path under "Assets/GameMain/" to a file in one of
// the asset folders and reads it. Paths are confined to the folders: anything that
// is not a plain relative path below the prefix is refused.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

enum class AssetMode {
    Package,    // the shipped folders only
    Updatable,  // the read-write folder first, then the shipped folders
};

class AssetStore {
public:
    static constexpr std::string_view kAssetRoot = "Assets/GameMain/";

    // packageFolders: the shipped asset folders, each standing for "Assets/GameMain/",
    // searched in order (the sample data/ folder, then the build's generated data/).
    explicit AssetStore(std::vector<std::filesystem::path> packageFolders);

    // Updatable mode: assets in readWriteFolder (same layout) shadow the shipped ones.
    void UseReadWriteFolder(std::filesystem::path readWriteFolder);
    void UsePackageOnly();
    AssetMode Mode() const { return mode_; }
    const std::filesystem::path& ReadWriteFolder() const { return readWrite_; }
    const std::vector<std::filesystem::path>& PackageFolders() const { return package_; }

    // The part of an asset path below "Assets/GameMain/" ("DataTables/Scene.txt"), or
    // nothing with a message when the path leaves the prefix, is absolute, holds a NUL,
    // a backslash, a drive colon, an empty, "." or ".." segment, or names no file.
    static std::optional<std::string> RelativePath(std::string_view assetPath, std::string& error);
    // The same check, answering a view into assetPath (allocates only for the message).
    static std::optional<std::string_view> RelativeView(std::string_view assetPath, std::string& error);

    // The file that serves the asset, searched in mode order; nothing when none exists.
    std::optional<std::filesystem::path> Resolve(std::string_view assetPath) const;
    bool Exists(std::string_view assetPath) const { return Resolve(assetPath).has_value(); }

    // The whole file, or nothing with a message naming the asset path.
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view assetPath, std::string& error) const;
    std::optional<std::string> ReadText(std::string_view assetPath, std::string& error) const;

private:
    std::optional<std::filesystem::path> Find(std::string_view assetPath, std::string& error) const;

    std::vector<std::filesystem::path> package_;
    std::filesystem::path readWrite_;
    AssetMode mode_ = AssetMode::Package;
};

}  // namespace Framework
