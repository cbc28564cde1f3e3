/*
 * Maps each World's address to a RenderScene made on first request and held on the heap, so
 * returned references survive later insertions.
 */
#include "platform/render/RenderScene.h"

#include <map>
#include <memory>

namespace vt {

namespace {
std::map<const World*, std::unique_ptr<RenderScene>>& scenes() {
    static std::map<const World*, std::unique_ptr<RenderScene>> s;
    return s;
}
}  // namespace

RenderScene& RenderScene::of(const World& world) {
    auto& slot = scenes()[&world];
    if (!slot) slot = std::make_unique<RenderScene>();
    return *slot;
}

}  // namespace vt
