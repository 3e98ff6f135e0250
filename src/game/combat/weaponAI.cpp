/*
 * Runs the player's weapons: it swaps the riding model for an attack model, plays a clip there and
 * times the steps of the attack with invoke. Buttons and keys follow one pattern: resetAll drops
 * the previous attack, a flag names the new one, turnPlayerOff shows the attack model, and
 * scheduled calls move props, deal the damage and switch back. awake finds the models before
 * dressing them, and the later methods work on the references it fills. fixedUpdate adds melee
 * hits while isAttacking is set. Rider state and score live in statics of two controllers, and
 * tall_ picks which one is used.
 */
#include "game/services/RewardManager.h"
#include "game/combat/weaponAI.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/WeaponLauncher.h"
#include "game/combat/combatTargets.h"
#include "game/combat/missileScript.h"
#include "game/rider/scorePopups.h"
#include "game/combat/weaponLevels.h"
#include "game/menus/bikeSelection.h"
#include "game/profile/profile.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/tiltControl.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/cameras/camShake.h"
#include "game/rivals/newLevelCrashed.h"
#include "platform/services.h"

#include <cmath>

int weaponAI::noOfCarsHit = 0;
bool weaponAI::boostBundleOpened = false;
bool weaponAI::ammoBundleOpened = false;
bool weaponAI::shieldBundleOpened = false;
bool weaponAI::missileBundleOpened = false;
int weaponAI::startedValue = 0;
float weaponAI::updatedValue = 0;

// Both tables are filled by position, so a name added or moved in one has to be added or moved in
// the other. A slash steps down to a child.
const weaponAI::PropNames weaponAI::kTallProps{
    "baseball bat", "long bat", "Axe", "pistol", "shotgun/Shotgun_Mesh", "missileLauncher",
    "Shotgun inner", "basebat LeftInner", "basebat RightInner", "pistol LeftInner",
    "geo_axe left", "geo_axe right", "batLeft trail", "batRight trail", "axe left Trail",
    "axe right Trail", "left raycast", "right raycast", "inner missile", "skin"};
const weaponAI::PropNames weaponAI::kFatProps{
    "baseball bat", "long bat", "geo_axe", "pistol", "shotgun/Shotgun_Mesh",
    "group1/missile launcher", "Shotgun_Mesh", "baseball bat left", "baseball bat right",
    "pistol LeftInner", "geo_axe left", "geo_axe right", "baseball left Trail", "bat right Trail",
    "axe left Trail", "axe right Trail", "left raycast", "right raycast", "group1/missile inner",
    "skin"};

namespace {
eng::InspectorFields fields{
    {"weaponAI.boostBundleOpened", &weaponAI::boostBundleOpened},
    {"weaponAI.ammoBundleOpened", &weaponAI::ammoBundleOpened},
    {"weaponAI.shieldBundleOpened", &weaponAI::shieldBundleOpened},
    {"weaponAI.missileBundleOpened", &weaponAI::missileBundleOpened},
    {"weaponAI.startedValue", &weaponAI::startedValue},
    {"weaponAI.updatedValue", &weaponAI::updatedValue},
    {"weaponAI.noOfCarsHit", &weaponAI::noOfCarsHit},
    {"jeepTarget.gunName", &jeepTarget::gunName},
};

namespace key = profile::key;
constexpr float kNormalStep = 0.02f;
constexpr eng::Color kPopupColor{253, 246, 0, 255};  // as given; the text draws clamped yellow

void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}

// Depth-first search for a slash path's first part, then the rest of it below that.
eng::GameObject* findDeep(eng::GameObject* root, std::string_view path) {
  // A null root gives null, so findModels can search a model or hand that was itself not found;
  // the reference just stays empty and show skips it.
  if (!root) return nullptr;
  if (auto* direct = root->find(path)) return direct;
  // Children are searched in order and the first match wins, so where two objects share a name the
  // root handed in decides which is found.
  for (eng::Transform* ch : root->transform().children())
    if (auto* f = findDeep(ch->gameObject(), path)) return f;
  return nullptr;
}

bool rivalName(std::string_view n) {
  return n.find("opponentFatguy") != std::string_view::npos ||
         n.find("opponentTallguys") != std::string_view::npos;
}
}  // namespace

