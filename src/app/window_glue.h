// How a run of the game and its window are joined: what the window lends the operating system
// (minimise, clipboard, quit), focus loss and the background, controller buttons and the debug
// overlay's lines. Header-only, because only the programs that have a window link the front end.
#pragma once

#include "app/game.h"
#include "engine/render/desktop.h"
#include "platform/desktop_os.h"
#include "platform/services.h"

#include <string>

namespace app {

class WindowGlue {
 public:
  WindowGlue(Game& g, render::Desktop& d) : game_(g), desktop_(d) {
    g.setWindowHooks({
        .minimise = [&d] { d.minimise(); },
        .setClipboard = [&d](const std::string& text) { return d.setClipboardText(text); },
        .quit = [&d] { d.requestQuit(); },
    });
    // Focus loss pauses a race (the player resumes it; it never resumes by itself) and saves.
    d.onFocusLost = [&g] {
      g.pauseRaceIfRacing();
      g.enterBackground();
    };
    d.onBackground = [&g] { g.enterBackground(); };
    // Coming back to the window is coming back to the game (the app-open advert listens).
    d.onFocusGained = [] { platform::appDidEnterForeground(); };
    d.onControllerButton = [&g](const char* b, bool down) { return g.controllerButton(b, down); };
    d.overlayText = [&g] { return g.overlayText(); };
  }
  // The services outlive the window, but its hooks must not: they go whichever way the run ends.
  ~WindowGlue() {
    game_.setWindowHooks({});
    desktop_.onFocusLost = nullptr;
    desktop_.onBackground = nullptr;
    desktop_.onFocusGained = nullptr;
    desktop_.onControllerButton = nullptr;
    desktop_.overlayText = nullptr;
  }
  WindowGlue(const WindowGlue&) = delete;
  WindowGlue& operator=(const WindowGlue&) = delete;

 private:
  Game& game_;
  render::Desktop& desktop_;
};

}  // namespace app
