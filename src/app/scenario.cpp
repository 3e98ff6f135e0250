#include "app/scenario.h"

#include "app/ui_probe.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

namespace app {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;
constexpr double kDefaultUntilTimeout = 60.0;
constexpr double kSceneLoadTimeout = 60.0;
constexpr const char* kModeField = "endlessmodeGraphics.gameMode";

struct Token {
  std::string text;
  bool quoted = false;
};

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

std::optional<Op> parseOp(std::string_view s) {
  if (s == "==") return Op::Eq;
  if (s == "!=") return Op::Ne;
  if (s == "<") return Op::Lt;
  if (s == "<=") return Op::Le;
  if (s == ">") return Op::Gt;
  if (s == ">=") return Op::Ge;
  return std::nullopt;
}

bool parseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool parseInt64(std::string_view s, int64_t& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Equal within what a float keeps: script numbers are decimal, stored ones are often floats.
bool nearlyEqual(double a, double b) {
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= 1e-6 * scale;
}

bool compareNumbers(double a, Op op, double b) {
  const bool eq = nearlyEqual(a, b);
  switch (op) {
    case Op::Eq: return eq;
    case Op::Ne: return !eq;
    case Op::Lt: return a < b && !eq;
    case Op::Le: return a < b || eq;
    case Op::Gt: return a > b && !eq;
    case Op::Ge: return a > b || eq;
  }
  return false;
}

std::string formatNumber(double v, bool asFloat = false) {
  char buf[64];
  auto r = asFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                   : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string quote(std::string_view s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// Splits a line into words and "quoted texts" (with \" and \\ escapes); '#' outside quotes
// starts a comment. Returns false with a reason for an unterminated quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          t.text += line[i++];
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          t.text += d;
        }
      }
      if (!closed) {
        error = "unterminated quoted text";
        return false;
      }
      out.push_back(std::move(t));
    } else {
      Token t;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '"' && line[i] != '#')
        t.text += line[i++];
      out.push_back(std::move(t));
    }
  }
  return true;
}

std::string joinTokens(const std::vector<Token>& t, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to && i < t.size(); ++i) {
    if (!s.empty()) s += ' ';
    s += t[i].quoted ? quote(t[i].text) : t[i].text;
  }
  return s;
}

enum class Subject {
  Pref, PrefAbsent, PrefPresent, Scene, Active, Inactive, Text, Mode, TimeScale, Event, Pos,
  CountTag, Static, Advert
};

struct Expectation {
  Subject subject = Subject::Scene;
  std::string a;       // key, path, name, tag, field
  Op op = Op::Eq;
  bool hasOp = false;
  Token value;
  double number = 0;   // numeric value where the subject is numeric
  int axis = -1;       // pos: 0 x, 1 y, 2 z; -1 = all (print)
  std::map<std::string, int64_t> params;
  std::string source;  // as written, for messages
};

// Parses tokens [from, to) as an expectation (or, for print, a subject without OP and VALUE).
// "advert open|closed": whether a full-screen advert covers the game.
template <class At>
bool parseAdvertExpectation(At& at, size_t n, bool subjectOnly, Expectation& x, std::string& error) {
  x.subject = Subject::Advert;
  if (subjectOnly && n == 1) return true;
  if (n != 2 || (at(1).text != "open" && at(1).text != "closed")) {
    error = "expected 'advert open|closed'";
    return false;
  }
  x.value = at(1);
  return true;
}

