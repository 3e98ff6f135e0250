/*
 * Builds two pieces of menu UI and wires each to a component that sits on the dialog box it is
 * drawn in. The volume dialog is made before the button that opens it, because that button's click
 * handler needs the dialog's layer and its AudioManager.
 */
#include "scenes/menu_settings.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "game/services/adComponents.h"
#include "scenes/menu_widgets.h"
#include "scenes/ui_kit.h"

namespace scenes::menu {

using eng::Vec2;
using ui::Palette;

namespace {
constexpr Vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCenter{0.5f, 0.5f};
}

eng::GameObject* volumePanel(eng::Engine& e, eng::Transform* screen, eng::Transform* column, eng::Vec2 at,
                             eng::AudioSource* sounds, eng::AudioSource* music) {
  Dialog d = dialog(e, screen, "volumePanel", "VOLUME", {640, 400});
  eng::Transform* box = &d.box->transform();
  auto* volumes = d.box->addComponent<AudioManager>();
  volumes->audioSource = sounds;
  // Despite its name, ButtonClick holds the music source here, and audioSource the sound effects.
  volumes->ButtonClick = music;
  // Both rows share one layout: the caption runs from -280 to -120 and the slider from -90 to 250,
  // inside the 640 wide box (-320 to 320).
  auto row = [&](const char* name, const char* caption, float rowY, const char* op) {
    ui::label(e, box, std::string(name) + "Label", caption, kCenter, {-200, rowY}, {160, 44}, 28)->bold = true;
    eng::Slider* s = ui::slider(e, box, name, kCenter, {80, rowY}, {340, 34}, 0, 1, 1, Palette::good, true);
    s->bind(volumes, op);
    return s;
  };
  volumes->soundslider = row("soundSlider", "Sound", 50, "SoundSlidervolumeChange");
  volumes->MusiceSlider = row("musicSlider", "Music", -40, "musiceSlidervolumeChange");
  ui::button(e, box, "saveVolume", "SAVE", volumes, "SaveVolumn", kBottom, {-120, 44}, {200, 64},
             Palette::good, 28);
  // The click handlers run long after this function returns, so they hold Refs and test get()
  // first; a raw pointer could dangle once the object is destroyed.
  eng::Ref<eng::GameObject> layer = d.layer;
  eng::Button* close = ui::button(e, box, "closeVolume", "CLOSE", nullptr, "", kBottom, {120, 44}, {200, 64},
                                  Palette::buttonAlt, 28);
  close->onClick([layer] {
    if (eng::GameObject* l = layer.get()) l->setActive(false);
  });
  close->backButton = true;

  eng::Ref<AudioManager> manager = volumes;
  eng::Button* open = ui::button(e, column, "volumeBtn", "Volume", nullptr, "", kTop, at, {92, 58},
                                 Palette::buttonAlt, 18);
  open->onClick([layer, manager] {
    eng::GameObject* l = layer.get();
    if (!l) return;
    l->setActive(true);
    if (AudioManager* m = manager.get()) m->startVolumes();  // the sliders show the stored volumes
  });
  return d.layer;
}

// The label and the two buttons are each 200 wide, centred at -230, 0 and 230, so the row spans
// -330 to 330 and needs a box at least 660 wide.
void advertTestButtons(eng::Engine& e, eng::GameObject* box, float y) {
  auto* tester = box->addComponent<adtester>();
  eng::Transform* t = &box->transform();
  ui::label(e, t, "adTestLabel", "Advert test", kCenter, {-230, y}, {200, 40}, 22, Palette::muted);
  ui::button(e, t, "testInterstitial", "Interstitial", tester, "showInt", kCenter, {0, y}, {200, 60},
             Palette::buttonAlt, 22);
  ui::button(e, t, "testRewarded", "Rewarded", tester, "showRev", kCenter, {230, y}, {200, 60},
             Palette::buttonAlt, 22);
}

}  // namespace scenes::menu
