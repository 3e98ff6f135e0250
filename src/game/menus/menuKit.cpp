/*
 * Wraps engine calls so that menu code can pass references to missing objects, and reads the sound
 * and music settings from the stored preferences at each call.
 */
#include "game/menus/menuKit.h"

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/ui/ui.h"
#include "game/profile/profile.h"
#include "platform/services.h"

#include <climits>

namespace menus {

void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}

bool showing(const eng::Ref<eng::GameObject>& o) {
  auto* g = o.get();
  return g && g->activeInHierarchy();
}

void setText(const eng::Ref<eng::Text>& t, std::string_view s) {
  if (auto* x = t.get()) x->text = std::string(s);
}

bool soundOn() { return platform::prefs().getInt(profile::key::soundOff) == 0; }
bool musicOn() { return platform::prefs().getInt(profile::key::musicOff) == 0; }

void click(eng::AudioSource* source, const eng::AudioClip* clip) {
  // The setting is read per click, so a change takes effect at once.
  if (!source || !soundOn()) return;
  if (clip) source->playOneShot(clip);
  else source->play();
}

// Keeps the digits and skips every other character, a decimal point or minus sign too: "1.50"
// gives 150.
int parsePrice(std::string_view text) {
  long long v = 0;
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
      v = v * 10 + (c - '0');
      // Stopping at INT_MAX keeps v small enough that the next digit can't overflow the long long.
      if (v > INT_MAX) return INT_MAX;
    }
  }
  return digits ? static_cast<int>(v) : -1;
}

}  // namespace menus