bool parseExpectation(const std::vector<Token>& t, size_t from, size_t to, bool subjectOnly,
                      Expectation& x, std::string& error) {
  x = Expectation{};
  x.source = joinTokens(t, from, to);
  const size_t n = to - from;
  if (n == 0) {
    error = subjectOnly ? "print needs a subject" : "missing expectation";
    return false;
  }
  auto at = [&](size_t k) -> const Token& { return t[from + k]; };
  const std::string& kind = at(0).text;
  auto need = [&](size_t count, const char* form) {
    if (n != count) {
      error = std::string("expected '") + form + "', got '" + x.source + "'";
      return false;
    }
    return true;
  };
  // Reads "OP VALUE" at k, k+1.
  auto opValue = [&](size_t k, bool numeric, bool equalityOnly) {
    auto op = parseOp(at(k).quoted ? "" : at(k).text);
    if (!op) {
      error = "unknown operator '" + at(k).text + "' (use == != < <= > >=)";
      return false;
    }
    if (equalityOnly && *op != Op::Eq && *op != Op::Ne) {
      error = "operator " + at(k).text + " cannot compare " + kind + " (use == or !=)";
      return false;
    }
    x.op = *op;
    x.hasOp = true;
    x.value = at(k + 1);
    if (numeric && (x.value.quoted || !parseDouble(x.value.text, x.number))) {
      error = "'" + x.value.text + "' is not a number";
      return false;
    }
    return true;
  };

  if (kind == "pref") {
    if (subjectOnly) {
      if (!need(2, "pref KEY")) return false;
      x.subject = Subject::Pref;
      x.a = at(1).text;
      return true;
    }
    if (n == 3 && !at(2).quoted && (at(2).text == "absent" || at(2).text == "present")) {
      x.subject = at(2).text == "absent" ? Subject::PrefAbsent : Subject::PrefPresent;
      x.a = at(1).text;
      return true;
    }
    if (!need(4, "pref KEY OP VALUE")) return false;
    x.subject = Subject::Pref;
    x.a = at(1).text;
    if (!opValue(2, false, false)) return false;
    if (!x.value.quoted) parseDouble(x.value.text, x.number);
    return true;
  }
  if (kind == "scene" || kind == "mode") {
    x.subject = kind == "scene" ? Subject::Scene : Subject::Mode;
    if (subjectOnly) return need(1, kind == "scene" ? "scene" : "mode");
    if (!need(3, kind == "scene" ? "scene OP NAME" : "mode OP VALUE")) return false;
    return opValue(1, false, true);
  }
  if (kind == "active" || kind == "inactive") {
    x.subject = kind == "active" ? Subject::Active : Subject::Inactive;
    if (!need(2, kind == "active" ? "active PATH" : "inactive PATH")) return false;
    x.a = at(1).text;
    return true;
  }
  if (kind == "text") {
    x.subject = Subject::Text;
    if (subjectOnly) {
      if (!need(2, "text PATH")) return false;
      x.a = at(1).text;
      return true;
    }
    if (!need(4, "text PATH OP \"STRING\"")) return false;
    x.a = at(1).text;
    if (!opValue(2, false, true)) return false;
    if (!x.value.quoted) {
      error = "the text to compare must be in double quotes";
      return false;
    }
    return true;
  }
  if (kind == "timescale") {
    x.subject = Subject::TimeScale;
    if (subjectOnly) return need(1, "timescale");
    if (!need(3, "timescale OP NUMBER")) return false;
    return opValue(1, true, false);
  }
  if (kind == "event") {
    x.subject = Subject::Event;
    if (n < 2) {
      error = "expected 'event NAME [PARAM=VALUE ...]'";
      return false;
    }
    x.a = at(1).text;
    for (size_t k = 2; k < n; ++k) {
      const std::string& p = at(k).text;
      auto eq = p.find('=');
      int64_t v = 0;
      if (eq == std::string::npos || eq == 0 || !parseInt64(std::string_view(p).substr(eq + 1), v)) {
        error = "event parameter '" + p + "' is not PARAM=INTEGER";
        return false;
      }
      x.params[p.substr(0, eq)] = v;
    }
    return true;
  }
  if (kind == "pos") {
    x.subject = Subject::Pos;
    if (subjectOnly && n == 2) {
      x.a = at(1).text;
      return true;
    }
    if (n < 3 || (at(2).text != "x" && at(2).text != "y" && at(2).text != "z")) {
      error = subjectOnly ? "expected 'pos NAME [x|y|z]'" : "expected 'pos NAME x|y|z OP NUMBER'";
      return false;
    }
    x.a = at(1).text;
    x.axis = at(2).text[0] - 'x';
    if (subjectOnly) return need(3, "pos NAME [x|y|z]");
    if (!need(5, "pos NAME x|y|z OP NUMBER")) return false;
    return opValue(3, true, false);
  }
  if (kind == "count") {
    x.subject = Subject::CountTag;
    if (n < 3 || at(1).text != "tag") {
      error = subjectOnly ? "expected 'count tag TAG'" : "expected 'count tag TAG OP N'";
      return false;
    }
    x.a = at(2).text;
    if (subjectOnly) return need(3, "count tag TAG");
    if (!need(5, "count tag TAG OP N")) return false;
    return opValue(3, true, false);
  }
  if (kind == "static") {
    x.subject = Subject::Static;
    if (n < 2 || at(1).text.find('.') == std::string::npos) {
      error = "expected 'static CLASS.FIELD" + std::string(subjectOnly ? "'" : " OP VALUE'");
      return false;
    }
    x.a = at(1).text;
    if (subjectOnly) return need(2, "static CLASS.FIELD");
    if (!need(4, "static CLASS.FIELD OP VALUE")) return false;
    if (!opValue(2, false, false)) return false;
    if (!x.value.quoted) parseDouble(x.value.text, x.number);
    return true;
  }
  if (kind == "advert") return parseAdvertExpectation(at, n, subjectOnly, x, error);
  error = "unknown expectation '" + kind + "'";
  return false;
}

