/*
 * Runs the main menu: its buttons, panels, sound and music switches, and the cash and ticket
 * counters. The constructor registers the handlers as named operations, and delayed calls use
 * those same names. awake creates the first-run supplies, start resets the panel flags and brings
 * the switches in line with the stored preferences, and update refreshes the counters and watches
 * the back key. The flags beside the panels carry the state: they decide what the back key closes,
 * and QuitMenu makes many of the buttons ignore taps. The slide-in panels close in two steps, a
 * closing clip and then a delayed hide.
 */
#include "game/services/events_manager.h"
#include "game/menus/MainMenuScript.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/menus/bikeSelection.h"
#include "game/menus/menuKit.h"
#include "game/menus/storeBtnHandlers.h"
#include "game/profile/profile.h"
#include "game/services/gameServices.h"
#include "platform/services.h"

namespace {
using menus::show;
using menus::showing;
namespace key = profile::key;

eng::InspectorFields fields{
    {"MainMenuScript.bonusGiven", &MainMenuScript::bonusGiven},
    {"MainMenuScript.insufficientTicket", &MainMenuScript::insufficientTicket},
    {"MainMenuScript.QuitMenu", &MainMenuScript::QuitMenu},
};

// Does nothing when the reference is empty, as `sprite` does, so callers need not check whether
// the scene has the image.
void tint(const eng::Ref<eng::Image>& img, eng::Color c) {
  if (auto* i = img.get()) i->color = c;
}
void sprite(const eng::Ref<eng::Image>& img, const std::string& s) {
  if (auto* i = img.get()) i->sprite = s;
}
// Plays a panel's closing clip when it has one.
void playClip(const eng::Ref<eng::GameObject>& o, std::string_view clip) {
  if (auto* g = o.get())
    if (auto* a = g->getComponent<eng::Animation>()) a->play(clip, eng::PlayMode::StopAll);
}
}  // namespace

// The names are the link to `invoke` and `cancelInvoke` further down, which pass the same text.
// Renaming one here means changing it there too.
MainMenuScript::MainMenuScript() {
  defineOp("playFtn", [this] { playFtn(); });
  defineOp("garagebtn_pressesd", [this] { garagebtn_pressesd(); });
  defineOp("dailyBonusFtn", [this] { dailyBonusFtn(); });
  defineOp("closeDailyPanel", [this] { closeDailyPanel(); });
  defineOp("dailyBonus", [this] { dailyBonus(); });
  defineOp("spinBack", [this] { spinBack(); });
  defineOp("insufficientTicketFtn", [this] { insufficientTicketFtn(); });
  defineOp("closeInsufficientTicketFtn", [this] { closeInsufficientTicketFtn(); });
  defineOp("settingFtn", [this] { settingFtn(); });
  defineOp("socialMediaFtn", [this] { socialMediaFtn(); });
  defineOp("soundFtn", [this] { soundFtn(); });
  defineOp("musicFtn", [this] { musicFtn(); });
  defineOp("helpFtn", [this] { helpFtn(); });
  defineOp("closehelpFtn", [this] { closehelpFtn(); });
  defineOp("openMoreFtn", [this] { openMoreFtn(); });
  defineOp("closeMoreFtn", [this] { closeMoreFtn(); });
  defineOp("shareFtn", [this] { shareFtn(); });
  defineOp("PrivacyPolicy", [this] { PrivacyPolicy(); });
  defineOp("MoreGamesFtn", [this] { MoreGamesFtn(); });
  defineOp("rateusFtn", [this] { rateusFtn(); });
  defineOp("openApp", [this] { openApp(); });
  defineOp("hideComingSoon", [this] { hideComingSoon(); });
  defineOp("QuitButton", [this] { QuitButton(); });
  defineOp("YesQuit", [this] { YesQuit(); });
  defineOp("NoQuit", [this] { NoQuit(); });
  defineOp("btnClicksound", [this] { btnClicksound(); });
  // This and the next operation are the delayed second half of closeSocial and closeSettings,
  // which call them by name.
  defineOp("hideSocialPanel", [this] { show(socialMediaPanel, false); });
  defineOp("hideSettingPanel", [this] { show(settingPanel, false); });
}

void MainMenuScript::awake() {
  // First-run supplies; the store is saved once the last of them has been created.
  profile::createIntIfAbsent(key::tickets, 1);
  profile::createIntIfAbsent(key::shields, 3);
  profile::createIntIfAbsent(key::helmets, 1);
  profile::createIntIfAbsent(key::boosts, 3);
  profile::createIntIfAbsent(key::timers, 3);
  // The save hangs on this key's result alone, so it has to remain the last supply created.
  if (profile::createIntIfAbsent(key::ammos, 20)) platform::prefs().save();
  click_ = gameObject()->getComponent<eng::AudioSource>();
  // Done at once because bonusRoutine waits a full interval before its first refresh.
  refreshBonusButton();
}

