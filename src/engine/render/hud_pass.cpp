/*
 * Puts a finished HudMesh on the screen and keeps the HUD's 128x128 sprites together in one atlas
 * texture. init makes the programs, buffers, atlas and sampler the rest relies on. sprite finds or
 * fills an atlas cell and returns the texture and uv range to build vertices with; it uploads at
 * once, so the atlas is current when draw reads it. draw fills the buffers and walks the mesh's
 * draws, switching program, blending and sampler only where they differ from the last. cells_
 * records the texture and version each cell holds, and has to be emptied when the atlas or those
 * textures go.
 */
#include "engine/render/hud_pass.h"

#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/render/gl_util.h"
#include "engine/render/mipmaps.h"
#include "engine/render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace render {

namespace {

// With PLAIN defined: plain fills, the colour alone, no texture read.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec4 aColor;
uniform vec2 uProj;  // 2 / width, 2 / height
out vec4 vColor;
#ifndef PLAIN
layout(location = 1) in vec2 aUv;
out vec2 vUv;
#endif
void main() {
#ifndef PLAIN
  vUv = aUv;
#endif
  vColor = aColor;
  gl_Position = vec4(aPos.x * uProj.x - 1.0, 1.0 - aPos.y * uProj.y, 0.0, 1.0);
}
)";

// Both stages must agree on PLAIN: a fragment shader that reads vUv does not link with a vertex
// shader that never writes it.
const char* kFragment = R"(
in vec4 vColor;
out vec4 fragColor;
#ifdef PLAIN
void main() {
  fragColor = vColor;
}
#else
in vec2 vUv;
uniform sampler2D uTex;
void main() {
  fragColor = vColor * texture(uTex, vUv);
}
#endif
)";

}  // namespace

static_assert(sizeof(HudVertex) == 20 && offsetof(HudVertex, u) == 8 && offsetof(HudVertex, rgba) == 16,
              "HudVertex is laid out as the text's vertices are");

HudPass::~HudPass() { shutdown(); }