// The attack steps are scheduled by name with invoke, so each string used there must be spelled as
// it is here.
weaponAI::weaponAI() {
  defineOp("AxeAttack_Left", [this] { AxeAttack_Left(); });
  defineOp("AxeAttack_Right", [this] { AxeAttack_Right(); });
  defineOp("WeaponFire", [this] { WeaponFire(); });
  defineOp("BoostClick", [this] { BoostClick(); });
  defineOp("shieldBtnClicked", [this] { shieldBtnClicked(); });
  defineOp("closeBundle", [this] { closeBundle(); });
  defineOp("ammoAd", [this] { ammoAd(); });
  defineOp("boostad", [this] { boostad(); });
  defineOp("watchAmmoAd", [this] { watchAmmoAd(); });
  defineOp("watchBoostAd", [this] { watchBoostAd(); });
  defineOp("timeSet", [this] { timeSet(); });
  defineOp("revive", [this] { revive(); });
  defineOp("resetAll", [this] { resetAll(); });
  defineOp("turnPlayerOn", [this] { turnPlayerOn(); });
  defineOp("turnPlayerOff", [this] { turnPlayerOff(); });
  defineOp("ChangeBat", [this] { ChangeBat(); });
  defineOp("ChangeBatBack", [this] { ChangeBatBack(); });
  defineOp("Changepistol", [this] { Changepistol(); });
  defineOp("ChangepistolBack", [this] { ChangepistolBack(); });
  defineOp("PistolFire", [this] { PistolFire(); });
  defineOp("ShotGunFire", [this] { ShotGunFire(); });
  defineOp("missileDamage", [this] { missileDamage(); });
  defineOp("LeftbatAttackEnd", [this] { LeftbatAttackEnd(); });
  defineOp("RightbatAttackEnd", [this] { RightbatAttackEnd(); });
  defineOp("LeftAxeAttackEnd", [this] { LeftAxeAttackEnd(); });
  defineOp("RightAxeAttackEnd", [this] { RightAxeAttackEnd(); });
  defineOp("pistolAttackEnd", [this] { pistolAttackEnd(); });
  defineOp("shotgunAttackEnd", [this] { shotgunAttackEnd(); });
  defineOp("missileAttackEnd", [this] { missileAttackEnd(); });
}

weaponAI::~weaponAI() {
  if (instance == this) instance = nullptr;
}

void weaponAI::onDestroy() {
  if (instance == this) instance = nullptr;
}

// ---- Set-up ---------------------------------------------------------------------------------

void weaponAI::awake() {
  instance = this;
  rewards_.add(RewardManager::kAmmo, [this] { ammoAd(); });
  rewards_.add(RewardManager::kBoost, [this] { boostad(); });
  auto& p = platform::prefs();
  batColorPref = p.getString(key::batColor, "");
  // Only a profile that has never stored missiles gets 20; a stored 0 is left alone, so running
  // out brings no free refill.
  if (!p.hasKey(key::missile)) p.setInt(key::missile, 20);

  levelID = p.getInt(key::levels, 1);
  const combat::WeaponLevel& lv = combat::weaponLevel(levelID);
  show(carHitHolder, lv.carsToHit > 0);
  layerMask = 256;
  // Starts as the number of cars to hit, despite its name. Being static it outlives the scene, so
  // each race has to set it afresh.
  noOfCarsHit = lv.carsToHit;

  batSelected = p.getInt(key::batSelect, 0);
  pistolSelected = p.getInt(key::pistolSelect, 0);
  callOnce = true;

  // The garage's bike numbers: the heavy bike's family rides tall, the harley's fat.
  switch (bikeSelection::bikeCount) {
    case 1: case 4: case 9: case 10: bikeID = 1; break;
    default: bikeID = 0; break;
  }
  // Has to be settled before findModels: it picks the body, the prop names and the controller.
  // Bike number 4, for example, gives bikeID 1 and the tall rider; 2 gives bikeID 0 and the fat
  // one.
  tall_ = bikeID == 1;
  if (!parentBike) parentBike = getComponent<heavyBikeTurns>();
  audio_ = getComponent<eng::AudioSource>();
  findModels();
  dressWeapons();
  setUpHud();
}

