/*
 * Keeps an offscreen colour texture and depth buffer for the scene and stretches the texture over
 * the window. init() must succeed first, since it makes the program and vertex array; bind() then
 * builds or resizes the target and directs drawing into it, and present() draws it to framebuffer
 * 0. Once failed_ is set, bind() returns false without trying again.
 */
#include "engine/render/scene_target.h"

#include "engine/log.h"
#include "engine/render/gl_util.h"

#include <epoxy/gl.h>

#include <string>

namespace render {

namespace {

const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uTex, vUv).rgb, 1.0);
}
)";

}  // namespace

SceneTarget::~SceneTarget() { shutdown(); }

bool SceneTarget::init(bool gles) {
  std::string error;
  program_ = linkProgram(kFullScreenVertex, kFragment, gles, error);
  if (!program_) {
    eng::logLine("the scene is drawn at the window's resolution only: " + error);
    failed_ = true;
    return false;
  }
  uTex_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);
  return true;
}

// Zeroing the ids and the size lets this run twice without effect and makes the next bind() build
// everything anew.
void SceneTarget::freeTarget() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

void SceneTarget::shutdown() {
  freeTarget();
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  vao_ = program_ = 0;
}

bool SceneTarget::bind(int width, int height) {
  if (failed_ || !program_ || width <= 0 || height <= 0) return false;
  if (!fbo_ || width_ != width || height_ != height) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenTextures(1, &color_);
      glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter reads mipmaps, which this texture lacks; without this line it
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      eng::logLine("cannot draw the scene offscreen here: it is drawn at the window's resolution");
      freeTarget();
      failed_ = true;
      return false;
    }
    width_ = width;
    height_ = height;
  }
  // Needed when the size is unchanged too. The viewport is not touched, so the caller has to set
  // it.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

void SceneTarget::present(int windowW, int windowH) {

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowW, windowH);
  // These states stay off afterwards, so later drawing that needs depth testing, culling or
  // blending must enable them again.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glUniform1i(uTex_, 0);
  // A core profile needs a vertex array bound to draw, even one with no attributes.
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace render
