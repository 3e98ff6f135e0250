// The main menu "mainMenuScreen": play (on to the garage), the settings and social-media
// slide-ins, sound and music, help, "more", the daily-bonus and spin-wheel panels, coming-soon
// labels, outside links, the quit dialog and the back key. It keeps the first-run supplies and
// the menu's music, and shows cash and tickets.
//
// The daily bonus and the spin wheel are separate screens: this menu opens and closes their
// panels; what they pay is theirs.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

#include <string>

namespace eng {
class AudioClip;
class AudioSource;
class Image;
class Text;
}  // namespace eng

class MainMenuScript : public eng::Component {
 public:
  ENG_COMPONENT(MainMenuScript)
  static constexpr float kBonusRefresh = 0.5f;     // s between daily-bonus button refreshes
  static constexpr float kSocialClose = 0.5f;      // the social slide-in's closing clip
  static constexpr float kSettingClose = 0.667f;   // the settings slide-in's closing clip
  static constexpr float kComingSoon = 1;          // s a coming-soon label stays

  static inline MainMenuScript* Instance = nullptr;
  static inline bool bonusGiven = false;          // a spin is running or its prize is shown
  static inline bool insufficientTicket = false;  // the insufficient-ticket panel is open
  static inline bool QuitMenu = false;            // the quit dialog was opened by the back key

  bool settingPanelActive = false, socialMediaPanelActive = false, spinPanelActive = false,
       dailyBonusActive = false, moreActive = false, helpbool = false;
  bool playClicked = false;
  bool soundBool = true, musicBool = false;

  eng::Ref<eng::GameObject> dailyBonusPanel, morePanel, spinPanel, bgImage, buttonPanel,
      bottomBarPanel, insufficientTicketPanel, settingPanel, socialMediaPanel, helpScreenPanel,
      quitPanel, progressPanel, comingSoonPlayer;
  eng::Ref<eng::GameObject> spinner;  // the spin-wheel strip; its body's speed gates leaving
  eng::Ref<eng::Text> cashText, NoofTickets;
  eng::Ref<eng::Text> spinTickets;  // the spin panel's own ticket counter
  eng::Ref<eng::Image> soundBG, musicBG, dailyBonusBG, settingImage;
  std::string soundOn = "soundOn", soundOff = "soundOff", musicOn = "musicOn",
              musicOff = "musicOff", bonusOn = "bonusOn", bonusOff = "bonusOff";
  eng::Color selectedColor{1.0f, 0.75f, 0.3f, 1};
  eng::Ref<eng::GameObject> BgMusic;
  const eng::AudioClip* clickSound = nullptr;
  eng::Ref<eng::GameObject> comingSoonParent;

  // Outside links (configuration).
  std::string privacyPolicyUrl = "https://motomelee.example.com/privacy";
  std::string moreGamesUrl = "market://search?q=pub:MotoMelee+Games";
  std::string storeUrl = "market://details?id=com.motomelee.game";
  std::string promotedGame = "com.motomelee.stunts";

  MainMenuScript();
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void playFtn();
  void garagebtn_pressesd();
  void dailyBonusFtn();
  void closeDailyPanel();
  void dailyBonus();  // opens the spin-wheel panel
  void spinBack();
  void insufficientTicketFtn();
  void closeInsufficientTicketFtn();
  void settingFtn();
  void socialMediaFtn();
  void soundFtn();
  void musicFtn();
  void helpFtn();
  void closehelpFtn();
  void openMoreFtn();
  void closeMoreFtn();
  void shareFtn();
  void PrivacyPolicy();
  void MoreGamesFtn();
  void rateusFtn();
  void openApp();
  void ComingSoonFtn(const std::string& buttonName);
  void hideComingSoon();
  void QuitButton();
  void YesQuit();
  void NoQuit();
  void btnClicksound();

  // Runs the back-key rules once (as a back press does).
  void backKey();
  // Refreshes the daily-bonus button's look (as the 0.5 s routine does).
  void refreshBonusButton();

 private:
  void closeSlideIns();
  void closeSettings();
  void closeSocial();
  void clickIfSound();
  float spinnerSpeed() const;
  eng::Routine bonusRoutine();
  eng::AudioSource* click_ = nullptr;
};

// The share button's companion: tells the main camera "Click", then opens the share sheet
// (on the desktop the text goes to the clipboard).
class ShareApp : public eng::Component {
 public:
  ENG_COMPONENT(ShareApp)
  std::string subject = "Moto Melee";
  std::string body = "Ride fast, hit hard: Moto Melee https://motomelee.example.com";
  ShareApp();
  void shareText();
};