// The object a script names: "tag:TAG", a slash path from a root, or a name.
eng::GameObject* findActive(eng::Engine& e, std::string_view name) {
  if (name.rfind("tag:", 0) == 0) return e.findWithTag(name.substr(4));
  return e.find(name);
}

eng::GameObject* findAny(eng::Engine& e, std::string_view name) {
  if (auto* g = findActive(e, name)) return g;
  if (name.rfind("tag:", 0) == 0) return nullptr;  // tags see active objects only
  auto slash = name.find('/');
  if (slash == std::string_view::npos) return e.findIncludingInactive(name);
  const std::string_view first = name.substr(0, slash);
  for (eng::GameObject* r : e.roots())
    if (r->name == first)
      if (auto* g = r->find(name.substr(slash + 1))) return g;
  return nullptr;
}

}  // namespace

struct ScenarioRunner::Command {
  int line = 0;
  std::string verb;
  std::vector<Token> args;
  Expectation expect;
  double number = 0;   // seconds, tilt, seed, frames
  eng::Vec3 vec{0, 0, 0};
  eng::Key key = eng::Key::None;
  std::string source;
};

struct ScenarioRunner::Impl {
  eng::TouchTracker touches;
  eng::Key keyThisFrame = eng::Key::None;

  struct Outcome {
    bool ok = false;
    std::string got;
  };
  Outcome evaluate(ScenarioHost& host, const Expectation& x, size_t eventsFrom);
  std::string describe(ScenarioHost& host, const Expectation& x, size_t eventsFrom);
};

namespace {

// Parses one line into a command; false (with a reason) when it cannot be read.
bool parseCommand(const std::vector<Token>& t, ScenarioRunner::Command& c, std::string& error);

}  // namespace

ScenarioRunner::ScenarioRunner(ScenarioHost& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err), impl_(std::make_unique<Impl>()) {}

ScenarioRunner::~ScenarioRunner() = default;

int ScenarioRunner::runFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err_ << path << ": cannot open the script file\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return runText(ss.str(), path);
}

int ScenarioRunner::runText(std::string_view text, std::string_view label) {
  label_ = std::string(label);
  // Read every line first, so a typo near the end fails before a long run.
  std::vector<Command> commands;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    ++lineNo;
    pos = end + 1;
    std::vector<Token> tokens;
    std::string error;
    if (!tokenize(line, tokens, error)) {
      err_ << label_ << ':' << lineNo << ": " << error << '\n';
      return 2;
    }
    if (tokens.empty()) continue;
    Command c;
    c.line = lineNo;
    c.source = joinTokens(tokens, 0, tokens.size());
    if (!parseCommand(tokens, c, error)) {
      err_ << label_ << ':' << lineNo << ": " << error << '\n';
      return 2;
    }
    commands.push_back(std::move(c));
    if (end == text.size()) break;
  }

  eventsAtStart_ = host_.sentEvents().size();
  for (const Command& c : commands)
    if (int rc = execute(c); rc != 0) return rc;
  return 0;
}

void ScenarioRunner::step() {
  eng::InputState& in = host_.engine().stagedInput();
  in.acceleration.x = tilt_;
  impl_->touches.emit(in.touches);
  if (impl_->keyThisFrame != eng::Key::None) in.press(impl_->keyThisFrame);
  host_.frame();
  if (impl_->keyThisFrame != eng::Key::None) {
    host_.engine().stagedInput().release(impl_->keyThisFrame);
    impl_->keyThisFrame = eng::Key::None;
  }
  ++framesRun_;
}

void ScenarioRunner::fail(const Command& c, const std::string& expected, const std::string& got) {
  err_ << label_ << ':' << c.line << ": expected " << expected << ", got " << got << '\n';
}

