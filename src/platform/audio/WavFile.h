#pragma once
// 16-bit PCM WAV files: the sound bank's clips written out for listening, and read back by tests
// (the recorded output of the OpenAL wave device is read the same way).
#include <optional>
#include <string>

#include "platform/audio/AudioClip.h"

namespace vt {

// False when the file cannot be written.
bool writeWav(const std::string& path, const ClipPcm& pcm);
// The samples of a 16-bit PCM file; empty when the file is missing or not such a file. A data
// chunk whose size was never filled in (a recording still open) reads to the end of the file.
std::optional<ClipPcm> readWav(const std::string& path);

}  // namespace vt
