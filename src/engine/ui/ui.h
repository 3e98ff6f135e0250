// The UI model: canvases of widgets laid out by rect transforms, hit-tested against touches.
// Everything here runs headless; the renderer only draws what UiSystem::drawList() gives it.
//
// Screen coordinates are pixels with the origin at the bottom left, like touches.
// A Canvas (on a root object) covers the whole screen and scales its content from a reference
// resolution. Every widget object under it has a RectTransform (made on demand by the widgets)
// that places it inside its parent's rect:
//   anchorMin/anchorMax  fractions (0..1) of the parent rect the corners are tied to
//   pivot                the point of the rect (fractions of its size) that anchoredPosition
//                        places and that scaling (the object's local scale x/y) keeps still
//   anchoredPosition     offset of the pivot from the anchor reference point, canvas units
//   sizeDelta            size beyond the anchors' span, canvas units (the size itself when
//                        both anchors are equal)
//
// Keys and a gamepad: the arrow keys (a d-pad) move a focus between the navigable buttons a touch
// could reach now, so a modal panel keeps the focus inside it; Return or Space (A, Start)
// presses the focused button, or with nothing focused the screen's default button (else it
// focuses the screen's first button); Escape (B,
// the back key) presses the reachable button marked as the screen's back button. A mouse that
// points without pressing hovers the button under it.
//
// Touches: a touch that begins over an interactable button presses it; the button clicks when
// that touch ends over it. The topmost widget under the touch decides: the canvas with the
// highest sort order first, and within a canvas the widget drawn last (later siblings and
// children draw over earlier ones). Widgets that are a raycast target (images by default) block
// what lies under them; a hit goes to the nearest button or slider among the hit object and its
// parents.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <memory>
#include <vector>

namespace eng {

class Canvas;
class Graphic;
class Selectable;

class Canvas : public Component {
 public:
  ENG_COMPONENT(Canvas)
  Vec2 referenceResolution{800, 600};
  // Scale with the screen: 0 follows the width, 1 the height, between blends (logarithmically).
  float matchWidthOrHeight = 0.5f;
  bool scaleWithScreenSize = true;  // false: one canvas unit is `constantScale` pixels
  float constantScale = 1;
  int sortOrder = 0;                // higher draws on top and is hit first

  // Pixels per canvas unit at the current Screen size.
  float scaleFactor() const;
  // The canvas rect in canvas units: (0, 0, screen width / scale, screen height / scale).
  Rect rect() const;

  // Active and enabled canvases, sorted by sortOrder (equal orders: the earlier enabled first).
  static const std::vector<Canvas*>& all();

  void onEnable() override;
  void onDisable() override;

 private:
  uint64_t enableSeq_ = 0;
  // The last scale worked out and what it was worked out from (the UI asks for it per widget).
  struct ScaleKey {
    int width = -1, height = -1;
    Vec2 reference{0, 0};
    float match = 0;
    bool operator==(const ScaleKey&) const = default;
  };
  mutable ScaleKey scaleKey_;
  mutable float scale_ = 1;
};

class RectTransform : public Component {
 public:
  ENG_COMPONENT(RectTransform)
  RectTransform() { uiKind_ = kUiRect; }
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Shorthands that builders use.
  RectTransform& setAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; return *this; }
  // Fills the parent rect, inset by `inset` canvas units on every side.
  RectTransform& stretch(float inset = 0);
  // A fixed-size rect whose anchor and pivot are both `anchor` (e.g. (1, 1) for top-right).
  RectTransform& place(Vec2 anchor, Vec2 position, Vec2 size);

  // The rect in the parent's canvas units, ignoring scales (what the layout fields describe).
  Rect localRect() const;
  // The rect on the screen in pixels (origin bottom-left), with the scales of this object and
  // its parents applied about their pivots. Without a canvas above it: relative to the screen.
  Rect screenRect() const;
  // Sum of the local z rotations (degrees) of this object and its UI parents, for drawing.
  float screenRotation() const;
  // The root canvas above this object; nullptr when there is none.
  Canvas* canvas() const;
  RectTransform* parentRect() const;
  // Screen pixels per canvas unit inside this rect (vertical), for font sizes.
  float pixelScale() const;

