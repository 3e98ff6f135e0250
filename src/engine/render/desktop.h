// The desktop (and phone) front end: an SDL2 window with an OpenGL 3.3 core context, the
// scene and UI renderers, the sound device, and the glue that turns window, keyboard, mouse,
// touch, game-controller and accelerometer events into the engine's staged input.
//
// Use:  Desktop d(engine); d.open(opts, err);
//       while (d.pumpEvents()) engine.tick(d.frameSeconds());   // draw() runs inside tick
#pragma once

#include "engine/engine.h"

#include <functional>
#include <memory>
#include <string>

namespace render {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // benchmarks: draw without showing a window
  bool audio = true;
  std::string title = "Moto Melee";
  std::string screenshotDir;  // where F12 saves pictures; empty = the current folder
  std::string fontDir = "/usr/share/fonts/truetype/dejavu";
  // The scale the 3D scene is drawn at before it is stretched over the window (the HUD is always
  // drawn at the window's own size): 0.25..1 pins it (1, the default: the scene drawn natively),
  // 0 lets the frame-time governor choose. MOTOMELEE_RENDER_SCALE ("auto" or a scale) in the
  // environment overrides this, for benchmarks.
  float renderScale = 1;
};

class Desktop : public eng::FrontEnd {
 public:
  explicit Desktop(eng::Engine& e);
  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Opens the window and everything in it; false with a reason (no display, no GL 3.3).
  bool open(const WindowOptions& o, std::string& error);
  // open() in its three steps, for a caller that gets its game going meanwhile on another
  // thread: the video system (no window yet), then the window and everything in it, then the
  // engine's front end (from then on the engine draws through it and its screen has the
  // window's size; nothing else of the engine is touched before). All on the main thread.
  bool startVideo(std::string& error);
  bool openWindow(const WindowOptions& o, std::string& error);
  void attach();
  // The window's own work on another core while it opens (reading and rasterising its fonts)
  // first calls `wait`: a caller busy on that core with work of its own lets it go on once that
  // is done, so that the two do not take turns with the opening on the main core. Set before
  // openWindow(); `wait` must return in the end whatever happens to the caller's work.
  void setHelperGate(std::function<void()> wait);
  // The drawable size a window of `o` opens at, known once the video system is up: the
  // display's for fullscreen, the asked size fitted to the display otherwise.
  void plannedSize(const WindowOptions& o, int& w, int& h) const;
  bool isOpen() const;

  // Handles pending events and stages this frame's input; false once the window was closed.
  bool pumpEvents();
  // Real seconds since the previous call (the first call reads 1/60).
  float frameSeconds();

  // Renders the scene, the UI, the GUI pass and the overlay, then shows the frame.
  void draw(eng::Engine& e) override;

  // Writes the next drawn frame to a PNG file; F12 does it with a timestamped name. The frame is
  // read back as it is drawn and the file written meanwhile by another thread.
  void requestScreenshot(std::string path);
  // The outcome of the last screenshot: the path written, or empty after a failure. Waits for a
  // file still being written, so the file is there once this names it.
  const std::string& lastScreenshot() const;

  // Fullscreen covers the display; windowed, the window never exceeds the screen.
  void toggleFullscreen();
  bool isFullscreen() const;
  // The window's size in screen points, and the size of the display it is on.
  void windowSize(int& w, int& h) const;
  void displaySize(int& w, int& h) const;
  // What the window lends the operating-system layer: minimising it, the clipboard, and
  // quitting as closing the window does (pumpEvents() returns false from the next call).
  void minimise();
  bool setClipboardText(const std::string& text);  // false when there is no window or it failed
  std::string clipboardText() const;               // empty without a window
  void requestQuit();
  bool overlayVisible() const;
  void setOverlayVisible(bool v);
  // True while focus loss or the background keeps the sound silent.
  bool soundSilenced() const;

  // Queues a change of the window's or the app's state as the system sends it; the next
  // pumpEvents() handles it as the real one (the phone's lifecycle, and tests).
  enum class SystemEvent { FocusLost, FocusGained, WillEnterBackground, DidEnterForeground };
  void postSystemEvent(SystemEvent e);

  // Called when the window loses focus (the app pauses a race then; sound is silenced here).
  std::function<void()> onFocusLost;
  std::function<void()> onFocusGained;
  // Called when the system is about to send the app to the background (the phone's home key,
  // a call); the app saves what it must then, as it may not come back.
  std::function<void()> onBackground;
  // A game-controller button went down or up ("a", "b", "x", "y", "start", "leftshoulder", ...
  // as SDL names them); return true when the press stood for an on-screen control. Its release
  // is then reported too; buttons not taken are mapped to keys (B is the back key).
  std::function<bool(const char* button, bool down)> onControllerButton;
  // Extra lines for the debug overlay (race mode and the like); called only while it shows.
  std::function<std::string()> overlayText;

  // Render figures of the last frame.
  struct FrameStats {
    int drawn = 0, culled = 0, shadows = 0, particles = 0;
    int drawCalls = 0;       // the scene's and the UI's together
    int64_t triangles = 0;   // the same
    int uiDrawCalls = 0;     // the HUD's and the GUI pass's share of drawCalls
    double renderMs = 0;  // CPU time spent submitting the frame
    double drawMs = 0;    // all of draw(): sound, submitting and showing the frame
    // The parts of drawMs: the 3D scene (with the motion blur), the HUD and the swap (where a
    // software renderer finishes drawing what was submitted before it shows it).
    double sceneMs = 0, uiMs = 0, swapMs = 0;
    float renderScale = 1;  // the scale the 3D scene was drawn at
    bool blurred = false;   // the motion blur was on
    int64_t shown = 0;      // frames shown since the window opened (this one included)
  };
  const FrameStats& frameStats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Shows `text` in a message window titled `title` and waits until the player closes it; false
// when no window can be shown (no display), so the caller can fall back to the terminal.
bool showErrorWindow(const std::string& title, const std::string& text);

}  // namespace render
