// A fresh folder under the build tree for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // One counter serves the whole process, so the second TempDir ends in "-1" after "-0"; the
    // process id keeps test programs running side by side apart.
    static int n = 0;
    path = std::filesystem::path(MM_BINARY_DIR) / "test-tmp" /
           ("platform-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    // Process ids recur, so a folder left by a killed run is cleared first.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// Binary mode keeps every byte; an unopenable file reads as "".
inline std::string readFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
