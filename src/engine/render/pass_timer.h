// A diagnostic for finding where a drawn frame's time goes on a renderer that works behind the
// caller's back (a software rasteriser shades on its own threads): with MOTOMELEE_PASS_TIMES=FILE
// every pass is finished (glFinish) before the next begins and its time is written to FILE, one
// line a frame, with a summary (median, p99, max a pass) on stderr when the program ends. The
// finishes make each frame slower, so the figures are for comparing passes, not for the frame
// goal. Without the variable each call is one test of a flag.
#pragma once

namespace render {

enum class Pass { Clear, Opaque, Ground, Shadows, Transparent, Particles, Blur, Ui, Swap, kCount };

class PassTimer {
 public:
  static bool enabled();
  // Starts a frame's row (finishing what was queued before it).
  static void beginFrame();
  // Finishes the GL work queued since the last mark and books its time to `p`.
  static void mark(Pass p);
  // Ends the row; `info` (draw calls, say) is written at its end.
  static void endFrame(int drawCalls, int particles);
};

}  // namespace render