void MainMenuScript::start() {
  Instance = this;
  // The time scale is global, and the race's supply panels set it to 0, so the menu sets it to 1
  // whatever scene came before.
  eng::Time::setTimeScale(1);
  bonusGiven = false;
  QuitMenu = false;
  helpbool = false;
  settingPanelActive = socialMediaPanelActive = spinPanelActive = dailyBonusActive = moreActive =
      false;
  auto& p = platform::prefs();
  menus::setText(cashText, std::to_string(p.getInt(key::cash)));

  eng::AudioSource* music = BgMusic ? BgMusic->getComponent<eng::AudioSource>() : nullptr;
  // Both switches are stored as "off" flags: 0 means on, anything else means off. The bool members
  // hold the opposite sense.
  if (p.getInt(key::musicOff) != 0) {
    musicBool = false;
    if (music) music->pause();
    sprite(musicBG, musicOff);
  } else {
    musicBool = true;
    sprite(musicBG, musicOn);
    // Skips play() when the source is already running, so the track is not started a second time.
    if (music && !music->isPlaying()) music->play();
  }
  soundBool = p.getInt(key::soundOff) == 0;
  sprite(soundBG, soundBool ? soundOn : soundOff);
  // Set to 1 even when sound is switched off; soundBool does not mute through the listener.
  eng::AudioListener::setVolume(1);
  startRoutine(bonusRoutine());
}

void MainMenuScript::onDestroy() {
  // Another menu's start may have claimed Instance before this one is destroyed, and that newer
  // pointer must survive.
  if (Instance == this) Instance = nullptr;
}

eng::Routine MainMenuScript::bonusRoutine() {
  for (;;) {
    co_await eng::waitSeconds{kBonusRefresh};
    refreshBonusButton();
  }
}

// Shows whether a ticket is left: the lit sprite with its animation, or the dull sprite at rest. A
// missing image ends the call, while a missing animation still lets the sprite change.
void MainMenuScript::refreshBonusButton() {
  eng::Image* img = dailyBonusBG.get();
  if (!img) return;
  eng::Transform& t = img->transform();
  auto* anim = img->gameObject()->getComponent<eng::Animation>();
  if (platform::prefs().getInt(key::tickets) <= 0) {
    img->sprite = bonusOff;
    if (anim) anim->stop();
    // Stopping the clip could leave the button at whatever angle it had reached, so the rotation
    // is put back by hand.
    t.setLocalEulerAngles({0, 0, 0});
  } else {
    img->sprite = bonusOn;
    t.setLocalEulerAngles({0, 0, 0});
    // The test keeps the periodic refresh from restarting a running clip. It names "daily bonus"
    // while play() takes the default clip, so the two have to be the same clip.
    if (anim && !anim->isPlaying("daily bonus")) anim->play();
  }
}

void MainMenuScript::update() {
  auto& p = platform::prefs();
  // Read from the preferences on each update, so a purchase or reward made elsewhere shows up
  // without telling the menu.
  menus::setText(cashText, std::to_string(p.getInt(key::cash)));
  const std::string tickets = std::to_string(p.getInt(key::tickets));
  menus::setText(NoofTickets, tickets);
  menus::setText(spinTickets, tickets);
  if (eng::Input::backPressed()) backKey();
}

// Picks one action per press from the open-panel flags. morePanel comes first; the quit prompt is
// toggled when help, spin, ticket and daily are all clear. The slide-in panels are not consulted,
// so back with settings open still brings up the prompt.
void MainMenuScript::backKey() {
  const bool help = helpbool, spin = spinPanelActive, ticket = insufficientTicket,
             daily = dailyBonusActive;
  if (moreActive) {
    closeMoreFtn();
  } else if (daily && !QuitMenu && !spin && !ticket) {
    closeDailyPanel();
  } else if (!help && !spin && !ticket && !daily) {
    QuitMenu = !QuitMenu;
    if (QuitMenu) {
      show(quitPanel, true);
    } else {
      show(quitPanel, false);
      // Closing the prompt with the back key restores the time scale just as NoQuit does.
      eng::Time::setTimeScale(1);
    }
  } else if (help && !spin && !ticket && !daily) {
    closehelpFtn();
  } else if (spin && !help && !ticket && !daily) {
    spinBack();
  } else if (ticket && !daily) {
    closeInsufficientTicketFtn();
  }
}

// ---- the slide-in panels ----

void MainMenuScript::closeSocial() {
  // The flag drops at once while the panel stays visible until the delayed hide, which leaves time
  // for the clip. A second call in between returns here and does not restart it.
  if (!socialMediaPanelActive) return;
  socialMediaPanelActive = false;
  playClip(socialMediaPanel, "socialMedia1End");
  invoke("hideSocialPanel", kSocialClose);
}

