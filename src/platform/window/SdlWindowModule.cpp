// The window module's entry point: the table of what only a window needs.
#include "platform/audio/Audio.h"
#include "platform/input/SdlInput.h"
#include "platform/loop/Engine.h"
#include "platform/render/WindowRenderer.h"
#include "platform/services/SdlAppServices.h"
#include "platform/window/WindowModule.h"

namespace {

void installInput(vt::Engine& engine, bool primary) {
    auto input = std::make_shared<vt::SdlInput>(engine);
    if (primary)
        engine.provide<vt::Input>(input);
    else
        engine.provide<vt::SdlInput>(input);
}

std::shared_ptr<vt::AppServices> createAppServices() { return std::make_shared<vt::SdlAppServices>(); }

// Opened on a worker: the first frame does not wait for the sound device.
std::shared_ptr<vt::Audio> createAudio(vt::Engine& engine) { return vt::Audio::createOpeningDevice(engine); }

const vt::WindowModule kModule{vt::kWindowModuleVersion,  sizeof(vt::WindowModule),
                               &vt::createWindowRenderer, &installInput,
                               &createAppServices,        &createAudio,
                               &vt::startWindowPreload,   &vt::finishWindowPreload};

}  // namespace

extern "C" __attribute__((visibility("default"))) const vt::WindowModule* vantrel_window_module() { return &kModule; }
