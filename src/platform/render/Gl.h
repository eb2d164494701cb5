#pragma once
// The OpenGL the renderer draws with: 3.3 core on the desktop (through libepoxy), OpenGL ES 3.0
// (WebGL 2) in the browser build. The shaders are written once for both; kShaderHeader heads
// each (the version line, and the precisions OpenGL ES asks for).

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

#if defined(__EMSCRIPTEN__)
inline constexpr const char* kShaderHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
inline constexpr const char* kApiName = "OpenGL ES 3.0";
inline void ClearDepth(double depth) { glClearDepthf(static_cast<GLfloat>(depth)); }
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
inline constexpr const char* kApiName = "OpenGL 3.3";
inline void ClearDepth(double depth) { glClearDepth(depth); }
#endif

}  // namespace engine::gl
