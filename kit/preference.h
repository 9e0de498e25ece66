// The kit's constants: setting keys, load priorities, entity and UI group
// names, procedure data keys, and the table tooling's names and paths.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace OrvelKit {

class Preference {
public:
    struct Setting {
        static constexpr std::string_view Language = "Setting.Language";
        static constexpr std::string_view QualityLevel = "Setting.QualityLevel";
        // {0}: the sound group's name.
        static constexpr std::string_view SoundGroupMuted = "Setting.{0}Muted";
        static constexpr std::string_view SoundGroupVolume = "Setting.{0}Volume";
        static constexpr std::string_view MusicMuted = "Setting.MusicMuted";
        static constexpr std::string_view MusicVolume = "Setting.MusicVolume";
        static constexpr std::string_view SoundMuted = "Setting.SoundMuted";
        static constexpr std::string_view SoundVolume = "Setting.SoundVolume";
        static constexpr std::string_view UISoundMuted = "Setting.UISoundMuted";
        static constexpr std::string_view UISoundVolume = "Setting.UISoundVolume";
        static constexpr std::string_view Vibrate = "Setting.Vibrate";
    };

    // Load priorities: higher loads first among requests due together.
    struct AssetPriority {
        static constexpr int ConfigAsset = 100;
        static constexpr int DataTableAsset = 100;
        static constexpr int DictionaryAsset = 100;
        static constexpr int FontAsset = 50;
        static constexpr int MusicAsset = 20;
        static constexpr int SceneAsset = 0;
        static constexpr int SoundAsset = 30;
        static constexpr int UIFormAsset = 50;
        static constexpr int UISoundAsset = 30;
        static constexpr int EntityAsset = 80;
        static constexpr int EffectAsset = 80;
    };

    struct EntityGroup {
        static constexpr std::string_view Undefined = "Undefined";
        static constexpr std::string_view Environment = "Environment";
        static constexpr std::string_view Default = "Default";
        static constexpr std::string_view Role = "Role";
        static constexpr std::string_view Item = "Item";
        static constexpr std::string_view Effect = "Effect";
        // The groups the start-up scene sets up.
        static constexpr std::array<std::string_view, 5> All = {Environment, Default, Role, Item, Effect};
    };

    struct UIFormGroup {
        static constexpr std::string_view Undefined = "Undefined";
        static constexpr std::string_view Default = "Default";
        static constexpr std::string_view Dialog = "Dialog";
        static constexpr std::string_view Top = "Top";
        static constexpr std::string_view Guide = "Guide";
        // The groups the start-up scene sets up (their depths are scene data).
        static constexpr std::array<std::string_view, 4> All = {Default, Dialog, Top, Guide};
    };

    struct ProcedureData {
        static constexpr std::string_view CurrentSceneId = "CurrentSceneId";
        static constexpr std::string_view CurrentProcedureType = "CurrentProcedureType";
    };

    // Table tooling.
    static constexpr std::string_view TableNamesDirectory = "Directory";
    static constexpr std::string_view DataTablePath = "GameMain/DataTables";
    static constexpr std::string_view AssetConfigFolder = "Assets/GameMain/Configs";
    static constexpr std::string_view DataTableFolder = "Assets/GameMain/DataTables";
    static constexpr std::string_view DataTypeNameKey = "AssetName";
    static constexpr std::string_view ProjectName = "OrvelGame";
    static constexpr std::string_view DataRowClassPrefixName = "OrvelGame.DR";
    static constexpr std::string_view DataTableClassFolder = "Assets/GameMain/Scripts/DataTable";
    static constexpr std::string_view DataTableTemplateFile = "Assets/GameMain/Configs/DataTableCodeTemplate.txt";
    static constexpr std::string_view TypeClassFolder = "Assets/GameMain/Scripts/Definiton/Type";
    static constexpr std::string_view TypeTemplateFile = "Assets/GameMain/Configs/TypeCodeTemplate.txt";

    // The tooling's list of 51 tables. Start-up does not read it: the tables
    // that load are those the "Directory" table lists.
    static const std::vector<std::string>& LoadDataTableNames();
    // Always empty.
    static std::span<const std::string> GenerationDataTableNames() { return {}; }
};

}  // namespace OrvelKit
