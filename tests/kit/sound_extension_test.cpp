// Music, sounds and UI sounds by table id, and the sound groups' settings
// persisted in the preference store.
#include "kit/sound_extension.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/data_rows.h"
#include "kit/setting_helper.h"
#include "kit/sound_type.h"
#include "kit_fixture.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"

namespace {

using Action = Framework::RecordingSoundBackend::Action;
using OrvelKit::SoundExtension;

// Full paths the calls must build from short row names: music row 1 holds just "Main" and has to
// come out as Assets/GameMain/Music/Main.mp3. UI sounds have a folder of their own and end in
// .wav.
const std::string kMain = "Assets/GameMain/Music/Main.mp3";
const std::string kBattle = "Assets/GameMain/Music/Battle.mp3";
const std::string kUIOpen = "Assets/GameMain/Sounds/UIOpen.mp3";
const std::string kButton = "Assets/GameMain/UI/UISounds/Button.wav";

// The member initialisers lean on one another, so their order matters: file is built from home,
// and recorder refers into sound.
class SoundExtensionTest : public KitTest::KitFixture {
protected:
    FrameworkTest::AssetFolder home;
    std::filesystem::path file = home.Path() / "preferences.json";
    Framework::SoundComponent& sound = shell.AddComponent<Framework::SoundComponent>();
    Framework::SettingComponent& setting = shell.AddComponent<Framework::SettingComponent>();
    Framework::RecordingSoundBackend& recorder = *sound.Recorder();

    void SetUp() override {
        // Has to be in place before a test changes a setting, so that Mute and SetVolume write to
        // the file which a second helper opens later.
        setting.SetHelper(std::make_unique<OrvelKit::SettingHelper>(file));
        // The clips must exist to be loaded, but their content does not matter, because the
        // backend records requests instead of decoding audio.
        for (const char* clip : {"Music/Main.mp3", "Music/Battle.mp3", "Sounds/UIOpen.mp3", "UI/UISounds/Button.wav"})
            assets.Write(clip, "not decoded");
        // The clips have no real length, so a long one is assumed; the UI sound, which does not
        // loop, must still have a voice a frame later.
        recorder.SetAssumedLength(100.0f);  // seconds
        // The exact names count: voices report them as GroupName and the setting keys are built
        // around them, so "UISound" gives "Setting.UISoundVolume".
        sound.AddSoundGroup("Music", 2);
        sound.AddSoundGroup("Sound", 2);
        sound.AddSoundGroup("UISound", 1);
        LoadTable<OrvelKit::DRMusic>("\t1\tMain\n\t2\tBattle\n");
        // After the empty first column and the id come the name, a 5, the loop flag, volume 0.6,
        // spatial blend 0.5, maximum distance 40 and the file extension.
        LoadTable<OrvelKit::DRSound>("\t1\tUIOpen\t5\tTrue\t0.6\t0.5\t40\tmp3\n");
        LoadTable<OrvelKit::DRUISound>("\t2\tButton\t3\t0.8\n");
        recorder.ClearEntries();
        Engine::Log::Clear();
    }
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (const auto& e : recorder.Entries()) {
            const char* what = e.What == Action::Play ? "play" : e.What == Action::Stop ? "stop" : e.What == Action::Pause ? "pause"
                             : e.What == Action::Resume ? "resume" : "volume";
            // The {:g} format drops trailing zeros, so a fade of 1.0 seconds reads "fade 1" in the
            // expected lists.
            out.push_back(fmt::format("{} {} fade {:g}", what, e.AssetPath, e.FadeSeconds));
        }
        return out;
    }
};