 private:
  // This rect in its parent's space, and the map from that space (which this rect's children
  // share, scaled about this pivot) to screen pixels: screen = origin + scale * point.
  struct Frame {
    Rect local;
    Vec2 origin;
    Vec2 scale;
  };
  Frame frame() const;
  // This rect's frame inside a parent frame (`parent.local` is the parent rect).
  Frame frameIn(const Frame& parent) const;
  static Rect toScreen(const Frame& f);
  void refreshCache() const;
  friend class UiSystem;
  mutable const Transform* cachedParent_ = nullptr;
  mutable bool cacheValid_ = false;
  mutable Ref<RectTransform> parentRect_;
  mutable Ref<Canvas> canvas_;
};

// Something drawn on a canvas.
class Graphic : public Component {
 public:
  Graphic() { uiKind_ = kUiGraphic; }
  Color color = Color::white();
  bool raycastTarget = true;  // blocks touches to what lies under it

  RectTransform* rectTransform();
  void awake() override;

 protected:
  Ref<RectTransform> rect_;
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  ENG_COMPONENT(Image)
  std::string sprite;           // texture name in Resources; empty for a plain colour
  FillMethod fillMethod = FillMethod::None;
  // Horizontal fills from the left (origin 0) or right (1); vertical from the bottom (0) or
  // top (1); radial from the top, clockwise (0) or anticlockwise (1).
  int fillOrigin = 0;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f);  // kept in [0, 1]; NaN reads as 0

 private:
  float fillAmount_ = 1;
};

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  ENG_COMPONENT(Text)
  Text() { raycastTarget = false; }  // labels do not block touches
  std::string text;
  int fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
};

// A widget that reacts to touches.
class Selectable : public Component {
 public:
  Selectable() { uiKind_ = kUiSelectable; }
  bool interactable = true;
  // Active, enabled and interactable.
  bool canInteract() const { return interactable && isActiveAndEnabled(); }
  RectTransform* rectTransform();
  bool pressed() const { return pressed_; }
  bool hovered() const { return hovered_; }
  bool focused() const;
  // False for controls that have keys of their own (the race's pause button has Escape): the
  // arrow keys pass them by.
  bool navigable = true;

  void awake() override;

 protected:
  friend class UiSystem;
  Ref<RectTransform> rect_;
  bool pressed_ = false;
  bool hovered_ = false;
};

// A named operation a button click calls on a component.
// A list of click or change handlers that a handler may change while it is walked (rebind its
// button, switch panels, load a scene): a walk holds the list it started with, which costs a
// reference count rather than a copy, and a change makes a new list (when binding, not when
// clicking).
template <class T>
class HandlerList {
 public:
  const std::vector<T>& items() const { return list_ ? *list_ : none(); }
  std::shared_ptr<const std::vector<T>> hold() const { return list_; }
  void add(T v) {
    auto next = list_ ? std::make_shared<std::vector<T>>(*list_) : std::make_shared<std::vector<T>>();
    next->push_back(std::move(v));
    list_ = std::move(next);
  }
  void clear() { list_.reset(); }

 private:
  static const std::vector<T>& none() {
    static const std::vector<T> empty;
    return empty;
  }
  std::shared_ptr<const std::vector<T>> list_;
};

struct BoundOperation {
  Ref<Component> target;
  std::string op;
  std::string typeName;  // the target's class name when it was bound, for lookups by "Class.op"
};

class Button : public Selectable {
 public:
  ENG_COMPONENT(Button)
  // Clicks call target->callOp(op).
  void bind(Component* target, std::string op);
  // Clicks call fn as well (after the bound operations).
  void onClick(std::function<void()> fn);
  void clearBindings();
  const std::vector<BoundOperation>& boundOperations() const { return bound_.items(); }
  // True when a click calls `name`, given as "op" or "Class.op".
  bool isBoundTo(std::string_view name) const;

  // Escape presses it when a touch could reach it (a screen's "Back", a dialog's "Close").
  bool backButton = false;
  // Return presses it while nothing has the keys' focus (a screen's "Play", a notice's "Accept").
  bool defaultButton = false;

  // Runs the click handlers (as a completed tap does). Records the button as the last pressed.
  void click();
  int clickCount() const { return clicks_; }

  void onEnable() override;
  void onDisable() override;

