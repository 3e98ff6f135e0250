// Small OpenGL helpers shared by the renderers.
#pragma once

#include <string>

namespace render {

// The vertex shader of a pass over the whole screen: one triangle made from the vertex index
// (draw 3 vertices, no buffers), handing the fragments vUv from 0,0 to 1,1 across the screen.
extern const char* const kFullScreenVertex;

// Compiles and links a program from shader bodies written for both GLSL 3.30 core and
// GLSL ES 3.00 (the right #version line and precision are put in front). Returns 0 and the
// compiler's message when it fails.
unsigned linkProgram(const char* vertexBody, const char* fragmentBody, bool gles,
                     std::string& error);

}  // namespace render