void MainMenuScript::closeSettings() {
  if (!settingPanelActive) return;
  settingPanelActive = false;
  tint(settingImage, eng::Color::white());
  playClip(settingPanel, "settingPanelClose");
  invoke("hideSettingPanel", kSettingClose);
}

// Can be called whatever is open, since both calls return early when their panel is closed.
void MainMenuScript::closeSlideIns() {
  closeSocial();
  closeSettings();
}

void MainMenuScript::clickIfSound() { menus::click(click_, clickSound); }

void MainMenuScript::settingFtn() {
  if (QuitMenu) return;
  if (settingPanelActive) {
    closeSettings();
    return;
  }
  // If the panel is reopened while its closing delay still runs, the pending hide would otherwise
  // make the new panel vanish.
  cancelInvoke("hideSettingPanel");
  settingPanelActive = true;
  show(settingPanel, true);
  playClip(settingPanel, "settingPanelOpen");
  tint(settingImage, selectedColor);
  // closeSlideIns would not do here: settingPanelActive is already true, so it would close the
  // panel just opened.
  closeSocial();
}

void MainMenuScript::socialMediaFtn() {
  if (QuitMenu) return;
  if (socialMediaPanelActive) {
    socialMediaPanelActive = false;
    playClip(socialMediaPanel, "socialMedia1End");
    invoke("hideSocialPanel", kSettingClose);
  } else {
    cancelInvoke("hideSocialPanel");
    socialMediaPanelActive = true;
    show(socialMediaPanel, true);
    playClip(socialMediaPanel, "socialMedia1Start");
  }
  closeSettings();
  // closeSettings resets the tint only when the settings were open; this line covers the other
  // case.
  tint(settingImage, eng::Color::white());
}

// ---- play and the garage ----

void MainMenuScript::playFtn() {
  // playClicked latches on the first tap, so a double tap does not request the interstitial or
  // report the event twice.
  if (playClicked || QuitMenu) return;
  tint(settingImage, eng::Color::white());
  closeSlideIns();
  playClicked = true;
  // These are static and outlive the menu, so values left by an earlier visit to those screens are
  // cleared.
  bikeSelection::backFromLevel = false;
  bikeSelection::backToMode = false;
  storeBtnHandlers::levelSelectionActive = false;
  clickIfSound();
  show(progressPanel, true);
  GameAnalytics::PlayGameEvent();
  gameservices::requestInterstitial();
  events_manager::play_btn_event();
}

void MainMenuScript::garagebtn_pressesd() { gameObject()->engine().scenes().load(2); }

// ---- daily bonus and spin wheel panels ----

void MainMenuScript::dailyBonusFtn() {
  show(dailyBonusPanel, true);
  dailyBonusActive = true;
  closeSlideIns();
}

void MainMenuScript::closeDailyPanel() {
  eng::Time::setTimeScale(1);
  show(dailyBonusPanel, false);
  dailyBonusActive = false;
  if (platform::prefs().getInt(key::soundOff) == 0) eng::AudioListener::setVolume(1);
}

// Swaps the menu's background and buttons for the wheel. spinBack undoes these four changes, so a
// panel switched here must be switched back there.
void MainMenuScript::dailyBonus() {
  show(spinPanel, true);
  show(bottomBarPanel, true);
  show(bgImage, false);
  show(buttonPanel, false);
  spinPanelActive = true;
  closeSlideIns();
}

// A missing spinner or body counts as standing still, so it cannot hold the player on the wheel
// panel.
float MainMenuScript::spinnerSpeed() const {
  if (auto* g = spinner.get())
    if (auto* rb = g->getComponent<eng::RigidBody>()) return rb->speed();
  return 0;
}

void MainMenuScript::spinBack() {
  // Leaving is refused while the wheel turns or bonusGiven is set. The comparison is exact, so
  // even a tiny remaining speed keeps the panel open.
  if (spinnerSpeed() != 0 || bonusGiven) return;
  show(spinPanel, false);
  show(bottomBarPanel, false);
  show(bgImage, true);
  show(buttonPanel, true);
  spinPanelActive = false;
}

void MainMenuScript::insufficientTicketFtn() {
  if (platform::prefs().getInt(key::tickets) > 0) return;
  show(insufficientTicketPanel, true);
  insufficientTicket = true;
}

void MainMenuScript::closeInsufficientTicketFtn() {
  show(insufficientTicketPanel, false);
  insufficientTicket = false;
}

// ---- settings ----

