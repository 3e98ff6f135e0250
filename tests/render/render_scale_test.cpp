// The frame-time governor: which scale a run of frame times leads to, and the pinned scale's
// parsing.
#include "engine/render_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eng::RenderScaleGovernor;

struct Spell {
  double ms;
  int frames;
};

// Feeds the runs in order and gives the scale after each run.
std::vector<float> scalesAfter(const std::vector<Spell>& runs) {
  RenderScaleGovernor g;
  std::vector<float> out;
  for (const Spell& r : runs) {
    for (int i = 0; i < r.frames; ++i) g.update(r.ms);
    out.push_back(g.scale());
  }
  return out;
}

TEST(RenderScaleGovernor, FrameTimeSequencesLeadToTheseScales) {
  struct Case {
    const char* what;
    std::vector<Spell> runs;
    std::vector<float> scales;
  };
  const std::vector<Case> cases = {
      {"a machine that keeps up stays native", {{12, 5000}}, {1.0f}},
      {"frames just inside the budget stay native", {{16.6, 3000}}, {1.0f}},
      {"a lone hitch moves nothing", {{10, 100}, {60, 1}, {10, 100}}, {1.0f, 1.0f, 1.0f}},
      {"two hitches in a row move nothing", {{10, 100}, {40, 2}, {10, 100}}, {1.0f, 1.0f, 1.0f}},
      {"late frames step down one step, not at once to the bottom", {{22, 8}}, {0.85f}},
      {"room seen: back up after the room frames", {{22, 8}, {8, 30}}, {0.85f, 1.0f}},
      // 15 ms at 0.85 is on time but predicts 20.8 ms at 1.0: it stays until the probe.
      {"on time without room: stays until the probe", {{22, 8}, {15, 119}, {15, 1}}, {0.85f, 0.85f, 1.0f}},
      {"a failed probe waits twice as long",
       {{22, 8}, {15, 120}, {22, 8}, {15, 239}, {15, 1}}, {0.85f, 1.0f, 0.85f, 0.85f, 1.0f}},
      {"a late spell after a steady stretch resets the wait",
       {{22, 8}, {15, 120}, {15, 500}, {22, 8}, {15, 120}}, {0.85f, 1.0f, 1.0f, 0.85f, 1.0f}},
  };
  for (const Case& c : cases) EXPECT_EQ(scalesAfter(c.runs), c.scales) << c.what;
}

// A machine whose frames take fixed + perPixel * scale^2 ms, ridden for `frames` frames.
float settlesAt(double fixed, double perPixel, int frames) {
  RenderScaleGovernor g;
  for (int i = 0; i < frames; ++i) g.update(fixed + perPixel * g.scale() * g.scale());
  return g.scale();
}

TEST(RenderScaleGovernor, SettlesWhereTheMachineKeepsUpOrStaysWhereSteppingDownDoesNotPay) {
  EXPECT_EQ(settlesAt(4, 10, 3000), 1.0f);   // 14 ms: keeps up
  EXPECT_EQ(settlesAt(4, 15, 3000), 0.85f);  // 19 ms native, 14.8 at 0.85
  EXPECT_EQ(settlesAt(4, 40, 3000), 0.6f);   // late at every step: the floor, and no further
  // The picture stretched over the window costs what the fewer pixels save: back to native.
  EXPECT_EQ(settlesAt(21, 1, 3000), 1.0f);
}

TEST(RenderScaleGovernor, FramesAtALowerScaleAreNotJudgedByTheOldOnes) {
  // Right after a step down the late frames drawn before it do not step it down again.
  RenderScaleGovernor g;
  for (int i = 0; i < 8; ++i) g.update(22);
  ASSERT_EQ(g.scale(), 0.85f);
  for (int i = 0; i < 7; ++i) g.update(i < 2 ? 22 : 10);
  EXPECT_EQ(g.scale(), 0.85f);
}

TEST(RenderScaleGovernor, ParsesAPinnedScale) {
  struct Case {
    const char* text;
    bool ok;
    float scale;
  };
  for (const Case& c : std::vector<Case>{{"1", true, 1.0f}, {"0.7", true, 0.7f}, {"0.25", true, 0.25f}, {"auto", true, 0.0f},
                                         {"0", false, 0}, {"1.5", false, 0}, {"0.2", false, 0},
                                         {"", false, 0}, {"0.7x", false, 0}, {"nan", false, 0},
                                         {"-1", false, 0}, {"Auto", false, 0}}) {
    float s = -1;
    EXPECT_EQ(eng::parseRenderScale(c.text, s), c.ok) << c.text;
    if (c.ok) EXPECT_FLOAT_EQ(s, c.scale) << c.text;
    else EXPECT_EQ(s, -1) << c.text;
  }
}

}  // namespace
