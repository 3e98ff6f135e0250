// Loads the desktop's OpenGL libraries on another thread while the game data is read and the
// game starts. Opening the first window loads them anyway (the GL dispatch library, the X
// client libraries and the Mesa driver with its compiler: tens of megabytes of code to map and
// relocate); loaded ahead, the window finds them there and opens that much sooner. Best effort:
// a library that is not where it is looked for is simply loaded later, as before.
#pragma once

#include <thread>

namespace render {

class DriverWarmUp {
 public:
  DriverWarmUp();
  ~DriverWarmUp();  // waits for the loading to end (the libraries stay loaded)
  DriverWarmUp(const DriverWarmUp&) = delete;
  DriverWarmUp& operator=(const DriverWarmUp&) = delete;

 private:
  std::thread loader_;
};

}  // namespace render
