#pragma once
// Draws a mesh with one material per submesh. A renderer with fewer materials than submeshes
// draws the extra submeshes with its last material; extra materials draw the last submesh again
// on top (an overlay layer, e.g. a scrolling texture).
//   {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [4, 0.5, 3]},
//    "materials": ["materials/asphalt", {"color": "#f2c14e"}]}
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace vt {

class World;

class MeshRenderer : public Component {
public:
    MeshRef mesh;
    std::vector<MaterialRef> materials;
    bool castShadows = true;
    bool receiveShadows = true;

    int materialCount() const { return static_cast<int>(materials.size()); }
    // This renderer's own material at `index`: a shared one is copied first, so changes stay
    // here. Out of range: the fallback material is grown into place.
    Material& material(int index = 0);
    // The material as referenced (shared); null when out of range.
    MaterialRef sharedMaterial(int index = 0) const;
    // Swaps in a material (pipes turning see-through, signal lights going green).
    void setMaterial(MaterialRef m, int index = 0);
    // Shorthand for material(index).color = c.
    void setColor(Color c, int index = 0) { material(index).color = c; }

    // World-space bounding sphere of the mesh (radius 0 without a mesh).
    void worldBounds(Vec3& center, float& radius) const;

protected:
    void onEnable() override;
    void onDisable() override;

public:
    ~MeshRenderer() override;

private:
    World* registered_ = nullptr;
    std::vector<std::weak_ptr<Material>> owned_;  // materials this renderer copied for itself
};

}  // namespace vt
