#include "engine/render/ui_renderer.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/gui.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sprite_hull.h"
#include "engine/ui/ui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace render {

namespace {

ImU32 toImColor(eng::Color c) {
  auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

constexpr float kSmallAtlas = 22, kLargeAtlas = 56;

}  // namespace

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

bool UiRenderer::loadFonts(const std::string& fontDir) {
  ImGuiIO& io = ImGui::GetIO();
  namespace fs = std::filesystem;
  const std::string regular = fontDir + "/DejaVuSans.ttf", bold = fontDir + "/DejaVuSans-Bold.ttf";
  std::error_code ec;
  if (!fs::exists(regular, ec) || !fs::exists(bold, ec)) {
    overlay_ = io.Fonts->AddFontDefault();
    return false;
  }
  overlay_ = io.Fonts->AddFontFromFileTTF(regular.c_str(), 15);
  regular_[0] = io.Fonts->AddFontFromFileTTF(regular.c_str(), kSmallAtlas);
  regular_[1] = io.Fonts->AddFontFromFileTTF(regular.c_str(), kLargeAtlas);
  bold_[0] = io.Fonts->AddFontFromFileTTF(bold.c_str(), kSmallAtlas);
  bold_[1] = io.Fonts->AddFontFromFileTTF(bold.c_str(), kLargeAtlas);
  return overlay_ && regular_[0] && regular_[1] && bold_[0] && bold_[1];
}

ImFont* UiRenderer::font(bool bold, float pixels) const {
  ImFont* const* set = bold ? bold_ : regular_;
  ImFont* f = pixels <= kSmallAtlas * 1.15f ? set[0] : set[1];
  return f ? f : ImGui::GetFont();
}

eng::Texture* UiRenderer::spriteOf(const eng::Image& img) {
  if (img.sprite.empty()) return nullptr;
  SpriteCache& c = sprites_[&img];
  if (c.name != img.sprite) {
    c.name = img.sprite;
    c.texture = eng::Resources::texture(img.sprite);
  }
  return c.texture;
}

const SpriteHull& UiRenderer::hullFor(const eng::Texture& t) {
  HullCache& c = hulls_[&t];
  if (c.version != t.version || c.width != t.width || c.height != t.height) {
    c = {t.version, t.width, t.height, hullOf(t)};
  }
  return c.hull;
}

HudPass::Sprite UiRenderer::spriteFor(const eng::Texture* t) {
  if (!t) return {};
  if (pass_) return pass_->sprite(t, *textures_);
  return {};
}

void UiRenderer::drawImage(const eng::Image& img, const eng::Rect& r, float rotation, eng::Vec2 pivot,
                           int height) {
  eng::Color col = img.color;
  // Buttons show their state on their own image: darker while held, lighter under the mouse or
  // the keys' focus, faded when disabled.
  if (auto* b = img.gameObject()->getComponent<eng::Button>()) {
    if (!b->interactable) col = {col.r * 0.6f, col.g * 0.6f, col.b * 0.6f, col.a * 0.7f};
    else if (b->pressed()) col = {col.r * 0.78f, col.g * 0.78f, col.b * 0.78f, col.a};
    else if (b->hovered() || b->focused()) col = eng::lerp(col, eng::Color{1, 1, 1, col.a}, 0.2f);
  }
  if (col.a <= 0.002f) return;
  const float f = img.fillAmount();
  if (f <= 0 && img.fillMethod != eng::FillMethod::None) return;
  eng::Texture* tex = spriteOf(img);
  const HudPass::Sprite sprite = spriteFor(tex);
  const unsigned glTex = sprite.texture;
  const ImU32 c = toImColor(col);

  // Points in rect fractions (u, v: 0..1 from the bottom left), clipped by the fill (and below
  // by where the picture lies).
  eng::Vec2 pts[24];
  int n = 0;
  switch (img.fillMethod) {
    case eng::FillMethod::None:
      pts[0] = {0, 0}; pts[1] = {1, 0}; pts[2] = {1, 1}; pts[3] = {0, 1};
      n = 4;
      break;
    case eng::FillMethod::Horizontal: {
      const float a = img.fillOrigin == 0 ? 0 : 1 - f, b = img.fillOrigin == 0 ? f : 1;
      pts[0] = {a, 0}; pts[1] = {b, 0}; pts[2] = {b, 1}; pts[3] = {a, 1};
      n = 4;
      break;
    }
    case eng::FillMethod::Vertical: {
      const float a = img.fillOrigin == 0 ? 0 : 1 - f, b = img.fillOrigin == 0 ? f : 1;
      pts[0] = {0, a}; pts[1] = {1, a}; pts[2] = {1, b}; pts[3] = {0, b};
      n = 4;
      break;
    }
    case eng::FillMethod::Radial360: {
      // A fan from the centre, starting at the top, in steps of at most 45 degrees, each point
      // pushed out to the rect's edge.
      const float dir = img.fillOrigin == 0 ? -1.0f : 1.0f;  // clockwise = decreasing angle
      const float total = f * 2 * eng::kPi;
      pts[n++] = {0.5f, 0.5f};
      const int steps = std::max(1, static_cast<int>(std::ceil(total / (eng::kPi / 4))));
      for (int i = 0; i <= steps && n < 12; ++i) {
        const float a = eng::kPi / 2 + dir * total * static_cast<float>(i) / steps;
        const float cx = std::cos(a), cy = std::sin(a);
        const float k = 0.5f / std::max(std::fabs(cx), std::fabs(cy));
        pts[n++] = {0.5f + cx * k, 0.5f + cy * k};
      }
      break;
    }
  }
  if (img.fillMethod == eng::FillMethod::Radial360 && f >= 0.999f) {
    pts[0] = {0, 0}; pts[1] = {1, 0}; pts[2] = {1, 1}; pts[3] = {0, 1};
    n = 4;
  }
  // A plain fill of full alpha covers what is under it whatever that is.
  HudMesh::Shortcut shortcut = !glTex && (c >> 24) == 0xff ? HudMesh::Shortcut::kOpaque : HudMesh::Shortcut::kNone;
  if (glTex && r.width > 0 && r.height > 0) {
    const float scale = std::max(static_cast<float>(tex->width) / r.width, static_cast<float>(tex->height) / r.height);
    // Texels no smaller than pixels on either screen axis: only the base level is read.
    if (rotation == 0 && scale <= 1) shortcut = HudMesh::Shortcut::kMagnified;
    // The texels a drawn pixel can reach: a few, more where the sprite is shrunk (its smaller
    // mip levels spread each texel further).
    const float shrink = std::max(1.0f, scale);
    n = clipToHull(hullFor(*tex), tex->width, tex->height, 4 * shrink + 1, pts, n);
    if (n < 3) return;
  }

  // To screen: rect fractions -> pixels (bottom-left origin), rotated about the pivot, then to
  // ImGui's top-left origin.
  const float rad = rotation * eng::kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
  const eng::Vec2 piv{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
  HudVertex v[24];
  for (int i = 0; i < n; ++i) {
    eng::Vec2 p{r.x + pts[i].x * r.width, r.y + pts[i].y * r.height};
    if (rotation != 0) {
      const eng::Vec2 d = p - piv;
      p = piv + eng::Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
    // Texture rows go up from the bottom, as do rect fractions; GL's t does the same.
    v[i] = {p.x, static_cast<float>(height) - p.y, sprite.u0 + pts[i].x * sprite.du,
            sprite.v0 + pts[i].y * sprite.dv, c};
  }
  // The fan's winding does not matter: the HUD draws without face culling.
  out_->addFan(glTex ? glTex : HudMesh::kPlain, v, n, shortcut);
}

void UiRenderer::takeScratch() {
  ImDrawList& l = *scratch_;
  if (l.VtxBuffer.Size == 0 || l.IdxBuffer.Size == 0) return;
  scratchIndices_.assign(l.IdxBuffer.begin(), l.IdxBuffer.end());
  static_assert(sizeof(ImDrawVert) == sizeof(HudVertex), "text vertices copy as they are");
  out_->add(fontTexture_, reinterpret_cast<const HudVertex*>(l.VtxBuffer.Data), l.VtxBuffer.Size,
            scratchIndices_.data(), static_cast<int>(scratchIndices_.size()));
}

void UiRenderer::drawText(const std::string& text, bool bold, float pixels,
                          eng::Color c, const eng::Rect& r, int align) {
  if (text.empty() || pixels < 1 || c.a <= 0.002f) return;
  ImFont* f = font(bold, pixels);
  const float scale = pixels / f->FontSize;
  const ImU32 col = toImColor(c);
  const int hAlign = align % 3, vAlign = align / 3;
  // Break into lines: at newlines, and by words where a line is wider than the rect.
  struct Line {
    const char* b;
    const char* e;
    float w;
  };
  Line lines[64];
  int count = 0;
  const char* s = text.c_str();
  const char* end = s + text.size();
  while (s < end && count < 64) {
    const char* nl = std::find(s, end, '\n');
    const char* p = s;
    while (p < nl && count < 64) {
      const char* wrap = r.width > 0 ? f->CalcWordWrapPositionA(scale, p, nl, r.width) : nl;
      if (wrap <= p) wrap = p + 1;
      // A word wider than the rect overflows it whole rather than breaking into pieces.
      if (wrap < nl && *wrap != ' ' && std::find(p, wrap, ' ') == wrap)
        wrap = std::find(wrap, nl, ' ');
      const float w = f->CalcTextSizeA(pixels, 1e9f, 0, p, wrap).x;
      lines[count++] = {p, wrap, w};
      p = wrap;
      while (p < nl && *p == ' ') ++p;
    }
    if (p == s) lines[count++] = {s, s, 0};  // an empty line keeps its height
    s = nl + 1;
  }
  const float lineH = pixels * 1.15f;
  const float blockH = lineH * static_cast<float>(count);
  float y = vAlign == 0 ? r.y : vAlign == 1 ? r.y + (r.height - blockH) * 0.5f : r.y + r.height - blockH;
  for (int i = 0; i < count; ++i, y += lineH) {
    const Line& l = lines[i];
    const float x = hAlign == 0 ? r.x : hAlign == 1 ? r.x + (r.width - l.w) * 0.5f : r.x + r.width - l.w;
    if (l.e <= l.b) continue;
    scratch_->_ResetForNewFrame();
    scratch_->PushClipRect(ImVec2(0, 0), ImVec2(static_cast<float>(width_), static_cast<float>(height_)));
    scratch_->PushTextureID(f->ContainerAtlas->TexID);
    scratch_->AddText(f, pixels, ImVec2(std::round(x), std::round(y)), col, l.b, l.e);
    takeScratch();
  }
}

void UiRenderer::draw(eng::Engine& e, HudMesh& out, HudPass* sprites, SceneRenderer& textures, int width,
                      int height) {
  // Cached sprite lookups belong to the objects of one scene.
  if (e.scenes().loadCount() != spritesForLoad_) {
    sprites_.clear();
    hulls_.clear();
    if (sprites) sprites->forgetSprites();
    spritesForLoad_ = e.scenes().loadCount();
  }
  out_ = &out;
  pass_ = sprites;
  textures_ = &textures;
  width_ = width;
  height_ = height;
  if (!scratch_) scratch_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
  ImFontAtlas* fonts = ImGui::GetIO().Fonts;
  fontTexture_ = static_cast<unsigned>(reinterpret_cast<intptr_t>(fonts->TexID));
  out.clear();

  for (const eng::UiDrawItem& item : eng::UiSystem::of(e).drawList()) {
    if (auto* img = dynamic_cast<const eng::Image*>(item.graphic)) {
      drawImage(*img, item.rect, item.rotation, item.pivot, height);
      // The keys' focus: a bright frame round the button, clear of its edge.
      if (const auto* b = img->gameObject()->getComponent<eng::Button>(); b && b->focused()) {
        const float pad = 3 * item.scale + 2;
        const float top = static_cast<float>(height) - item.rect.yMax();
        scratch_->_ResetForNewFrame();
        scratch_->PushClipRect(ImVec2(0, 0), ImVec2(static_cast<float>(width), static_cast<float>(height)));
        scratch_->PushTextureID(fonts->TexID);
        scratch_->AddRect(ImVec2(item.rect.x - pad, top - pad),
                          ImVec2(item.rect.xMax() + pad, top + item.rect.height + pad),
                          toImColor({1, 0.93f, 0.55f, 1}), 4 * item.scale, 0, std::max(2.0f, 4 * item.scale));
        takeScratch();
      }
    } else if (auto* txt = dynamic_cast<const eng::Text*>(item.graphic)) {
      const eng::Rect top{item.rect.x, static_cast<float>(height) - item.rect.yMax(), item.rect.width,
                          item.rect.height};
      drawText(txt->text, txt->bold, static_cast<float>(txt->fontSize) * item.scale, txt->color, top,
               static_cast<int>(txt->alignment));
    }
  }
  for (const eng::GuiCommand& c : eng::Gui::commands()) {
    if (c.kind == eng::GuiCommand::Kind::Texture) {
      const HudPass::Sprite sp = spriteFor(eng::Resources::texture(c.text));
      const uint32_t col = toImColor(c.color);
      // GUI rects run downwards while texture rows go up: flip v.
      const HudVertex quad[4] = {
          {c.rect.x, c.rect.y, sp.u0, sp.v0 + sp.dv, col},
          {c.rect.xMax(), c.rect.y, sp.u0 + sp.du, sp.v0 + sp.dv, col},
          {c.rect.xMax(), c.rect.yMax(), sp.u0 + sp.du, sp.v0, col},
          {c.rect.x, c.rect.yMax(), sp.u0, sp.v0, col},
      };
      out.addFan(sp.texture ? sp.texture : HudMesh::kPlain, quad, 4);
    } else {
      int align = 0;
      switch (c.align) {
        case eng::GuiAlign::UpperLeft: align = 0; break;
        case eng::GuiAlign::UpperCenter: align = 1; break;
        case eng::GuiAlign::MiddleLeft: align = 3; break;
        case eng::GuiAlign::MiddleCenter: align = 4; break;
        case eng::GuiAlign::LowerCenter: align = 7; break;
      }
      drawText(c.text, false, static_cast<float>(c.fontSize), c.color, c.rect, align);
    }
  }
  out.finish();
  out_ = nullptr;
}

}  // namespace render
