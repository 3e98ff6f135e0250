// The motion-blur pass: blends what was on the screen last frame over the frame just drawn, so
// fast motion leaves a short smear. Runs only while the main camera carries an enabled
// eng::MotionBlur; costs nothing otherwise.
#pragma once

namespace render {

class MotionBlurPass {
 public:
  MotionBlurPass() = default;
  ~MotionBlurPass();
  MotionBlurPass(const MotionBlurPass&) = delete;
  MotionBlurPass& operator=(const MotionBlurPass&) = delete;

  bool init(bool gles);
  void shutdown();
  // After the scene is drawn into the bound framebuffer of width x height: keeps `amount`
  // (0..1) of the previous frame, then remembers this one.
  void apply(int width, int height, float amount);
  // The blur was off: the next frame starts a fresh trail instead of a stale one.
  void idle() { havePrevious_ = false; }

 private:
  unsigned program_ = 0, vao_ = 0, texture_ = 0;
  int uPrev_ = -1;
  int texWidth_ = 0, texHeight_ = 0;
  bool havePrevious_ = false;
  bool gles_ = false;
};

}  // namespace render
