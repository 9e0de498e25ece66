/*
 * Plays clips through the sound component and reads the result from a recording backend, which
 * keeps the plays, pauses, resumes and stops as entries and the current state as voices. A test
 * usually requests a sound, runs a frame so that its clip arrives, and then looks at the recorder.
 * SetUp has to write the asset files and add the groups first, since a request names both. The
 * size of a group decides when a new sound has to compete with the playing ones by priority.
 */
#include "platform/framework/sound_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_fixture.h"
#include "platform/framework/entity_component.h"

namespace {

using Action = Framework::RecordingSoundBackend::Action;

const std::string kMusic = "Assets/GameMain/Music/Main.mp3";
const std::string kCoin = "Assets/GameMain/Sounds/GetCoin.wav";
const std::string kClick = "Assets/GameMain/UI/UISounds/Button.wav";

// A WAV file of the given length: 8000 bytes per second.
std::string Wav(float seconds) {
    const auto data = static_cast<std::uint32_t>(seconds * 8000.0f);
    std::string out = "RIFF";
    // Writes the low byte first, as the format demands, whatever the byte order of the host: 4000,
    // or 0x0FA0, goes out as A0 0F 00 00.
    const auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, plus the samples.
    le32(36 + data);
    out += "WAVEfmt ";
    le32(16);
    // The length is given because the literal contains zero bytes; built from the pointer alone,
    // the string would end at the first of them.
    out += std::string("\x01\0\x01\0", 4);
    le32(8000);
    le32(8000);
    out += std::string("\x01\0\x08\0", 4);
    out += "data";
    le32(data);
    out += std::string(data, '\0');
    return out;
}

class SoundComponentTest : public FrameworkTest::ComponentFixture {
protected:
    Framework::SoundComponent& sound = shell.AddComponent<Framework::SoundComponent>();
    // Must stay declared after sound, because members are initialised in declaration order and
    // this one is read from it.
    Framework::RecordingSoundBackend& recorder = *sound.Recorder();

