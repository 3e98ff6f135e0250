#include "engine/render/gl_preload.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <string>
#endif

namespace render {

void preloadGlLibraries() {
#if defined(__linux__) && !defined(__ANDROID__)
  // As SDL opens it (SDL_OPENGL_LIBRARY names another), and as Mesa opens its drivers.
  const char* gl = std::getenv("SDL_OPENGL_LIBRARY");
  if (!dlopen(gl && *gl ? gl : "libGL.so.1", RTLD_NOW | RTLD_LOCAL)) return;
  void* vendor = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!vendor) return;  // not Mesa: its drivers are its own business
  // Mesa's drivers are one library under many names (swrast_dri.so, iris_dri.so, ...): loading
  // it by one name loads it for all. Its folder is LIBGL_DRIVERS_PATH's first, or dri/ beside
  // the vendor library.
  std::string dir;
  if (const char* path = std::getenv("LIBGL_DRIVERS_PATH"); path && *path) {
    dir = path;
    dir = dir.substr(0, dir.find(':'));
  } else {
    char origin[PATH_MAX] = {};
    if (dlinfo(vendor, RTLD_DI_ORIGIN, origin) != 0) return;
    dir = std::string(origin) + "/dri";
  }
  dlopen((dir + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
#endif
}

}  // namespace render
