// Feeds arbitrary bytes to the readers of files and documents that come from
// outside: the preference file, the version-check document, the build
// information, the version list (with its name checks), the XML dictionaries,
// the skeleton and sprite-collection JSON, and the PNG and WAV headers. The
// first byte picks the reader; each must answer or refuse, never crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "kit/builtin_data_component.h"
#include "kit/json_text_helper.h"
#include "kit/startup_procedures.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/skeleton_armature.h"
#include "platform/engine/skeleton_track.h"
#include "platform/framework/asset.h"
#include "platform/framework/dictionary.h"
#include "platform/framework/resource_updater.h"

namespace {

// A folder of this process for the preference file, removed at exit.
const std::filesystem::path& Folder() {
    struct Temporary {
        std::filesystem::path path;
        Temporary() {
            std::string pattern = (std::filesystem::temp_directory_path() / "orvel_documents_fuzz_XXXXXX").string();
            if (!mkdtemp(pattern.data())) std::abort();
            path = pattern;
        }
        ~Temporary() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Temporary folder;
    return folder.path;
}

void PreferenceFile(std::span<const std::uint8_t> bytes) {
    const std::filesystem::path file = Folder() / "preferences.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Engine::PreferenceStore store(file);
    (void)store.GetInt("key");
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(file.string() + ".bad", ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string error;
    switch (data[0] % 11) {
        case 0: PreferenceFile(bytes); break;
        case 1: (void)OrvelKit::ParseVersionInfo(text); break;
        case 2: (void)OrvelKit::JsonTextHelper::ToObject<OrvelKit::BuildInfo>(text); break;
        case 3: (void)Framework::ParseVersionList(text, error); break;
        case 4: {
            Framework::Dictionary dictionary;
            (void)Framework::ParseXmlDictionary(text, Framework::Language::English, dictionary);
            break;
        }
        case 5: (void)Engine::ParseArmatureDataSet(text, error); break;
        case 6: (void)Engine::ParseSkeletonData("Fuzz", text, error); break;
        case 7: (void)Framework::AssetReader::ParseSkeletalData("Fuzz.json", text, error); break;
        case 8: (void)Framework::AssetReader::ParseSpriteCollection("Fuzz.asset", text, error); break;
        case 9: (void)Framework::AssetReader::ParsePng("Fuzz.png", bytes, error); break;
        case 10: (void)Framework::AssetReader::AudioLength("Fuzz.wav", bytes, error); break;
    }
    Engine::Log::Clear();
    return 0;
}
