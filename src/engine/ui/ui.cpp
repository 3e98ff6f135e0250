/*
 * Lays out canvases and rects, runs the widgets, and turns touches and keys into presses. A
 * RectTransform asked for its place works up to its canvas, while UiSystem::walk carries the same
 * kind of frame down from each canvas to fill the draw list or the hit-test candidates. Each
 * beforeUpdate handles hover, then keys, then touches; a finger keeps the target it began on until
 * its release. Buttons sign up with UiSystem while enabled, and that list feeds keyboard focus.
 * EventSystem's static state is shared by the touch, key and click paths.
 */
#include "engine/ui/ui.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/transform.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

std::vector<Canvas*>& canvases() {
  // Built on first use, so the list exists however early the first canvas is enabled.
  static std::vector<Canvas*> v;
  return v;
}

RectTransform* ensureRect(Component* c) {
  GameObject* o = c->gameObject();
  // An existing rect is kept with its layout; one is added only to an object that has none.
  if (auto* rt = o->getComponent<RectTransform>()) return rt;
  return o->addComponent<RectTransform>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Canvas

float Canvas::scaleFactor() const {
  if (!scaleWithScreenSize) return constantScale > 0 ? constantScale : 1;
  const ScaleKey key{Screen::width(), Screen::height(), referenceResolution, matchWidthOrHeight};
  // The key holds every input of the formula below, so a resized screen or a changed setting is
  // noticed here without anyone announcing it.
  if (key == scaleKey_) return scale_;
  // At least 1, because the logarithm of 0 would make the scale useless.
  const float w = static_cast<float>(std::max(key.width, 1));
  const float h = static_cast<float>(std::max(key.height, 1));
  // A reference of 0 or less is replaced by the screen's own size, which makes the ratio on that
  // axis 1.
  const float rw = referenceResolution.x > 0 ? referenceResolution.x : w;
  const float rh = referenceResolution.y > 0 ? referenceResolution.y : h;
  // Blending in log space keeps the scale fair between the two: matching halfway on a screen
  // twice as wide and half as high as the reference gives 1, not 1.25.
  const float lw = std::log2(w / rw), lh = std::log2(h / rh);
  // For a 1920x1080 reference on a 3840x1080 screen, lw is 1 and lh is 0: match 0 gives a scale of
  // 2, match 1 gives 1, and 0.5 gives about 1.41.
  scale_ = std::exp2(lw + (lh - lw) * clamp01(matchWidthOrHeight));
  scaleKey_ = key;
  return scale_;
}

// The screen in canvas units: 3840x1080 pixels at a scale of 2 make a canvas of 1920x540.
Rect Canvas::rect() const {
  const float s = scaleFactor();
  return {0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

const std::vector<Canvas*>& Canvas::all() {
  // Sorted on reading, since builders set sortOrder after adding the canvas. Insertion sort:
  // a few canvases, nearly always in order already, and no allocation.
  auto& v = canvases();
  for (size_t i = 1; i < v.size(); ++i) {
    Canvas* c = v[i];
    size_t j = i;
    for (; j > 0 && (v[j - 1]->sortOrder > c->sortOrder ||
                     (v[j - 1]->sortOrder == c->sortOrder && v[j - 1]->enableSeq_ > c->enableSeq_));
         --j)
      v[j] = v[j - 1];
    v[j] = c;
  }
  // This is the live list, not a copy, so enabling or disabling a canvas while looping over it
  // changes it underneath the loop.
  return v;
}

void Canvas::onEnable() {
  static uint64_t seq = 0;
  auto& v = canvases();
  if (std::find(v.begin(), v.end(), this) != v.end()) return;
  // onDisable took the canvas off the list, so one that is enabled again gets a new number and
  // comes after the others of equal sortOrder.
  enableSeq_ = ++seq;
  v.push_back(this);
}

void Canvas::onDisable() {
  auto& v = canvases();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// ---------------------------------------------------------------------------------------------
// RectTransform

RectTransform& RectTransform::stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  // The size is added to the span between the anchors, hence the minus: an inset of 10 in a parent
  // 200 wide gives 200 - 20 = 180, and with the pivot at 0.5 the left edge is at 100 - 90 = 10.
  sizeDelta = {-2 * inset, -2 * inset};
  return *this;
}

RectTransform& RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size) {
  // Sharing one point for anchors and pivot ties like to like: anchor (1, 1) with position (-10,
  // -10) puts the rect's top right corner 10 units in from the parent's.
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  return *this;
}

// Looks for the nearest ancestor with a canvas or a rect, passing over plain objects in between.
// At most one of canvas_ and parentRect_ ends up set: the topmost rect knows its canvas, and the
// rects below it know only the rect above.
void RectTransform::refreshCache() const {
  const Transform* parent = transform().parent();
  cachedParent_ = parent;
  cacheValid_ = true;
  parentRect_.reset();
  canvas_.reset();
  // A rect on the canvas object itself has no parent rect, which makes it the top of the chain.
  if (gameObject()->getComponent<Canvas>()) {
    canvas_ = gameObject()->getComponent<Canvas>();
    return;
  }
  for (const Transform* t = parent; t; t = t->parent()) {
    GameObject* o = t->gameObject();
    // The canvas is tested before the rect because one object can carry both, and there the canvas
    // has to end the chain.
    if (auto* c = o->getComponent<Canvas>()) {
      canvas_ = c;
      return;  // the canvas object's own rect is the canvas rect
    }
    if (auto* rt = o->getComponent<RectTransform>()) {
      parentRect_ = rt;
      return;
    }
  }
}

RectTransform* RectTransform::parentRect() const {
  if (!cacheValid_ || cachedParent_ != transform().parent()) refreshCache();
  return parentRect_.get();
}

Canvas* RectTransform::canvas() const {
  // Climbs to the topmost rect, the one that holds the canvas.
  if (RectTransform* p = parentRect()) return p->canvas();
  return canvas_.get();
}

namespace {
Rect layoutIn(const Rect& parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 sizeDelta) {
  // With a parent 200 wide at x 0, anchors 0.25 and 0.75, a sizeDelta of 20 and pivot 0.5, w is
  // 100 + 20 = 120, px is 0.5 * 200 = 100 and the left edge is 100 - 60 = 40.
  const float w = (aMax.x - aMin.x) * parent.width + sizeDelta.x;
  const float h = (aMax.y - aMin.y) * parent.height + sizeDelta.y;
  // The pivot sits at the anchors' point blended by the pivot, plus the anchored position.
  const float px = parent.x + (aMin.x + (aMax.x - aMin.x) * pivot.x) * parent.width + pos.x;
  const float py = parent.y + (aMin.y + (aMax.y - aMin.y) * pivot.y) * parent.height + pos.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}
}  // namespace

RectTransform::Frame RectTransform::frame() const {
  // Works through all the rects above on each call and keeps nothing, so the cost grows with
  // depth. walk avoids this by handing each frame down to the children.
  if (RectTransform* p = parentRect()) return frameIn(p->frame());
  Frame top;
  Canvas* c = canvas();
  // Without a canvas the rect is laid out straight on the screen, one unit to a pixel.
  const float s = c ? c->scaleFactor() : 1.0f;
  top.local = c ? c->rect()
                : Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  top.origin = {0, 0};
  top.scale = {s, s};
  // The canvas object's own rect is the whole canvas.
  if (c && c->gameObject() == gameObject()) return top;
  return frameIn(top);
}

// Places this rect in a parent frame the caller already has. A frame maps a local point to the
// screen as origin + scale * p. Turns are not part of it: they are summed separately, so the
// resulting screen rect is the unturned one.
RectTransform::Frame RectTransform::frameIn(const Frame& parent) const {
  Frame f;
  f.local = layoutIn(parent.local, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
  const Vec3 ls = transform().localScale();
  const Vec2 k{ls.x, ls.y};
  const Vec2 pv{f.local.x + pivot.x * f.local.width, f.local.y + pivot.y * f.local.height};
  // Scaling about the pivot: screen = F(pv + k (p - pv)).
  f.origin = parent.origin + parent.scale * (Vec2{1, 1} - k) * pv;
  f.scale = parent.scale * k;
  return f;
}

Rect RectTransform::toScreen(const Frame& f) {
  Rect r{f.origin.x + f.scale.x * f.local.x, f.origin.y + f.scale.y * f.local.y,
         f.scale.x * f.local.width, f.scale.y * f.local.height};
  // A mirrored (negative) scale flips the rect; keep width and height positive.
  if (r.width < 0) {
    // A rect at x 100 with width -40 becomes one at x 60 with width 40, covering the same pixels.
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}

Rect RectTransform::localRect() const { return frame().local; }

Rect RectTransform::screenRect() const { return toScreen(frame()); }

// Taken from the vertical scale without its mirroring sign, the same value walk puts into a draw
// item.
float RectTransform::pixelScale() const { return std::abs(frame().scale.y); }

namespace {
// The z turn of a local rotation in degrees, (-180, 180]; UI rotates only about z.
float zTurn(const Transform& t) {
  const Quat q = t.localRotation();
  if (q.x == 0 && q.y == 0 && q.z == 0) return 0;  // the usual case, without trigonometry
  float z = t.localEulerAngles().z;
  // A turn of 350 degrees is reported as -10.
  return z > 180 ? z - 360 : z;
}
}  // namespace

float RectTransform::screenRotation() const {
  float deg = 0;
  // Turns about a single axis simply add up. Plain objects between the rects contribute nothing.
  for (const RectTransform* r = this; r; r = r->parentRect()) deg += zTurn(r->transform());
  return deg;
}

// ---------------------------------------------------------------------------------------------
// Widgets

RectTransform* Graphic::rectTransform() {
  // Looked up once and then kept; if the reference comes up empty, the rect is found or added
  // again.
  if (!rect_) rect_ = ensureRect(this);
  return rect_.get();
}
// Makes sure of the rect early, since walk draws a graphic only on an object where it finds one.
void Graphic::awake() { rectTransform(); }

void Image::setFillAmount(float f) { fillAmount_ = std::isnan(f) ? 0.0f : clamp01(f); }

RectTransform* Selectable::rectTransform() {
  if (!rect_) rect_ = ensureRect(this);
  return rect_.get();
}
void Selectable::awake() { rectTransform(); }

void Button::bind(Component* target, std::string op) {
  if (!target) {
    logLine("Button '" + gameObject()->name + "': cannot bind '" + op + "' to no component");
    return;
  }
  // The type name is stored along with the target, so isBoundTo can still answer once the target
  // is gone.
  bound_.add({target, std::move(op), std::string(target->typeName())});
}

void Button::onClick(std::function<void()> fn) {
  if (fn) handlers_.add(std::move(fn));
}

void Button::clearBindings() {
  bound_.clear();
  handlers_.clear();
}

// Accepts a bare operation or a type and an operation, split at the first dot: "open" matches that
// operation on any target type, "Door.open" only where the stored type name is Door.
bool Button::isBoundTo(std::string_view name) const {
  const size_t dot = name.find('.');
  for (const BoundOperation& b : bound_.items()) {
    if (dot == std::string_view::npos) {
      if (b.op == name) return true;
    } else if (name.substr(0, dot) == b.typeName && name.substr(dot + 1) == b.op) {
      return true;
    }
  }
  return false;
}

// Does not ask whether the button may be used; press and release check canInteract before they
// come here.
void Button::click() {
  ++clicks_;
  // Recorded before the handlers run, so that they can already see which button was pressed.
  EventSystem::lastPressed_ = gameObject();
  EventSystem::lastButton_ = this;
  // Held, not copied: a handler may rebind this button, switch panels or load a scene.
  const auto ops = bound_.hold();
  const auto fns = handlers_.hold();
  // Becomes empty if a handler destroys the button, so the log line below can tell whether the
  // name may still be read.
  const Ref<Button> self = this;
  // Bound operations run first and plain functions after them. A target that is gone is logged and
  // the rest still run.
  if (ops) {
    for (const BoundOperation& b : *ops) {
      if (Component* t = b.target.get()) t->callOp(b.op);
      else logLine("Button '" + std::string(self ? gameObject()->name : "?") + "': the target of '" + b.op + "' is gone");
    }
  }
  if (fns)
    for (const auto& fn : *fns) fn();
}

void Button::onEnable() { UiSystem::of(gameObject()->engine()).addButton(this); }

void Button::onDisable() {
  // Cleared here so that a button disabled under a finger does not come back looking pressed.
  pressed_ = false;
  UiSystem::of(gameObject()->engine()).removeButton(this);
}

float Slider::clampValue(float v) const {
  if (std::isnan(v)) v = minValue;
  // The limits may be given in either order, which lets a slider run from a high value down to a
  // low one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = clamp(v, lo, hi);
  if (wholeNumbers) v = roundHalfEven(v);
  return v;
}

void Slider::set(float v, bool notify) {
  v = clampValue(v);
  const bool changed = v != value_;
  value_ = v;
  // Done for an unchanged value too, because the limits or the direction may have changed since
  // the last call.
  updateVisuals();
  if (!changed || !notify) return;
  // value_ is stored by now, so handlers read the new value. Both lists are taken before the first
  // handler runs, and the slider's own members are not touched after that. Functions run before
  // bound operations here, the reverse of Button::click.
  const auto fns = handlers_.hold();  // held: a handler may change them
  const auto ops = bound_.hold();
  if (fns)
    for (const auto& fn : *fns) fn(v);
  if (ops)
    for (const BoundOperation& b : *ops)
      if (Component* t = b.target.get()) t->callOp(b.op);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero; it counts as the start of the slider.
  if (maxValue == minValue) return 0;
  // Also right for a falling range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
  return clamp01((value_ - minValue) / (maxValue - minValue));
}

// Goes through setValue, so limits, whole-number rounding and notification apply as for any other
// change.
void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * clamp01(t)); }

void Slider::onValueChanged(std::function<void(float)> fn) {
  if (fn) handlers_.add(std::move(fn));
}

void Slider::bind(Component* target, std::string op) {
  if (target) bound_.add({target, std::move(op), std::string(target->typeName())});
}

// Moves the fill and the handle by their anchors, as fractions of their parent, so they follow
// when the track is resized. At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. The
// anchors of the other axis are left alone.
void Slider::updateVisuals() {
  const float t = normalizedValue();
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectTransform* f = fillRect.get()) {
    Vec2 mn = f->anchorMin, mx = f->anchorMax;
    if (reversed) {
      mn[axis] = 1 - t;
      mx[axis] = 1;
    } else {
      mn[axis] = 0;
      mx[axis] = t;
    }
    f->anchorMin = mn;
    f->anchorMax = mx;
  }
  if (RectTransform* h = handleRect.get()) {
    const float at = reversed ? 1 - t : t;
    h->anchorMin[axis] = at;
    h->anchorMax[axis] = at;
  }
}

void Slider::dragTo(Vec2 p) {
  // The touch comes in screen pixels, so it is measured against the screen rect, with canvas scale
  // and local scales already applied.
  const Rect r = rectTransform()->screenRect();
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const float len = vertical ? r.height : r.width;
  if (len <= 0) return;
  // On a track from x 100 with width 200, a touch at 150 gives 0.25, or 0.75 when reversed. Points
  // beyond the ends are clamped by setNormalizedValue.
  float t = vertical ? (p.y - r.y) / len : (p.x - r.x) / len;
  if (reversed) t = 1 - t;
  setNormalizedValue(t);
}

void EventSystem::reset() {
  lastPressed_.reset();
  lastButton_.reset();
  pressed_.reset();
  focused_.reset();
}

bool Selectable::focused() const { return EventSystem::focused() == this; }

// ---------------------------------------------------------------------------------------------
// The UI system: touches, hit-testing and the draw list

UiSystem::UiSystem() {
  // Room up front, so that ordinary frames need not grow these lists.
  pointers_.reserve(10);
  candidates_.reserve(64);
  drawList_.reserve(128);
}

void UiSystem::addButton(Button* b) {
  // Enabling a button that is already listed must not add it twice, or it would be offered twice
  // for focus.
  if (std::find(buttons_.begin(), buttons_.end(), b) == buttons_.end()) buttons_.push_back(b);
}

void UiSystem::removeButton(Button* b) {
  buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), b), buttons_.end());
}

