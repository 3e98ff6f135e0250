// The smaller levels of a texture, made on the CPU when it is uploaded. The software GL
// renderer builds mipmaps by drawing each level with a shader it must first compile, which held
// up the first frame by a tenth of a second; averaging each 2x2 block here gives the same
// levels in microseconds for the small generated art.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

// The next level of an RGBA8 image of `width` x `height`: each texel the average of the 2x2 block
// it covers, rounded as the GL renderer's own filter rounds (each row's pair, then the two rows,
// halves rounding up), so the picture stays exactly as it was; on an odd edge the block is
// clamped to the image. The result is max(1, width / 2) x max(1, height / 2).
void halveRgba(const uint8_t* src, int width, int height, std::vector<uint8_t>& out);

// How many levels a full chain of `width` x `height` holds, the image itself included.
int mipLevelCount(int width, int height);

}  // namespace render