bool HudPass::init(bool gles) {
  std::string error;
  program_ = linkProgram(kVertex, kFragment, gles, error);
  if (!program_) {
    eng::logLine("the HUD cannot be drawn: " + error);
    return false;
  }
  const std::string plain = "#define PLAIN\n";
  // The define lands behind the #version line that linkProgram puts in front. Both programs fix
  // the same attribute locations, so they share one vertex array.
  plainProgram_ = linkProgram((plain + kVertex).c_str(), (plain + kFragment).c_str(), gles, error);
  if (!plainProgram_) {
    eng::logLine("the HUD's plain fills cannot be drawn: " + error);
    return false;
  }
  uProj_ = glGetUniformLocation(program_, "uProj");
  uTex_ = glGetUniformLocation(program_, "uTex");
  uPlainProj_ = glGetUniformLocation(plainProgram_, "uProj");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array remembers this binding, so draw can fill the index buffer after binding vao_
  // alone. It does not remember GL_ARRAY_BUFFER, which draw binds itself.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const GLsizei stride = sizeof(HudVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(HudVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(HudVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(HudVertex, rgba)));
  glBindVertexArray(0);

  // The atlas: every level made now; sprites come as they are first drawn.
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  for (int level = 0; level < kLevels; ++level)
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, kAtlas >> level, kAtlas >> level, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // Without this limit a 768-texel texture would need levels down to 1x1 before it counted as
  // complete and could be sampled with mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kLevels - 1);
  // As the scene's textures are sampled (sprites this size are magnified with filtering).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Magnified pieces: the same base level, read without choosing among mip levels.
  glGenSamplers(1, &magnified_);
  // A sampler bound to a unit replaces the texture's own filter and wrap settings, so the clamping
  // has to be given again here.
  glSamplerParameteri(magnified_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(magnified_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(magnified_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(magnified_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

// Needs the context still current if init made anything. Zeroing the names lets the destructor
// call this again with nothing left to delete, and zeroing the sizes makes the next draw after a
// new init allocate its buffers afresh.
void HudPass::shutdown() {
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (magnified_) glDeleteSamplers(1, &magnified_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  if (plainProgram_) glDeleteProgram(plainProgram_);
  atlas_ = vbo_ = ebo_ = vao_ = program_ = plainProgram_ = magnified_ = 0;
  vboBytes_ = eboBytes_ = 0;
  forgetSprites();
}

// Cells are known by the texture's address, so a new texture at an old address with the same
// version would pass for the stored one if the cells were kept.
void HudPass::forgetSprites() { cells_.fill({}); }

void HudPass::padCell(const uint8_t* sprite, std::vector<uint8_t>& cell) {
  cell.resize(static_cast<size_t>(kCell) * kCell * 4);
  for (int y = 0; y < kCell; ++y) {
    // Adding kSprite keeps the remainder from going negative: row 0 of the cell copies sprite row
    // 96, row 32 copies row 0, and row 160, just past the sprite, copies row 0 again.
    const int sy = (y - kGutter + kSprite) % kSprite;
    for (int x = 0; x < kCell; ++x) {
      const int sx = (x - kGutter + kSprite) % kSprite;
      std::copy_n(sprite + (static_cast<size_t>(sy) * kSprite + sx) * 4, 4,
                  cell.data() + (static_cast<size_t>(y) * kCell + x) * 4);
    }
  }
}

void HudPass::upload(int cell, const eng::Texture& t) {
  padCell(t.pixels.data(), level_[0]);
  // Cell 5 is column 1, row 1, so it starts at 192,192. Starts are multiples of 192, which halves
  // exactly through level 5, where a cell is 6 texels wide.
  const int cx = (cell % kGrid) * kCell, cy = (cell / kGrid) * kCell;
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int size = kCell;
  for (int level = 0; level < kLevels; ++level) {
    // The two buffers take turns as source and target, so each level is halved from the one before
    // without overwriting what is being read.
    const std::vector<uint8_t>& src = level_[level % 2];
    glTexSubImage2D(GL_TEXTURE_2D, level, cx >> level, cy >> level, size, size, GL_RGBA,
                    GL_UNSIGNED_BYTE, src.data());
    if (level + 1 < kLevels) {
      halveRgba(src.data(), size, size, level_[(level + 1) % 2]);
      size /= 2;
    }
  }
}

HudPass::Sprite HudPass::sprite(const eng::Texture* t, SceneRenderer& textures) {
  if (!t || t->width <= 0 || t->height <= 0 ||
      t->pixels.size() < static_cast<size_t>(t->width) * t->height * 4)
    return {};
  if (atlas_ && t->width == kSprite && t->height == kSprite) {
    // A cell already holding this texture is taken first, then the first free one. Cells are not
    // given up one by one: once all are taken, further sprites fall through to their own textures.
    int cell = -1;
    for (int i = 0; i < static_cast<int>(cells_.size()) && cell < 0; ++i)
      if (cells_[static_cast<size_t>(i)].texture == t) cell = i;
    for (int i = 0; i < static_cast<int>(cells_.size()) && cell < 0; ++i)
      if (!cells_[static_cast<size_t>(i)].texture) cell = i;
    if (cell >= 0) {
      Cell& c = cells_[static_cast<size_t>(cell)];
      if (c.texture != t || c.version != t->version) {
        upload(cell, *t);
        c = {t, t->version};
      }
      const float inv = 1.0f / kAtlas;
      // The range leaves the border out: cell 5 gives u0 = (192 + 32) / 768, about 0.292, and a
      // width of 128 / 768, one sixth.
      return {atlas_, static_cast<float>((cell % kGrid) * kCell + kGutter) * inv,
              static_cast<float>((cell / kGrid) * kCell + kGutter) * inv, kSprite * inv, kSprite * inv};
    }
  }
  return {textures.textureFor(t), 0, 0, 1, 1};
}

void HudPass::draw(const HudMesh& mesh, int width, int height) {
  drawCalls_ = 0;
  if (!program_ || mesh.draws().empty() || width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // At alpha 1 the colour written is the source alone, which is why kOpaque draws can skip
  // blending. The separate alpha factors keep a destination alpha of 1 at 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  const float px = 2.0f / static_cast<float>(width), py = 2.0f / static_cast<float>(height);
  glUseProgram(plainProgram_);
  glUniform2f(uPlainProj_, px, py);
  // Made current last, to match the starting value of inUse; the loop below trusts inUse, sampler
  // and blending to mirror GL's state.
  glUseProgram(program_);
  glUniform2f(uProj_, px, py);
  glUniform1i(uTex_, 0);
  unsigned inUse = program_, sampler = 0;
  bool blending = true;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The buffers keep their room from frame to frame and grow to what a frame needs.
  auto fill = [](GLenum target, size_t& room, size_t bytes, const void* data) {
    if (bytes > room) {
      // At least doubling keeps a slowly growing HUD from reallocating each frame: 1200 bytes into
      // a room of 1000 makes it 2000.
      room = std::max(bytes, room * 2);
      glBufferData(target, static_cast<GLsizeiptr>(room), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  };
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  fill(GL_ARRAY_BUFFER, vboBytes_, mesh.vertices().size() * sizeof(HudVertex), mesh.vertices().data());
  fill(GL_ELEMENT_ARRAY_BUFFER, eboBytes_, mesh.indices().size() * sizeof(uint32_t), mesh.indices().data());
  for (const HudMesh::Draw& d : mesh.draws()) {
    if (d.indexCount <= 0) continue;
    const bool plain = d.texture == HudMesh::kPlain;
    if (const unsigned p = plain ? plainProgram_ : program_; p != inUse) glUseProgram(inUse = p);
    if (const bool blend = d.shortcut != HudMesh::Shortcut::kOpaque; blend != blending) {
      if (blend) glEnable(GL_BLEND);
      else glDisable(GL_BLEND);
      blending = blend;
    }
    if (!plain) {
      glBindTexture(GL_TEXTURE_2D, d.texture);
      // Only the atlas, whose edge clamping the sampler repeats, is read through it.
      const bool magnified = d.shortcut == HudMesh::Shortcut::kMagnified && d.texture == atlas_;
      const unsigned want = magnified ? magnified_ : 0;
      // Plain draws skip this and may leave a sampler bound, which changes nothing for them as
      // they read no texture.
      if (want != sampler) glBindSampler(0, sampler = want);
    }
    // With an index buffer bound, the last argument is a byte offset: firstIndex 9 becomes 36.
    glDrawElements(GL_TRIANGLES, d.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * sizeof(uint32_t)));
    ++drawCalls_;
  }
  // Left bound, the sampler would override the settings of whatever texture is next read from unit
  // 0.
  if (sampler) glBindSampler(0, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
}

}  // namespace render
