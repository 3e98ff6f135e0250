/*
 * Moves RGBA8 pixels between memory and PNG files through libpng's simplified API, with writePng()
 * a logging wrapper around encodePng().
 */
#include "engine/render/png.h"

#include "engine/log.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace render {

bool encodePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool fast,
               std::string& error) {
  // Widening to size_t first keeps the product from overflowing int; a larger buffer is accepted
  // and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    error = "screenshot: no picture to write";
    return false;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width);
  img.height = static_cast<png_uint_32>(height);
  img.format = PNG_FORMAT_RGBA;
  if (fast) img.flags |= PNG_IMAGE_FLAG_FAST;
  // The 0 asks for no conversion to 8 bits, and the stride counts samples, four to a pixel.
  if (!png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), width * 4, nullptr)) {
    error = "screenshot: cannot write " + path + ": " + img.message;
    return false;
  }
  return true;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  std::string error;
  if (encodePng(path, width, height, rgba, false, error)) return true;
  eng::logLine(error);
  return false;
}

bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGBA;
  // The size depends on the format, so RGBA must be set first. If the read then fails, `rgba` is
  // already resized while `width` and `height` keep their old values.
  rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  width = static_cast<int>(img.width);
  height = static_cast<int>(img.height);
  return true;
}

}  // namespace render
