/*
 * Passes asset colours to the scene's field codec, with a reference context that does nothing
 * because colours name no objects.
 */
#include "platform/render/JsonColor.h"

namespace vt {

FieldError readJsonColor(const Json& j, Color& out) {
    struct NoRefs final : RefContext {
        void defer(const std::string&, std::function<std::optional<std::string>(GameObject*)>) override {}
        Json write(const GameObject*) const override { return nullptr; }
    } none;
    return FieldCodec<Color>::read(j, out, none);
}

}  // namespace vt
