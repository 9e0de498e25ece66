// A temporary folder for tests (an asset folder, a settings home), removed
// with the object.
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace FrameworkTest {

class AssetFolder {
public:
    AssetFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("orvel_assets_" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~AssetFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // relative: the part below "Assets/GameMain/".
    void Write(const std::string& relative, std::string_view content) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

private:
    std::filesystem::path path_;
};

}  // namespace FrameworkTest
