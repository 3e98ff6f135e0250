#include "engine/render/driver_warmup.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#endif

namespace render {

DriverWarmUp::DriverWarmUp() {
#if defined(__linux__) && !defined(__ANDROID__)
  loader_ = std::thread([] {
    // What opening an X11 window with an OpenGL context loads, by the names it loads them by,
    // bound at once (as they will be) so the relocations happen here too.
    for (const char* lib : {"libX11.so.6", "libXext.so.6", "libXi.so.6", "libXrandr.so.2", "libXcursor.so.1",
                            "libGL.so.1", "libGLX_mesa.so.0"})
      (void)dlopen(lib, RTLD_NOW | RTLD_LOCAL);
    // Mesa's drivers are one library under several names; the software one is there wherever
    // Mesa is, and loading it loads the code every one of them shares.
    std::string dirs = "/usr/lib/x86_64-linux-gnu/dri:/usr/lib/aarch64-linux-gnu/dri:/usr/lib64/dri:/usr/lib/dri";
    if (const char* own = std::getenv("LIBGL_DRIVERS_PATH"); own && *own) dirs = std::string(own) + ":" + dirs;
    for (size_t at = 0; at <= dirs.size();) {
      const size_t end = std::min(dirs.find(':', at), dirs.size());
      const std::string path = dirs.substr(at, end - at) + "/swrast_dri.so";
      if (end > at && dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) break;
      at = end + 1;
    }
  });
#endif
}

DriverWarmUp::~DriverWarmUp() {
  if (loader_.joinable()) loader_.join();
}

}  // namespace render
