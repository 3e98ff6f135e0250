/*
 * Carries out system requests with a spawned program, the window's hooks and an on-screen notice.
 * Leaving or quitting first announces the background, then calls the hook. Sharing goes through
 * the clipboard hook and ends in showNotice(), which keeps one toast at a time and lets it remove
 * itself.
 */
#include "platform/desktop_os.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/log.h"
#include "engine/time.h"
#include "platform/overlay.h"

extern char** environ;

namespace platform {

int spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The spawn call wants non-const pointers. They point into argv's strings, which must stay
  // unchanged until it returns; the null pushed below ends the list.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // The error comes back as the return value, not in errno, hence strerror(rc).
  const int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    eng::logLine("cannot start " + argv[0] + ": " + std::strerror(rc));
    return -1;
  }
  // Reap it without making the game wait for the browser.
  std::thread([pid] {
    // An exited child stays a zombie until someone waits for it. The thread outlives this call, so
    // it holds its own copy of pid.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return pid;
}

void DesktopOperatingSystem::sendToBackground() {
  // Comes before the hook, so the profile is saved while the app is still in front.
  appWillEnterBackground();
  if (hooks_.minimise) hooks_.minimise();
}

bool DesktopOperatingSystem::openUrl(std::string_view url) {
  // The scheme check must precede the spawn, since the opener would act on whatever address it is
  // given.
  if (!isAllowedUrl(url)) {
    eng::logLine("refused to open \"" + std::string(url) + "\": only http, https and market addresses");
    return false;
  }
  return spawnDetached({opener_, std::string(url)}) > 0;
}

bool DesktopOperatingSystem::launchApp(std::string_view packageName) {
  eng::logLine("cannot launch " + std::string(packageName) + " on this computer");
  return false;
}

void DesktopOperatingSystem::shareText(std::string_view subject, std::string_view text) {
  std::string all(text);
  // The subject is added only if the text lacks it: "Race" with "Race me!" stays as it is, with
  // "Join in" it becomes two lines.
  if (!subject.empty() && text.find(subject) == std::string_view::npos)
    all = std::string(subject) + "\n" + all;
  // An empty hook counts as a failed copy; the text then goes to the log so it is not lost.
  const bool copied = hooks_.setClipboard && hooks_.setClipboard(all);
  lastNotice_ = copied ? "Copied to the clipboard" : "Sharing is not available here";
  if (!copied) eng::logLine("share: " + all);
  showNotice(lastNotice_);
}

void DesktopOperatingSystem::quit() {
  appWillEnterBackground();
  // Set even without a quit hook, so a runner can poll quitRequested() instead.
  quitRequested_ = true;
  if (hooks_.quit) hooks_.quit();
}

// ---- notices ----

namespace {

class NoticeToast : public eng::Component {
 public:
  ENG_COMPONENT(NoticeToast)
  double until = 0;
  void update() override {
    // Real time keeps running while the game is paused, so the notice still goes away.
    if (eng::Time::realtimeAsDouble() >= until) gameObject()->engine().destroy(gameObject());
  }
};

// The latest toast, kept so that the next notice can replace it.
eng::Ref<NoticeToast> g_notice;

}  // namespace

void showNotice(std::string_view text, float seconds) {
  eng::Engine* e = eng::Engine::currentOrNull();
  // Without a running engine there is nothing to draw on, and the notice is dropped.
  if (!e) return;
  if (NoticeToast* old = g_notice.get()) e->destroy(old->gameObject());
  eng::Engine::BuildScope build(*e);
  eng::GameObject* root = overlay::makeCanvas(*e, "PlatformNotice", overlay::kSortOrder + 10);
  eng::Image* bg = overlay::box(root, "Background", eng::Color{0, 0, 0, 0.75f}, {0.5f, 0}, {0, 40},
                                {460, 48});
  bg->raycastTarget = false;  // a notice never blocks a touch
  overlay::label(bg->gameObject(), "Text", text, 20, {0.5f, 0.5f}, {0, 0}, {440, 44});
  auto* toast = root->addComponent<NoticeToast>();
  toast->until = eng::Time::realtimeAsDouble() + seconds;
  g_notice = toast;
}

}  // namespace platform
