/*
 * Gathers a frame's HUD pieces and orders their indices so that pieces sharing a texture and
 * shortcut can go out in one draw. add copies a piece in and has batchFor choose its draw at once,
 * from the pieces already there; finish then groups the staged indices by draw. Vertices stay
 * where they were added. A frame runs clear, the adds, then finish.
 */
#include "engine/render/hud_mesh.h"

#include <algorithm>

namespace render {

void HudMesh::clear() {
  vertices_.clear();
  staged_.clear();
  indices_.clear();
  pieces_.clear();
  batches_.clear();
  draws_.clear();
}

int HudMesh::batchFor(Batch key, const Piece& p) const {
  auto overlaps = [&](const Piece& q) {
    // Bounding boxes are compared, and strictly: pieces that only share an edge do not overlap.
    return p.minX < q.maxX && q.minX < p.maxX && p.minY < q.maxY && q.minY < p.maxY;
  };
  // Back through the draws for one of this texture, passing a draw only when the piece covers
  // none of its pixels (it would otherwise be drawn under what was meant to be on top of it).
  for (int b = static_cast<int>(batches_.size()) - 1; b >= 0; --b) {
    const Batch& in = batches_[static_cast<size_t>(b)];
    // Overlap with pieces of the draw being joined does no harm, since finish keeps the order of
    // adding within a draw.
    if (in.texture == key.texture && in.shortcut == key.shortcut) return b;
    for (const Piece& q : pieces_)
      if (q.batch == b && overlaps(q)) return -1;
  }
  return -1;
}

void HudMesh::add(unsigned texture, const HudVertex* vertices, int n, const uint32_t* indices, int indexCount,
                  Shortcut shortcut) {
  if (n <= 0 || indexCount <= 0) return;
  Piece p;
  p.firstVertex = static_cast<int>(vertices_.size());
  p.firstIndex = static_cast<int>(staged_.size());
  p.indexCount = indexCount;
  p.minX = p.maxX = vertices[0].x;
  p.minY = p.maxY = vertices[0].y;
  for (int i = 0; i < n; ++i) {
    p.minX = std::min(p.minX, vertices[i].x), p.maxX = std::max(p.maxX, vertices[i].x);
    p.minY = std::min(p.minY, vertices[i].y), p.maxY = std::max(p.maxY, vertices[i].y);
  }
  vertices_.insert(vertices_.end(), vertices, vertices + n);
  const auto base = static_cast<uint32_t>(p.firstVertex);
  for (int i = 0; i < indexCount; ++i) staged_.push_back(base + indices[i]);
  // Magnifying is for what reads a texture, writing without blending for plain fills.
  const bool plain = texture == kPlain;
  if ((shortcut == Shortcut::kMagnified && plain) || (shortcut == Shortcut::kOpaque && !plain))
    shortcut = Shortcut::kNone;
  // Made after the shortcut is settled, so one that does not apply cannot split a texture's pieces
  // between draws.
  const Batch key{texture, shortcut};
  p.batch = batchFor(key, p);
  if (p.batch < 0) {
    p.batch = static_cast<int>(batches_.size());
    batches_.push_back(key);
  }
  pieces_.push_back(p);
}

void HudMesh::addFan(unsigned texture, const HudVertex* vertices, int n, Shortcut shortcut) {
  // A fan of n corners makes n - 2 triangles, so 64 corners fill all 186 entries; a larger polygon
  // is dropped whole.
  uint32_t idx[3 * 62];
  if (n < 3 || n > 64) return;
  int k = 0;
  for (int i = 1; i + 1 < n; ++i) {
    idx[k++] = 0;
    idx[k++] = static_cast<uint32_t>(i);
    idx[k++] = static_cast<uint32_t>(i + 1);
  }
  add(texture, vertices, n, idx, k, shortcut);
}

void HudMesh::finish() {
  const size_t batches = batches_.size();
  // Counts sit one slot up so that the loop below can turn them into starts in place: batches of
  // 6, 3 and 12 indices give 0, 6, 3, 12, then 0, 6, 9, 21.
  batchCount_.assign(batches + 1, 0);
  for (const Piece& p : pieces_) batchCount_[static_cast<size_t>(p.batch) + 1] += p.indexCount;
  draws_.clear();
  for (size_t b = 0; b < batches; ++b) {
    draws_.push_back({batches_[b].texture, batchCount_[b], batchCount_[b + 1], batches_[b].shortcut});
    batchCount_[b + 1] += batchCount_[b];  // now where batch b + 1 starts
  }
  indices_.resize(staged_.size());
  for (const Piece& p : pieces_) {
    int& at = batchCount_[static_cast<size_t>(p.batch)];
    std::copy_n(staged_.begin() + p.firstIndex, p.indexCount, indices_.begin() + at);
    at += p.indexCount;
  }
}

}  // namespace render
