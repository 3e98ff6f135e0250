// Small helpers the menu components share: switching panels, texts, the click sound under the
// sound setting and prices.
#pragma once

#include "engine/object.h"

#include <string>
#include <string_view>

namespace eng {
class AudioClip;
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace menus {

// Shows or hides a panel; a missing panel is skipped.
void show(const eng::Ref<eng::GameObject>& o, bool on);
// Active in the hierarchy (false for a missing object).
bool showing(const eng::Ref<eng::GameObject>& o);
void setText(const eng::Ref<eng::Text>& t, std::string_view s);

// True while the stored "SoundOff" is 0.
bool soundOn();
bool musicOn();
// Plays `clip` once on `source` when sound is on (a missing source or clip plays nothing).
void click(eng::AudioSource* source, const eng::AudioClip* clip);

// "50,000" -> 50000; "$ 1,500" -> 1500; anything without digits -> -1.
int parsePrice(std::string_view text);

}  // namespace menus
