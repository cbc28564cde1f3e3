#pragma once
// Where render assets (meshes/, materials/, textures/, animations/) are read from: the running
// engine's content directory, unless a test or tool set one.
#include <string>

namespace vt {

std::string renderContentDir();
void setRenderContentDir(std::string dir);  // empty = follow the running engine again
// Adds ".json" when a path has no extension.
std::string withJsonExtension(std::string path);

}  // namespace vt
