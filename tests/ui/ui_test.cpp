// The UI model headless: layout on rect transforms, touches on buttons and sliders, hit order.
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

namespace {

using eng::Button;
using eng::Canvas;
using eng::Engine;
using eng::GameObject;
using eng::Image;
using eng::Rect;
using eng::RectTransform;
using eng::Screen;
using eng::Slider;
using eng::TouchTracker;
using eng::UiSystem;
using eng::Vec2;

// A menu handler with operations bound to buttons, as the game's menu scripts have.
struct Menu : eng::Component {
  ENG_COMPONENT(Menu)
  int plays = 0, quits = 0;
  Menu() {
    defineOp("playFtn", [this] { ++plays; });
    defineOp("quitFtn", [this] { ++quits; });
  }
};

struct Ui : ::testing::Test {
  Engine engine;
  UiSystem* ui = nullptr;
  TouchTracker finger;
  Menu* menu = nullptr;
  GameObject* canvasObj = nullptr;

  void SetUp() override {
    Screen::setSize(800, 600);
    ui = &UiSystem::of(engine);
    menu = engine.createObject("menu")->addComponent<Menu>();
    canvasObj = makeCanvas("canvas", 0);
  }
  GameObject* makeCanvas(const char* name, int order) {
    GameObject* o = engine.createObject(name);
    auto* c = o->addComponent<Canvas>();
    c->referenceResolution = {800, 600};
    c->sortOrder = order;
    o->addComponent<RectTransform>();
    return o;
  }
  // A button with an image, placed by its bottom-left corner in canvas units.
  Button* makeButton(const char* name, GameObject* parent, Rect r, const char* op = "playFtn") {
    GameObject* o = engine.createObject(name, &parent->transform());
    o->addComponent<RectTransform>()->place({0, 0}, {r.x, r.y}, {r.width, r.height});
    o->addComponent<Image>();
    auto* b = o->addComponent<Button>();
    b->bind(menu, op);
    return b;
  }
  void frame() {
    finger.emit(engine.stagedInput().touches);
    engine.tick(1 / 60.f);
  }
  void tap(Vec2 p) {
    finger.down(0, p);
    frame();
    finger.up(0, p);
    frame();
  }
};

TEST_F(Ui, AnchoredLayoutFollowsTheScreenSize) {
  GameObject* bar = engine.createObject("bar", &canvasObj->transform());
  auto* rt = bar->addComponent<RectTransform>();
  // A top strip stretched across the screen, 50 units high, 10 units in from the sides.
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {-20, 50};
  GameObject* icon = engine.createObject("icon", &bar->transform());
  auto* irt = icon->addComponent<RectTransform>();
  irt->place({1, 0.5f}, {-5, 0}, {40, 40});  // right-middle of the bar

  struct Case {
    int w, h;
    float match;
    Rect bar, icon;
  };
  const Case cases[] = {
      {800, 600, 0, {10, 550, 780, 50}, {745, 555, 40, 40}},
      // Twice the reference width, matched on width: everything doubles.
      {1600, 1200, 0, {20, 1100, 1560, 100}, {1490, 1110, 80, 80}},
      // A wide screen matched on height: scale 1, the bar just gets longer.
      {1200, 600, 1, {10, 550, 1180, 50}, {1145, 555, 40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    Screen::setSize(c.w, c.h);
    canvasObj->getComponent<Canvas>()->matchWidthOrHeight = c.match;
    EXPECT_EQ(rt->screenRect(), c.bar);
    EXPECT_EQ(irt->screenRect(), c.icon);
  }
}

TEST_F(Ui, ScaleShrinksARectAboutItsPivotAndCarriesToChildren) {
  GameObject* popup = engine.createObject("popup", &canvasObj->transform());
  auto* rt = popup->addComponent<RectTransform>();
  rt->sizeDelta = {200, 100};  // centred: (300, 250) - (500, 350)
  GameObject* inner = engine.createObject("inner", &popup->transform());
  inner->addComponent<RectTransform>()->stretch(10);
  popup->transform().setLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(rt->screenRect(), (Rect{350, 275, 100, 50}));
  EXPECT_EQ(inner->getComponent<RectTransform>()->screenRect(), (Rect{355, 280, 90, 40}));
}

TEST_F(Ui, TapOnAButtonCallsItsBoundOperationOnce) {
  Button* play = makeButton("Play", canvasObj, {100, 100, 200, 80});
  int lambdas = 0;
  play->onClick([&] { ++lambdas; });
  finger.down(0, {150, 120});
  frame();
  EXPECT_TRUE(play->pressed());
  EXPECT_EQ(eng::EventSystem::pressedButton(), play);
  EXPECT_EQ(menu->plays, 0);  // a press alone is not a click
  frame();                    // held
  finger.up(0, {160, 130});   // released a little further on, still over it
  frame();
  EXPECT_EQ(menu->plays, 1);
  EXPECT_EQ(lambdas, 1);
  EXPECT_FALSE(play->pressed());
  EXPECT_EQ(eng::EventSystem::currentSelectedGameObject(), play->gameObject());
  frame();
  frame();
  EXPECT_EQ(menu->plays, 1);
}

TEST_F(Ui, TouchesThatLeaveTheButtonOrStartElsewhereDoNotClick) {
  Button* play = makeButton("Play", canvasObj, {100, 100, 200, 80});
  finger.down(0, {150, 120});
  frame();
  finger.move(0, {500, 500});
  frame();
  finger.up(0, {500, 500});
  frame();
  EXPECT_EQ(menu->plays, 0);
  EXPECT_FALSE(play->pressed());
  // Pressed elsewhere, released over the button.
  finger.down(0, {500, 500});
  frame();
  finger.up(0, {150, 120});
  frame();
  EXPECT_EQ(menu->plays, 0);
  // Cancelled (focus lost) while held.
  finger.down(0, {150, 120});
  frame();
  finger.cancelAll();
  frame();
  EXPECT_EQ(menu->plays, 0);
}

TEST_F(Ui, InactiveDisabledOrNonInteractableButtonsAreNotClicked) {
  Button* play = makeButton("Play", canvasObj, {100, 100, 200, 80});
  const Vec2 at{150, 120};
  play->interactable = false;
  tap(at);
  play->interactable = true;
  play->setEnabled(false);
  tap(at);
  play->setEnabled(true);
  canvasObj->setActive(false);  // a panel switched off with its canvas
  tap(at);
  EXPECT_EQ(menu->plays, 0);
  EXPECT_EQ(ui->hitTest(at), nullptr);
  EXPECT_TRUE(ui->buttons().empty());
  EXPECT_FALSE(ui->press(play));
  canvasObj->setActive(true);
  tap(at);
  EXPECT_EQ(menu->plays, 1);
  // Switched off between press and release: no click.
  finger.down(0, at);
  frame();
  play->gameObject()->setActive(false);
  finger.up(0, at);
  frame();
  EXPECT_EQ(menu->plays, 1);
}

TEST_F(Ui, TheTopmostWidgetTakesTheTouch) {
  Button* under = makeButton("Under", canvasObj, {100, 100, 200, 80}, "playFtn");
  // A later sibling draws over it; an overlay canvas with a higher order over both.
  Button* over = makeButton("Over", canvasObj, {150, 100, 200, 80}, "quitFtn");
  tap({200, 120});
  EXPECT_EQ(menu->quits, 1);
  EXPECT_EQ(menu->plays, 0);
  tap({120, 120});  // only the lower one is there
  EXPECT_EQ(menu->plays, 1);

  GameObject* overlay = makeCanvas("overlay", 5);
  canvasObj->getComponent<Canvas>()->sortOrder = 1;  // changed after both exist: still under
  GameObject* panel = engine.createObject("panel", &overlay->transform());
  panel->addComponent<RectTransform>()->stretch();
  panel->addComponent<Image>();  // a full-screen panel blocks what lies under it
  tap({120, 120});
  tap({200, 120});
  EXPECT_EQ(menu->plays, 1);
  EXPECT_EQ(menu->quits, 1);
  EXPECT_EQ(ui->hitTest({120, 120}), panel);
  panel->getComponent<Image>()->raycastTarget = false;  // a see-through backdrop does not
  tap({120, 120});
  EXPECT_EQ(menu->plays, 2);
  // A text label on a button hands the touch to the button.
  GameObject* label = engine.createObject("label", &under->transform());
  label->addComponent<RectTransform>()->stretch();
  label->addComponent<eng::Text>()->raycastTarget = true;
  tap({120, 120});
  EXPECT_EQ(menu->plays, 3);
  (void)over;
}

TEST_F(Ui, ButtonsAreFoundByBoundOperationAndPressedByScript) {
  Button* play = makeButton("Play", canvasObj, {100, 100, 200, 80}, "playFtn");
  EXPECT_TRUE(play->isBoundTo("playFtn"));
  EXPECT_TRUE(play->isBoundTo("Menu.playFtn"));
  EXPECT_FALSE(play->isBoundTo("Other.playFtn"));
  EXPECT_FALSE(play->isBoundTo("quitFtn"));
  ASSERT_EQ(ui->buttons().size(), 1u);
  EXPECT_TRUE(ui->press(play));
  EXPECT_EQ(menu->plays, 1);
  EXPECT_EQ(eng::EventSystem::lastPressedButton(), play);
  // The handler's object is gone: the click is logged, not a crash.
  engine.destroyImmediate(menu->gameObject());
  EXPECT_TRUE(ui->press(play));
}

// A handler that rebinds its own button (as a panel switching its buttons' roles does): the
// click runs to the end the handlers it started with, and the next click runs the new ones.
TEST_F(Ui, AHandlerRebindingItsButtonLetsTheClickFinishWithTheOldHandlers) {
  Button* b = makeButton("Play", canvasObj, {100, 100, 200, 80}, "playFtn");
  int firsts = 0, seconds = 0, news = 0;
  b->onClick([&] {
    ++firsts;
    b->clearBindings();
    b->bind(menu, "quitFtn");
    b->onClick([&] { ++news; });
  });
  b->onClick([&] { ++seconds; });
  b->click();
  EXPECT_EQ(menu->plays, 1);
  EXPECT_EQ(firsts, 1);
  EXPECT_EQ(seconds, 1);
  EXPECT_EQ(news, 0);
  EXPECT_EQ(menu->quits, 0);
  b->click();
  EXPECT_EQ(menu->quits, 1);
  EXPECT_EQ(news, 1);
  EXPECT_EQ(firsts, 1);
  EXPECT_EQ(menu->plays, 1);
  EXPECT_TRUE(b->isBoundTo("quitFtn"));
  EXPECT_FALSE(b->isBoundTo("playFtn"));
}

TEST_F(Ui, SliderFollowsADraggingTouchWithinItsRange) {
  GameObject* o = engine.createObject("volume", &canvasObj->transform());
  o->addComponent<RectTransform>()->place({0, 0}, {100, 100}, {200, 20});
  auto* s = o->addComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  GameObject* fill = engine.createObject("fill", &o->transform());
  s->fillRect = fill->addComponent<RectTransform>();
  std::vector<float> seen;
  s->onValueChanged([&](float v) { seen.push_back(v); });

  finger.down(0, {150, 110});  // a quarter along: 2.5 rounds to even, 2
  frame();
  EXPECT_EQ(s->value(), 2);
  finger.move(0, {240, 300});  // dragging off the slider still moves it
  frame();
  EXPECT_EQ(s->value(), 7);
  finger.move(0, {999, 110});
  frame();
  EXPECT_EQ(s->value(), 10);
  EXPECT_FLOAT_EQ(fill->getComponent<RectTransform>()->anchorMax.x, 1.0f);
  finger.move(0, {-50, 110});
  frame();
  finger.up(0, {-50, 110});
  frame();
  EXPECT_EQ(s->value(), 0);
  EXPECT_EQ(seen, (std::vector<float>{2, 7, 10, 0}));
  s->setValueWithoutNotify(5);
  s->setValue(5);  // no change, no callback
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);

  s->interactable = false;
  tap({280, 110});
  EXPECT_EQ(s->value(), 5);
}

TEST(UiWidgets, FillAmountStaysInRange) {
  Engine engine;
  auto* img = engine.createObject("ring")->addComponent<Image>();
  for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.7f, 1.0f}, {NAN, 0.0f}}) {
    img->setFillAmount(in);
    EXPECT_EQ(img->fillAmount(), out) << in;
  }
  EXPECT_NE(img->gameObject()->getComponent<RectTransform>(), nullptr);  // made on demand
}