// Visits an object before its children and siblings in order, so later entries lie on top of
// earlier ones; hitTest depends on this order. One walk serves two purposes: forDraw fills
// drawList_, otherwise candidates_ is filled.
void UiSystem::walk(GameObject* obj, Canvas* canvas, const RectTransform::Frame& parent,
                    float rotation, bool forDraw) {
  // An inactive or dying object takes its whole subtree out with it.
  if (!obj->activeInHierarchy() || obj->destroyPending()) return;
  RectTransform* rt = nullptr;
  Graphic* graphics[4];
  int graphicCount = 0;
  bool target = false;
  for (const auto& c : obj->components()) {
    Component* comp = c.get();
    if (comp->destroyPending()) continue;
    switch (comp->uiKind()) {
      case Component::kUiRect:
        if (!rt) rt = static_cast<RectTransform*>(comp);
        break;
      case Component::kUiGraphic: {
        auto* g = static_cast<Graphic*>(comp);
        // Skips to the next component: a disabled graphic is neither drawn nor touchable.
        if (!g->enabled()) continue;
        // At most four graphics of one object reach the draw list.
        if (forDraw && graphicCount < 4) graphics[graphicCount++] = g;
        if (g->raycastTarget) target = true;
        break;
      }
      case Component::kUiSelectable:
        if (comp->enabled()) target = true;
        break;
      default: break;
    }
  }
  // A leaf with nothing to draw (or, in a hit test, nothing that takes touches) needs no frame.
  const auto& children = obj->transform().children();
  if (children.empty() && graphicCount == 0 && !target) return;
  // Objects without a rect pass their parent's frame on to their children.
  RectTransform::Frame own = parent;
  // The canvas object's frame is already the whole canvas; laying out its own rect inside that
  // would apply it a second time.
  if (rt && obj != canvas->gameObject()) {
    own = rt->frameIn(parent);
    rotation += zTurn(obj->transform());
  }
  if (rt && (graphicCount > 0 || target)) {
    const Rect screen = RectTransform::toScreen(own);
    if (forDraw) {
      for (int i = 0; i < graphicCount; ++i)
        drawList_.push_back({graphics[i], screen, rotation, rt->pivot, std::abs(own.scale.y), canvas->sortOrder});
    } else if (target) {
      candidates_.push_back({obj, screen});
    }
  }
  // Children get this object's frame and summed turn, so no rect has to be worked out from the top
  // again.
  for (Transform* ch : children) walk(ch->gameObject(), canvas, own, rotation, forDraw);
}

