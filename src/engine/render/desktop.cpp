#include "engine/render/desktop.h"

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render/hud_mesh.h"
#include "engine/render/hud_pass.h"
#include "engine/render/input_map.h"
#include "engine/render/mixer.h"
#include "engine/render/pass_timer.h"
#include "engine/render/png.h"
#include "engine/render_scale.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/scene_target.h"
#include "engine/render/ui_renderer.h"
#include "engine/time.h"
#include "engine/ui/ui.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace render {

namespace {
// Sends the process's stderr to /dev/null until restored (or destroyed).
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() { restore(); }
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

struct Desktop::Impl {
  eng::Engine& engine;
  WindowOptions opts;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  SDL_AudioDeviceID audioDev = 0;
  bool videoStarted = false;  // SDL_Init done: SDL_Quit is owed
  bool imguiContext = false;  // ImGui's context is made
  bool imgui = false;         // and its window and OpenGL backends
  // Reads the fonts and rasterises their atlas while the window opens (after helperGate, when
  // there is one); joined before anything of ImGui's reads them (the first frame's GUI pass, or
  // shutting down).
  std::function<void()> helperGate;
  std::thread fontBake;
  void fontsReady() {
    if (fontBake.joinable()) fontBake.join();
  }
  bool gles = false;
  SceneRenderer scene;
  UiRenderer ui;
  HudPass hud;
  HudMesh hudMesh;
  Mixer mixer{48000};
  TiltInput tilt;
  eng::TouchTracker mouseTouches, fingerTouches;
  std::vector<eng::Touch> scratch;
  bool mouseDown = false;
  std::optional<eng::Vec2> pointer;  // where the mouse points in the window, for hover states
  bool held[static_cast<size_t>(eng::Key::Count)] = {};
  bool pulse[static_cast<size_t>(eng::Key::Count)] = {};  // pressed and released within a frame
  bool padHeld[static_cast<size_t>(eng::Key::Count)] = {};  // keys the controller holds
  bool padTaken[SDL_CONTROLLER_BUTTON_MAX] = {};  // buttons the game took as on-screen controls
  SDL_GameController* pad = nullptr;
  SDL_Sensor* accel = nullptr;
  bool overlay = false;
  bool closed = false;
  std::string pendingShot, lastShot;
  uint64_t lastCounter = 0;
  float lastFrameMs = 0;
  FrameStats stats;
  // Dynamic resolution: below scale 1 the scene is drawn into `target` and stretched over the
  // window with linear filtering before the HUD is drawn on top at the window's own size.
  eng::RenderScaleGovernor governor;
  float pinnedScale = 0;  // > 0: this scale always
  SceneTarget target;
  // Finger ids: SDL's are 64-bit, the engine's small; the mouse is finger 0.
  struct FingerId {
    SDL_FingerID sdl;
    int id;
  };
  std::vector<FingerId> fingers;
  int nextFinger = 1;

  explicit Impl(eng::Engine& e) : engine(e) {}

  // Opens the sound device (or says in one line that there is none) and starts it mixing.
  void openAudio() {
    // The sound libraries under SDL print their own complaints when there is no device; the
    // player gets one line from us instead.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = 48000;
      want.format = AUDIO_F32SYS;
      want.channels = 2;
      want.samples = 1024;
      want.userdata = &mixer;
      want.callback = [](void* ud, Uint8* stream, int len) {
        static_cast<Mixer*>(ud)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
      };
      audioDev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    quiet.restore();
    if (audioDev) SDL_PauseAudioDevice(audioDev, 0);
    else eng::logLine(std::string("no sound device (") + SDL_GetError() + "): playing without sound");
  }
  bool audioWanted = false;  // the device opens after the first frame shown

  // Lets go of every controller button (unplugged, or focus lost: SDL sends no releases then).
  void releasePad(const std::function<bool(const char*, bool)>& onButton) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      if (padTaken[b]) {
        padTaken[b] = false;
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
        if (name && onButton) onButton(name, false);
      }
    std::fill(std::begin(padHeld), std::end(padHeld), false);
  }