void weaponAI::findModels() {
  eng::GameObject* body = (tall_ ? tallguy : fatguy).get();
  // Leaving here keeps the prop references empty and attackAnim_ unset; clipLength then answers 1
  // s, so attacks still run their course with nothing to see.
  if (!body) {
    eng::logLine("weaponAI: no rider model for the selected bike");
    return;
  }
  const PropNames& n = tall_ ? kTallProps : kFatProps;
  normalPlayer = findDeep(body, tall_ ? "biker-v3" : "biker_fat-01");
  weaponisedPlayer = body->find(kAttackModel);
  bodyAnim_ = body->getComponent<eng::Animation>();
  eng::GameObject* riding = normalPlayer.get();
  eng::GameObject* attack = weaponisedPlayer.get();
  // clipLength reads from this, and the fat rider's missile delay at the end of this method is
  // taken from it, so it must be set first.
  if (attack) attackAnim_ = attack->getComponent<eng::Animation>();
  if (!riding || !attack) eng::logLine("weaponAI: the rider has no riding or attack model");

  batNormal = findDeep(riding, batSelected == 2 ? n.longBat : n.bat);
  axeNormal = findDeep(riding, n.axe);
  pistolNormal = findDeep(riding, n.pistol);
  shotgunNormal = findDeep(riding, n.shotgun);
  missileNormal = findDeep(riding, n.missile);
  batWeaponised = findDeep(attack, batSelected == 2 ? n.longBat : n.bat);
  axeWeaponised = findDeep(attack, n.axe);
  pistolWeaponised = findDeep(attack, n.pistol);
  shotGunWeaponised = findDeep(attack, n.shotgun);
  missileWeaponised = findDeep(attack, n.missile);
  // What is held hangs under the hand bones (a held prop may share a holstered one's name).
  eng::GameObject* handL = findDeep(attack, "Bip01 L Hand");
  eng::GameObject* handR = findDeep(attack, "Bip01 R Hand");
  batLeftInner = findDeep(handL, n.batLeftInner);
  batRightInner = findDeep(handR, n.batRightInner);
  axeLeftInner = findDeep(handL, n.axeLeftInner);
  axeRightInner = findDeep(handR, n.axeRightInner);
  pistolInner = findDeep(handR, n.pistolInner);
  shotgunInner = findDeep(handR, n.shotgunInner);
  missileInner = findDeep(attack, n.missileInner);
  batLeftTrail = findDeep(handL, n.batLeftTrail);
  batRightTrail = findDeep(handR, n.batRightTrail);
  SimpleTrail = findDeep(handL, n.axeLeftTrail);
  axeRightTrail = findDeep(handR, n.axeRightTrail);
  leftRaycast = findDeep(handL, n.leftRaycast);
  rightRaycast = findDeep(handR, n.rightRaycast);

  // The rider controller of this body sits on the riding model's parent (the rider object).
  if (tall_) {
    if (auto* c = body->getComponent<heavyBikeTurnControls>()) heavyBikeScript = c;
  } else if (auto* c = body->getComponent<turnLevelcontrols>()) {
    harleyBikescript = c;
  }
  // The other rider's props stay holstered out of sight: only one body races.
  missileAnimLength = tall_ ? 0.8334f : clipLength(missile) / 2;
}

void weaponAI::dressWeapons() {
  const PropNames& n = tall_ ? kTallProps : kFatProps;
  const bool longBat = batSelected == 2;
  for (eng::GameObject* model : {normalPlayer.get(), weaponisedPlayer.get()}) {
    if (!model) continue;
    // Every holstered prop off; the selected ones come back with turnPlayerOn / resetAll.
    for (const char* name : {n.bat, n.longBat, n.axe, n.pistol, n.shotgun, n.missile})
      if (auto* o = findDeep(model, name)) o->setActive(false);
  }
  for (const auto& hand : {batLeftInner, batRightInner}) {
    eng::GameObject* h = hand.get();
    if (!h) continue;
    if (auto* skin = findDeep(h, n.batSkin)) skin->setActive(!longBat);
    if (auto* lb = findDeep(h, kLongBatMesh)) lb->setActive(longBat);
  }
  // The long bat's colour: on both holstered long bats and in both hands.
  int skin = -1;
  // The numbers are places in batColor: red 1, blue 0, yellow 2. A preference with none of these
  // words keeps -1, and the bat keeps its own material.
  if (batColorPref.find("red") != std::string::npos) skin = 1;
  else if (batColorPref.find("blue") != std::string::npos) skin = 0;
  else if (batColorPref.find("yellow") != std::string::npos) skin = 2;
  // The sign is tested first, as -1 cast to size_t would index far outside batColor.
  if (skin >= 0 && batColor[static_cast<size_t>(skin)]) {
    eng::Texture* tex = batColor[static_cast<size_t>(skin)];
    auto paint = [tex](eng::GameObject* o) {
      if (!o) return;
      std::vector<eng::MeshRenderer*> rs;
      o->getComponentsInChildren<eng::MeshRenderer>(rs, true);
      for (auto* r : rs)
        if (r->material) {
          // One material per long bat, so the skin never leaks onto other meshes.
          r->material = eng::Resources::addMaterial("longBatSkin", eng::Color::white(), tex);
        }
    };
    for (eng::GameObject* model : {normalPlayer.get(), weaponisedPlayer.get()})
      paint(findDeep(model, n.longBat));
    for (const auto& hand : {batLeftInner, batRightInner})
      paint(findDeep(hand.get(), kLongBatMesh));
  }
  // The attack model wears the rider's shirt.
  const std::string shirt = platform::prefs().getString(key::shirtColor, "");
  if (eng::Texture* tex = shirt.empty() ? nullptr : eng::Resources::texture(shirt))
    if (auto* model = weaponisedPlayer.get()) {
      std::vector<eng::MeshRenderer*> rs;
      model->getComponentsInChildren<eng::MeshRenderer>(rs, true);
      for (auto* r : rs)
        if (r->material && r->material->name.find("Shirt") != std::string::npos)
          r->material = eng::Resources::addMaterial("weaponisedShirt", eng::Color::white(), tex);
    }
}

