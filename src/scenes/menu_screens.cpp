// Boot, loading and main menu screens. Laid out in canvas units of the 1280 x 720 reference;
// the canvas scales between width and height, so everything stays inside the band every
// supported screen shows (about 1100 x 650 units round the centre).
#include "scenes/menu_screens.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/boot.h"
#include "game/menus/dailyBonus.h"
#include "game/services/RewardManager.h"
#include "game/services/adComponents.h"
#include "game/services/events_manager.h"
#include "game/services/playServices.h"
#include "game/services/gameServices.h"
#include "scenes/daily_rewards_screens.h"
#include "scenes/menu_stage.h"
#include "scenes/menu_settings.h"
#include "scenes/menu_widgets.h"
#include "scenes/ui_kit.h"

#include <string>

namespace scenes {
namespace {

using eng::Vec2;
using ui::Palette;

// Anchors are fractions of the parent, from 0, 0 at the bottom left to 1, 1 at the top right.
// Positions are offsets from the anchor with y upward, so things hung from kTop have a negative y.
constexpr Vec2 kCenter{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0};
constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kLeft{0, 0.5f}, kRight{1, 0.5f};
constexpr Vec2 kBottomLeft{0, 0}, kBottomRight{1, 0};
constexpr const char* kPrivacyUrl = "https://motomelee.example.com/privacy";


// A loading panel: the Loading component with its bar and percentage.
eng::GameObject* loadingPanel(eng::Engine& e, eng::Transform* parent, std::string name,
                              std::string nextScene, std::string_view caption, bool visible) {
  // Builds the group, then its caption and bar, and hands the bar's fill and percentage to the
  // Loading component, which needs them along with the next scene's name.
  eng::GameObject* panel = ui::group(e, parent, std::move(name));
  ui::label(e, &panel->transform(), "caption", caption, kCenter, {0, -70}, {900, 44}, 30, Palette::muted);
  const menu::Progress bar = menu::progressBar(e, &panel->transform(), kCenter, {0, -150}, {620, 26});
  auto* l = panel->addComponent<Loading>();
  l->nextScene = std::move(nextScene);
  l->bar = bar.fill;
  l->percent = bar.percent;
  // Set last, when the component has all its fields. Boot passes false because the bar must wait
  // for consent; the garage screens pass true.
  panel->setActive(visible);
  return panel;
}

eng::GameObject* backdrop(eng::Engine& e, eng::Transform* parent, eng::Color c) {
  eng::GameObject* bg = ui::group(e, parent, "background");
  bg->addComponent<eng::Image>()->color = c;
  return bg;
}

// Scale clips for a slide-in panel: opening grows it from its pivot, closing folds it back.
void slideClips(eng::GameObject* panel, const char* open, const char* close, float closeLength,
                bool vertical) {
  // Nothing plays by itself: the panel stays as built until one of the two clips is started by its
  // name.
  auto* a = panel->addComponent<eng::Animation>();
  a->playAutomatically = false;
  // Only one axis goes to zero, so the panel folds onto its pivot line like a blind. Both panels
  // in the main menu fold on height.
  const eng::Vec3 shut = vertical ? eng::Vec3{1, 0, 1} : eng::Vec3{0, 1, 1};
  eng::AnimationClip in(open, 0.2f, eng::WrapMode::ClampForever);
  in.scale("", 0, shut).scale("", 0.2f, {1, 1, 1});
  // The panel is fully shut at nine tenths of the clip and holds that for the rest, so it has
  // vanished before the closing time runs out. A closing time of 0.5 would shut it at 0.45.
  eng::AnimationClip out(close, closeLength, eng::WrapMode::ClampForever);
  out.scale("", 0, {1, 1, 1}).scale("", closeLength * 0.9f, shut);
  a->addClip(std::move(in));
  a->addClip(std::move(out));
}

eng::Button* comingSoonButton(eng::Engine& e, eng::Transform* parent, std::string name,
                              std::string_view caption, MainMenuScript* m, Vec2 anchor, Vec2 pos,
                              Vec2 size) {
  // Made without a target or operation, because the coming-soon call needs the button's own name
  // as an argument and is attached as a lambda below.
  eng::Button* b = ui::button(e, parent, name, caption, nullptr, "", anchor, pos, size, Palette::buttonAlt, 26);
  // Child 1: the label the coming-soon operation shows for a moment.
  eng::Text* soon = ui::label(e, &b->transform(), "comingSoon", "Coming soon", kTop, {0, 30}, {size.x + 40, 30}, 22,
                              Palette::accent);
  soon->bold = true;
  soon->gameObject()->setActive(false);
  // The name is copied into the lambda, as the string here ends with this call. The menu is held
  // as a bare pointer, so it must live as long as the button can be pressed.
  b->onClick([m, name] { m->ComingSoonFtn(name); });
  return b;
}

}  // namespace

// ---- boot ----

void buildBootScreen(eng::Engine& e) {
  // The scope lasts until the function returns and so covers all the objects made below; it has to
  // stay ahead of the first of them.
  eng::Engine::BuildScope scope(e);
  // Each of the three screen builders calls this itself, so none relies on another screen having
  // been built first.
  menu::paintMenuIcons();
  eng::GameObject* root = ui::canvas(e, "boot");
  eng::Transform* r = &root->transform();
  backdrop(e, r, {0.14f, 0.09f, 0.06f, 1});
  // At 3000 units, more than twice the reference width of 1280, the road strip reaches past both
  // edges on wide screens too.
  ui::box(e, r, "roadStripe", kBottom, {0, 0}, {3000, 150}, {0.2f, 0.2f, 0.22f, 1});
  ui::box(e, r, "laneLine", kBottom, {0, 72}, {3000, 8}, {0.95f, 0.8f, 0.3f, 1});
  menu::heading(e, r, "MOTO MELEE", kCenter, {0, 220}, 96);
  ui::label(e, r, "tagline", "Ride fast. Hit hard.", kCenter, {0, 150}, {900, 44}, 32, Palette::muted);
  root->addComponent<displayOpenAD>();
  // The analytics senders live from here to the end of the run.
  eng::GameObject* analytics = e.createObject("analytics");
  // The object is created without a parent; placed under the boot canvas, it would go away with
  // that screen.
  analytics->addComponent<events_manager>();
  analytics->addComponent<GameAnalytics>();

  // Built hidden and ahead of the notice, because the consent component below has to be given it.
  eng::GameObject* loading = loadingPanel(e, r, "Loadingpanel", "mainMenuScreen", "Warming up the engines", false);

  menu::Dialog notice = menu::dialog(e, r, "privacypanel", "YOUR PRIVACY", {820, 330});
  // Moved down to clear the title. The box is 330 high, so its top lies at 165 - 70 = 95, below
  // the tagline's lower edge at 150 - 22 = 128.
  notice.box->getComponent<eng::RectTransform>()->anchoredPosition = {0, -70};
  // The notice is up as soon as the screen is, and its dimming is kept light so that the title and
  // the road still show through.
  notice.layer->setActive(true);
  notice.layer->getComponent<eng::Image>()->color = {0, 0, 0, 0.35f};
  menu::bodyText(e, notice.box,
                 "We keep your progress on this device. Adverts and\n"
                 "anonymous play statistics help keep the game free.\n"
                 "Accept to start riding.",
                 {0, 22}, {760, 120}, 24);
  // Holds both panels so that accepting can swap the notice for the loading bar. The button names
  // its operation as text, so a renamed operation has to be changed here as well.
  auto* consent = root->addComponent<privacy>();
  consent->privacypanel = notice.layer;
  consent->Loadingpanel = loading;
  ui::button(e, &notice.box->transform(), "acceptBtn", "ACCEPT", consent, "loading", kBottom, {150, 56},
             {260, 72}, Palette::good, 32)
      ->defaultButton = true;  // Return accepts
  eng::Button* policy = ui::button(e, &notice.box->transform(), "policyBtn", "Privacy policy", nullptr, "", kBottom,
                                   {-150, 56}, {260, 72}, Palette::buttonAlt, 24);
  // Only opens the page. It is not bound to the consent component, so reading the policy does not
  // count as accepting.
  policy->onClick([] { gameservices::openUrl(kPrivacyUrl); });
}

// ---- loading in front of the garage ----

void buildLoadingScreen(eng::Engine& e) {
  eng::Engine::BuildScope scope(e);
  menu::paintMenuIcons();
  eng::GameObject* root = ui::canvas(e, "loading");
  eng::Transform* r = &root->transform();
  backdrop(e, r, {0.12f, 0.1f, 0.09f, 1});
  menu::heading(e, r, "GARAGE", kCenter, {0, 150}, 84);
  // Visible from the start, since there is nothing on this screen to wait for before the garage is
  // loaded.
  loadingPanel(e, r, "loadingPanel", "bikeSelection", "Rolling the bikes out", true);
  // The advert banner across the top, where nothing of this screen lies; it goes with the screen.
  e.createObject("topBanner", r)->addComponent<topBanner>();
}

// ---- main menu ----

void buildMainMenuScreen(eng::Engine& e) {
  eng::Engine::BuildScope scope(e);
  menu::paintMenuIcons();
  buildMainMenuStage(e);

  eng::GameObject* root = ui::canvas(e, "mainMenuScreen");
  eng::Transform* r = &root->transform();
  // The menu component comes first because the buttons below are bound to it. Its fields are
  // filled in one by one as the panels are made, so a new panel that the menu is to open or close
  // must be assigned here too.
  auto* m = root->addComponent<MainMenuScript>();
  // Pays the day's tickets as the menu opens (after the menu's own first-run supplies).
  e.createObject("dailyBonus", r)->addComponent<dailyBonus>();
  e.createObject("achievements", r)->addComponent<achievementsPreference>();
  m->clickSound = eng::AudioClips::add("menuClick", eng::SoundKind::Click, 0.08f, 900);
  // Kept in a local along with the music source further down: the volume panel in the settings
  // needs both.
  auto* clicks = root->addComponent<eng::AudioSource>();
  clicks->volume = 0.6f;
  // The music has an object of its own outside the canvas, and the menu is given that whole
  // object, not just the audio source.
  eng::GameObject* music = e.createObject("BgMusic");
  auto* tune = music->addComponent<eng::AudioSource>(
      eng::AudioClips::add("menuMusic", eng::SoundKind::Music, 4.0f, 220));
  tune->loop = true;
  tune->volume = 0.25f;
  m->BgMusic = music;

  // A soft vignette over the stage, hidden while the spin wheel is up.
  eng::GameObject* bg = ui::group(e, r, "bgImage");
  bg->addComponent<eng::Image>()->color = {0.05f, 0.03f, 0.02f, 0.18f};
  // The image covers the whole canvas, so as a pointer target it could swallow presses meant for
  // what lies beneath it.
  bg->getComponent<eng::Image>()->raycastTarget = false;
  m->bgImage = bg;

  // Gathers the menu's front face so that it can be switched as one. Slide-ins and dialogs hang
  // from the canvas root instead, and so are not hidden along with it.
  eng::GameObject* buttons = ui::group(e, r, "buttonPanel");
  eng::Transform* b = &buttons->transform();
  m->buttonPanel = buttons;
  // The title on a dark plate: the stage's evening sky behind it is as orange as the letters.
  ui::box(e, b, "titlePlate", kTop, {0, -62}, {470, 100}, {0.08f, 0.05f, 0.03f, 0.8f})
      ->getComponent<eng::Image>()
      ->raycastTarget = false;
  menu::heading(e, b, "MOTO MELEE", kTop, {0, -70}, 64);
  // Wide enough for a seven-figure balance.
  m->cashText = menu::counter(e, b, "cash", "icon_coin", kTopLeft, {20, -20}, 230);
  // Sits 60 units below the cash counter, with the same left edge and width, so the two read as
  // one column.
  m->NoofTickets = menu::counter(e, b, "tickets", "icon_ticket", kTopLeft, {20, -80}, 230);

  {
    // An advert for 500 cash, beside the gear and narrow enough to keep off the title's last
    // letters on 4:3 screens.
    eng::Button* cashAd = ui::button(e, b, "cashAdBtn", "+500 cash\n(ad)", nullptr, "", kTopRight, {-150, -60},
                                     {150, 64}, Palette::good, 19);
    // The reward component lives on the button itself, so it can be added and bound only after the
    // button exists. The reward is chosen before the binding, so a press cannot find it unset.
    auto* offer = cashAd->gameObject()->addComponent<idSetter>();
    offer->rewardId = RewardManager::kCash;
    cashAd->bind(offer, "watchAd");
  }

  // Anchored to the bottom centre with the garage and multiplayer buttons 280 units to either
  // side. PLAY is 320 wide and they are 200, so 280 - 160 - 100 leaves a gap of 20.
  ui::button(e, b, "playBtn", "PLAY", m, "playFtn", kBottom, {0, 80}, {320, 96}, Palette::good, 48)
      ->defaultButton = true;  // Return plays
  ui::button(e, b, "garageBtn", "GARAGE", m, "garagebtn_pressesd", kBottom, {-280, 70}, {200, 72}, Palette::button, 30);
  comingSoonButton(e, b, "multiPlayer", "MULTIPLAYER", m, kBottom, {280, 70}, {200, 72});

  // Left column: the daily rewards.
  eng::Button* bonus = menu::iconButton(e, b, "dailyBonusBtn", "bonusOn", "Daily bonus", m, "dailyBonusFtn",
                                        kLeft, {70, 110});
  {
    // The wobble goes on the icon child, so the button and its caption stay still. The child is
    // found by name and used without a test, so icon buttons must keep a child called "icon".
    eng::GameObject* icon = bonus->gameObject()->find("icon");
    m->dailyBonusBG = icon->getComponent<eng::Image>();
    auto* wobble = icon->addComponent<eng::Animation>();
    wobble->playAutomatically = false;
    // The icon swings to 12 degrees, back through 0 to -12 and home again in 1.2 seconds. The
    // first and last keys are equal, so the loop shows no jump.
    eng::AnimationClip c("daily bonus", 1.2f, eng::WrapMode::Loop);
    c.rotation("", 0, {0, 0, 0}).rotation("", 0.3f, {0, 0, 12}).rotation("", 0.6f, {0, 0, 0})
        .rotation("", 0.9f, {0, 0, -12}).rotation("", 1.2f, {0, 0, 0});
    wobble->addClip(std::move(c));
  }
  menu::iconButton(e, b, "spinBtn", "icon_wheel", "Spin", m, "dailyBonus", kLeft, {70, -20});
  eng::Button* more = ui::button(e, b, "moreBtn", "MORE", m, "openMoreFtn", kLeft, {70, -140}, {86, 60},
                                 Palette::buttonAlt, 22);
  (void)more;

  // Settings top right, social bottom right, quit bottom left.
  eng::Button* gear = menu::iconButton(e, b, "settingBtn", "icon_gear", "", m, "settingFtn", kTopRight, {-60, -60}, 80);
  // The gear itself takes the highlight: white is its own look, where the button's dark
  // backing tinted white would turn into a blank white square.
  m->settingImage = gear->gameObject()->find("icon")->getComponent<eng::Image>();
  // An orange tint for the highlight described above, put on the icon's image and not on the
  // button's backing.
  m->selectedColor = {0.95f, 0.55f, 0.1f, 0.9f};
  ui::button(e, b, "socialBtn", "SOCIAL", m, "socialMediaFtn", kBottomRight, {-24, 40}, {110, 60}, Palette::buttonAlt, 22);
  eng::Button* quit = menu::iconButton(e, b, "quitBtn", "quit1", "Quit", m, "QuitButton", kBottomLeft, {24, 34}, 72);
  // The quit icon has two pictures to alternate between. The button is created with the first of
  // them, so it already matches icon1 when the component starts.
  auto* blink = quit->gameObject()->addComponent<changeQuitIcon>();
  blink->PPHicon = quit->gameObject()->find("icon")->getComponent<eng::Image>();
  blink->icon1 = "quit1";
  blink->icon2 = "quit2";

  eng::Text* soon = ui::label(e, b, "comingSoonPlayer", "Multiplayer races are coming soon", kBottom, {300, 150},
                              {420, 34}, 22, Palette::accent);
  soon->bold = true;
  // Hidden until the menu shows it; it sits just above the multiplayer button that it speaks for.
  soon->gameObject()->setActive(false);
  m->comingSoonPlayer = soon->gameObject();

  // Settings slide-in under the gear.
  eng::GameObject* settings = ui::box(e, r, "settingPanel", kTopRight, {-60, -150}, {206, 372}, Palette::panel);
  // With the pivot on the top edge, the vertical clips unroll the panel downward from under the
  // gear and fold it back up there.
  settings->getComponent<eng::RectTransform>()->pivot = {0.5f, 1};
  // The position places the pivot, now the middle of the top edge, so it is given anew. The panel
  // is 206 wide and ends 118 - 103 = 15 units from the screen's right side.
  settings->getComponent<eng::RectTransform>()->anchoredPosition = {-118, -152};
  // The closing clip takes its length from the menu's own constant, so the animation and the
  // menu's closing time cannot drift apart.
  slideClips(settings, "settingPanelOpen", "settingPanelClose", MainMenuScript::kSettingClose, true);
  eng::Transform* st = &settings->transform();
  eng::Button* sound = menu::iconButton(e, st, "soundBtn", "soundOn", "Sound", m, "soundFtn", kTop, {0, -34}, 66);
  eng::Button* tuneBtn = menu::iconButton(e, st, "musicBtn", "musicOn", "Music", m, "musicFtn", kTop, {0, -126}, 66);
  eng::Button* helpBtn = ui::button(e, st, "helpBtn", "?", m, "helpFtn", kTop, {0, -218}, {66, 66}, {0, 0, 0, 0.55f}, 44);
  ui::label(e, &helpBtn->transform(), "caption", "Help", kBottom, {0, -16}, {100, 26}, 20)->bold = true;
  // Shares the last row with the volume button. At 92 wide and 49 off centre it spans -95 to -3,
  // inside the panel's half width of 103.
  ui::button(e, st, "privacyBtn", "Privacy", m, "PrivacyPolicy", kTop, {-49, -302}, {92, 58}, Palette::buttonAlt, 18);
  // Has to follow the creation of both audio sources, for the clicks and for the music, since it
  // is handed the two of them.
  menu::volumePanel(e, r, st, {49, -302}, clicks, tune);
  m->soundBG = sound->gameObject()->find("icon")->getComponent<eng::Image>();
  m->musicBG = tuneBtn->gameObject()->find("icon")->getComponent<eng::Image>();
  // Hidden once its contents are complete. The icons were looked up before this, and the menu
  // keeps them while the panel is closed.
  settings->setActive(false);
  m->settingPanel = settings;

  // Social slide-in above the social button.
  eng::GameObject* social = ui::box(e, r, "socialMediaPanel", kBottomRight, {-14, 150}, {150, 278}, Palette::panel);
  slideClips(social, "socialMedia1Start", "socialMedia1End", MainMenuScript::kSettingClose, true);
  // The pivot is on the bottom edge here, so this panel grows upward from the social button and
  // not down from the top as the settings do.
  social->getComponent<eng::RectTransform>()->pivot = {0.5f, 0};
  // Half the panel's width of 150 is 75, so a centre line at -89 keeps its right edge 14 units in
  // from the screen's side.
  social->getComponent<eng::RectTransform>()->anchoredPosition = {-89, 150};
  eng::Transform* so = &social->transform();
  // One row for each link: the object's name, the caption shown, and the menu operation called by
  // that name.
  struct Link {
    const char* name;
    const char* caption;
    const char* op;
  };
  const Link links[] = {{"shareBtn", "Share", "shareFtn"}, {"rateBtn", "Rate us", "rateusFtn"},
                        {"moreGamesBtn", "Our games", "MoreGamesFtn"}, {"promoBtn", "Stunts!", "openApp"}};
  // The count and the two special cases go by position: entry 0 gets the share component and entry
  // 3 the highlight colour. Reordering or adding rows means changing these numbers and the panel's
  // height.
  for (int i = 0; i < 4; ++i) {
    // Rows are 66 apart and 56 high, leaving gaps of 10. The last starts at -10 - 198 = -208 and
    // ends at -264, inside the panel's 278.
    eng::Button* link = ui::button(e, so, links[i].name, links[i].caption, m, links[i].op, kTop,
                                   {0, -10.0f - i * 66}, {130, 56}, i == 3 ? Palette::good : Palette::button, 22);
    if (i == 0) link->bind(link->gameObject()->addComponent<ShareApp>(), "shareText");
  }
  social->setActive(false);
  m->socialMediaPanel = social;

  // Modal panels.
  menu::Dialog help = menu::dialog(e, r, "helpScreenPanel", "HOW TO RIDE", {880, 540});
  menu::bodyText(e, help.box,
                 "Tilt the phone (arrow keys or A/D) to steer across the four lanes.\n"
                 "Punch and kick the rivals riding beside you; swing your bat or axe,\n"
                 "fire the pistol, the shotgun or missiles when you carry them.\n"
                 "Boost, raise the shield and slow time with the buttons on the right.\n"
                 "Dodge hurdles, mines and traffic, jump the ramps, grab coins and supplies.\n"
                 "Reach the finish to clear the level and open the next one.",
                 {0, 10}, {820, 300}, 24);
  ui::button(e, &help.box->transform(), "closeHelp", "GOT IT", m, "closehelpFtn", kBottom, {0, 56}, {240, 68},
             Palette::good, 30);
  // The menu gets the layer and not the box, so the dimming behind the dialog comes and goes
  // together with it. The other dialogs on this screen are handed over the same way.
  m->helpScreenPanel = help.layer;

  menu::Dialog morePanel = menu::dialog(e, r, "morePanel", "MORE", {720, 540});
  menu::advertTestButtons(e, morePanel.box, 110);
  ui::button(e, &morePanel.box->transform(), "moreGames", "Our games", m, "MoreGamesFtn", kCenter, {-140, 20},
             {240, 68}, Palette::button, 26);
  ui::button(e, &morePanel.box->transform(), "promoted", "Moto Stunts", m, "openApp", kCenter, {140, 20},
             {240, 68}, Palette::good, 26);
  ui::button(e, &morePanel.box->transform(), "closeMore", "CLOSE", m, "closeMoreFtn", kBottom, {0, 52}, {200, 60},
             Palette::buttonAlt, 26);
  {
    // The games service: the player's name, sign-in or sign-out, the board and the achievements.
    eng::Transform* mb = &morePanel.box->transform();
    // These buttons are bound to the games component and not to the menu, which knows only the
    // panel around them.
    auto* games = morePanel.box->addComponent<playservices>();
    games->userName = ui::label(e, mb, "userName", "", kCenter, {-230, -75}, {200, 40}, 22, Palette::muted);
    // Takes the same place as the player's name above, so only one of the two should be showing at
    // a time. The component holds both, and the sign-out button, to switch them.
    games->signInBtn = ui::button(e, mb, "signInBtn", "Sign in", games, "signInFtn", kCenter, {-230, -75}, {200, 60},
                                  Palette::button, 22)->gameObject();
    games->signOutBtn = ui::button(e, mb, "signOutBtn", "Sign out", games, "signOutFtn", kCenter, {-230, -150},
                                   {200, 60}, Palette::buttonAlt, 20)->gameObject();
    ui::button(e, mb, "leaderboardBtn", "Leaderboard", games, "showLeaderboardFtn", kCenter, {0, -75}, {200, 60},
               Palette::button, 22);
    ui::button(e, mb, "achievementsBtn", "Achievements", games, "showAchievementftn", kCenter, {230, -75},
               {200, 60}, Palette::button, 22);
  }
  m->morePanel = morePanel.layer;

  // The daily-bonus and spin-wheel screens fill their panels' content groups.
  menu::Dialog daily = menu::dialog(e, r, "dailyBonusPanel", "DAILY BONUS", {800, 540});
  menu::bodyText(e, daily.box, "A reward every day, four days in a row.", {0, 140}, {700, 36}, 24);
  eng::GameObject* dailyContent = ui::group(e, &daily.box->transform(), "dailyBonusContent");
  // Gets the layer as well as the group it fills, so the daily-bonus code has the whole dialog at
  // hand and not just its content.
  buildFiveDayPanel(e, daily.layer, &dailyContent->transform());
  ui::button(e, &daily.box->transform(), "closeDaily", "CLOSE", m, "closeDailyPanel", kBottom, {0, 46}, {200, 60},
             Palette::buttonAlt, 26);
  m->dailyBonusPanel = daily.layer;

  // A bare full-screen layer and not a dialog box, because the wheel needs the room. Its BACK
  // button is on the bottom bar, not in here.
  eng::GameObject* spin = ui::modal(e, r, "spinPanel");
  spin->getComponent<eng::Image>()->color = {0.06f, 0.04f, 0.03f, 0.85f};
  // High enough that the prize tile shown above the strip stays clear of it.
  menu::heading(e, &spin->transform(), "SPIN THE WHEEL", kTop, {0, -36}, 52);
  eng::GameObject* spinContent = ui::group(e, &spin->transform(), "spinWheelContent");
  // The wheel's builder receives the menu, the panel and the group to fill. The menu already has
  // its front-face fields by now, but not yet the bottom bar or the ticket counter made below.
  buildSpinWheel(e, m, spin, &spinContent->transform());
  m->spinPanel = spin;
  // The bar is a sibling of the spin panel and not its child, so showing or hiding the wheel does
  // not carry it along: the menu has to switch both.
  eng::GameObject* bottom = ui::box(e, r, "bottomBarPanel", kBottom, {0, 45}, {1100, 90}, {0, 0, 0, 0.6f});
  ui::button(e, &bottom->transform(), "spinBack", "BACK", m, "spinBack", kLeft, {110, 0}, {180, 62},
             Palette::buttonAlt, 26);
  // A second ticket counter, as the first belongs to the button panel and disappears with it. A
  // change in the ticket count has to reach both.
  m->spinTickets = menu::counter(e, &bottom->transform(), "spinTickets", "icon_ticket", kRight, {-30, 0}, 190);
  bottom->setActive(false);
  m->bottomBarPanel = bottom;

  menu::Dialog noTickets = menu::dialog(e, r, "insufficientTicketPanel", "NO TICKETS LEFT", {680, 340});
  menu::bodyText(e, noTickets.box, "A new ticket waits for you tomorrow.", {0, 20}, {620, 60}, 26);
  ui::button(e, &noTickets.box->transform(), "closeTickets", "OK", m, "closeInsufficientTicketFtn", kBottom,
             {0, 52}, {200, 60}, Palette::good, 28);
  m->insufficientTicketPanel = noTickets.layer;

  menu::Dialog quitDlg = menu::dialog(e, r, "quitPanel", "LEAVE THE GAME?", {640, 320});
  // The two answers mirror each other, 130 units either side of the centre. The highlight colour
  // is on NO, the answer that keeps the player in the game.
  ui::button(e, &quitDlg.box->transform(), "yesQuit", "YES", m, "YesQuit", kBottom, {-130, 70}, {200, 68},
             Palette::button, 30);
  ui::button(e, &quitDlg.box->transform(), "noQuit", "NO", m, "NoQuit", kBottom, {130, 70}, {200, 68},
             Palette::good, 30);
  m->quitPanel = quitDlg.layer;

  eng::GameObject* progress = ui::modal(e, r, "progressPanel");
  progress->getComponent<eng::Image>()->color = {0.08f, 0.06f, 0.05f, 0.92f};
  menu::heading(e, &progress->transform(), "GARAGE", kCenter, {0, 120}, 72);
  // The loading panel itself is left on; whether it is seen depends on the layer around it, which
  // the menu holds as progressPanel. It leads to the same garage scene as the separate loading
  // screen.
  loadingPanel(e, &progress->transform(), "garageLoading", "bikeSelection", "Rolling the bikes out", true);
  m->progressPanel = progress;
}

}  // namespace scenes
