// The offscreen picture the 3D scene is drawn into below full resolution, and the pass that
// stretches it over the window with linear filtering (the HUD is then drawn on top at the
// window's own size, so text and buttons stay sharp).
#pragma once

namespace render {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  bool init(bool gles);  // false (and the scene stays native) when the program cannot be made
  void shutdown();
  // Binds a target of width x height for drawing; false when GL cannot make one.
  bool bind(int width, int height);
  // Draws the target over the bound (window) framebuffer of windowW x windowH.
  void present(int windowW, int windowH);

 private:
  unsigned program_ = 0, vao_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
  int uTex_ = -1;
  int width_ = 0, height_ = 0;
  bool failed_ = false;
  void freeTarget();
};

}  // namespace render