void weaponAI::start() {
  labelFontSize = static_cast<int>(std::nearbyint(eng::Screen::width() * 0.025f));
  if (combat::weaponLevel(levelID).target == combat::GunTarget::Jeep)
    target_obj = eng::Engine::current().findWithTag("jeep");
  batLeftOnce = batRightOnce = axeLeftOnce = axeRightOnce = true;
  pistolAttackOnce = shotgunAttackOnce = missileOnce = true;
  BatLeftAttack = BatRightAttack = axeLeftAttack = axeRightAttack = false;
  isPistolAttack = isShotgunAttack = missileAttack = false;
  if (attackAnim_) {
    // Clips missing from the model are skipped. The speeds set here are built into the delays of
    // the attack steps: at speed 2 a 1.2 s clip is over in 0.6 s, which is why BatAttack and
    // pistolAttack halve the length. Change both together.
    auto speed = [this](const std::string& clip, float s) {
      if (auto* st = attackAnim_->state(clip)) st->speed = s;
    };
    speed(pistol, 2);
    speed(batLeft, 2);
    speed(batRight, 2);
    speed(missile, 1);
    if (tall_) speed(shotgun, 1.5f);
  }
  if (!mainCamera) mainCamera = PhycamViews::instance;
  // The hunt counts the cars of the scene: a race without hunted cars has none to ask for,
  // or its finish could never be cleared.
  if (noOfCarsHit > 0) {
    std::vector<eng::Component*> all;
    eng::Engine::current().findObjectsOfType(all, true);
    bool cars = false;
    for (eng::Component* c : all) cars = cars || dynamic_cast<huntedCar*>(c) != nullptr;
    if (!cars) {
      eng::logLine("weaponAI: no hunted cars in this race; nothing to count");
      noOfCarsHit = 0;
    }
  }
  if (!cameraShakeScript) cameraShakeScript = eng::Engine::current().findObjectOfType<camShake>(true);
  // The rivals are placed by their own builder: take them from the steering, which knows them.
  if (auto* steer = getComponent<tiltControl>(); steer && !leftBike) leftBike = steer->leftBike;
  if (auto* steer = getComponent<tiltControl>(); steer && !rightBike) rightBike = steer->rightBike;
  // dressWeapons hid every holstered prop; turnPlayerOn brings the chosen ones back on the riding
  // model and resetAll those on the attack model.
  turnPlayerOn();
  resetAll();
}

// ---- The frame ------------------------------------------------------------------------------

void weaponAI::update() {
  // Copied before anything else in the frame, as resetAll tests isdead before it plays the riding
  // clip.
  if (tall_) {
    isdead = heavyBikeTurnControls::isdead;
    levelClear = heavyBikeTurnControls::levelClear;
  } else {
    isdead = turnLevelcontrols::isdead;
    levelClear = turnLevelcontrols::levelClear;
  }
  crash = riderCrashed();
  unstable = riderUnstable();
  // A crash or wobble breaks the attack off. resetAll cancels the scheduled turnPlayerOn along
  // with everything else, so it has to be called here or the riding model would stay hidden.
  if (isAttacking && (unstable || crash)) {
    resetAll();
    turnPlayerOn();
  }
  if (isdead) {
    resetAll();
    // resetAll leaves this flag as it is, and fixedUpdate would go on casting melee rays for a
    // dead rider.
    isAttacking = false;
    show(weaponisedPlayer, false);
    holster(true, false);
  }
  keyboardShortcuts();
  updateHud();
}

