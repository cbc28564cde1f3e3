#pragma once
// The render components that are live (enabled and active) in one world, so a frame needs no
// search through every object. Components add themselves in onEnable and leave in onDisable
// (and in their destructor, whatever order a world is torn down in).
#include <algorithm>
#include <vector>

namespace vt {

class World;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Sky;

class RenderScene {
public:
    static RenderScene& of(const World& world);

    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> renderers;
    std::vector<ParticleSystem*> particles;
    std::vector<Sky*> skies;  // the last enabled one rules

    template <class T>
    static void add(std::vector<T*>& list, T* item) {
        list.push_back(item);  // onEnable and onDisable come in pairs: no duplicates
    }
    template <class T>
    static void remove(std::vector<T*>& list, T* item) {
        // Keeps order: the draw order of equal items stays stable from frame to frame.
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
};

}  // namespace vt