void UiSystem::collect(bool forDraw) {
  if (forDraw) drawList_.clear();
  else candidates_.clear();
  // Canvases come in rising sortOrder, which keeps the lists ordered from back to front across
  // canvases as well.
  for (Canvas* c : Canvas::all()) {
    if (!c->isActiveAndEnabled()) continue;
    // A canvas inside another one is drawn as part of the outer canvas.
    bool nested = false;
    // Skipped here, an inner canvas is still reached by the outer one's walk, and its items carry
    // the outer sortOrder.
    for (const Transform* t = c->transform().parent(); t && !nested; t = t->parent())
      if (t->gameObject()->getComponent<Canvas>()) nested = true;
    if (nested) continue;
    // Under a cover only the cover takes touches.
    if (!forDraw && c->gameObject()->engine().suspended() && !Engine::runsWhileSuspended(c->gameObject()))
      continue;
    const float s = c->scaleFactor();
    const RectTransform::Frame top{c->rect(), {0, 0}, {s, s}};
    walk(c->gameObject(), c, top, 0, forDraw);
  }
}

GameObject* UiSystem::hitTest(Vec2 p) {
  // Gathers the candidates anew on each call, so the result reflects what earlier handlers
  // changed, at the price of a walk over the UI.
  collect(false);
  // Read from the end, where the topmost entries are. The first hit decides, even if it has no
  // widget, which is how a panel shields what lies under it.
  for (auto it = candidates_.rbegin(); it != candidates_.rend(); ++it)
    if (it->rect.contains(p)) return it->object;
  return nullptr;
}