void weaponAI::keyboardShortcuts() {
  using eng::Input;
  using eng::Key;
  // The flag goes up after resetAll, which clears it, and before BatAttack, which reads it to
  // choose the side. No armed flag is tested, so a second press drops the running swing and
  // schedules a new one.
  auto melee = [this](bool& flag) {
    resetAll();
    flag = true;
    turnPlayerOff();
    BatAttack();
  };
  if (Input::keyDown(Key::Z)) melee(BatLeftAttack);
  if (Input::keyDown(Key::X)) melee(BatRightAttack);
  if (Input::keyDown(Key::N)) melee(axeLeftAttack);
  if (Input::keyDown(Key::M)) melee(axeRightAttack);
  if (Input::keyDown(Key::W)) {
    resetAll();
    isShotgunAttack = true;
    turnPlayerOff();
    shotgunAttack();
  }
  if (Input::keyDown(Key::L)) {
    resetAll();
    missileAttack = true;
    turnPlayerOff();
    missileAttackFtn();
  }
  if (Input::keyDown(Key::Q) && !anyPanelOpen() && !PhycamViews::slowBundleOpened)
    startRanged(false, true);
  // The HUD's other buttons, for players at a keyboard: only while the buttons are on screen.
  const bool live = raceRunning() && endlessmodeGraphics::gameMode == endlessmodeGraphics::kIdle &&
                    !anyPanelOpen();
  if (live && Input::keyDown(Key::B)) BoostClick();
  if (live && Input::keyDown(Key::V)) shieldBtnClicked();
  // In an open supply panel: Enter buys with cash, Tab asks for the advert.
  if (Input::keyDown(Key::Return)) pressInOpenPanel("purchasePack");
  if (Input::keyDown(Key::Tab)) pressInOpenPanel("watchAmmoAd") || pressInOpenPanel("watchBoostAd");
}

bool weaponAI::pressInOpenPanel(std::string_view op) {
  for (const auto* panel : {&ammoPanel, &boostPanel, &shieldPanel, &missilePanel}) {
    eng::GameObject* p = panel->get();
    if (!p || !p->activeInHierarchy()) continue;
    std::vector<eng::Button*> buttons;
    p->getComponentsInChildren<eng::Button>(buttons);
    // Goes through the button and not the op itself, so a button that cannot be used now does
    // nothing from the keyboard either. The first match ends the search.
    for (eng::Button* b : buttons)
      if (b->canInteract() && b->isBoundTo(op)) {
        b->click();
        return true;
      }
  }
  return false;
}

// ---- Starting attacks -----------------------------------------------------------------------

void weaponAI::AxeAttack_Left() { meleeSwing(true, true); }
void weaponAI::AxeAttack_Right() { meleeSwing(false, true); }

// batSelected decides between axe and bat, whatever the caller's name says: 1 is the axe, other
// values swing the bat.
void weaponAI::meleeSwing(bool left, bool withSound) {
  const bool axe = batSelected == 1;
  bool& armed = axe ? (left ? axeLeftOnce : axeRightOnce) : (left ? batLeftOnce : batRightOnce);
  // Not armed means the same swing is still running, so further taps are ignored until its End
  // method or resetAll arms it again.
  if (!armed) return;
  cameraBackToChase(false);
  if (withSound) playSound(axe ? axeSound : batSound);
  resetAll();
  bool& running = axe ? (left ? axeLeftAttack : axeRightAttack)
                      : (left ? BatLeftAttack : BatRightAttack);
  // resetAll re-armed every attack: this one is running now.
  (axe ? (left ? axeLeftOnce : axeRightOnce) : (left ? batLeftOnce : batRightOnce)) = false;
  running = true;
  turnPlayerOff();
  BatAttack();
}

void weaponAI::WeaponFire() {
  timeSet();
  startRanged(true, false);
}

// The ranged attack of the loadout. `checkStock` is the fire button (missiles and rounds both
// checked); the Q key checks only the pistol's rounds.
void weaponAI::startRanged(bool checkStock, bool fromKey) {
  auto& p = platform::prefs();
  // resetAll arms every attack again, so armed is cleared after it; cleared earlier, the attack
  // could be started again at once while still playing.
  auto begin = [this](bool& flag, bool& armed, void (weaponAI::*attack)()) {
    resetAll();
    flag = true;
    turnPlayerOff();
    (this->*attack)();
    armed = false;
  };
  // 2 and above is the missile launcher, 1 the shotgun, the rest the pistol.
  if (pistolSelected > 1) {
    if (!missileOnce) return;
    if (checkStock && p.getInt(key::missile) <= 0) {
      openPanel(missilePanel, missileBundleOpened, 0);
      return;
    }
    begin(missileAttack, missileOnce, &weaponAI::missileAttackFtn);
  } else if (pistolSelected == 1) {
    if (!shotgunAttackOnce) return;
    if (checkStock && p.getInt(key::ammos) <= 0) {
      openPanel(ammoPanel, ammoBundleOpened, 0);
      return;
    }
    begin(isShotgunAttack, shotgunAttackOnce, &weaponAI::shotgunAttack);
  } else {
    if (!pistolAttackOnce) return;
    if (p.getInt(key::ammos) <= 0) {
      // From the Q key the panel leaves the sound as it is.
      openPanel(ammoPanel, ammoBundleOpened, fromKey ? -1.0f : 0.0f);
      return;
    }
    begin(isPistolAttack, pistolAttackOnce, &weaponAI::pistolAttack);
  }
}

