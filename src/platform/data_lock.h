// One running game per data folder: the folder itself is locked (flock on the directory, so a
// read-only folder can be locked too and no lock file is left behind). The lock goes with the
// process, also when it is killed.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

class DataDirLock {
 public:
  // Locks `dir`. Null with a reason when another process holds it or the folder cannot be
  // opened; `heldByOther` tells the two apart.
  static std::unique_ptr<DataDirLock> acquire(const std::string& dir, std::string& error,
                                              bool* heldByOther = nullptr);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  const std::string& dir() const { return dir_; }

 private:
  DataDirLock(int fd, std::string dir) : fd_(fd), dir_(std::move(dir)) {}
  int fd_;
  std::string dir_;
};

}  // namespace platform
