// The preference store: typed key-value settings kept in one JSON file in the
// user's data directory, replaced atomically on save.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class PreferenceStore {
public:
    // Environment variable that names the store's file and wins over the data directory.
    static constexpr const char* kPathVariable = "ORVEL_PREFERENCES";

    // $ORVEL_PREFERENCES, else $XDG_DATA_HOME/<app>/preferences.json,
    // else $HOME/.local/share/<app>/preferences.json.
    static std::filesystem::path DefaultPath(std::string_view appName);

    // Loads the file if it exists. A damaged file is logged and moved aside to
    // "<file>.bad", and the store starts empty.
    explicit PreferenceStore(std::filesystem::path file);

    // A key holding another kind of value answers the default, as a missing key does.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Keys are opaque text. Invalid UTF-8 (key or text) and non-finite floats
    // cannot be stored in the document: they are refused with a logged error.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes a temporary file beside the store, fsyncs it and renames it over the
    // store. False (with a logged error) when anything fails; the old file then stays.
    // Nothing is written when nothing changed since the last load or save.
    bool Save();

    const std::filesystem::path& Path() const { return m_Path; }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    void Set(std::string_view key, Value value);

    std::filesystem::path m_Path;
    std::filesystem::path m_Dir;  // m_Path's folder
    std::map<std::string, Value, std::less<>> m_Values;
    bool m_Dirty = false;
    std::string m_Text, m_Temp;  // Save's document and temporary file name (kept buffers)
};

}  // namespace Engine