// The fixed step is reset with the scale: 0.02 s means 50 physics steps per second of game time,
// the rate at which fixedUpdate casts the melee rays.
void weaponAI::timeSet() {
  eng::Time::setTimeScale(1);
  eng::Time::setFixedDeltaTime(kNormalStep);
}

// ---- Attack steps ---------------------------------------------------------------------------

void weaponAI::BatAttack() {
  // The clip runs at speed 2, so half its length is its real duration: 1.2 s gives 0.6 s, with the
  // weapon in the hand from 0.2 to 0.55 s. ChangeBatBack reads the flags that the End method
  // clears, so half has to stay above 0.55 s.
  const float half = clipLength(batLeft) / 2;
  invoke("ChangeBat", 0.2f);
  invoke("ChangeBatBack", 0.55f);
  invoke("turnPlayerOn", half);
  const bool axe = axeLeftAttack || axeRightAttack;
  if (BatLeftAttack || axeLeftAttack) {
    // The axe has no clips of its own: it is swung with the bat's, and only the End method
    // differs.
    playOnAttackModel(batLeft);
    invoke(axe ? "LeftAxeAttackEnd" : "LeftbatAttackEnd", half);
  } else {
    playOnAttackModel(batRight);
    invoke(axe ? "RightAxeAttackEnd" : "RightbatAttackEnd", half);
  }
}

void weaponAI::pistolAttack() {
  // A 2 s clip at speed 2 lasts 1 s: the pistol is in the hand from 0.3 s, fires at 0.5 s in
  // mid-clip, goes back at 0.925 s and the attack ends at 1 s. swapHandGun tests isPistolAttack,
  // so the return must come before the end.
  const float len = clipLength(pistol);
  invoke("Changepistol", 0.3f);
  invoke("ChangepistolBack", 0.925f);
  playOnAttackModel(pistol);
  invoke("PistolFire", len / 4);
  invoke("turnPlayerOn", len / 2);
  invoke("pistolAttackEnd", len / 2);
}

void weaponAI::shotgunAttack() {
  const float len = clipLength(shotgun);
  if (tall_) {
    invoke("Changepistol", 0.53333336f);
    invoke("ChangepistolBack", 1.4f);
    // The shot falls halfway through the sped-up clip: of 1.8 s at speed 1.5 that is 0.6 s. The
    // other rider's clip gets no such speed in start and fires at 0.9 s.
    invoke("ShotGunFire", len / 2 / 1.5f);
  } else {
    invoke("Changepistol", 0.4f);
    invoke("ChangepistolBack", 1.6f);
    invoke("ShotGunFire", len / 2);
  }
  playOnAttackModel(shotgun);
  invoke("turnPlayerOn", len);
  invoke("shotgunAttackEnd", len);
}

void weaponAI::missileAttackFtn() {
  auto& p = platform::prefs();
  // The L key reaches this with none left: the launch still plays, the count stays at 0.
  if (const int left = p.getInt(key::missile); left > 0) p.setInt(key::missile, left - 1);
  // The missile is seen in the launcher until missileDamage hides it, at the moment the rocket
  // takes its place.
  show(missileInner, true);
  const float len = clipLength(missile);
  invoke("turnPlayerOn", len);
  invoke("missileAttackEnd", len);
  invoke("missileDamage", missileAnimLength);
  playOnAttackModel(missile);
}

void weaponAI::ChangeBat() {
  const bool left = BatLeftAttack || axeLeftAttack;
  setTrail(left, true);
  swapHandBat(true);
}

void weaponAI::ChangeBatBack() {
  const bool left = BatLeftAttack || axeLeftAttack;
  setTrail(left, false);
  swapHandBat(false);
}

void weaponAI::Changepistol() { swapHandGun(true); }
void weaponAI::ChangepistolBack() { swapHandGun(false); }

void weaponAI::PistolFire() {
  if (pistolControl) pistolControl->Shoot();
  if (combat::weaponLevel(levelID).target == combat::GunTarget::Jeep) jeepTarget::gunName = "pistol";
  pistolDamage("pistol", kPistolRange);
}

void weaponAI::ShotGunFire() {
  if (shotgunControl) shotgunControl->Shoot();
  if (combat::weaponLevel(levelID).target == combat::GunTarget::Jeep) jeepTarget::gunName = "shotgun";
  pistolDamage("shotgun", kShotgunRange);
}

