// How the UI's texts break into lines, laid out into the HUD's triangles without a window.
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/ui.h"

#include <imgui/imgui.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The rows of glyphs drawn for `text` at 28 px in a rect `width` pixels wide.
int rowsDrawn(const char* text, float width) {
  eng::Engine e;
  eng::Screen::setSize(1280, 720);
  eng::GameObject* canvas = e.createObject("Canvas");
  auto* c = canvas->addComponent<eng::Canvas>();
  c->scaleWithScreenSize = false;  // one canvas unit, one pixel
  eng::GameObject* label = e.createObject("Label", &canvas->transform());
  label->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {width, 200});
  auto* t = label->addComponent<eng::Text>();
  t->text = text;
  t->fontSize = 28;
  e.tick(1.0f / 60.0f);

  ImGui::CreateContext();
  render::UiRenderer ui;
  EXPECT_TRUE(ui.loadFonts("/usr/share/fonts/truetype/dejavu"));
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  io.DisplaySize = ImVec2(1280, 720);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  render::SceneRenderer noTextures;  // a text needs none
  render::HudMesh mesh;
  ui.draw(e, mesh, nullptr, noTextures, 1280, 720);
  // Each glyph is a quad of four vertices; rows are at least a line apart.
  std::vector<float> tops;
  const std::vector<render::HudVertex>& v = mesh.vertices();
  for (size_t i = 0; i + 3 < v.size(); i += 4) {
    float top = v[i].y;
    for (size_t k = 1; k < 4; ++k) top = std::min(top, v[i + k].y);
    tops.push_back(top);
  }
  ImGui::EndFrame();
  ImGui::DestroyContext();
  std::sort(tops.begin(), tops.end());
  int rows = tops.empty() ? 0 : 1;
  for (size_t i = 1; i < tops.size(); ++i) rows += tops[i] - tops[i - 1] > 14;
  return rows;
}

TEST(TextLayout, LinesBreakBetweenWordsAndALongWordOverflowsWhole) {
  struct Case {
    const char* text;
    float width;
    int rows;
  } cases[] = {
      {"Thanks for watching", 600, 1},
      {"Thanks for watching", 200, 2},   // "Thanks for" / "watching"
      {"Thanks for watching", 80, 3},    // every word wider than the rect: one a row, unbroken
      {"Level\nNo: 1", 600, 2},
      {"Unbreakable", 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    EXPECT_EQ(rowsDrawn(c.text, c.width), c.rows);
  }
}

}  // namespace