int ScenarioRunner::execute(const Command& c) {
  eng::Engine& e = host_.engine();
  const std::string& v = c.verb;
  auto frames = [&](double seconds) { return static_cast<int64_t>(std::llround(seconds * kFramesPerSecond)); };

  if (v == "seed") {
    eng::Random::seed(static_cast<uint32_t>(c.number));
  } else if (v == "frames" || v == "wait") {
    const int64_t n = v == "frames" ? static_cast<int64_t>(c.number) : frames(c.number);
    for (int64_t i = 0; i < n; ++i) step();
  } else if (v == "scene") {
    const std::string& name = c.args[0].text;
    if (!e.scenes().has(name)) {
      fail(c, "a scene named " + quote(name), "none");
      return 1;
    }
    const int64_t loadsBefore = e.scenes().loadCount();
    e.scenes().load(name);
    const int64_t limit = frames(kSceneLoadTimeout);
    int64_t i = 0;
    for (; i < limit; ++i) {
      step();
      if (e.scenes().loadCount() > loadsBefore && !e.scenes().loadPending() &&
          e.scenes().activeName() == name)
        break;
    }
    if (i == limit) {
      fail(c, "scene " + quote(name) + " to become active", "scene " + quote(e.scenes().activeName()));
      return 1;
    }
    step();  // its first frame
  } else if (v == "until") {
    const int64_t limit = frames(c.number);
    for (int64_t i = 0;; ++i) {
      auto r = impl_->evaluate(host_, c.expect, eventsAtStart_);
      if (r.ok) {
        char secs[32];
        std::snprintf(secs, sizeof secs, "%.2f", static_cast<double>(i) / kFramesPerSecond);
        out_ << label_ << ':' << c.line << ": ok " << c.expect.source << " (after " << secs << " s)\n";
        break;
      }
      if (i >= limit) {
        fail(c, c.expect.source + " within " + formatNumber(c.number) + " s", r.got);
        return 1;
      }
      step();
    }
  } else if (v == "expect") {
    auto r = impl_->evaluate(host_, c.expect, eventsAtStart_);
    if (!r.ok) {
      fail(c, c.expect.source, r.got);
      return 1;
    }
    out_ << label_ << ':' << c.line << ": ok " << c.expect.source << '\n';
  } else if (v == "print") {
    out_ << label_ << ':' << c.line << ": " << c.expect.source << " = "
         << impl_->describe(host_, c.expect, eventsAtStart_) << '\n';
  } else if (v == "tap") {
    const std::string& name = c.args[0].text;
    eng::GameObject* b = probe::findButton(e, name);
    if (!b) {
      std::string known;
      for (const std::string& s : probe::buttonNames(e)) known += (known.empty() ? "" : ", ") + s;
      fail(c, "an active, interactable button " + quote(name),
           known.empty() ? "no buttons" : "only " + known);
      return 1;
    }
    if (e.suspended() && !eng::Engine::runsWhileSuspended(b)) {
      fail(c, "a button the player can reach: " + quote(name), "an advert covers the game");
      return 1;
    }
    probe::pressButton(e, b);
    step();
  } else if (v == "touch") {
    touchPos_ = {static_cast<float>(c.vec.x), static_cast<float>(c.vec.y)};
    if (touching_) impl_->touches.move(0, touchPos_);
    else impl_->touches.down(0, touchPos_);
    touching_ = true;
    step();
  } else if (v == "release") {
    if (touching_) {
      impl_->touches.up(0, touchPos_);
      touching_ = false;
    }
    step();
  } else if (v == "hold") {
    const std::string& name = c.args[0].text;
    eng::GameObject* g = findActive(e, name);
    auto rect = g ? probe::screenRect(g) : std::nullopt;
    if (!rect) {
      fail(c, "an active UI object " + quote(name), g ? "an object without a screen rect" : "none");
      return 1;
    }
    if (touching_) impl_->touches.up(0, touchPos_);
    touchPos_ = rect->center();
    impl_->touches.down(0, touchPos_);
    const int64_t n = std::max<int64_t>(1, frames(c.number));
    for (int64_t i = 0; i < n; ++i) step();
    impl_->touches.up(0, touchPos_);
    touching_ = false;
    step();
  } else if (v == "tilt") {
    tilt_ = static_cast<float>(c.number);
  } else if (v == "key") {
    // Held for one frame, then a frame with it up, so the next press is a new one.
    impl_->keyThisFrame = c.key;
    step();
    step();
  } else if (v == "place") {
    const std::string& name = c.args[0].text;
    eng::GameObject* g = findActive(e, name);
    if (!g) {
      fail(c, "an active object " + quote(name), "none");
      return 1;
    }
    if (auto* body = g->getComponent<eng::RigidBody>()) body->setPosition(c.vec);
    else g->transform().setPosition(c.vec);
  } else if (v == "ad") {
    const std::string& o = c.args[0].text;
    host_.scriptAd(o == "reward" ? ScenarioHost::AdScript::Reward
                   : o == "skip" ? ScenarioHost::AdScript::Skip
                                 : ScenarioHost::AdScript::Fail);
  } else if (v == "signin") {
    host_.scriptSignIn(c.args[0].text == "ok");
  } else if (v == "autopilot") {
    if (!host_.setAutopilot(c.args[0].text == "on")) {
      fail(c, "an autopilot", "none in this build");
      return 1;
    }
  } else if (v == "pref") {
    const std::string& key = c.args[1].text;
    const std::string& type = c.args[2].text;
    const Token& value = c.args[3];
    PrefReading w;
    w.type = type == "int" ? PrefReading::Type::Int
             : type == "float" ? PrefReading::Type::Float
                               : PrefReading::Type::Text;
    w.number = c.number;
    w.text = value.text;
    host_.writePref(key, w);
  }
  return 0;
}

