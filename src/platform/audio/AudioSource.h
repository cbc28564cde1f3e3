#pragma once
// A sound emitter on a scene object. Its clip is named (see SoundBank for the names); what it
// plays follows its fields every frame, so the bike can drive `pitch` continuously.
//
//   play()          starts the clip from the beginning (again, if it was playing)
//   pause/unPause   hold and resume where it stood (its one-shots too)
//   stop()          ends the clip and the source's one-shots
//   playOneShot()   plays a clip once on top of whatever the source plays, at volume * scale
//   isPlaying()     the clip or a one-shot is sounding (false while paused by pause(); true while
//                   all audio is paused, as the source will go on when that ends)
// With playOnAwake the clip starts whenever the source becomes enabled and active; disabling or
// destroying it stops everything it plays. The sound sits at the object's position, heard in 3D
// by spatialBlend (0 plain, 1 fully positional) with linear roll-off from minDistance (full
// volume) to maxDistance (silent).
#include <string>

#include "platform/core/Component.h"

namespace vt {

class Audio;

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate, 1 = as made
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0;  // 0 = 2D, 1 = 3D
    float minDistance = 1;
    float maxDistance = 500;

    void play();
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const;
    void playOneShot(const std::string& oneShotClip, float volumeScale = 1);
    void setPitch(float p) { pitch = p; }
    void setVolume(float v) { volume = v; }
    void setMute(bool m) { mute = m; }
    // Seconds into the clip (0 when not playing).
    float time() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Audio* audio() const;
};

}  // namespace vt
