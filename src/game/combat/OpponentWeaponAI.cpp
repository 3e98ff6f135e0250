/*
 * Plays a rival's bat and axe swings as a chain of timers over two models. swing() clears what an
 * earlier swing left, sets one attack flag, shows the attack model and books the later steps;
 * handProp() and holstered() read that flag to tell which prop a step moves. A swing ends either
 * through turnPlayerOn(), which hands back to the fighter, or through update(), which cuts it off
 * when the fighter is reeling.
 */
#include "game/combat/OpponentWeaponAI.h"

#include "engine/animation.h"
#include "engine/graphics.h"
#include "game/combat/knockOutControl.h"
#include "platform/services.h"

namespace {
// An unset reference is skipped, so a rival may lack some of the props.
void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}
// Seconds from the start of a swing until the prop moves into the hand and back.
constexpr float kToHand = 0.2f, kBackToHolster = 0.55f;
// The level whose rivals carry a bat and an axe. It lies outside the career's sixteen, so the
// level table has no entry for it.
constexpr int kArmedRivalsLevel = 19;
}  // namespace

OpponentWeaponAI::OpponentWeaponAI() {
  // These names are repeated in swing() and in the cancel list of resetAll(); a new timer has to
  // be added there too, or a cut-off swing leaves it running.
  defineOp("ChangeBat", [this] { ChangeBat(); });
  defineOp("ChangeBatBack", [this] { ChangeBatBack(); });
  defineOp("turnPlayerOn", [this] { turnPlayerOn(); });
  defineOp("LeftbatAttackEnd", [this] { LeftbatAttackEnd(); });
  defineOp("RightbatAttackEnd", [this] { RightbatAttackEnd(); });
  defineOp("LeftAxeAttackEnd", [this] { LeftAxeAttackEnd(); });
  defineOp("RightAxeAttackEnd", [this] { RightAxeAttackEnd(); });
}

void OpponentWeaponAI::awake() {
  bikeID = gameObject()->name.find("opponentTallguys") != std::string::npos ? 1 : 0;
  if (platform::prefs().getInt("levels") == kArmedRivalsLevel) {
    setEnabled(true);
    show(batNormal, true);
    show(axeNormal, true);
  } else {
    setEnabled(false);
  }
}

void OpponentWeaponAI::start() {
  isAttacking = false;
  if (eng::GameObject* m = weaponisedPlayer.get())
    if (auto* a = m->getComponent<eng::Animation>())
      for (const std::string* clip : {&batLeft, &batRight})
        if (auto* s = a->state(*clip)) s->speed = 2;
}

// Looked up afresh on each call, by the name that awake() chose through bikeID. It gives null when
// no such object or no fighter on it is found, so callers must test it.
knockOutControl* OpponentWeaponAI::fighter() const {
  eng::Transform* t = transform().findDeep(bikeID == 1 ? "opponentTallguys" : "opponentFatguy");
  return t ? t->gameObject()->getComponent<knockOutControl>() : nullptr;
}

// Pending timers go first: a step left from an earlier swing would otherwise act on the prop of
// the next one. The props then return to their holstered state, wherever the earlier swing had
// stopped.
void OpponentWeaponAI::resetAll() {
  for (const char* op : {"ChangeBat", "ChangeBatBack", "turnPlayerOn", "LeftbatAttackEnd",
                         "RightbatAttackEnd", "LeftAxeAttackEnd", "RightAxeAttackEnd"})
    cancelInvoke(op);
  show(batWeaponised, true);
  show(axeWeaponised, true);
  for (const auto* p : {&batLeftInner, &batRightInner, &axeLeftInner, &axeRightInner}) show(*p, false);
  BatLeftAttack = BatRightAttack = axeLeftAttack = axeRightAttack = false;
}

