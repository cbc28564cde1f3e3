// The two sound switches and the playback component: stored and created at the sound settings'
// start, toggled and saved at once, and the music and effects following them.
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "frontend/MyAudioSettings.h"
#include "frontend/PlaySound.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/store/SettingsStore.h"

namespace vt::test {
namespace {

// Each test here loads a small JSON scene, lets its components start during one frame, then
// changes a switch or the store and reads the outcome from the switches, the store and the
// recording audio backend. The switches and PlaySound's references are static, so they outlive a
// scene. That is why this reset runs both before a scene loads and when the fixture goes away: a
// switch left at 0 would otherwise carry over into the next test.
void resetSwitches() {
    MyAudioSettings::background = 1;
    MyAudioSettings::soundEffects = 1;
    PlaySound::audioEffect.reset();
    PlaySound::instance.reset();
}

// A music source with PlaySound on it, the sound settings, and a plain source for effects.
constexpr const char* kScene = R"({"objects": [
  {"name": "Music", "position": [3, 4, 5],
   "components": [{"type": "AudioSource", "clip": "music", "loop": true, "playOnAwake": false, "mute": true},
                  {"type": "PlaySound", "CrowdSound": "crowd_cheer"}]},
  {"name": "Settings", "components": [{"type": "MyAudioSettings"}]},
  {"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": false}]}
]})";

struct Sound {
    SceneTestContext ctx;
    // The callback runs after the reset but before the scene loads, so the values it writes are
    // already in the store when the settings component starts.
    explicit Sound(const std::function<void(SettingsStore&)>& before = {}) {
        resetSwitches();
        if (before) before(store());
        EXPECT_EQ(ctx.loadJson(kScene), "");
        ctx.runFrames(1);
    }
    // A destructor's body runs before the members are destroyed, so the static references are
    // cleared while the scene still exists.
    ~Sound() { resetSwitches(); }
    SettingsStore& store() { return *ctx.engine().service<SettingsStore>(); }
    AudioSource& music() { return *ctx.component<AudioSource>("Music"); }
    NullAudioBackend& rec() { return *ctx.engine().service<Audio>()->recorder(); }
    // Counts the plays recorded so far, so a clip that has since been paused is still included.
    std::size_t heard(const std::string& clip) { return rec().playedClip(clip).size(); }
};

TEST(SoundSettings, StartCreatesMissingKeysAndLoadsStoredOnes) {
    struct Case {
        const char* name;
        int sfx, bg;  // stored before the start; -1 = absent
        int wantSfx, wantBg;
        bool musicPlays;
    };
    // In the last case the stored 7 is expected back as 7, in both the switch and the store: an
    // odd value is kept, not turned into 0 or 1, yet the music stays off.
    for (Case c : {Case{"fresh install", -1, -1, 1, 1, true}, Case{"music off", -1, 0, 1, 0, false},
                   Case{"effects off", 0, 1, 0, 1, true}, Case{"odd value counts as off", 1, 7, 1, 7, false}}) {
        SCOPED_TRACE(c.name);
        Sound s([&](SettingsStore& st) {
            if (c.sfx >= 0) st.setInt("SFX", c.sfx);
            if (c.bg >= 0) st.setInt("BackgroundSound", c.bg);
        });
        EXPECT_EQ(MyAudioSettings::soundEffects, c.wantSfx);
        EXPECT_EQ(MyAudioSettings::background, c.wantBg);
        EXPECT_EQ(s.store().getInt("SFX"), c.wantSfx);
        EXPECT_EQ(s.store().getInt("BackgroundSound"), c.wantBg);
        EXPECT_EQ(s.music().isPlaying(), c.musicPlays);
        EXPECT_FALSE(s.music().mute) << "the start unmutes the music";
        EXPECT_EQ(PlaySound::instance.get(), s.ctx.component<PlaySound>("Music"));
    }
}

TEST(SoundSettings, TogglesWriteAndSaveAtOnceAndReturnTheNewSetting) {
    Sound s;
    EXPECT_EQ(MyAudioSettings::ToggleSaveSoundEffectsSettings(), 0);
    EXPECT_EQ(MyAudioSettings::soundEffects, 0);
    EXPECT_FALSE(s.store().dirty()) << "saved right after the write";
    EXPECT_EQ(MyAudioSettings::ToggleSaveBackgroundSoundSettings(), 0);
    // The effects go 1, 0, 1 while the background goes 1, 0. The two keys therefore end up with
    // different values, and a mix-up between them would show below.
    EXPECT_EQ(MyAudioSettings::ToggleSaveSoundEffectsSettings(), 1);
    EXPECT_FALSE(s.store().dirty());
    // A second store opened on the same data directory shows what was really saved, not what the
    // running store holds in memory.
    auto reopened = SettingsStore::open(s.ctx.dataDir(), s.ctx.log());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getInt("SFX"), 1);
    EXPECT_EQ(reopened->getInt("BackgroundSound"), 0);
}

TEST(SoundSettings, MusicFollowsANewSettingOnlyAtTheNextCheck) {
    Sound s;
    ASSERT_TRUE(s.music().isPlaying());
    MyAudioSettings::ToggleSaveBackgroundSoundSettings();
    s.ctx.runFrames(2);
    EXPECT_TRUE(s.music().isPlaying()) << "the toggle alone does not silence the music";
    PlaySound::BgMusicCheck();
    EXPECT_FALSE(s.music().isPlaying());
    MyAudioSettings::ToggleSaveBackgroundSoundSettings();
    // Enabling the component checks again; the music resumes rather than starting over.
    auto* ps = s.ctx.component<PlaySound>("Music");
    ps->setEnabled(false);
    ps->setEnabled(true);
    EXPECT_TRUE(s.music().isPlaying());
    // Still one recorded play after the pause and the resume; a restart would have made it two.
    EXPECT_EQ(s.heard("music"), 1u);
    // The background switch is back at 1 after its two toggles, so the silence can't come from the
    // setting.
    PlaySound::PauseBgMusic();
    EXPECT_FALSE(s.music().isPlaying()) << "paused whatever the setting";
}

TEST(PlaySound, EffectsPlayOnlyWhileSwitchedOn) {
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        Sound s;
        // Set after the fixture is built, because its constructor puts the switch back to 1 and
        // the settings' start writes it as well.
        MyAudioSettings::soundEffects = on;
        auto* ps = s.ctx.component<PlaySound>("Music");
        PlaySound::PlayEffect(s.ctx.component<AudioSource>("Effects"), "click", 0.5f);
        PlaySound::PlayClipAtPoint("explosion", {1, 0, 0}, 0.8f);
        ps->PlayCrowdSound();
        ps->PlayCrashSound();
        s.ctx.runFrames(1);
        EXPECT_EQ(s.heard("click"), on ? 1u : 0u);
        EXPECT_EQ(s.heard("explosion"), on ? 1u : 0u);
        EXPECT_EQ(s.heard("crowd_cheer"), on ? 2u : 0u) << "the crash sound is the crowd too";
        if (on) {
            auto crowd = s.rec().playedClip("crowd_cheer");
            EXPECT_FLOAT_EQ(crowd[0]->mix.volume, 1.0f) << "the crowd plays at full volume";
        }
    }
}

}  // namespace
}  // namespace vt::test