    void SetUp() override {
        assets.Write("Music/Main.mp3", "not decoded");
        assets.Write("Sounds/GetCoin.wav", Wav(0.5f));
        assets.Write("UI/UISounds/Button.wav", Wav(0.25f));
        // The number is how many sounds the group can play at the same time: "Sound" is full with
        // two, the other groups with one.
        sound.AddSoundGroup("Music", 1);
        sound.AddSoundGroup("Sound", 2);
        sound.AddSoundGroup("UISound", 1, true);
    }
    Framework::PlaySoundParams Params(int priority = 0, bool loop = false, float volume = 1.0f) {
        Framework::PlaySoundParams p;
        p.Priority = priority;
        p.Loop = loop;
        p.VolumeInSoundGroup = volume;
        return p;
    }
};

TEST_F(SoundComponentTest, SerialIdsComeAtOnceAndTheRecorderSeesThePlays) {
    const std::optional<int> music = sound.PlaySound(kMusic, "Music", 20, Params(64, true));
    const std::optional<int> coin = sound.PlaySound(kCoin, "Sound", 30);
    ASSERT_TRUE(music && coin);
    EXPECT_EQ(*music, 1);
    EXPECT_EQ(*coin, 2);
    // The serial is handed out while the clip is still loading, so a caller can hold on to it, or
    // stop the sound, before anything is heard.
    EXPECT_TRUE(sound.IsLoadingSound(*music));
    EXPECT_TRUE(recorder.Played().empty());

    world.RunFrame();
    EXPECT_FALSE(sound.IsLoadingSound(*music));
    EXPECT_TRUE(sound.IsPlayingSound(*music));
    EXPECT_EQ(recorder.Played(), (std::vector<std::string>{kCoin, kMusic}));  // the higher load priority first
    ASSERT_NE(recorder.Voice(*music), nullptr);
    EXPECT_EQ(recorder.Voice(*music)->GroupName, "Music");
    EXPECT_TRUE(recorder.Voice(*music)->Loop);

    world.RunFrames(2);  // the coin's half second is over
    EXPECT_FALSE(sound.IsPlayingSound(*coin));
    EXPECT_TRUE(sound.IsPlayingSound(*music));  // looping

    // An unknown group and a path containing ".." are turned down at once with an empty optional,
    // so no serial exists to ask about later.
    EXPECT_FALSE(sound.PlaySound(kCoin, "Nowhere"));
    EXPECT_FALSE(sound.PlaySound("Assets/GameMain/../Sounds/x.wav", "Sound"));
}

TEST_F(SoundComponentTest, StopPauseAndResume) {
    const int loading = *sound.PlaySound(kCoin, "Sound");
    EXPECT_TRUE(sound.StopSound(loading));  // stopped before its clip arrived: never plays
    const int music = *sound.PlaySound(kMusic, "Music", 0, Params(0, true));
    world.RunFrame();
    EXPECT_EQ(recorder.Played(), (std::vector<std::string>{kMusic}));

    EXPECT_TRUE(sound.PauseSound(music, 0.5f));
    EXPECT_TRUE(sound.ResumeSound(music, 0.5f));
    EXPECT_TRUE(sound.StopSound(music, 1.0f));
    // A stop with a fade counts as stopped immediately. The second stop, the unknown serial and
    // the late pause all return false and leave no entry.
    EXPECT_FALSE(sound.StopSound(music));
    EXPECT_FALSE(sound.StopSound(999));
    EXPECT_FALSE(sound.PauseSound(music));

    const auto& entries = recorder.Entries();
    // One play, pause, resume and stop, all of the music; the coin that was stopped while loading
    // is not recorded at all.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].What, Action::Pause);
    EXPECT_EQ(entries[2].What, Action::Resume);
    EXPECT_EQ(entries[3].What, Action::Stop);
    EXPECT_FLOAT_EQ(entries[3].FadeSeconds, 1.0f);
    EXPECT_FALSE(sound.IsPlayingSound(music));
}

TEST_F(SoundComponentTest, GroupMuteAndVolumeScaleEverySound) {
    Framework::SoundGroup& group = *sound.GetSoundGroup("Sound");
    group.SetVolume(0.5f);
    const int coin = *sound.PlaySound(kCoin, "Sound", 0, Params(0, true, 0.8f));
    world.RunFrame();
    // The voice gets the product of both volumes: 0.5 for the group times 0.8 for the sound is
    // 0.4.
    EXPECT_FLOAT_EQ(recorder.Voice(coin)->Volume, 0.4f);
    group.SetMute(true);
    // Group changes reach a playing voice without a frame in between. Muting sends 0 but keeps the
    // group's own 0.5, which is why unmuting brings back 0.4.
    EXPECT_FLOAT_EQ(recorder.Voice(coin)->Volume, 0.0f);
    group.SetMute(false);
    EXPECT_FLOAT_EQ(recorder.Voice(coin)->Volume, 0.4f);
    EXPECT_TRUE(group.Mute() == false && group.Volume() == 0.5f);
}

TEST_F(SoundComponentTest, AFullGroupReplacesByPriority) {
    // The sounds loop so that none ends by itself during the frames below and frees a place
    // without a replacement.
    const int low = *sound.PlaySound(kCoin, "Sound", 0, Params(0, true));
    const int high = *sound.PlaySound(kCoin, "Sound", 0, Params(10, true));
    world.RunFrame();
    const int higher = *sound.PlaySound(kCoin, "Sound", 0, Params(5, true));  // replaces the priority 0 one
    world.RunFrame();
    EXPECT_FALSE(sound.IsPlayingSound(low));
    EXPECT_TRUE(sound.IsPlayingSound(high));
    EXPECT_TRUE(sound.IsPlayingSound(higher));
    // A sound that will be dropped still gets a serial, so a valid serial does not prove that the
    // sound will be heard.
    const int lowest = *sound.PlaySound(kCoin, "Sound", 0, Params(-1, true));  // below both: dropped
    world.RunFrame();
    EXPECT_FALSE(sound.IsPlayingSound(lowest));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "ignored due to low priority"));

    // UISound avoids being replaced by the same priority.
    const int first = *sound.PlaySound(kClick, "UISound", 0, Params(0, true));
    world.RunFrame();
    const int second = *sound.PlaySound(kClick, "UISound", 0, Params(0, true));
    world.RunFrame();
    EXPECT_TRUE(sound.IsPlayingSound(first));
    EXPECT_FALSE(sound.IsPlayingSound(second));
}

TEST_F(SoundComponentTest, ABoundSoundStopsWhenItsEntityShowingEnds) {
    auto& entities = shell.AddComponent<Framework::EntityComponent>();
    entities.AddEntityGroup("Role");
    struct Walker final : Framework::EntityLogic {};
    resource.RegisterTemplate("Assets/GameMain/Entities/Walker.prefab", [](Engine::SceneObject&) {});
    entities.ShowEntity<Walker>(-1, "Assets/GameMain/Entities/Walker.prefab", "Role");
    world.RunFrame();
    Framework::EntityLogic* walker = entities.GetEntity(-1);
    ASSERT_NE(walker, nullptr);
    // The handle ties the sound to this showing of the entity. The clip loops, so only the hiding
    // below can end it.
    const int steps = *sound.PlaySound(kCoin, "Sound", 0, Params(0, true), walker->Handle());
    world.RunFrame();
    ASSERT_TRUE(sound.IsPlayingSound(steps));
    entities.HideEntity(-1);
    world.RunFrame();
    EXPECT_FALSE(sound.IsPlayingSound(steps));
    EXPECT_EQ(recorder.Entries().back().What, Action::Stop);
}

}  // namespace

// Lets a clip finish loading when its requester no longer exists. The component is destroyed
// before the first frame, so the load is certain to be pending, and the frames then run past its
// completion.
TEST_F(SoundComponentTest, ALoadFinishingAfterTheComponentIsGoneIsDropped) {
    resource.SetLoadLatency(0.5f);  // seconds, unscaled: two frames
    ASSERT_TRUE(sound.PlaySound(kCoin, "Sound"));
    sound.Destroy();
    world.RunFrames(4);  // the load completes after the component is freed
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "failed"));
}