// Climbs from the object that was hit, so a label inside a button leads to the button. The search
// ends at the nearest canvas, whose own components are still looked at. A widget that cannot be
// used at the moment is returned too; callers check canInteract.
Selectable* UiSystem::selectableFor(GameObject* hit) const {
  for (GameObject* o = hit; o; o = o->transform().parent() ? o->transform().parent()->gameObject() : nullptr) {
    for (const auto& c : o->components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled() && !s->destroyPending())
        return s;
    if (o->getComponent<Canvas>()) break;
  }
  return nullptr;
}

Selectable* UiSystem::selectableAt(Vec2 p) {
  GameObject* hit = hitTest(p);
  return hit ? selectableFor(hit) : nullptr;
}

bool UiSystem::press(Button* b) {
  if (!b || !b->canInteract()) return false;
  // The same rule collect applies to touches: under a cover, keys reach only what runs while
  // suspended.
  if (b->gameObject()->engine().suspended() && !Engine::runsWhileSuspended(b->gameObject())) return false;
  EventSystem::pressed_ = b;
  b->pressed_ = true;
  b->pressed_ = false;
  EventSystem::pressed_.reset();
  b->click();
  return true;
}

void UiSystem::release(Pointer& p, Vec2 at, bool canceled) {
  Selectable* s = p.target.get();
  // The target is taken out before anything else, since a click further down may run handlers that
  // change the pointer list.
  p.target.reset();
  if (!s) return;
  s->pressed_ = false;
  auto* b = dynamic_cast<Button*>(s);
  // Another finger may have pressed a different button in the meantime; that press is left
  // standing.
  if (b && EventSystem::pressed_ == b) EventSystem::pressed_.reset();
  // A slider needs nothing more on release: its value was already set while dragging.
  if (!b || canceled || !b->canInteract()) return;
  // The usual tap: released over the same button it began on.
  if (selectableAt(at) == b) b->click();
}

