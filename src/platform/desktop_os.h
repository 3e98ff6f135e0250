// The operating system on the desktop.
//   send to background  saves the profile, then minimises the window (when there is one)
//   open an address     only http, https and market addresses; `xdg-open` started with
//                       posix_spawn and an argument vector (never a shell), not waited for
//   launch an app       there are no phone apps here: reports failure, so callers fall back to
//                       the store page
//   share a text        copies it to the clipboard and shows a short notice
//   quit                saves the profile, then asks the app to stop
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace platform {

// Starts `argv[0]` (searched on PATH) with exactly these arguments and without a shell; the
// child is reaped in the background. Returns its pid, or -1 when it could not be started.
int spawnDetached(const std::vector<std::string>& argv);

// What the window (or the headless runner) lends the desktop OS; each may be empty.
struct DesktopOsHooks {
  std::function<void()> minimise;
  std::function<bool(const std::string&)> setClipboard;  // false when it failed
  std::function<void()> quit;
};

class DesktopOperatingSystem : public OperatingSystem {
 public:
  explicit DesktopOperatingSystem(DesktopOsHooks hooks = {}) : hooks_(std::move(hooks)) {}

  void sendToBackground() override;
  bool openUrl(std::string_view url) override;
  bool launchApp(std::string_view packageName) override;
  void shareText(std::string_view subject, std::string_view text) override;
  void quit() override;

  void setHooks(DesktopOsHooks hooks) { hooks_ = std::move(hooks); }
  // The program addresses go to ("xdg-open"); tests point it at a recorder.
  void setOpener(std::string program) { opener_ = std::move(program); }
  bool quitRequested() const { return quitRequested_; }
  const std::string& lastNotice() const { return lastNotice_; }

 private:
  DesktopOsHooks hooks_;
  std::string opener_ = "xdg-open";
  std::string lastNotice_;
  bool quitRequested_ = false;
};

// Shows `text` at the bottom of the screen for `seconds` of real time (also while paused).
void showNotice(std::string_view text, float seconds = 2.5f);

}  // namespace platform
