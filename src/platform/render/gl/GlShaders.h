#pragma once
// Shader sources of the GL backend (GLSL 3.30 core / ES 3.00 bodies, see GlProgram).
namespace vt::shaders {

extern const char* litVertex;
extern const char* litFragment;
extern const char* shadowVertex;
extern const char* shadowFragment;
extern const char* skyVertex;
extern const char* skyFragment;
extern const char* particleVertex;
extern const char* particleFragment;
extern const char* lineVertex;
extern const char* lineFragment;
extern const char* uiVertex;
extern const char* uiFragment;

}  // namespace vt::shaders
