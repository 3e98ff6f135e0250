// The main menu's volume panel (opened from the settings column) and the advert test buttons
// of its "more" panel.
#pragma once

#include "engine/math.h"

#include <string>

namespace eng {
class AudioSource;
class Engine;
class GameObject;
class Transform;
}  // namespace eng

namespace scenes::menu {

// A "Volume" button at `at` in the settings column `column`, opening a dialog with the sound
// and music sliders: the sound slider sets `sounds` (and the listener once saved), the music
// slider `music`; SAVE stores both. Returns the dialog's layer.
eng::GameObject* volumePanel(eng::Engine& e, eng::Transform* screen, eng::Transform* column, eng::Vec2 at,
                             eng::AudioSource* sounds, eng::AudioSource* music);

// Two buttons at `y` in a dialog box that ask the advertising service for an interstitial and
// for a rewarded advert, as a player would see them.
void advertTestButtons(eng::Engine& e, eng::GameObject* box, float y);

}  // namespace scenes::menu