namespace {

bool parseCommand(const std::vector<Token>& t, ScenarioRunner::Command& c, std::string& error) {
  c.verb = t[0].quoted ? "" : t[0].text;
  c.args.assign(t.begin() + 1, t.end());
  const std::string& v = c.verb;
  const size_t n = c.args.size();
  auto arity = [&](size_t want, const char* form) {
    if (n != want) {
      error = std::string("expected '") + form + "', got '" + c.source + "'";
      return false;
    }
    return true;
  };
  auto number = [&](size_t i, double& out, const char* what) {
    if (c.args[i].quoted || !parseDouble(c.args[i].text, out)) {
      error = std::string(what) + " '" + c.args[i].text + "' is not a number";
      return false;
    }
    return true;
  };
  auto oneOf = [&](size_t i, std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (c.args[i].text == w) return true;
    std::string list;
    for (const char* w : words) list += (list.empty() ? "" : "|") + std::string(w);
    error = c.verb + " needs " + list + ", got '" + c.args[i].text + "'";
    return false;
  };

  if (v == "seed") {
    int64_t s = 0;
    if (!arity(1, "seed N")) return false;
    if (!parseInt64(c.args[0].text, s) || s < 0 || s > 0xFFFFFFFFll) {
      error = "seed needs a whole number from 0 to 4294967295, got '" + c.args[0].text + "'";
      return false;
    }
    c.number = static_cast<double>(s);
    return true;
  }
  if (v == "scene") return arity(1, "scene NAME");
  if (v == "frames") {
    int64_t f = 0;
    if (!arity(1, "frames N")) return false;
    if (!parseInt64(c.args[0].text, f) || f < 0) {
      error = "frames needs a whole number of frames, got '" + c.args[0].text + "'";
      return false;
    }
    c.number = static_cast<double>(f);
    return true;
  }
  if (v == "wait") {
    if (!arity(1, "wait SECONDS") || !number(0, c.number, "wait time")) return false;
    if (c.number < 0) {
      error = "wait needs a time of 0 s or more";
      return false;
    }
    return true;
  }
  if (v == "until") {
    size_t end = t.size();
    c.number = kDefaultUntilTimeout;
    if (t.size() >= 3 && !t[t.size() - 2].quoted && t[t.size() - 2].text == "timeout") {
      if (!number(n - 1, c.number, "timeout")) return false;
      if (c.number <= 0) {
        error = "timeout needs a time above 0 s";
        return false;
      }
      end -= 2;
    }
    return parseExpectation(t, 1, end, false, c.expect, error);
  }
  if (v == "expect") return parseExpectation(t, 1, t.size(), false, c.expect, error);
  if (v == "print") return parseExpectation(t, 1, t.size(), true, c.expect, error);
  if (v == "tap") return arity(1, "tap NAME");
  if (v == "touch") {
    double x = 0, y = 0;
    if (!arity(2, "touch X Y") || !number(0, x, "x") || !number(1, y, "y")) return false;
    c.vec = {static_cast<float>(x), static_cast<float>(y), 0};
    return true;
  }
  if (v == "release") return arity(0, "release");
  if (v == "hold") {
    if (!arity(2, "hold NAME SECONDS") || !number(1, c.number, "hold time")) return false;
    if (c.number < 0) {
      error = "hold needs a time of 0 s or more";
      return false;
    }
    return true;
  }
  if (v == "tilt") return arity(1, "tilt X") && number(0, c.number, "tilt");
  if (v == "key") {
    if (!arity(1, "key NAME")) return false;
    c.key = eng::keyFromName(c.args[0].text);
    if (c.key == eng::Key::None) {
      error = "unknown key '" + c.args[0].text + "'";
      return false;
    }
    return true;
  }
  if (v == "place") {
    double x = 0, y = 0, z = 0;
    if (!arity(4, "place NAME X Y Z") || !number(1, x, "x") || !number(2, y, "y") ||
        !number(3, z, "z"))
      return false;
    c.vec = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    return true;
  }
  if (v == "ad") return arity(1, "ad reward|skip|fail") && oneOf(0, {"reward", "skip", "fail"});
  if (v == "signin") return arity(1, "signin ok|fail") && oneOf(0, {"ok", "fail"});
  if (v == "autopilot") return arity(1, "autopilot on|off") && oneOf(0, {"on", "off"});
  if (v == "pref") {
    if (n == 0 || c.args[0].text != "set" || n != 4) {
      error = "expected 'pref set KEY int|float|text VALUE', got '" + c.source + "'";
      return false;
    }
    if (!oneOf(2, {"int", "float", "text"})) return false;
    const std::string& type = c.args[2].text;
    if (type == "int") {
      int64_t i = 0;
      if (c.args[3].quoted || !parseInt64(c.args[3].text, i) || i < INT32_MIN || i > INT32_MAX) {
        error = "'" + c.args[3].text + "' is not a 32-bit whole number";
        return false;
      }
      c.number = static_cast<double>(i);
    } else if (type == "float") {
      if (!number(3, c.number, "value")) return false;
    }
    return true;
  }
  error = "unknown command '" + t[0].text + "'";
  return false;
}

}  // namespace

