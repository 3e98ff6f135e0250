/*
 * Takes an exclusive flock on the folder's own descriptor and hands it to an object that keeps it
 * open. Owning that object is holding the lock.
 */
#include "platform/data_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<DataDirLock> DataDirLock::acquire(const std::string& dir, std::string& error,
                                                  bool* heldByOther) {
  if (heldByOther) *heldByOther = false;
  // Close-on-exec matters here: a started program that inherited the descriptor would keep the
  // lock after the game ends.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the data folder " + dir + ": " + std::strerror(errno);
    return nullptr;
  }
  int rc;
  // LOCK_NB fails at once instead of waiting for the other holder; only an interrupted call is
  // repeated.
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first, because close() may change errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      if (heldByOther) *heldByOther = true;
      error = "another copy of the game is already using the data folder " + dir;
    } else {
      error = "cannot lock the data folder " + dir + ": " + std::strerror(err);
    }
    return nullptr;
  }
  return std::unique_ptr<DataDirLock>(new DataDirLock(fd, dir));
}

DataDirLock::~DataDirLock() { ::close(fd_); }

}  // namespace platform