void weaponAI::missileDamage() {
  show(missileInner, false);
  eng::GameObject* r = rocket.get();
  eng::GameObject* root = playerRoot();
  if (r && root) {
    r->setActive(true);
    const eng::Vec3 offset = tall_ ? eng::Vec3{0, 0.25f, 0.1f} : eng::Vec3{0.05f, 0.387f, 0.205f};
    r->transform().setPosition(root->transform().position() + offset);
    r->transform().setRotation(eng::Quat{});
  }
  // missileScript::awake clears this flag, so it is raised after setActive, which can be what
  // wakes the rocket for the first time; the other way round the flight timer would not start.
  missileScript::_enabled = true;
  playSound(missileSound);
  const combat::WeaponLevel& lv = combat::weaponLevel(levelID);
  if (lv.target == combat::GunTarget::Jeep) jeepTarget::gunName = "missile";
  // On levels where the missile flies, its reaching a car does the damage; hitting at range as
  // well could make one launch count twice.
  if (!lv.missileFlies) pistolDamage("missile", kMissileRange);
}

// Each End method clears the running flag and arms the attack again. resetAll cancels these calls
// and does both jobs itself, so an attack cut short does not stay locked.
void weaponAI::LeftbatAttackEnd() { BatLeftAttack = false; batLeftOnce = true; }
void weaponAI::RightbatAttackEnd() { BatRightAttack = false; batRightOnce = true; }
void weaponAI::LeftAxeAttackEnd() { axeLeftAttack = false; axeLeftOnce = true; }
void weaponAI::RightAxeAttackEnd() { axeRightAttack = false; axeRightOnce = true; }
void weaponAI::pistolAttackEnd() { isPistolAttack = false; pistolAttackOnce = true; }
void weaponAI::shotgunAttackEnd() { isShotgunAttack = false; shotgunAttackOnce = true; }
void weaponAI::missileAttackEnd() { missileAttack = false; missileOnce = true; }

// ---- Revival and resets ---------------------------------------------------------------------

void weaponAI::revive() {
  resetAll();
  turnPlayerOn();
}

void weaponAI::turnPlayerOff() {
  cameraBackToChase(true);
  isAttacking = true;
  show(normalPlayer, false);
  show(weaponisedPlayer, true);
  holster(true, false);
}

void weaponAI::turnPlayerOn() {
  isAttacking = false;
  show(normalPlayer, true);
  show(weaponisedPlayer, false);
  holster(true, true);
  // Lets the next attack score a melee hit: meleeRay clears this on the first hit, and resetAll
  // does not touch it.
  callOnce = true;
}

void weaponAI::resetAll() {
  // Goes first: a turnPlayerOn left over from the last attack would end the next one early. A 0.6
  // s swing restarted after 0.4 s would be cut off 0.2 s later.
  cancelInvoke();
  // The riding clip is not started on a rider who is down or wobbling, as StopAll would break off
  // whatever the body is playing then.
  if (!riderCrashed() && !isdead && !riderUnstable() && bodyAnim_)
    bodyAnim_->play("race", eng::PlayMode::StopAll);
  for (const auto* t : {&SimpleTrail, &axeRightTrail, &batLeftTrail, &batRightTrail}) show(*t, false);
  holster(false, true);
  for (const auto* h : {&batLeftInner, &batRightInner, &axeLeftInner, &axeRightInner,
                        &pistolInner, &shotgunInner})
    show(*h, false);
  BatLeftAttack = BatRightAttack = axeLeftAttack = axeRightAttack = false;
  isPistolAttack = isShotgunAttack = missileAttack = false;
  batLeftOnce = batRightOnce = axeLeftOnce = axeRightOnce = true;
  pistolAttackOnce = shotgunAttackOnce = missileOnce = true;
}

// Shows or hides the selected weapons' holstered props on the riding or the attack model.
void weaponAI::holster(bool riding, bool on) {
  const eng::Ref<eng::GameObject>& melee =
      batSelected == 1 ? (riding ? axeNormal : axeWeaponised) : (riding ? batNormal : batWeaponised);
  const eng::Ref<eng::GameObject>& gun =
      pistolSelected == 0   ? (riding ? pistolNormal : pistolWeaponised)
      : pistolSelected == 1 ? (riding ? shotgunNormal : shotGunWeaponised)
                            : (riding ? missileNormal : missileWeaponised);
  show(melee, on);
  show(gun, on);
}

void weaponAI::setTrail(bool left, bool on) {
  // SimpleTrail is the left axe's trail, the partner of axeRightTrail.
  if (batSelected == 1) show(left ? SimpleTrail : axeRightTrail, on);
  else show(left ? batLeftTrail : batRightTrail, on);
}

