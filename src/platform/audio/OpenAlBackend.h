#pragma once
// Private to platform/audio: the OpenAL Soft backend (only its .cpp includes OpenAL).
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace vt {

// Opens the sound device ("" = the default one); nullptr when there is none.
std::unique_ptr<AudioBackend> openOpenAlBackend(const std::string& deviceName);

}  // namespace vt