ScenarioRunner::Impl::Outcome ScenarioRunner::Impl::evaluate(ScenarioHost& host,
                                                             const Expectation& x,
                                                             size_t eventsFrom) {
  eng::Engine& e = host.engine();
  auto compareText = [&](const std::string& actual) {
    const bool eq = actual == x.value.text;
    return Outcome{x.op == Op::Eq ? eq : !eq, quote(actual)};
  };
  switch (x.subject) {
    case Subject::Pref: {
      auto r = host.readPref(x.a);
      if (!r) return {false, "absent"};
      if (r->type == PrefReading::Type::Text) {
        if (x.op != Op::Eq && x.op != Op::Ne)
          return {false, "text " + quote(r->text) + ", which has no order"};
        return compareText(r->text);
      }
      const bool isFloat = r->type == PrefReading::Type::Float;
      const std::string got = formatNumber(r->number, isFloat);
      double want = 0;
      if (x.value.quoted || !parseDouble(x.value.text, want))
        return {false, std::string(isFloat ? "float " : "int ") + got};
      return {compareNumbers(r->number, x.op, want), got};
    }
    case Subject::PrefAbsent:
    case Subject::PrefPresent: {
      auto r = host.readPref(x.a);
      const bool present = r.has_value();
      std::string got = present ? "present (" + (r->type == PrefReading::Type::Text
                                                     ? quote(r->text)
                                                     : formatNumber(r->number, r->type == PrefReading::Type::Float)) + ")"
                                : "absent";
      return {present == (x.subject == Subject::PrefPresent), got};
    }
    case Subject::Scene: return compareText(e.scenes().activeName());
    case Subject::Advert: {
      const char* got = host.advertOpen() ? "open" : "closed";
      return {x.value.text.empty() || x.value.text == got, got};
    }
    case Subject::Mode: {
      auto m = eng::Inspector::get(kModeField);
      if (!m) return {false, "no race mode (no race running)"};
      return compareText(*m);
    }
    case Subject::Active:
    case Subject::Inactive: {
      eng::GameObject* active = findActive(e, x.a);
      eng::GameObject* any = active ? active : findAny(e, x.a);
      if (!any) return {false, "no such object"};
      const bool isActive = active != nullptr;
      return {isActive == (x.subject == Subject::Active), isActive ? "active" : "inactive"};
    }
    case Subject::Text: {
      eng::GameObject* g = findAny(e, x.a);
      if (!g) return {false, "no such object"};
      auto s = probe::textOf(g);
      if (!s) return {false, "an object without a text"};
      return compareText(*s);
    }
    case Subject::TimeScale: {
      const double ts = eng::Time::timeScale();
      return {compareNumbers(ts, x.op, x.number), formatNumber(ts, true)};
    }
    case Subject::Event: {
      const auto& all = host.sentEvents();
      std::string seen;
      for (size_t i = eventsFrom; i < all.size(); ++i) {
        const SentEvent& ev = all[i];
        if (ev.name != x.a) continue;
        bool match = true;
        for (const auto& [k, want] : x.params) {
          auto it = ev.params.find(k);
          if (it == ev.params.end() || it->second != want) match = false;
        }
        if (match) return {true, ev.name};
        std::string ps;
        for (const auto& [k, val] : ev.params) ps += (ps.empty() ? "" : " ") + k + "=" + std::to_string(val);
        seen = ev.name + (ps.empty() ? "" : " " + ps);
      }
      if (!seen.empty()) return {false, seen};
      std::string names;
      size_t shown = 0;
      for (size_t i = all.size(); i > eventsFrom && shown < 8; --i, ++shown)
        names += (names.empty() ? "" : ", ") + all[i - 1].name;
      return {false, names.empty() ? "no events" : "only " + names};
    }
    case Subject::Pos: {
      eng::GameObject* g = findActive(e, x.a);
      if (!g) return {false, "no active object"};
      const eng::Vec3 p = g->transform().position();
      const double v = p[x.axis];
      return {compareNumbers(v, x.op, x.number), formatNumber(v, true)};
    }
    case Subject::CountTag: {
      std::vector<eng::GameObject*> found;
      e.findAllWithTag(x.a, found);
      const double n = static_cast<double>(found.size());
      return {compareNumbers(n, x.op, x.number), std::to_string(found.size())};
    }
    case Subject::Static: {
      auto s = eng::Inspector::get(x.a);
      if (!s) return {false, "no such field"};
      double actual = 0;
      if (!x.value.quoted && parseDouble(x.value.text, actual) && parseDouble(*s, actual)) {
        double want = 0;
        parseDouble(x.value.text, want);
        return {compareNumbers(actual, x.op, want), *s};
      }
      if (x.op != Op::Eq && x.op != Op::Ne) return {false, quote(*s) + ", which is not a number"};
      return compareText(*s);
    }
  }
  return {false, "?"};
}