  void openFirstController() {
    for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i)
      if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    if (pad) eng::logLine(std::string("game controller: ") + SDL_GameControllerName(pad));
  }

  int fingerFor(SDL_FingerID f, bool create) {
    for (auto& x : fingers)
      if (x.sdl == f) return x.id;
    if (!create) return -1;
    fingers.push_back({f, nextFinger++});
    return fingers.back().id;
  }
  void forgetFinger(SDL_FingerID f) {
    for (size_t i = 0; i < fingers.size(); ++i)
      if (fingers[i].sdl == f) {
        fingers.erase(fingers.begin() + static_cast<long>(i));
        break;
      }
    if (fingers.empty()) nextFinger = 1;
  }

  void drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window, &w, &h); }

  // The part of the window's display a window may use, and the whole display.
  SDL_Rect usableBounds() const {
    const int d = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(d, &r) != 0 || r.w <= 0 || r.h <= 0) SDL_GetDisplayBounds(d, &r);
    return r;
  }
  SDL_Rect displayBounds() const {
    const int d = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect r{0, 0, 0, 0};
    SDL_GetDisplayBounds(d, &r);
    return r;
  }
  // A windowed size that fits on the display, keeping its shape.
  void fitWindowed(int& w, int& h) const {
    const SDL_Rect u = usableBounds();
    if (u.w <= 0 || u.h <= 0 || (w <= u.w && h <= u.h)) return;
    const double k = std::min(static_cast<double>(u.w) / w, static_cast<double>(u.h) / h);
    w = std::max(1, static_cast<int>(w * k));
    h = std::max(1, static_cast<int>(h * k));
  }
  // Fullscreen covers the display: the window itself is made that big and put at its corner
  // first, so the picture and the layout agree even where no window manager acts on the
  // fullscreen request.
  void enterFullscreen() {
    windowedW = 0;
    SDL_GetWindowSize(window, &windowedW, &windowedH);
    const SDL_Rect d = displayBounds();
    if (d.w > 0 && d.h > 0) {
      SDL_SetWindowPosition(window, d.x, d.y);
      SDL_SetWindowSize(window, d.w, d.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  void leaveFullscreen() {
    SDL_SetWindowFullscreen(window, 0);
    int w = windowedW > 0 ? windowedW : opts.width, h = windowedW > 0 ? windowedH : opts.height;
    fitWindowed(w, h);
    SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  int windowedW = 0, windowedH = 0;  // the window's size before it went fullscreen

  // Window coordinates (top-left origin) to engine touch pixels (bottom-left origin).
  eng::Vec2 toScreen(float wx, float wy) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    drawableSize(dw, dh);
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(1, wh));
    return {wx * sx, static_cast<float>(dh) - wy * sy};
  }

  // A screenshot is read back at once and written by a thread of its own: compressing a
  // window-sized PNG takes tens of milliseconds, which would otherwise hold up the frame (the
  // first one, when the command line asks for a shot of it). Whoever asks what was written last
  // waits for it.
  std::thread shotWriter;
  std::string shotWriting, shotError;
  bool shotWritten = false;
  void finishScreenshot() {
    if (!shotWriter.joinable()) return;
    shotWriter.join();
    if (shotWritten) {
      lastShot = shotWriting;
      eng::logLine("screenshot saved to " + shotWriting);
    } else {
      lastShot.clear();
      eng::logLine(shotError);
    }
    shotWriting.clear();
  }

  void screenshotNow(int w, int h) {
    finishScreenshot();
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    shotWriting = std::move(pendingShot);
    pendingShot.clear();
    shotWriter = std::thread([this, w, h, px = std::move(px)] {
      // GL rows go up; PNG rows go down. The picture is opaque whatever the alpha channel held.
      std::vector<uint8_t> flipped(px.size());
      const size_t row = static_cast<size_t>(w) * 4;
      for (int y = 0; y < h; ++y) {
        std::copy_n(px.data() + static_cast<size_t>(h - 1 - y) * row, row, flipped.data() + static_cast<size_t>(y) * row);
        for (size_t x = 3; x < row; x += 4) flipped[static_cast<size_t>(y) * row + x] = 255;
      }
      shotWritten = encodePng(shotWriting, w, h, flipped, true, shotError);
    });
  }

  void drawOverlay(const std::function<std::string()>& overlayTextFn) {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    if (ui.overlayFont()) ImGui::PushFont(ui.overlayFont());
    if (ImGui::Begin("Debug (F3)", &overlay, ImGuiWindowFlags_AlwaysAutoResize)) {
      ImGui::Text("frame %.2f ms (%.0f fps), render %.2f ms", static_cast<double>(lastFrameMs),
                  lastFrameMs > 0 ? 1000.0 / static_cast<double>(lastFrameMs) : 0.0, stats.renderMs);
      ImGui::Text("physics step %.4f s, steps %lld", static_cast<double>(eng::Time::fixedDeltaTime()),
                  static_cast<long long>(eng::Time::stepCount()));
      ImGui::Text("time scale %.2f, game time %.1f s", static_cast<double>(eng::Time::timeScale()),
                  static_cast<double>(eng::Time::time()));
      ImGui::Text("scene \"%s\", objects %zu", engine.scenes().activeName().c_str(), engine.objectCount());
      ImGui::Text("meshes %d drawn, %d culled; shadows %d; particles %d", stats.drawn, stats.culled,
                  stats.shadows, stats.particles);
      ImGui::Text("tilt %.2f, voices %d", static_cast<double>(eng::Input::acceleration().x), mixer.voiceCount());
      if (overlayTextFn) {
        const std::string extra = overlayTextFn();
        if (!extra.empty()) ImGui::TextUnformatted(extra.c_str());
      }
      if (ImGui::CollapsingHeader("Buttons")) {
        // Every live button with the operations its click calls; clicking here taps it.
        int i = 0;
        for (eng::Button* b : eng::UiSystem::of(engine).buttons()) {
          std::string label = b->gameObject()->name;
          for (const auto& op : b->boundOperations())
            label += "  " + (op.typeName.empty() ? op.op : op.typeName + "." + op.op);
          if (!b->canInteract()) label += "  (disabled)";
          ImGui::PushID(i++);
          if (ImGui::Selectable(label.c_str()) && b->canInteract()) eng::UiSystem::of(engine).press(b);
          ImGui::PopID();
        }
      }
    }
    ImGui::End();
    if (ui.overlayFont()) ImGui::PopFont();
  }
};

Desktop::Desktop(eng::Engine& e) : impl_(std::make_unique<Impl>(e)) {}

Desktop::~Desktop() {
  Impl& m = *impl_;
  if (m.engine.frontEnd() == this) m.engine.setFrontEnd(nullptr);
  if (m.audioDev) SDL_CloseAudioDevice(m.audioDev);
  m.finishScreenshot();
  m.fontsReady();
  if (m.imgui) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  if (m.imguiContext) ImGui::DestroyContext();
  if (m.gl) {
    m.hud.shutdown();
    m.target.shutdown();
    m.scene.shutdown();
    SDL_GL_DeleteContext(m.gl);
  }
  if (m.pad) SDL_GameControllerClose(m.pad);
  if (m.accel) SDL_SensorClose(m.accel);
  if (m.window) SDL_DestroyWindow(m.window);
  if (m.videoStarted) SDL_Quit();
}

bool Desktop::isOpen() const { return impl_->window != nullptr && !impl_->closed; }

bool Desktop::open(const WindowOptions& o, std::string& error) {
  if (!startVideo(error) || !openWindow(o, error)) return false;
  attach();
  return true;
}

bool Desktop::startVideo(std::string& error) {
  Impl& m = *impl_;
  if (m.videoStarted) return true;
  // Touches stay touches and the mouse stays the mouse: we turn each into touches ourselves.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  m.videoStarted = true;
  return true;
}

void Desktop::setHelperGate(std::function<void()> wait) { impl_->helperGate = std::move(wait); }

void Desktop::plannedSize(const WindowOptions& o, int& w, int& h) const {
  const Impl& m = *impl_;
  w = o.width;
  h = o.height;
  if (!m.videoStarted) return;
  if (o.fullscreen) {
    const SDL_Rect d = m.displayBounds();
    if (d.w > 0 && d.h > 0) {
      w = d.w;
      h = d.h;
      return;
    }
  }
  m.fitWindowed(w, h);
}

bool Desktop::openWindow(const WindowOptions& o, std::string& error) {
  Impl& m = *impl_;
  if (m.imguiContext) {  // made on the first try, whatever became of it
    error = "the window was opened already";
    return false;
  }
  if (!m.videoStarted && !startVideo(error)) return false;
  m.opts = o;
  m.pinnedScale = o.renderScale;
  if (const char* env = std::getenv("MOTOMELEE_RENDER_SCALE"); env && !eng::parseRenderScale(env, m.pinnedScale))
    eng::logLine(std::string("MOTOMELEE_RENDER_SCALE needs auto or a scale from 0.25 to 1, got '") + env + "'");
  // The GUI's fonts are read and rasterised on another core while the window, its context and
  // the programs are made: the atlas the first frame uploads (it asks for it as RGBA, which this
  // makes and keeps). Nothing of ImGui's touches the atlas or the fonts until fontsReady().
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  m.imguiContext = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of ours belongs in the working folder
  ImGui::StyleColorsDark();
  m.fontBake = std::thread([&ui = m.ui, dir = o.fontDir, atlas = io.Fonts, gate = m.helperGate] {
    if (gate) gate();
    if (!ui.loadFonts(dir)) eng::logLine("fonts not found in " + dir + "; using the built-in font");
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
  });
#if defined(__ANDROID__)
  m.gles = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  // Never larger than the screen it opens on.
  int width = o.width, height = o.height;
  m.fitWindowed(width, height);
  m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, flags);
  if (!m.window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  if (o.fullscreen) m.enterFullscreen();
  m.gl = SDL_GL_CreateContext(m.window);
  if (!m.gl) {
    error = std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(m.window, m.gl);
  if (SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) != 0 && o.vsync) SDL_GL_SetSwapInterval(0);
  if (SDL_GL_GetSwapInterval() != 0) {
    // The buffer swap waits for the display, so a frame on time takes up to a whole refresh:
    // only a missed refresh (a frame shown a refresh late) counts as late.
    eng::RenderScaleGovernor::Tuning t;
    t.budgetMs *= 1.4;
    m.governor = eng::RenderScaleGovernor(t);
  }
  if (!m.scene.init(m.gles, error)) return false;
  m.target.init(m.gles);
  // Every screen's buttons and texts go through the HUD pass: without it there is no game.
  if (!m.hud.init(m.gles)) {
    error = "the HUD cannot be drawn (its program was refused)";
    return false;
  }

  ImGui_ImplSDL2_InitForOpenGL(m.window, m.gl);
  ImGui_ImplOpenGL3_Init(m.gles ? "#version 300 es" : "#version 330 core");
  m.imgui = true;

  // The sound device opens once the first frame is shown: the first frame has nothing to
  // play yet that cannot wait a frame (the mixer picks up what started meanwhile), and on a
  // desktop with a sound server the opening takes a while.
  m.audioWanted = o.audio;
  // The phone's tilt sensor, read as a sensor (not as a joystick).
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      m.accel = SDL_SensorOpen(i);
      if (m.accel) break;
    }
  return true;
}

