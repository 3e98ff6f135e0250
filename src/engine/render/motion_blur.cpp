#include "engine/render/motion_blur.h"

#include "engine/log.h"
#include "engine/render/gl_util.h"

#include <epoxy/gl.h>

#include <string>

namespace render {

namespace {

const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uPrev;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uPrev, vUv).rgb, 1.0);
}
)";

}  // namespace

MotionBlurPass::~MotionBlurPass() { shutdown(); }

bool MotionBlurPass::init(bool gles) {
  gles_ = gles;
  std::string error;
  program_ = linkProgram(kFullScreenVertex, kFragment, gles, error);
  if (!program_) {
    eng::logLine("Motion blur off: " + error);
    return false;
  }
  uPrev_ = glGetUniformLocation(program_, "uPrev");
  glGenVertexArrays(1, &vao_);
  return true;
}

void MotionBlurPass::shutdown() {
  if (texture_) glDeleteTextures(1, &texture_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  texture_ = vao_ = program_ = 0;
  texWidth_ = texHeight_ = 0;
  havePrevious_ = false;
}

void MotionBlurPass::apply(int width, int height, float amount) {
  if (!program_ || width <= 0 || height <= 0) return;
  if (!texture_ || texWidth_ != width || texHeight_ != height) {
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // On desktop GL the trail is kept in the layout of the window's own pixels (blue first, no
    // alpha: the blend uses none), which a software renderer copies and samples on its quicker
    // paths; GLES has no such layout without an extension.
    if (gles_)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Sampled texel for pixel: filtering would only cost.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texWidth_ = width;
    texHeight_ = height;
    havePrevious_ = false;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  if (havePrevious_) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendColor(0, 0, 0, amount < 0 ? 0 : (amount > 0.95f ? 0.95f : amount));
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    glUseProgram(program_);
    glUniform1i(uPrev_, 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
  }
  // What is on the screen now (the blend included) is the next frame's trail.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
  havePrevious_ = true;
}

}  // namespace render
