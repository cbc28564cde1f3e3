/*
 * Makes a component's mesh and materials visible to its world by listing it in that world's
 * RenderScene while it is enabled. Materials may be shared, so edits go through material(), which
 * puts a private copy in the slot first, while sharedMaterial() and setMaterial() handle the
 * reference itself. The scene is handed `this`, so the destructor also has to take the entry out.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderScene.h"
#include "platform/scene/Registry.h"

namespace vt {

VT_COMPONENT(MeshRenderer) {
    t.field("mesh", &MeshRenderer::mesh);
    t.field("materials", &MeshRenderer::materials);
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("receiveShadows", &MeshRenderer::receiveShadows);
}

Material& MeshRenderer::material(int index) {
    if (index < 0) index = 0;
    if (static_cast<int>(materials.size()) <= index) materials.resize(static_cast<size_t>(index) + 1);
    MaterialRef& slot = materials[static_cast<size_t>(index)];
    if (!slot) slot = MaterialLibrary::fallback();
    // Ownership goes by pointer, so a foreign material put in the slot later is cloned on the next
    // call. Weak references let replaced copies die.
    const bool mine = std::any_of(owned_.begin(), owned_.end(), [&](const auto& w) { return w.lock() == slot; });
    if (!mine) {
        std::erase_if(owned_, [](const auto& w) { return w.expired(); });
        slot = slot->clone();
        owned_.push_back(slot);
    }
    return *slot;
}

MaterialRef MeshRenderer::sharedMaterial(int index) const {
    if (index < 0 || index >= static_cast<int>(materials.size())) return nullptr;
    return materials[static_cast<size_t>(index)];
}

void MeshRenderer::setMaterial(MaterialRef m, int index) {
    if (index < 0) return;
    if (static_cast<int>(materials.size()) <= index) materials.resize(static_cast<size_t>(index) + 1);
    materials[static_cast<size_t>(index)] = std::move(m);
}

void MeshRenderer::worldBounds(Vec3& center, float& radius) const {
    if (!mesh) {
        center = transform().position();
        radius = 0;
        return;
    }
    Mat4 m = transform().localToWorld();
    center = m.transformPoint(mesh->boundsCenter());
    // The lengths of the first three columns are the axis scales. Taking the largest keeps the
    // whole mesh inside: scales 1, 2 and 3 turn radius 0.5 into 1.5.
    float sx = Vec3{m.m[0], m.m[1], m.m[2]}.magnitude();
    float sy = Vec3{m.m[4], m.m[5], m.m[6]}.magnitude();
    float sz = Vec3{m.m[8], m.m[9], m.m[10]}.magnitude();
    radius = mesh->boundsRadius() * std::max({sx, sy, sz});
}

void MeshRenderer::onEnable() {
    if (registered_) return;
    // Remembered so that onDisable leaves the same world's list that was joined here.
    registered_ = &world();
    RenderScene::add(RenderScene::of(*registered_).renderers, this);
}

void MeshRenderer::onDisable() {
    if (registered_) RenderScene::remove(RenderScene::of(*registered_).renderers, this);
    registered_ = nullptr;
}

MeshRenderer::~MeshRenderer() { onDisable(); }

}  // namespace vt
