// The game's own start on a second thread while the main thread opens the window. Loading the
// OpenGL driver and making the window, its context and programs take most of a cold start on
// one core; the profile, the scenes and the build of the first scene need none of it and run
// meanwhile on another. Nothing is shared but the log (written under a lock): the window
// touches the engine only from Desktop::attach(), which comes after finish(), and the game
// never touches the window. The video system starts first: it sets the process's locale for a
// moment (X11's input method), and the game must not read or write numbers under another one.
//
//   desktop.startVideo(err);                // no window yet
//   StartBeside start(game);
//   if (!start.started(err)) ...            // the game's own failure: no window was shown
//   start.firstFrame(w, h);                 // the frame the first scene is built in
//   desktop.setHelperGate([&] { start.awaitFirstFrame(); });
//   desktop.openWindow(opts, err);          // its helper thread waits for the first frame
//   start.finish();                         // from here on the game is the main thread's again
//   desktop.attach();
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace app {

class Game;

class StartBeside {
 public:
  // Calls game.start() on a thread of its own at once; `onStarted` runs on that thread after a
  // start that succeeded.
  explicit StartBeside(Game& game, std::function<void()> onStarted = {});
  // Waits for the thread; a first frame not yet let run is not run.
  ~StartBeside();
  StartBeside(const StartBeside&) = delete;
  StartBeside& operator=(const StartBeside&) = delete;

  // Waits for game.start(): false with its error. An exception it threw is thrown here.
  bool started(std::string& error);
  // After a start that succeeded: runs the game's first frame on the thread, with the screen at
  // the size the window will have. That frame builds the first scene and is never drawn (a scene
  // is shown from the frame after the one it was built in), so the window loses nothing by
  // having no front end yet. It lasts the first frame's usual 1/60 s.
  void firstFrame(int screenWidth, int screenHeight);
  // Waits for the thread; an exception the first frame threw is thrown here.
  void finish();
  // Returns once the first frame has run or never will (the thread has ended); from any thread,
  // while this object lives.
  void awaitFirstFrame();

  static constexpr float kFirstFrameSeconds = 1.0f / 60.0f;

 private:
  void run();
  void runStartAndFrame();

  Game& game_;
  std::function<void()> onStarted_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool startDone_ = false, startOk_ = false;
  bool frameAsked_ = false, cancelled_ = false;
  bool frameDone_ = false;  // the first frame has run, or the thread has ended
  std::string error_;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace app