TEST_F(SoundExtensionTest, NewMusicFadesTheOldOneOutAndItselfIn) {
    const std::optional<int> main = SoundExtension::PlayMusic(sound, OrvelKit::MusicType::Main);
    ASSERT_TRUE(main);
    // PlayMusic hands back its serial id at once, but the clip still has to load, so a frame must
    // run before the voice is looked up.
    world.RunFrame();
    ASSERT_NE(recorder.Voice(*main), nullptr);
    EXPECT_TRUE(recorder.Voice(*main)->Loop);
    EXPECT_EQ(recorder.Voice(*main)->GroupName, "Music");
    EXPECT_EQ(recorder.Voice(*main)->SpatialBlend, 0.0f);

    const std::optional<int> battle = SoundExtension::PlayMusic(sound, 2);
    ASSERT_TRUE(battle);
    world.RunFrame();
    // The old track's stop is recorded before the new track's play, and both carry the same
    // one-second fade.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"play " + kMain + " fade 1", "stop " + kMain + " fade 1",
                                                   "play " + kBattle + " fade 1"}));
    EXPECT_EQ(SoundExtension::CurrentMusicId(sound), 2);
    EXPECT_EQ(SoundExtension::CurrentMusicSerialId(sound), battle);
    // A track that was told to stop no longer counts as playing, even though only one frame has
    // run since its fade was requested.
    EXPECT_FALSE(sound.IsPlayingSound(*main));

    SoundExtension::PauseMusic(sound);
    SoundExtension::ResumeMusic(sound);
    // Drops what pausing and resuming recorded, so that the comparison below sees the replay
    // alone: a stop and a fresh play of the same clip.
    recorder.ClearEntries();
    SoundExtension::ReplayMusic(sound);
    world.RunFrame();
    EXPECT_EQ(Actions(), (std::vector<std::string>{"stop " + kBattle + " fade 1", "play " + kBattle + " fade 1"}));
    // The current id is cleared within the call itself; no frame runs before the check.
    SoundExtension::StopMusic(sound);
    EXPECT_FALSE(SoundExtension::CurrentMusicId(sound));
}

TEST_F(SoundExtensionTest, WithoutMusicTheMusicCallsDoNothing) {
    SoundExtension::ReplayMusic(sound);
    SoundExtension::PauseMusic(sound);
    SoundExtension::ResumeMusic(sound);
    SoundExtension::StopMusic(sound);
    world.RunFrame();
    EXPECT_TRUE(recorder.Entries().empty());
    // This warning would show that a call had gone to the sound component with an id it does not
    // know, instead of returning early.
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Warning, "Can not find sound"));
}

TEST_F(SoundExtensionTest, MusicStoppedByASceneChangeIsForgotten) {
    ASSERT_TRUE(SoundExtension::PlayMusic(sound, 1));
    world.RunFrame();
    // Goes past the extension, which therefore cannot rely on the serial id it remembers and has
    // to find out whether that music still exists.
    sound.StopAllLoadedSounds();  // what a scene change does
    recorder.ClearEntries();

    SoundExtension::ReplayMusic(sound);
    SoundExtension::ResumeMusic(sound);
    world.RunFrame();
    EXPECT_TRUE(recorder.Entries().empty());
    EXPECT_FALSE(SoundExtension::CurrentMusicId(sound));

    // The kit's own stop-everything also catches music that is still loading.
    ASSERT_TRUE(SoundExtension::PlayMusic(sound, 2));
    SoundExtension::StopAllSounds(sound);
    EXPECT_FALSE(SoundExtension::CurrentMusicId(sound));
    // Gives the cancelled load a chance to finish; a late play would show up in the entries, which
    // were cleared before this track was requested.
    world.RunFrame();
    EXPECT_TRUE(recorder.Entries().empty());
}

