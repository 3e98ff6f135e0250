/*
 * Queues messages for the player and shows them one at a time in a card over the game. Posting
 * only touches the queue; the panel's update() compares the front entry with the text it last
 * drew, so notices can be posted before a panel exists. The OK button drops the front entry, and
 * the next update() moves on or hides the card.
 */
#include "platform/notices.h"

#include <set>

#include "engine/engine.h"
#include "platform/overlay.h"

namespace platform {
namespace {

std::deque<std::string> g_pending;
// Texts stay here after they are dismissed, which keeps a repeat from being shown until
// clearNotices().
std::set<std::string, std::less<>> g_posted;

// Keeps the front notice on screen; rebuilds its text only when the front one changes.
class NoticePanel : public eng::Component {
 public:
  ENG_COMPONENT(NoticePanel)
  eng::GameObject* panel = nullptr;
  eng::Text* text = nullptr;
  std::string shown;

  void update() override {
    const bool any = !g_pending.empty();
    if (any && shown != g_pending.front()) {
      shown = g_pending.front();
      text->text = shown;
    }
    if (panel->activeSelf() != any) panel->setActive(any);
    if (!any) shown.clear();
  }
};

eng::Ref<NoticePanel> g_panel;

}  // namespace

void postNotice(std::string_view text) {
  if (text.empty() || g_posted.contains(text)) return;
  g_posted.emplace(text);
  g_pending.emplace_back(text);
}

const std::deque<std::string>& pendingNotices() { return g_pending; }

void dismissNotice() {
  if (!g_pending.empty()) g_pending.pop_front();
}

void clearNotices() {
  g_pending.clear();
  g_posted.clear();
}

void showNoticesIn(eng::Engine& e) {
  if (NoticePanel* p = g_panel.get(); p && &p->gameObject()->engine() == &e) return;
  eng::Engine::BuildScope build(e);
  eng::GameObject* root = overlay::makeCanvas(e, "SaveDataNotice", overlay::kSortOrder + 1);
  // Sits on the root rather than the card, so hiding the card does not deactivate the object that
  // must show it again.
  auto* c = root->addComponent<NoticePanel>();
  eng::Image* card = overlay::box(root, "Panel", eng::Color{0.1f, 0.1f, 0.14f, 0.95f}, {0.5f, 0.5f},
                                  {0, 0}, {620, 260});
  c->panel = card->gameObject();
  overlay::label(c->panel, "Title", "Save data", 30, {0.5f, 1}, {0, -30}, {580, 44})->bold = true;
  c->text = overlay::label(c->panel, "Message", "", 20, {0.5f, 0.5f}, {0, 10}, {580, 130});
  eng::Button* ok = overlay::button(c->panel, "NoticeOk", "OK", {0.5f, 0}, {0, 40}, {140, 48});
  ok->onClick([] { dismissNotice(); });
  c->panel->setActive(false);
  // Run once by hand so a notice queued earlier appears at once.
  c->update();
  g_panel = c;
}

}  // namespace platform
