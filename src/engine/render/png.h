// PNG files for screenshots (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Writes RGBA8 pixels whose first row is the top of the image. False (with a log line) on error.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// The same without logging, for another thread: false with what went wrong in `error`. `fast`
// trades a larger file for less time compressing (the pixels are the same).
bool encodePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool fast,
               std::string& error);
// Reads a PNG as RGBA8, first row at the top. False when it cannot be read.
bool readPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace render