TEST_F(SoundExtensionTest, SoundsAndUISoundsPlayWithTheirRows) {
    const std::optional<int> open = SoundExtension::PlaySound(sound, OrvelKit::SoundType::Sound_UIOpen);
    const std::optional<int> button = SoundExtension::PlayUISound(sound, 2);
    ASSERT_TRUE(open && button);
    world.RunFrame();
    const Framework::SoundVoiceInfo* o = recorder.Voice(*open);
    const Framework::SoundVoiceInfo* b = recorder.Voice(*button);
    ASSERT_TRUE(o && b);
    EXPECT_EQ(o->AssetPath, kUIOpen);
    EXPECT_EQ(o->GroupName, "Sound");
    EXPECT_TRUE(o->Loop);
    EXPECT_FLOAT_EQ(o->Volume, 0.6f);
    EXPECT_EQ(o->SpatialBlend, 0.5f);
    EXPECT_EQ(o->MaxDistance, Framework::PlaySoundParams{}.MaxDistance);  // the row's is not applied
    EXPECT_EQ(b->AssetPath, kButton);
    EXPECT_EQ(b->GroupName, "UISound");
    EXPECT_FALSE(b->Loop);
    EXPECT_FLOAT_EQ(b->Volume, 0.8f);
}

TEST_F(SoundExtensionTest, MissingRowsAndGroupsAreWarnedAbout) {
    struct Case {
        // Wraps three different calls in one signature, so that a single loop can check the empty
        // result and the warning.
        std::function<std::optional<int>()> play;
        const char* warning;
    };
    const Case cases[] = {
        {[&] { return SoundExtension::PlayMusic(sound, 7); }, "Can not load music '7' from data table."},
        {[&] { return SoundExtension::PlaySound(sound, 8); }, "Can not load sound '8' from data table."},
        {[&] { return SoundExtension::PlayUISound(sound, 9); }, "Can not load UI sound '9' from data table."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.play()) << c.warning;
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, c.warning)) << c.warning;
    }

    // An unknown group answers as silent: muted, with volume 0.
    EXPECT_TRUE(SoundExtension::IsMuted(sound, "Voice"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Sound group 'Voice' is invalid."));
    EXPECT_EQ(SoundExtension::GetVolume(sound, "Voice"), 0.0f);
    Engine::Log::Clear();
    EXPECT_TRUE(SoundExtension::IsMuted(sound, ""));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Sound group is invalid."));
    SoundExtension::Mute(sound, "Voice", true);
    SoundExtension::SetVolume(sound, "", 0.5f);
    // A rejected write must leave no key behind. "Setting.Volume" is the key an empty group name
    // would produce.
    EXPECT_FALSE(setting.HasSetting("Setting.VoiceMuted"));
    EXPECT_FALSE(setting.HasSetting("Setting.Volume"));
}

TEST_F(SoundExtensionTest, GroupSettingsAreSavedAtOnceAndSurviveARestart) {
    SoundExtension::Mute(sound, "Music", true);
    SoundExtension::SetVolume(sound, "UISound", 0.5f);
    SoundExtension::SetVolume(sound, "Sound", 0.25f);
    EXPECT_TRUE(SoundExtension::IsMuted(sound, "Music"));
    EXPECT_FALSE(SoundExtension::IsMuted(sound, "Sound"));
    EXPECT_EQ(SoundExtension::GetVolume(sound, "UISound"), 0.5f);

    // Nothing else saved: the values are in the file already.
    OrvelKit::SettingHelper restarted(file);
    // The flag is stored as the integer 1. The default of -1 tells a missing key apart from a
    // stored false, which is 0.
    EXPECT_EQ(restarted.Store().GetInt("Setting.MusicMuted", -1), 1);
    EXPECT_EQ(restarted.GetFloat("Setting.UISoundVolume"), 0.5f);
    EXPECT_EQ(restarted.GetFloat("Setting.SoundVolume"), 0.25f);
    // Setting the volume of "Sound" and reading its mute state must not create a mute key.
    EXPECT_FALSE(restarted.HasSetting("Setting.SoundMuted"));

    SoundExtension::Mute(sound, "Music", false);
    // The default is true, so false can only come from the file.
    EXPECT_FALSE(OrvelKit::SettingHelper(file).GetBool("Setting.MusicMuted", true));
}

}  // namespace
