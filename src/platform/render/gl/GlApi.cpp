/*
 * Defines the GL function pointers and fills them by name through SDL. They are null until load
 * runs, so load needs a current context and must return true before the backend calls through
 * them.
 */
#include "platform/render/gl/GlApi.h"

#include <SDL.h>

namespace vt::gl {

#define VT_GL_DEFINE(type, name) type name = nullptr;
VT_GL_FUNCTIONS(VT_GL_DEFINE)
VT_GL_OPTIONAL_FUNCTIONS(VT_GL_DEFINE)
#undef VT_GL_DEFINE

bool load(std::string& missing) {
// Stops at the first absent name: pointers earlier in the list are set by then, later ones keep
// their former value.
#define VT_GL_LOAD(type, name)                                        \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                      \
        missing = "gl" #name;                                         \
        return false;                                                 \
    }
    VT_GL_FUNCTIONS(VT_GL_LOAD)
#undef VT_GL_LOAD
#define VT_GL_LOAD_OPTIONAL(type, name) name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
    VT_GL_OPTIONAL_FUNCTIONS(VT_GL_LOAD_OPTIONAL)
#undef VT_GL_LOAD_OPTIONAL
    return true;
}

}  // namespace vt::gl
