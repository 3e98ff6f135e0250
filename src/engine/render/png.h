// PNG files for screenshots (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Writes RGBA8 pixels whose first row is the top of the image. False (with a log line) on error.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// Reads a PNG as RGBA8, first row at the top. False when it cannot be read.
bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace render
