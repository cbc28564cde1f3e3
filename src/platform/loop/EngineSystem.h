#pragma once
// A subsystem that the engine drives at fixed points of the frame (physics, input, rendering,
// audio). Each hook's place in the frame is listed in platform/loop/Engine.h.
namespace vt {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Phase 1: take this frame's input.
    virtual void pollInput() {}
    // Phase 2, once per fixed step after every behaviour's fixedUpdate: step the simulation and
    // deliver its notifications.
    virtual void physicsStep(float /*dt*/) {}
    // Phase 6, right after a scene was replaced.
    virtual void sceneLoaded() {}
    // Phase 7: draw the frame, then update audio.
    virtual void render() {}
    virtual void updateAudio() {}
    // True for systems that face the player (input backends, the renderer): a replayed frame
    // (Engine::runFrame) leaves them out, so a rewind re-runs the simulation alone. Audio runs in
    // replayed frames and holds back only what reaches the device (Audio.h).
    virtual bool facesPlayer() const { return false; }
};

}  // namespace vt
