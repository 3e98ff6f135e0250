// The scenario parser and runner on any text, against a host with an empty engine: a script is
// read or refused with exit 2, and whatever it runs ends.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

class Host : public app::ScenarioHost {
 public:
  eng::Engine& engine() override { return e; }
  void frame() override {
    // Long waits are cut short: the parser's limits are what is under test, not the clock.
    if (++frames < 300) e.tick(1.0f / 60.0f);
  }
  bool setAutopilot(bool) override { return false; }
  void scriptAd(AdScript) override {}
  void scriptSignIn(bool) override {}
  const std::vector<app::SentEvent>& sentEvents() override { return events; }
  std::optional<app::PrefReading> readPref(std::string_view) override { return std::nullopt; }
  void writePref(std::string_view, const app::PrefReading&) override {}
  eng::Engine e;
  std::vector<app::SentEvent> events;
  long frames = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (eng::setLogToStderr(false), true);
  (void)quiet;
  Host host;
  std::ostringstream out, err;
  app::ScenarioRunner runner(host, out, err);
  const int status =
      runner.runText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mms");
  if (status < 0 || status > 2) __builtin_trap();
  return 0;
}
