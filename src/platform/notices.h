// Save-data notices (a profile moved aside, a read-only profile, a full disk): things the player
// must be told in the window, not only in the log. Each text is shown once per run, in a panel
// over the game, until the player dismisses it; the next one follows.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace eng {
class Engine;
}

namespace platform {

// Queues a notice; a text already posted in this run is not shown again.
void postNotice(std::string_view text);
// The notices not yet dismissed, the one on screen first.
const std::deque<std::string>& pendingNotices();
// The player closed the notice on screen.
void dismissNotice();
// Forgets every notice (a new run, or a test).
void clearNotices();

// Shows the notices in this engine's window, from a panel that survives scene loads. Idempotent.
void showNoticesIn(eng::Engine& e);

}  // namespace platform
