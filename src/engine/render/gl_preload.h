// The system's OpenGL libraries, loaded ahead of the window on a thread of their own.
#pragma once

namespace render {

// Loads the libraries the window's OpenGL context will load (the GL library SDL opens, Mesa's
// GLX vendor library and its drivers' library), so that SDL and GLX find them loaded. On a
// software-rendered desktop the drivers' library (which carries LLVM) is the largest single
// cost of opening the window, and loading it is no OpenGL call: it can run on another core
// while the video system starts. A library that is not there is skipped; nothing is unloaded.
void preloadGlLibraries();

}  // namespace render