bool UiSystem::reachable(Selectable* s) {
  if (!s || !s->canInteract()) return false;
  const Rect r = s->rectTransform()->screenRect();
  // Judged by the centre alone: a button whose middle is covered does not count, however much of
  // its edge shows.
  return r.width > 0 && r.height > 0 && selectableAt(r.center()) == s;
}

// The result is one list, refilled by each call, so it holds only until the next one. Each
// navigable button costs at least one hit test.
const std::vector<Button*>& UiSystem::reachableButtons() {
  reachable_.clear();
  for (Button* b : buttons_)
    if (b->navigable && reachable(b)) reachable_.push_back(b);
  std::stable_sort(reachable_.begin(), reachable_.end(), [](Button* a, Button* b) {
    const Rect ra = a->rectTransform()->screenRect(), rb = b->rectTransform()->screenRect();
    // Rows first (screen y grows upwards), within half a button's height; then left to right.
    if (std::abs(ra.center().y - rb.center().y) > 0.5f * std::min(ra.height, rb.height))
      return ra.center().y > rb.center().y;
    return ra.center().x < rb.center().x;
  });
  return reachable_;
}

// To the nearest reachable button on that side of the focused one, preferring the ones in line
// with it; with nothing focused, the first button of the screen takes the focus.
void UiSystem::moveFocus(Vec2 d) {
  const std::vector<Button*>& all = reachableButtons();
  if (all.empty()) return;
  Selectable* from = EventSystem::focused_.get();
  if (!from) {
    // Takes the focus without moving on, whichever arrow was pressed.
    EventSystem::focused_ = all.front();
    return;
  }
  const Vec2 c = from->rectTransform()->screenRect().center();
  Button* best = nullptr;
  float bestScore = 0;
  for (Button* b : all) {
    if (b == from) continue;
    const Vec2 v = b->rectTransform()->screenRect().center() - c;
    const float along = v.x * d.x + v.y * d.y;
    // Leaves out buttons behind the focused one or level with it; they must be more than a pixel
    // ahead in the direction pressed.
    if (along <= 1) continue;
    const float across = std::abs(v.x * d.y - v.y * d.x);
    // Sideways distance counts double: a button 100 straight ahead scores 100 and beats one 60
    // ahead and 30 aside, which scores 120.
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  if (best) EventSystem::focused_ = best;
}

void UiSystem::navigate() {
  // A focus that went away or that a panel now covers is dropped.
  if (Selectable* f = EventSystem::focused_.get(); f && !reachable(f)) EventSystem::focused_.reset();
  const bool up = Input::keyDown(Key::Up), down = Input::keyDown(Key::Down);
  const bool left = Input::keyDown(Key::Left), right = Input::keyDown(Key::Right);
  const bool submit = Input::keyDown(Key::Return) || Input::keyDown(Key::Space);
  const bool back = Input::keyDown(Key::Escape);
  // Reachable buttons are costly to gather, so a frame without one of these keys stops here.
  if (!(up || down || left || right || submit || back)) return;
  if (back) {
    for (Button* b : buttons_)
      if (b->backButton && reachable(b)) {
        press(b);
        // Must leave the loop at once, as the handler may have enabled or disabled buttons and so
        // changed buttons_. Without a reachable back button, the other keys are still handled.
        return;
      }
  }
  if (up) moveFocus({0, 1});
  if (down) moveFocus({0, -1});
  if (left) moveFocus({-1, 0});
  if (right) moveFocus({1, 0});
  // Comes after the arrows, so pressing both in one frame submits the newly focused button.
  if (submit) {
    if (!EventSystem::focused_) {
      const std::vector<Button*>& all = reachableButtons();
      auto def = std::find_if(all.begin(), all.end(), [](Button* b) { return b->defaultButton; });
      if (def == all.end()) {
        // No default: the first press shows where the focus starts, the next one presses.
        if (!all.empty()) EventSystem::focused_ = all.front();
        return;
      }
      // The default button takes the focus and is pressed by the same key press.
      EventSystem::focused_ = *def;
    }
    if (auto* b = dynamic_cast<Button*>(EventSystem::focused_.get())) press(b);
  }
}

void UiSystem::hover() {
  Selectable* now = nullptr;
  // A pointer hovers only while no finger is down; during a touch the hover is dropped.
  if (const auto p = Input::pointer(); p && Input::touches().empty()) now = selectableAt(*p);
  if (now == hovered_.get()) return;
  if (Selectable* old = hovered_.get()) old->hovered_ = false;
  hovered_ = now;
  if (now) now->hovered_ = true;
}

void UiSystem::beforeUpdate() {
  // Runs once more after the pointer is gone, so that the last hover gets cleared; with neither,
  // the hit test is spared.
  if (Input::pointer() || hovered_) hover();
  navigate();
  const auto& touches = Input::touches();
  // With no touches left, pointers still held must go on to the clean-up at the end.
  if (touches.empty() && pointers_.empty()) return;
  for (const Touch& t : touches) {
    Pointer* p = nullptr;
    for (auto& q : pointers_)
      if (q.fingerId == t.fingerId) p = &q;
    switch (t.phase) {
      case TouchPhase::Began: {
        // A cancelled release runs no click handler, so p stays valid and its entry is used again
        // below.
        if (p) release(*p, t.position, true);  // a finger that began again without ending
        Selectable* s = selectableAt(t.position);
        // A finger that begins on nothing usable is not tracked, so sliding onto a button later
        // does not press it.
        if (!s || !s->canInteract()) break;
        if (!p) {
          pointers_.push_back({t.fingerId, {}});
          // Taken only after the push, which may have moved the entries.
          p = &pointers_.back();
        }
        p->target = s;
        s->pressed_ = true;
        if (auto* b = dynamic_cast<Button*>(s)) EventSystem::pressed_ = b;
        // A slider jumps to the finger at once, before any movement.
        if (auto* sl = dynamic_cast<Slider*>(s)) sl->dragTo(t.position);
        break;
      }
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        // The target was fixed at the start, so a slider keeps following a finger that has left
        // its track.
        if (p && t.phase == TouchPhase::Moved)
          if (auto* sl = dynamic_cast<Slider*>(p->target.get()); sl && sl->canInteract()) sl->dragTo(t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (p) release(*p, t.position, t.phase == TouchPhase::Canceled);
        break;
    }
  }
  // Drop released pointers and fingers that vanished without an end.
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                 [&](Pointer& q) {
                                   bool seen = false;
                                   for (const Touch& t : touches) seen |= t.fingerId == q.fingerId;
                                   if (!seen && q.target) {
                                     // A vanished finger lets go without a click.
                                     if (Selectable* s = q.target.get()) s->pressed_ = false;
                                     if (EventSystem::pressed_.get() == q.target.get()) EventSystem::pressed_.reset();
                                     q.target.reset();
                                   }
                                   // Empty after a release, and also when the target was destroyed
                                   // under the finger.
                                   return !q.target;
                                 }),
                  pointers_.end());
}

void UiSystem::beforeSceneLoad() {
  for (auto& p : pointers_)
    if (Selectable* s = p.target.get()) s->pressed_ = false;
  pointers_.clear();
  EventSystem::pressed_.reset();
  EventSystem::focused_.reset();
  if (Selectable* h = hovered_.get()) h->hovered_ = false;
  hovered_.reset();
}

void UiSystem::afterSceneLoad() {
  // Set by UiSystem::of; without it there are no objects to count.
  if (!engine_) return;
  // The 16 spare places let buttons created later sign up without growing the lists.
  const size_t all = engine_->countObjectsOfType<Button>(true) + 16;
  buttons_.reserve(all);
  reachable_.reserve(all);
}

const std::vector<UiDrawItem>& UiSystem::drawList() {
  // Built afresh on each call, from back to front; the returned list is overwritten by the next
  // call.
  collect(true);
  return drawList_;
}

}  // namespace eng
