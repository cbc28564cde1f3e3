#pragma once
// Colour values inside render asset files (materials, textures, mesh parts, clips), read with
// the same rules as scene fields: [r, g, b(, a)] or "#rrggbb(aa)".
#include "platform/scene/FieldCodec.h"

namespace vt {

FieldError readJsonColor(const Json& j, Color& out);
inline Json colorJson(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace vt