std::string ScenarioRunner::Impl::describe(ScenarioHost& host, const Expectation& x,
                                           size_t eventsFrom) {
  eng::Engine& e = host.engine();
  switch (x.subject) {
    case Subject::Pref:
    case Subject::PrefAbsent:
    case Subject::PrefPresent: {
      auto r = host.readPref(x.a);
      if (!r) return "absent";
      switch (r->type) {
        case PrefReading::Type::Int: return "int " + formatNumber(r->number);
        case PrefReading::Type::Float: return "float " + formatNumber(r->number, true);
        case PrefReading::Type::Text: return "text " + quote(r->text);
      }
      return "?";
    }
    case Subject::Pos: {
      eng::GameObject* g = findActive(e, x.a);
      if (!g) return "no active object";
      const eng::Vec3 p = g->transform().position();
      if (x.axis >= 0) return formatNumber(p[x.axis], true);
      return formatNumber(p.x, true) + " " + formatNumber(p.y, true) + " " + formatNumber(p.z, true);
    }
    case Subject::Event: {
      int count = 0;
      const auto& all = host.sentEvents();
      for (size_t i = eventsFrom; i < all.size(); ++i) count += all[i].name == x.a;
      return std::to_string(count) + " sent";
    }
    case Subject::Mode: {
      auto m = eng::Inspector::get(kModeField);
      return m ? quote(*m) : "no race mode";
    }
    case Subject::Static: {
      auto s = eng::Inspector::get(x.a);
      return s ? *s : "no such field";
    }
    default: return evaluate(host, x, eventsFrom).got;
  }
}

}  // namespace app