// During a swing the holstered melee weapon of the attack model moves to the hand and back.
void weaponAI::swapHandBat(bool toHand) {
  const bool left = BatLeftAttack || axeLeftAttack;
  const bool axe = batSelected == 1;
  // The two copies are switched opposite ways, so the weapon is seen on the body or in the hand,
  // not in both.
  show(axe ? axeWeaponised : batWeaponised, !toHand);
  show(axe ? (left ? axeLeftInner : axeRightInner) : (left ? batLeftInner : batRightInner), toHand);
}

void weaponAI::swapHandGun(bool toHand) {
  // The missile has no swap: missileAttackFtn and missileDamage handle its inner prop. If neither
  // flag is set any more, the call does nothing.
  if (isPistolAttack) {
    show(pistolWeaponised, !toHand);
    show(pistolInner, toHand);
  } else if (isShotgunAttack) {
    show(shotGunWeaponised, !toHand);
    show(shotgunInner, toHand);
  }
}

// ---- Melee hits -----------------------------------------------------------------------------

void weaponAI::fixedUpdate() {
  if (!isAttacking) return;
  // The offset is rival x minus player x. On the left -1 passes the limit of -0.75 and -0.5 does
  // not, so the rival must be clearly to that side; on the right 0.5 passes 0.75 and 1 does not.
  meleeRay(leftRaycast, -0.75f);
  meleeRay(rightRaycast, 0.75f);
}

// A ray straight down from a hand; a rival under it scores when its root is no further right of
// the player's root than `maxOffset`.
void weaponAI::meleeRay(const eng::Ref<eng::GameObject>& origin, float maxOffset) {
  eng::GameObject* o = origin.get();
  eng::GameObject* me = playerRoot();
  if (!o || !me) return;
  eng::RaycastHit hit;
  if (!eng::Physics::raycast(o->transform().position(), eng::Vec3{0, -1, 0}, hit, 0.3f, layerMask))
    return;
  eng::GameObject* h = hit.gameObject();
  if (!h) return;
  // The collider hit may be a part deep inside the rival, while the name and the position to
  // compare are those of its root.
  eng::GameObject* root = h->transform().root()->gameObject();
  if (!rivalName(root->name) || !callOnce) return;
  if (root->transform().position().x - me->transform().position().x > maxOffset) return;
  hitRival(root, BatLeftAttack || BatRightAttack ? "bat" : "axe");
  if (bikeID == 0 || bikeID == 1) scoreMeleeHit(root);
  // Later steps of the same swing may still find the rival under the hand: 0.6 s holds 30 steps of
  // 0.02 s, and only the first hit may pay.
  callOnce = false;
}

void weaponAI::scoreMeleeHit(eng::GameObject* /*rivalRoot*/) {
  // riderScore gives a reference, so this adds to the racing controller's own static. The popup's
  // "+100" is written out below and does not follow kMeleeCash: change the two together.
  riderScore() += kMeleeCash;
  eng::Engine& e = eng::Engine::current();
  eng::GameObject* me = playerRoot();
  if (!me) return;
  scorePopups::show(e, "scorePopup", me->transform().position() + eng::Vec3{0, 2, 4}, "+100", kPopupColor);
}

// ---- Helpers --------------------------------------------------------------------------------

void weaponAI::cameraBackToChase(bool apply) {
  // Only views 11 and 12 are left for view 2; in any other view an attack leaves the camera alone.
  if (PhycamViews::counter != 11 && PhycamViews::counter != 12) return;
  PhycamViews::counter = 2;
  if (apply)
    if (auto* cam = mainCamera ? mainCamera : PhycamViews::instance) cam->changeCamView();
}

void weaponAI::playOnAttackModel(const std::string& clip) {
  if (attackAnim_) attackAnim_->play(clip, eng::PlayMode::StopAll);
}

float weaponAI::clipLength(const std::string& clip) const {
  if (attackAnim_)
    if (const auto* s = attackAnim_->state(clip)) return s->length();
  // Without the model or the clip the length is 1 s, so the scheduled steps still come and end the
  // attack.
  return 1;
}

void weaponAI::playSound(const eng::AudioClip* clip) {
  if (!clip || !audio_ || platform::prefs().getInt(key::soundOff) != 0) return;
  audio_->playOneShot(clip);
}

int& weaponAI::riderScore() const {
  return tall_ ? heavyBikeTurnControls::score : turnLevelcontrols::score;
}

bool weaponAI::riderCrashed() const {
  if (tall_) return heavyBikeScript && heavyBikeScript->crash;
  return harleyBikescript && harleyBikescript->crash;
}

// Only the heavy bike's controller is asked; for the fat rider this is false whatever happens.
bool weaponAI::riderUnstable() const { return tall_ && heavyBikeScript && heavyBikeScript->unstability; }

eng::GameObject* weaponAI::playerRoot() const { return transform().root()->gameObject(); }