TEST_F(Ui, DrawListIsBackToFrontAcrossCanvases) {
  GameObject* top = makeCanvas("top", -1);
  GameObject* a = engine.createObject("a", &top->transform());
  a->addComponent<Image>();
  GameObject* b = engine.createObject("b", &canvasObj->transform());
  b->addComponent<Image>();
  GameObject* bChild = engine.createObject("bChild", &b->transform());
  bChild->addComponent<eng::Text>()->text = "Level No: 3";
  top->getComponent<Canvas>()->sortOrder = 3;  // set after adding the canvas
  GameObject* hidden = engine.createObject("hidden", &canvasObj->transform());
  hidden->addComponent<Image>();
  hidden->setActive(false);
  const auto& list = ui->drawList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].graphic->gameObject(), b);
  EXPECT_EQ(list[1].graphic->gameObject(), bChild);
  EXPECT_EQ(list[2].graphic->gameObject(), a);
  EXPECT_EQ(list[2].canvasOrder, 3);
}

}  // namespace

namespace {

// Keys reach every button: arrows move the focus, Return presses it, a modal panel keeps the
// focus inside it, and Escape presses the back button a touch could reach.
struct Keys : Ui {
  void key(eng::Key k) {
    engine.stagedInput().press(k);
    frame();
    engine.stagedInput().release(k);
    frame();
  }
  eng::Selectable* focus() const { return eng::EventSystem::focused(); }
};

TEST_F(Keys, ArrowsMoveTheFocusAndReturnPressesIt) {
  //  [a] [b]
  //  [c]      [pause: has its own key]
  Button* a = makeButton("a", canvasObj, {100, 400, 150, 60});
  Button* b = makeButton("b", canvasObj, {300, 400, 150, 60});
  Button* c = makeButton("c", canvasObj, {100, 250, 150, 60}, "quitFtn");
  Button* pause = makeButton("pause", canvasObj, {500, 250, 150, 60});
  pause->navigable = false;
  frame();
  EXPECT_EQ(focus(), nullptr);
  key(eng::Key::Down);  // the first key focuses the screen's first button
  EXPECT_EQ(focus(), a);
  EXPECT_TRUE(a->focused());
  key(eng::Key::Right);
  EXPECT_EQ(focus(), b);
  key(eng::Key::Right);  // nothing further right but the key-only button
  EXPECT_EQ(focus(), b);
  key(eng::Key::Down);
  EXPECT_EQ(focus(), c);
  key(eng::Key::Return);
  EXPECT_EQ(menu->quits, 1);
  EXPECT_EQ(menu->plays, 0);
  key(eng::Key::Up);
  EXPECT_EQ(focus(), a);
  key(eng::Key::Space);
  EXPECT_EQ(menu->plays, 1);
}

TEST_F(Keys, ReturnWithNothingFocusedPressesTheDefaultButtonOrShowsTheFocus) {
  Button* first = makeButton("first", canvasObj, {100, 400, 150, 60}, "quitFtn");
  Button* play = makeButton("play", canvasObj, {100, 100, 150, 60});
  frame();
  key(eng::Key::Return);  // no default: the focus shows on the first button, nothing pressed
  EXPECT_EQ(focus(), first);
  EXPECT_EQ(menu->quits + menu->plays, 0);
  eng::EventSystem::setFocused(nullptr);
  play->defaultButton = true;
  key(eng::Key::Return);
  EXPECT_EQ(menu->plays, 1);
  EXPECT_EQ(focus(), play);
}

TEST_F(Keys, AModalPanelKeepsTheFocusAndEscapeFindsItsBackButton) {
  Button* under = makeButton("under", canvasObj, {100, 400, 150, 60});
  Button* underBack = makeButton("underBack", canvasObj, {100, 100, 150, 60}, "quitFtn");
  underBack->backButton = true;
  frame();
  key(eng::Key::Down);
  ASSERT_EQ(focus(), under);
  // A dimming layer over everything, with its own two buttons.
  GameObject* layer = engine.createObject("layer", &canvasObj->transform());
  layer->addComponent<RectTransform>()->stretch();
  layer->addComponent<Image>();
  Button* ok = makeButton("ok", layer, {300, 300, 150, 60});
  Button* close = makeButton("close", layer, {500, 300, 150, 60}, "quitFtn");
  close->backButton = true;
  frame();
  EXPECT_EQ(focus(), nullptr);  // the covered button lost it
  key(eng::Key::Left);
  EXPECT_EQ(focus(), ok);
  for (eng::Key k : {eng::Key::Up, eng::Key::Down, eng::Key::Left}) {
    key(k);
    EXPECT_TRUE(focus() == ok || focus() == close) << eng::keyName(k);
  }
  key(eng::Key::Escape);  // the panel's back button, not the one under it
  EXPECT_EQ(menu->quits, 1);
  EXPECT_EQ(close->clickCount(), 1);
  EXPECT_EQ(underBack->clickCount(), 0);
  layer->setActive(false);
  frame();
  key(eng::Key::Escape);
  EXPECT_EQ(underBack->clickCount(), 1);
}

TEST_F(Keys, TheMouseHoversTheButtonUnderIt) {
  Button* a = makeButton("a", canvasObj, {100, 400, 150, 60});
  Button* b = makeButton("b", canvasObj, {300, 400, 150, 60});
  engine.stagedInput().pointer = Vec2{150, 420};
  frame();
  EXPECT_TRUE(a->hovered());
  EXPECT_FALSE(b->hovered());
  engine.stagedInput().pointer = Vec2{350, 420};
  frame();
  EXPECT_FALSE(a->hovered());
  EXPECT_TRUE(b->hovered());
  engine.stagedInput().pointer.reset();  // the mouse left the window
  frame();
  EXPECT_FALSE(b->hovered());
}

}  // namespace