void MainMenuScript::soundFtn() {
  if (QuitMenu) return;
  // Tested before the flip: switching sound off gives one last click, and switching it on is
  // silent.
  if (soundBool) clickIfSound();
  soundBool = !soundBool;
  sprite(soundBG, soundBool ? soundOn : soundOff);
  auto& p = platform::prefs();
  p.setInt(key::soundOff, soundBool ? 0 : 1);
  p.save();
}

void MainMenuScript::musicFtn() {
  if (QuitMenu) return;
  if (soundBool) clickIfSound();
  musicBool = !musicBool;
  if (auto* music = BgMusic ? BgMusic->getComponent<eng::AudioSource>() : nullptr) {
    // Paused and not stopped, so the track can resume from where it was. Without a music source
    // the icon and the stored switch still change.
    if (musicBool) music->play();
    else music->pause();
  }
  sprite(musicBG, musicBool ? musicOn : musicOff);
  auto& p = platform::prefs();
  p.setInt(key::musicOff, musicBool ? 0 : 1);
  p.save();
}

void MainMenuScript::helpFtn() {
  if (QuitMenu) return;
  clickIfSound();
  helpbool = true;
  tint(settingImage, eng::Color::white());
  show(helpScreenPanel, true);
  // The panel is hidden at once, without its clip. Clearing the flag as well keeps a later
  // closeSocial from animating a hidden panel.
  if (socialMediaPanelActive) {
    socialMediaPanelActive = false;
    show(socialMediaPanel, false);
  }
  closeSettings();
}

void MainMenuScript::closehelpFtn() {
  helpbool = false;
  show(helpScreenPanel, false);
  // Settings are put away with help, without the closing clip. The flag must go too, or the next
  // tap on settings would close a hidden panel instead of opening it.
  settingPanelActive = false;
  show(settingPanel, false);
}

void MainMenuScript::openMoreFtn() {
  show(morePanel, true);
  moreActive = true;
  closeSlideIns();
  clickIfSound();
}

void MainMenuScript::closeMoreFtn() {
  show(morePanel, false);
  moreActive = false;
}

// ---- outside links ----

void MainMenuScript::shareFtn() {
  // Tidies the menu and clicks; the text itself is shared by ShareApp::shareText below.
  closeSlideIns();
  clickIfSound();
}

void MainMenuScript::PrivacyPolicy() { gameservices::openUrl(privacyPolicyUrl); }
void MainMenuScript::MoreGamesFtn() { gameservices::openUrl(moreGamesUrl); }
void MainMenuScript::rateusFtn() { gameservices::openUrl(storeUrl); }

void MainMenuScript::openApp() { gameservices::openAppOrStore(promotedGame); }

// ---- coming-soon labels ----

void MainMenuScript::ComingSoonFtn(const std::string& buttonName) {
  if (QuitMenu) return;
  closeSlideIns();
  // Just one button is remembered, so its label is hidden before another button takes its place.
  // The label is taken to be the button's second child, index 1.
  if (auto* prev = comingSoonParent.get())
    if (eng::GameObject* label = prev->child(1)) label->setActive(false);
  if (buttonName == "multiPlayer") {
    show(comingSoonPlayer, true);
  } else {
    // Relies on being called from a tap, when the selected object is the button that was pressed.
    comingSoonParent = eng::EventSystem::currentSelectedGameObject();
    if (auto* now = comingSoonParent.get())
      if (eng::GameObject* label = now->child(1)) label->setActive(true);
  }
  // Restarts the countdown; otherwise the timer of an earlier tap would cut the new label short.
  cancelInvoke("hideComingSoon");
  invoke("hideComingSoon", kComingSoon);
}

void MainMenuScript::hideComingSoon() {
  show(comingSoonPlayer, false);
  if (auto* prev = comingSoonParent.get())
    if (eng::GameObject* label = prev->child(1)) label->setActive(false);
}

// ---- quitting ----

void MainMenuScript::QuitButton() { show(quitPanel, true); }

void MainMenuScript::YesQuit() {
  clickIfSound();
  // The app goes to the background and is not ended, so the menu keeps its state. Without an OS
  // service nothing happens beyond the click.
  if (auto* os = platform::services().os) os->sendToBackground();
}

void MainMenuScript::NoQuit() {
  show(quitPanel, false);
  QuitMenu = false;
  clickIfSound();
  eng::Time::setTimeScale(1);
}

void MainMenuScript::btnClicksound() { clickIfSound(); }

// ---- ShareApp ----

ShareApp::ShareApp() { defineOp("shareText", [this] { shareText(); }); }

void ShareApp::shareText() {
  // Components on the main camera that offer a "Click" operation get it before the share call.
  // Having no camera skips this step but not the sharing.
  if (auto* cam = eng::Camera::main())
    for (const auto& c : cam->gameObject()->components())
      if (c->hasOp("Click")) c->callOp("Click");
  if (auto* os = platform::services().os) os->shareText(subject, body);
}
