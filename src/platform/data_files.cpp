/*
 * Finds the game's data files by trying fixed places in turn and reads them whole. Lookups report
 * a miss as an empty path; reading reports it with an error text.
 */
#include "platform/data_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path exeDir() {
  std::error_code ec;
  // The link names the running program whatever the working folder or argv[0].
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p.parent_path();
}

bool isFile(const fs::path& p) {
  // With an error_code a missing or unreachable path yields false instead of an exception.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

std::string findDataFile(std::string_view name) {
  if (const char* env = std::getenv("MOTOMELEE_DATA"); env && *env) {
    fs::path p = fs::path(env) / name;
    // A file missing here does not end the search; the other places are still tried.
    if (isFile(p)) return p.string();
  }
  const fs::path dir = exeDir();
  if (dir.empty()) return {};
  std::error_code ec;
  if (fs::path p = dir / ".." / "share" / "motomelee" / name; isFile(p))
    return fs::weakly_canonical(p, ec).string();
  for (fs::path d = dir; !d.empty(); d = d.parent_path()) {
    if (fs::path p = d / "data" / name; isFile(p)) return p.string();
    // The parent of "/" is "/" itself, so d never becomes empty for an absolute path and the loop
    // needs this exit.
    if (d == d.root_path()) break;
  }
  return {};
}

std::optional<std::string> readTextFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return ss.str();
}

}  // namespace platform