void OpponentWeaponAI::turnPlayerOff() {
  isAttacking = true;
  show(normalPlayer, false);
  show(weaponisedPlayer, true);
  // The attack model wears the riding model's shirt.
  eng::GameObject* riding = normalPlayer.get();
  eng::GameObject* armed = weaponisedPlayer.get();
  if (riding && armed) {
    eng::Transform* from = riding->transform().findDeep("biker-v3");
    eng::Transform* to = armed->transform().findDeep("biker-v3");
    auto* a = from ? from->gameObject()->getComponent<eng::MeshRenderer>() : nullptr;
    auto* b = to ? to->gameObject()->getComponent<eng::MeshRenderer>() : nullptr;
    if (a && b && a->material && b->material) b->material->mainTexture = a->material->mainTexture;
  }
  show(batNormal, false);
  show(axeNormal, false);
}

// Timed on the left clip for both sides, so the right clip should be as long. Without the model or
// the clip it falls back to 0.5 s.
float OpponentWeaponAI::halfSwing() const {
  eng::GameObject* m = weaponisedPlayer.get();
  auto* a = m ? m->getComponent<eng::Animation>() : nullptr;
  const eng::AnimationState* s = a ? a->state(batLeft) : nullptr;
  return s ? 0.5f * s->length() : 0.5f;
}

// The flag is set after resetAll(), which clears all four, and before the timers can read it. The
// attack model is switched on before its clip is played. Bat and axe share the same two clips;
// only the flag, and so the prop, differs.
void OpponentWeaponAI::swing(bool leftSide, bool axe) {
  resetAll();
  (leftSide ? (axe ? axeLeftAttack : BatLeftAttack) : (axe ? axeRightAttack : BatRightAttack)) = true;
  turnPlayerOff();
  const float half = halfSwing();
  invoke("ChangeBat", kToHand);
  invoke("ChangeBatBack", kBackToHolster);
  invoke("turnPlayerOn", half);
  if (eng::GameObject* m = weaponisedPlayer.get())
    if (auto* a = m->getComponent<eng::Animation>()) a->play(leftSide ? batLeft : batRight, eng::PlayMode::StopAll);
  invoke(leftSide ? (axe ? "LeftAxeAttackEnd" : "LeftbatAttackEnd")
                  : (axe ? "RightAxeAttackEnd" : "RightbatAttackEnd"),
         half);
}

void OpponentWeaponAI::playerBatLeftAttack() { swing(true, false); }
void OpponentWeaponAI::playerBatRightAttack() { swing(false, false); }
void OpponentWeaponAI::playerAxeLeftAttack() { swing(true, true); }
void OpponentWeaponAI::playerAxeRightAttack() { swing(false, true); }

// swing() leaves a single flag set, so the order of these tests does not matter. With none set
// there is no prop, and the timer steps do nothing.
eng::GameObject* OpponentWeaponAI::handProp() const {
  if (BatLeftAttack) return batLeftInner.get();
  if (BatRightAttack) return batRightInner.get();
  if (axeLeftAttack) return axeLeftInner.get();
  if (axeRightAttack) return axeRightInner.get();
  return nullptr;
}

eng::GameObject* OpponentWeaponAI::holstered() const {
  if (BatLeftAttack || BatRightAttack) return batWeaponised.get();
  if (axeLeftAttack || axeRightAttack) return axeWeaponised.get();
  return nullptr;
}

void OpponentWeaponAI::ChangeBat() {
  if (eng::GameObject* h = holstered()) h->setActive(false);
  if (eng::GameObject* p = handProp()) p->setActive(true);
}

void OpponentWeaponAI::ChangeBatBack() {
  if (eng::GameObject* h = holstered()) h->setActive(true);
  if (eng::GameObject* p = handProp()) p->setActive(false);
}

void OpponentWeaponAI::showRiding() {
  isAttacking = false;
  show(normalPlayer, true);
  show(batNormal, true);
  show(axeNormal, true);
  show(weaponisedPlayer, false);
}

void OpponentWeaponAI::turnPlayerOn() {
  showRiding();
  if (knockOutControl* k = fighter()) k->attackOn();
}

void OpponentWeaponAI::update() {
  knockOutControl* k = fighter();
  if (!k || !k->unstability || !isAttacking) return;
  // Cancelling comes before the models are swapped back, so turnPlayerOn() cannot fire later and
  // call attackOn() for a swing that was cut off.
  resetAll();
  showRiding();
}
