#pragma once
// The level's shared effect sources: the children of "AudioSources" (0 the star pickup,
// 1 the explosion). They sound only while sound effects are switched on.
namespace vt {
class World;
class AudioSource;
}  // namespace vt

namespace hazard_sounds {

// The audio source on child `index` of "AudioSources", or null (logged) when the level lacks it.
vt::AudioSource* source(vt::World& world, int index);
// Plays that source from the start (effects on).
void play(vt::World& world, int index);
// Plays it only when it is not already playing (effects on).
void playIfIdle(vt::World& world, int index);

}  // namespace hazard_sounds