 private:
  HandlerList<BoundOperation> bound_;
  HandlerList<std::function<void()>> handlers_;
  int clicks_ = 0;
};

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  ENG_COMPONENT(Slider)
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;  // values round to integers (halves to even)
  SliderDirection direction = SliderDirection::LeftToRight;
  // Optional parts kept in step with the value: the fill stretches from the start to the
  // value, the handle sits at the value (both by their anchors).
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  float value() const { return value_; }
  // Clamped to [min, max] (rounded with wholeNumbers); callbacks run when the value changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);
  void onValueChanged(std::function<void(float)> fn);
  // Also calls target->callOp(op) on every change.
  void bind(Component* target, std::string op);
  const std::vector<BoundOperation>& boundOperations() const { return bound_.items(); }

  // Sets the value from a screen point inside or outside the slider (used while dragging).
  void dragTo(Vec2 screenPx);

 private:
  float clampValue(float v) const;
  void updateVisuals();
  void set(float v, bool notify);
  float value_ = 0;
  HandlerList<std::function<void(float)>> handlers_;
  HandlerList<BoundOperation> bound_;
};

// Which button the player touched: the last one clicked and the one held down now.
class EventSystem {
 public:
  // The object of the button that was clicked last; nullptr when none or destroyed.
  static GameObject* currentSelectedGameObject() { return lastPressed_.get(); }
  static Button* lastPressedButton() { return lastButton_.get(); }
  // The button a touch holds down now; nullptr when none.
  static Button* pressedButton() { return pressed_.get(); }
  // The control the keys have focused; nullptr when none (until a key moves or presses).
  static Selectable* focused() { return focused_.get(); }
  static void setFocused(Selectable* s) { focused_ = s; }
  static void reset();

 private:
  friend class Button;
  friend class UiSystem;
  static inline Ref<GameObject> lastPressed_;
  static inline Ref<Button> lastButton_;
  static inline Ref<Button> pressed_;
  static inline Ref<Selectable> focused_;
};

// One widget to draw, in drawing order.
struct UiDrawItem {
  Graphic* graphic;     // an Image or a Text (dynamic type)
  Rect rect;            // screen pixels, origin bottom-left
  float rotation;       // degrees, anticlockwise, about the rect's pivot
  Vec2 pivot;           // fractions of the rect
  float scale;          // pixels per canvas unit (font sizes are in canvas units)
  int canvasOrder;      // the canvas's sort order
};

class UiSystem : public EngineSystem {
 public:
  UiSystem();
  // The engine's UI system (registered on first use when the engine has none).
  static UiSystem& of(Engine& e);

  // Reads this frame's touches: presses, clicks and slider drags.
  void beforeUpdate() override;
  void beforeSceneLoad() override;
  // Makes room for every button of the scene, so a panel opened for the first time in the
  // middle of a race lists its buttons without allocating.
  void afterSceneLoad() override;
  bool runsWhileSuspended() const override { return true; }

  // The topmost raycast target or selectable under a screen point, nullptr over empty screen.
  GameObject* hitTest(Vec2 screenPx);
  // The button or slider a touch at the point would reach (nullptr when blocked or none).
  Selectable* selectableAt(Vec2 screenPx);
  // Active and enabled buttons, in the order they were enabled (interactable or not).
  const std::vector<Button*>& buttons() const { return buttons_; }
  // True when a touch at the middle of `s` would reach it (nothing covers it).
  bool reachable(Selectable* s);
  // The navigable, interactable buttons a touch could reach now, in reading order (top row
  // first, then left to right). The vector is reused.
  const std::vector<Button*>& reachableButtons();
  // The arrow keys, Return/Space and Escape of this frame (beforeUpdate calls it).
  void navigate();

  // A scripted tap: press and release. False when the button cannot be interacted with, or
  // the engine is suspended and the button is not on the cover.
  bool press(Button* b);

  // Every visible widget on the active canvases, back to front. The vector is reused.
  const std::vector<UiDrawItem>& drawList();

  void addButton(Button* b);
  void removeButton(Button* b);

 private:
  struct Candidate {
    GameObject* object;
    Rect rect;
  };
  struct Pointer {
    int fingerId;
    Ref<Selectable> target;
  };
  void collect(bool forDraw);
  void walk(GameObject* obj, Canvas* canvas, const RectTransform::Frame& parent, float rotation,
            bool forDraw);
  Selectable* selectableFor(GameObject* hit) const;
  void release(Pointer& p, Vec2 at, bool canceled);
  void moveFocus(Vec2 direction);
  void hover();

  Engine* engine_ = nullptr;  // set by of()
  std::vector<Button*> buttons_;
  std::vector<Candidate> candidates_;
  std::vector<UiDrawItem> drawList_;
  std::vector<Pointer> pointers_;
  std::vector<Button*> reachable_;
  Ref<Selectable> hovered_;
};

}  // namespace eng