void Desktop::attach() {
  Impl& m = *impl_;
  if (!m.window) return;
  int w = 0, h = 0;
  m.drawableSize(w, h);
  eng::Screen::setSize(w, h);
  m.engine.setFrontEnd(this);
  m.lastCounter = SDL_GetPerformanceCounter();
}

bool Desktop::pumpEvents() {
  Impl& m = *impl_;
  if (!m.window) return false;
  if (m.audioWanted && m.stats.shown > 0) {
    m.audioWanted = false;
    m.openAudio();
  }
  ImGuiIO& io = ImGui::GetIO();
  std::fill(std::begin(m.pulse), std::end(m.pulse), false);
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    ImGui_ImplSDL2_ProcessEvent(&ev);
    // What the overlay uses (hovering it, typing in it) does not reach the game.
    const bool overlayMouse = m.overlay && io.WantCaptureMouse;
    const bool overlayKeys = m.overlay && io.WantCaptureKeyboard;
    switch (ev.type) {
      case SDL_QUIT: m.closed = true; break;
      case SDL_APP_WILLENTERBACKGROUND:
        m.mixer.setSilenced(true);
        if (onBackground) onBackground();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        m.mixer.setSilenced(false);
        if (onFocusGained) onFocusGained();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) m.closed = true;
        if (ev.window.event == SDL_WINDOWEVENT_LEAVE) m.pointer.reset();
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          m.mixer.setSilenced(true);
          m.mouseTouches.cancelAll();
          m.mouseDown = false;
          std::fill(std::begin(m.held), std::end(m.held), false);
          m.releasePad(onControllerButton);
          if (onFocusLost) onFocusLost();
        }
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          m.mixer.setSilenced(false);
          if (onFocusGained) onFocusGained();
        }
        break;
      case SDL_KEYDOWN: {
        const SDL_Scancode sc = ev.key.keysym.scancode;
        if (!ev.key.repeat) {
          if (sc == SDL_SCANCODE_F11 ||
              (sc == SDL_SCANCODE_RETURN && (ev.key.keysym.mod & KMOD_ALT))) {
            toggleFullscreen();
            break;
          }
          if (sc == SDL_SCANCODE_F12) {
            char stamp[32];
            const std::time_t now = std::time(nullptr);
            std::tm tm{};
            localtime_r(&now, &tm);
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
            const std::string dir = m.opts.screenshotDir.empty() ? "." : m.opts.screenshotDir;
            requestScreenshot(dir + "/screenshot-" + stamp + ".png");
            break;
          }
          if (sc == SDL_SCANCODE_F3) {
            m.overlay = !m.overlay;
            break;
          }
        }
        if (overlayKeys) break;
        const eng::Key k = keyFromScancode(sc);
        if (k != eng::Key::None) m.held[static_cast<size_t>(k)] = true;
        break;
      }
      case SDL_KEYUP: {
        const eng::Key k = keyFromScancode(ev.key.keysym.scancode);
        if (k != eng::Key::None) {
          const size_t i = static_cast<size_t>(k);
          // A tap shorter than a frame still counts as a press this frame.
          if (m.held[i] && !eng::Input::key(k)) m.pulse[i] = true;
          m.held[i] = false;
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || overlayMouse) break;
        m.mouseTouches.down(0, m.toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        m.mouseDown = true;
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        if (overlayMouse) m.pointer.reset();
        else m.pointer = m.toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
        if (!m.mouseDown) break;
        m.mouseTouches.move(0, m.toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !m.mouseDown) break;
        m.mouseTouches.up(0, m.toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
        m.mouseDown = false;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int dw = 1, dh = 1;
        m.drawableSize(dw, dh);
        const eng::Vec2 p{ev.tfinger.x * static_cast<float>(dw), (1.0f - ev.tfinger.y) * static_cast<float>(dh)};
        if (ev.type == SDL_FINGERDOWN) {
          m.fingerTouches.down(m.fingerFor(ev.tfinger.fingerId, true), p);
        } else if (ev.type == SDL_FINGERMOTION) {
          const int id = m.fingerFor(ev.tfinger.fingerId, false);
          if (id >= 0) m.fingerTouches.move(id, p);
        } else {
          const int id = m.fingerFor(ev.tfinger.fingerId, false);
          if (id >= 0) m.fingerTouches.up(id, p);
          m.forgetFinger(ev.tfinger.fingerId);
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // SDL reports the controllers present at start-up this way too.
        if (!m.pad) {
          m.pad = SDL_GameControllerOpen(ev.cdevice.which);
          if (m.pad) eng::logLine(std::string("game controller: ") + SDL_GameControllerName(m.pad));
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (m.pad && ev.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m.pad))) {
          m.releasePad(onControllerButton);
          SDL_GameControllerClose(m.pad);
          m.pad = nullptr;
          m.openFirstController();  // another one may still be plugged in
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN: {
        if (ev.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) break;
        const auto b = static_cast<SDL_GameControllerButton>(ev.cbutton.button);
        const char* name = SDL_GameControllerGetStringForButton(b);
        if (name && onControllerButton && onControllerButton(name, true)) {
          m.padTaken[b] = true;
          break;
        }
        const eng::Key k = keyFromControllerButton(b);
        if (k != eng::Key::None) m.padHeld[static_cast<size_t>(k)] = true;
        break;
      }
      case SDL_CONTROLLERBUTTONUP: {
        if (ev.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) break;
        const auto b = static_cast<SDL_GameControllerButton>(ev.cbutton.button);
        if (m.padTaken[b]) {
          m.padTaken[b] = false;
          if (const char* name = SDL_GameControllerGetStringForButton(b); name && onControllerButton)
            onControllerButton(name, false);
          break;
        }
        const eng::Key k = keyFromControllerButton(b);
        if (k != eng::Key::None) {
          const size_t i = static_cast<size_t>(k);
          if (m.padHeld[i] && !eng::Input::key(k)) m.pulse[i] = true;
          m.padHeld[i] = false;
        }
        break;
      }
      default: break;
    }
  }

  // Stage this frame's input.
  eng::InputState& in = m.engine.stagedInput();
  for (size_t i = 0; i < in.held.size(); ++i) in.held[i] = m.held[i] || m.padHeld[i] || m.pulse[i];
  in.pointer = m.pointer;
  m.mouseTouches.emit(in.touches);
  m.fingerTouches.emit(m.scratch);
  in.touches.insert(in.touches.end(), m.scratch.begin(), m.scratch.end());

  const float dt = std::min(m.lastFrameMs / 1000.0f, 0.1f);
  float stick = 0;
  if (m.pad) stick = stickValue(SDL_GameControllerGetAxis(m.pad, SDL_CONTROLLER_AXIS_LEFTX));
  auto down = [&](eng::Key k) { return in.held[static_cast<size_t>(k)]; };
  const bool left = down(eng::Key::Left) || down(eng::Key::A);
  const bool right = down(eng::Key::Right) || down(eng::Key::D);
  const float keys = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  if (m.accel) {
    float data[3] = {0, 0, 0};
    if (SDL_SensorGetData(m.accel, data, 3) == 0) {
      const bool flipped = SDL_GetDisplayOrientation(0) == SDL_ORIENTATION_LANDSCAPE_FLIPPED;
      in.acceleration = accelerometerToLandscape(data, flipped);
    }
    if (keys != 0 || stick != 0) in.acceleration.x = m.tilt.update(keys != 0 ? keys : stick, dt);
  } else {
    in.acceleration = {m.tilt.update(keys != 0 ? keys : stick, dt), 0, -1};
  }

  int w = 0, h = 0;
  m.drawableSize(w, h);
  eng::Screen::setSize(w, h);
  return !m.closed;
}

float Desktop::frameSeconds() {
  Impl& m = *impl_;
  const uint64_t now = SDL_GetPerformanceCounter();
  const double s = m.lastCounter ? static_cast<double>(now - m.lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency())
                                 : 1.0 / 60.0;
  m.lastCounter = now;
  m.lastFrameMs = static_cast<float>(s * 1000.0);
  return static_cast<float>(s);
}

void Desktop::draw(eng::Engine& e) {
  Impl& m = *impl_;
  if (!m.window) return;
  const uint64_t t0 = SDL_GetPerformanceCounter();
  if (m.audioDev) {
    SDL_LockAudioDevice(m.audioDev);
    m.mixer.update(e);
    SDL_UnlockAudioDevice(m.audioDev);
  }
  int w = 0, h = 0;
  m.drawableSize(w, h);
  const float scale = m.pinnedScale > 0 ? m.pinnedScale : m.governor.scale();
  int sw = w, sh = h;
  if (scale < 1 && w > 0 && h > 0) {
    sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  }
  PassTimer::beginFrame();
  const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  const uint64_t tScene = SDL_GetPerformanceCounter();
  const bool offscreen = (sw != w || sh != h) && m.target.bind(sw, sh);
  if (offscreen) {
    m.scene.render(sw, sh);
    m.target.present(w, h);
  } else {
    m.scene.render(w, h);
  }
  m.stats.renderScale = offscreen ? scale : 1.0f;
  const SceneRenderer::Stats& s = m.scene.stats();
  m.stats.drawn = s.drawn;
  m.stats.culled = s.culled;
  m.stats.shadows = s.shadows;
  m.stats.particles = s.particles;
  m.stats.blurred = s.blurred;
  const uint64_t tUi = SDL_GetPerformanceCounter();
  m.stats.sceneMs = static_cast<double>(tUi - tScene) / ticksPerMs;

  m.fontsReady();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // The game's UI, in drawable pixels, in a few draws of its own; then ImGui's windows (the
  // debug overlay) on top.
  m.ui.draw(e, m.hudMesh, &m.hud, m.scene, w, h);
  m.hud.draw(m.hudMesh, w, h);
  m.stats.uiDrawCalls = m.hud.drawCalls();
  int64_t uiTriangles = static_cast<int64_t>(m.hudMesh.indices().size() / 3);
  if (m.overlay) m.drawOverlay(overlayText);
  ImGui::Render();
  const ImDrawData* dd = ImGui::GetDrawData();
  if (dd->TotalIdxCount > 0) {
    glViewport(0, 0, w, h);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    for (int i = 0; i < dd->CmdListsCount; ++i)
      for (const ImDrawCmd& c : dd->CmdLists[i]->CmdBuffer) m.stats.uiDrawCalls += c.ElemCount > 0 && !c.UserCallback;
    uiTriangles += dd->TotalIdxCount / 3;
  }
  m.stats.drawCalls = s.drawCalls + m.stats.uiDrawCalls;
  m.stats.triangles = s.triangles + uiTriangles;
  const uint64_t tSwap = SDL_GetPerformanceCounter();
  m.stats.uiMs = static_cast<double>(tSwap - tUi) / ticksPerMs;
  PassTimer::mark(Pass::Ui);
  if (!m.pendingShot.empty()) m.screenshotNow(w, h);
  m.stats.renderMs = static_cast<double>(SDL_GetPerformanceCounter() - t0) / ticksPerMs;
  const uint64_t tShow = SDL_GetPerformanceCounter();
  SDL_GL_SwapWindow(m.window);
  m.stats.shown += 1;
  const uint64_t tEnd = SDL_GetPerformanceCounter();
  PassTimer::mark(Pass::Swap);
  PassTimer::endFrame(m.stats.drawCalls, s.particles);
  m.stats.swapMs = static_cast<double>(tEnd - tShow) / ticksPerMs;
  m.stats.drawMs = static_cast<double>(tEnd - t0) / ticksPerMs;
  if (m.pinnedScale <= 0) m.governor.update(m.stats.drawMs);
}

void Desktop::requestScreenshot(std::string path) { impl_->pendingShot = std::move(path); }
const std::string& Desktop::lastScreenshot() const {
  impl_->finishScreenshot();
  return impl_->lastShot;
}

void Desktop::toggleFullscreen() {
  Impl& m = *impl_;
  if (!m.window) return;
  if (isFullscreen()) m.leaveFullscreen();
  else m.enterFullscreen();
}

bool Desktop::isFullscreen() const {
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Desktop::windowSize(int& w, int& h) const {
  w = h = 0;
  if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
}

void Desktop::displaySize(int& w, int& h) const {
  const SDL_Rect d = impl_->displayBounds();
  w = d.w;
  h = d.h;
}

void Desktop::minimise() {
  if (impl_->window) SDL_MinimizeWindow(impl_->window);
}

bool Desktop::setClipboardText(const std::string& text) {
  if (!impl_->window) return false;
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    eng::logLine(std::string("cannot copy to the clipboard: ") + SDL_GetError());
    return false;
  }
  return true;
}

std::string Desktop::clipboardText() const {
  if (!impl_->window || !SDL_HasClipboardText()) return {};
  char* text = SDL_GetClipboardText();
  std::string s = text ? text : "";
  SDL_free(text);
  return s;
}

void Desktop::postSystemEvent(SystemEvent e) {
  if (!impl_->window) return;
  SDL_Event ev{};
  switch (e) {
    case SystemEvent::FocusLost:
    case SystemEvent::FocusGained:
      ev.type = SDL_WINDOWEVENT;
      ev.window.windowID = SDL_GetWindowID(impl_->window);
      ev.window.event = e == SystemEvent::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
      break;
    case SystemEvent::WillEnterBackground: ev.type = SDL_APP_WILLENTERBACKGROUND; break;
    case SystemEvent::DidEnterForeground: ev.type = SDL_APP_DIDENTERFOREGROUND; break;
  }
  SDL_PushEvent(&ev);
}

void Desktop::requestQuit() {
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  // Without a window (or with a full queue) the quit cannot wait for the event loop.
  if (!impl_->window || SDL_PushEvent(&ev) < 0) impl_->closed = true;
}

bool Desktop::overlayVisible() const { return impl_->overlay; }
bool Desktop::soundSilenced() const { return impl_->mixer.silenced(); }
void Desktop::setOverlayVisible(bool v) { impl_->overlay = v; }
const Desktop::FrameStats& Desktop::frameStats() const { return impl_->stats; }

bool showErrorWindow(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace render
