/*
 * Runs scripts of one command per line against a live game, driving it frame by frame and checking
 * its state. runText reads every line into a Command through the verb table before it executes the
 * first, then stops at the first command that fails. Verbs that take time call step, which stages
 * the touches, tilt and key the runner holds and has the host run one frame. The verbs expect,
 * until and print share one Expectation form, read by parseExpectation and answered by evaluate or
 * describe. The result is 0 for success, 1 for a failed command and 2 for a script that cannot be
 * read.
 */
#include "app/scenario.h"

#include "app/ui_probe.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/profile/profile.h"
#include "platform/clock.h"
#include "platform/services.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

namespace app {

namespace {

// Script times become frame counts at this rate, so `wait 1.5` runs 90 frames however long they
// take in real time.
constexpr int kFramesPerSecond = 60;
// Used by an `until` that names no timeout of its own: 3600 frames.
constexpr double kDefaultUntilTimeout = 60.0;
constexpr double kSceneLoadTimeout = 60.0;
constexpr const char* kModeField = "endlessmodeGraphics.gameMode";
// Limits of what a script may ask for: a day of waiting, and positions and tilts well inside
// what a float holds (the road is a few thousand units long).
constexpr double kMaxSeconds = 86400.0;
// Also the default limit in LineParser::number, so it bounds touch positions and tilt as well as
// places.
constexpr double kMaxCoordinate = 1e6;
// A clock moves by at most a century at once.
constexpr double kMaxClockHours = 24.0 * 365 * 100;

// `quoted` keeps a text apart from a bare word of the same spelling: a quoted operator is no
// operator, and a quoted number is compared as text.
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

// The whole text must be a number, so "12x" fails, and so do "inf" and "nan", which from_chars
// would accept. The leading '+' is dropped because from_chars does not take one. `out` may have
// been written even when the result is false.
bool parseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Fails on a fraction, on trailing characters and on a value outside 64 bits.
bool parseInt64(std::string_view s, int64_t& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Equal within what a float keeps: script numbers are decimal, stored ones are often floats.
bool nearlyEqual(double a, double b) {
  // The tolerance is 1e-6 up to a magnitude of 1 and grows with the larger number beyond it.
  // 100000 and 100000.05 are equal, being 0.05 apart with about 0.1 allowed.
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= 1e-6 * scale;
}

// Strict comparisons leave out near-equal values, so for finite numbers exactly one of <, == and >
// holds. A stored float 0.1 is slightly above the decimal 0.1, yet `== 0.1` passes and `> 0.1`
// does not.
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

// `asFloat` gives the shortest text that reads back as the same float: a stored 0.1f prints as
// "0.1" instead of the longer digits of its double value. The 1e15 limit keeps the cast to int64_t
// in range.
std::string formatNumber(double v, bool asFloat = false) {
  // Whole numbers read as such ("100000", not "1e+05").
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
    return std::to_string(static_cast<int64_t>(v));
  char buf[64];
  auto r = asFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                   : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Escapes the same two characters that tokenize unescapes, so the printed text can be pasted into
// a script and read back unchanged.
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
  // Blanks are not needed between a word and a quoted text: `a"b"` gives two tokens. '\r' counts
  // as a blank, so files with Windows line ends read the same.
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // A token is added even for "", so an empty text can be given as a value.
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        // A backslash before any other character stays as it is, so a path such as "a\b" needs no
        // doubling.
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
      // The first character is already known not to be a blank, quote or '#', so at least one is
      // consumed and the outer loop moves forward.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '"' && line[i] != '#')
        t.text += line[i++];
      out.push_back(std::move(t));
    }
  }
  return true;
}

// Covers [from, to) and writes one space between tokens, whatever blanks the line had. Quoted
// tokens get their quotes back, so messages show the command as it could be typed.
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

// Which fields carry meaning depends on the subject: `axis` serves pos, `params` serves event, and
// `number` is filled when the value reads as a number.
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
  // For a bare `print advert` the value stays empty, which evaluate accepts as a match for either
  // state.
  x.subject = Subject::Advert;
  if (subjectOnly && n == 1) return true;
  if (n != 2 || (at(1).text != "open" && at(1).text != "closed")) {
    error = "expected 'advert open|closed'";
    return false;
  }
  x.value = at(1);
  return true;
}

// The first word picks the branch, and each branch checks the number of tokens before reading
// them, because `at` does not check its index. With subjectOnly, used by print, the operator and
// value are left off. `source` is filled first because the error messages quote it.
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
    // The caller must have made sure that k + 1 exists. A quoted operator is replaced by an empty
    // text, which parseOp refuses.
    auto op = parseOp(at(k).quoted ? "" : at(k).text);
    if (!op) {
      error = "unknown operator '" + at(k).text + "' (use == != < <= > >=)";
      return false;
    }
    // Names and texts have no useful order, so their subjects accept == and != alone.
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
    // Both words must be bare. With a quoted "absent" the line falls through to the four-token
    // form and is refused.
    if (n == 3 && !at(2).quoted && (at(2).text == "absent" || at(2).text == "present")) {
      x.subject = at(2).text == "absent" ? Subject::PrefAbsent : Subject::PrefPresent;
      x.a = at(1).text;
      return true;
    }
    if (!need(4, "pref KEY OP VALUE")) return false;
    x.subject = Subject::Pref;
    x.a = at(1).text;
    if (!opValue(2, false, false)) return false;
    // The stored type is not known until the script runs, so a value that is no number is not an
    // error here; evaluate decides by the type it finds.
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
    // There is no operator to leave off, so print takes the same two words as expect.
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
    // `text PATH == 5` is refused while `text PATH == "5"` is accepted, so what is compared is
    // plainly a text.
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
    // Parameters are optional. In `event NAME score=10` the part before the first '=' is the name
    // and the rest must be a whole number. A name given twice keeps its last value.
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
    // Without a letter the axis stays -1, and describe then prints all three coordinates.
    if (subjectOnly && n == 2) {
      x.a = at(1).text;
      return true;
    }
    if (n < 3 || (at(2).text != "x" && at(2).text != "y" && at(2).text != "z")) {
      error = subjectOnly ? "expected 'pos NAME [x|y|z]'" : "expected 'pos NAME x|y|z OP NUMBER'";
      return false;
    }
    x.a = at(1).text;
    // Turns x, y and z into 0, 1 and 2, the index evaluate uses on the position.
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
    // Inspector fields are named "Class.field", so a name without a dot is refused while the
    // script is read, not in the middle of a run.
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
  // rfind with position 0 tests for the prefix alone: "tag:Enemy" looks up the tag "Enemy".
  if (name.rfind("tag:", 0) == 0) return e.findWithTag(name.substr(4));
  return e.find(name);
}

// The active search comes first, so when an active and an inactive object share a name the active
// one is returned.
eng::GameObject* findAny(eng::Engine& e, std::string_view name) {
  if (auto* g = findActive(e, name)) return g;
  if (name.rfind("tag:", 0) == 0) return nullptr;  // tags see active objects only
  auto slash = name.find('/');
  if (slash == std::string_view::npos) return e.findIncludingInactive(name);
  const std::string_view first = name.substr(0, slash);
  // For "UI/Panel/Button" each root named "UI" is asked for "Panel/Button". Roots may share a
  // name, so a root without the rest of the path does not end the search.
  for (eng::GameObject* r : e.roots())
    if (r->name == first)
      if (auto* g = r->find(name.substr(slash + 1))) return g;
  return nullptr;
}

}  // namespace

// One line that has been read and checked. The parse step stores the converted value in number,
// vec, key or expect, so running the command does not have to deal with malformed text.
struct ScenarioRunner::Command {
  int line = 0;
  std::string verb;
  int verbIndex = 0;   // in the verb table
  std::vector<Token> args;
  Expectation expect;
  double number = 0;   // seconds, tilt, seed, frames
  eng::Vec3 vec{0, 0, 0};
  eng::Key key = eng::Key::None;
  std::string source;
};

struct ScenarioRunner::Impl {
  eng::TouchTracker touches;
  // Cleared by step after one frame, unlike the touches, which carry over from frame to frame.
  eng::Key keyThisFrame = eng::Key::None;

  // `got` is filled for a pass too, because describe prints it for several subjects.
  struct Outcome {
    bool ok = false;
    std::string got;
  };
  Outcome evaluate(ScenarioHost& host, const Expectation& x, size_t eventsFrom);
  std::string describe(ScenarioHost& host, const Expectation& x, size_t eventsFrom);
};


ScenarioRunner::ScenarioRunner(ScenarioHost& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err), impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as destroying a std::unique_ptr to it requires.
ScenarioRunner::~ScenarioRunner() = default;

namespace {

// Reads the arguments of one command line, with the checks every verb shares.
struct LineParser {
  // `arg` counts without the verb, so arg(0) is t[1].
  const std::vector<Token>& t;  // the whole line, verb first
  ScenarioRunner::Command& c;
  std::string& error;

  size_t n() const { return c.args.size(); }
  const std::string& arg(size_t i) const { return c.args[i].text; }

  // Has to come before any use of arg(i), which does not check its index; the verbs chain their
  // checks with && or || to keep that order.
  bool arity(size_t want, const char* form) {
    if (n() != want) {
      error = std::string("expected '") + form + "', got '" + c.source + "'";
      return false;
    }
    return true;
  }
  // The limit applies to the size of the number, so negative values down to -limit pass. Callers
  // that need 0 or more check that themselves.
  bool number(size_t i, double& out, const char* what, double limit = kMaxCoordinate) {
    if (c.args[i].quoted || !parseDouble(arg(i), out)) {
      error = std::string(what) + " '" + arg(i) + "' is not a number";
      return false;
    }
    if (std::fabs(out) > limit) {
      error = std::string(what) + " '" + arg(i) + "' is out of range (at most " +
              formatNumber(limit) + ")";
      return false;
    }
    return true;
  }
  // A time in seconds, 0 or more.
  bool seconds(size_t i, const char* what) {
    // Leaves the result in c.number. The message takes the first word of `what`, so "hold time"
    // gives "hold needs a time of 0 s or more".
    if (!number(i, c.number, what, kMaxSeconds)) return false;
    if (c.number < 0) {
      error = std::string(what).substr(0, std::string(what).find(' ')) + " needs a time of 0 s or more";
      return false;
    }
    return true;
  }
  bool oneOf(size_t i, std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (arg(i) == w) return true;
    std::string list;
    for (const char* w : words) list += (list.empty() ? "" : "|") + std::string(w);
    error = c.verb + " needs " + list + ", got '" + arg(i) + "'";
    return false;
  }
};

// Rounds to the nearest frame: 0.01 s is 0.6 of a frame and becomes 1, while 0.005 s becomes 0.
int64_t framesFor(double seconds) {
  return static_cast<int64_t>(std::llround(seconds * kFramesPerSecond));
}

}  // namespace

// The script's verbs: each is its name, how its line is read (checked before anything runs) and
// what it does. A new verb is one entry of the table.
struct ScenarioRunner::Verbs {
  using Parse = bool (*)(LineParser&);
  using Run = int (*)(ScenarioRunner&, const Command&);
  // The table's lambdas capture nothing, which is what lets them convert to these plain function
  // pointers. State therefore has to travel through the parser, the runner or the command.
  struct Verb {
    std::string_view name;
    Parse parse;
    Run run;
  };
  static const Verb table[];

  static const Verb* find(std::string_view name);
  // Reads one line into a command; false (with a reason) when it cannot be read.
  static bool parse(const std::vector<Token>& t, Command& c, std::string& error);
  // Returns 0 so that a verb can return the call directly.
  static int runFrames(ScenarioRunner& r, int64_t n) {
    for (int64_t i = 0; i < n; ++i) r.step();
    return 0;
  }
};

const ScenarioRunner::Verbs::Verb ScenarioRunner::Verbs::table[] = {
    {"seed",
     [](LineParser& p) {
       int64_t s = 0;
       if (!p.arity(1, "seed N")) return false;
       if (!parseInt64(p.arg(0), s) || s < 0 || s > 0xFFFFFFFFll) {
         p.error = "seed needs a whole number from 0 to 4294967295, got '" + p.arg(0) + "'";
         return false;
       }
       // A double holds any 32-bit whole number exactly, so the cast back when the command runs
       // loses nothing.
       p.c.number = static_cast<double>(s);
       return true;
     },
     [](ScenarioRunner&, const Command& c) {
       eng::Random::seed(static_cast<uint32_t>(c.number));
       return 0;
     }},
    {"scene", [](LineParser& p) { return p.arity(1, "scene NAME"); },
     [](ScenarioRunner& r, const Command& c) {
       eng::Engine& e = r.host_.engine();
       const std::string& name = c.args[0].text;
       if (!e.scenes().has(name)) {
         r.fail(c, "a scene named " + quote(name), "none");
         return 1;
       }
       // The count is taken before the load because the wanted scene may already be the active
       // one. Its name alone would then match at once, and a higher count shows that a new load
       // took place.
       const int64_t loadsBefore = e.scenes().loadCount();
       e.scenes().load(name);
       const int64_t limit = framesFor(kSceneLoadTimeout);
       int64_t i = 0;
       // Gives up after 3600 frames. The load must have been counted, none may be pending, and the
       // active name must match, so a scene that loads another straight away is not taken for the
       // one asked for.
       for (; i < limit; ++i) {
         r.step();
         if (e.scenes().loadCount() > loadsBefore && !e.scenes().loadPending() &&
             e.scenes().activeName() == name)
           break;
       }
       if (i >= limit) {
         r.fail(c, "scene " + quote(name) + " loaded within " + formatNumber(kSceneLoadTimeout) + " s",
                "still " + quote(e.scenes().activeName()));
         return 1;
       }
       r.step();  // its first frame
       return 0;
     }},
    {"frames",
     [](LineParser& p) {
       int64_t f = 0;
       if (!p.arity(1, "frames N")) return false;
       // The upper limit is 86400 s at 60 frames, or 5184000.
       if (!parseInt64(p.arg(0), f) || f < 0 || f > static_cast<int64_t>(kMaxSeconds) * kFramesPerSecond) {
         p.error = "frames needs a whole number of frames up to a day's worth, got '" + p.arg(0) + "'";
         return false;
       }
       p.c.number = static_cast<double>(f);
       return true;
     },
     [](ScenarioRunner& r, const Command& c) { return runFrames(r, static_cast<int64_t>(c.number)); }},
    {"wait", [](LineParser& p) { return p.arity(1, "wait SECONDS") && p.seconds(0, "wait time"); },
     [](ScenarioRunner& r, const Command& c) { return runFrames(r, framesFor(c.number)); }},
    {"until",
     [](LineParser& p) {
       size_t end = p.t.size();
       p.c.number = kDefaultUntilTimeout;
       // A trailing `timeout N` is cut off before the expectation is read. `until scene == Menu
       // timeout 10` has six tokens, so `end` becomes 4 and tokens 1 to 3 form the expectation. A
       // quoted "timeout" is left in place as a value.
       if (p.t.size() >= 3 && !p.t[p.t.size() - 2].quoted && p.t[p.t.size() - 2].text == "timeout") {
         if (!p.number(p.n() - 1, p.c.number, "timeout", kMaxSeconds)) return false;
         if (p.c.number <= 0) {
           p.error = "timeout needs a time above 0 s";
           return false;
         }
         end -= 2;
       }
       return parseExpectation(p.t, 1, end, false, p.c.expect, p.error);
     },
     [](ScenarioRunner& r, const Command& c) {
       const int64_t limit = framesFor(c.number);
       // The check comes before the first step, so a condition that already holds passes after
       // 0.00 s. A timeout of 1 s means 60 steps and 61 checks, the last one after the final
       // frame.
       for (int64_t i = 0;; ++i) {
         auto o = r.impl_->evaluate(r.host_, c.expect, r.eventsAtStart_);
         if (o.ok) {
           char secs[32];
           std::snprintf(secs, sizeof secs, "%.2f", static_cast<double>(i) / kFramesPerSecond);
           r.out_ << r.label_ << ':' << c.line << ": ok " << c.expect.source << " (after " << secs << " s)\n";
           return 0;
         }
         if (i >= limit) {
           r.fail(c, c.expect.source + " within " + formatNumber(c.number) + " s", o.got);
           return 1;
         }
         r.step();
       }
     }},
    {"expect", [](LineParser& p) { return parseExpectation(p.t, 1, p.t.size(), false, p.c.expect, p.error); },
     [](ScenarioRunner& r, const Command& c) {
       // Runs no frame, so several expect lines in a row look at the same moment.
       auto o = r.impl_->evaluate(r.host_, c.expect, r.eventsAtStart_);
       if (!o.ok) {
         r.fail(c, c.expect.source, o.got);
         return 1;
       }
       r.out_ << r.label_ << ':' << c.line << ": ok " << c.expect.source << '\n';
       return 0;
     }},
    {"print", [](LineParser& p) { return parseExpectation(p.t, 1, p.t.size(), true, p.c.expect, p.error); },
     [](ScenarioRunner& r, const Command& c) {
       // Returns 0 even when the subject is missing; the line then prints something like "absent".
       r.out_ << r.label_ << ':' << c.line << ": " << c.expect.source << " = "
              << r.impl_->describe(r.host_, c.expect, r.eventsAtStart_) << '\n';
       return 0;
     }},
    {"tap", [](LineParser& p) { return p.arity(1, "tap NAME"); },
     [](ScenarioRunner& r, const Command& c) {
       eng::Engine& e = r.host_.engine();
       const std::string& name = c.args[0].text;
       eng::GameObject* b = probe::findButton(e, name);
       if (!b) {
         std::string known;
         // The names of the buttons that can be tapped go into the message, so a wrong name can be
         // corrected from the output.
         for (const std::string& s : probe::buttonNames(e)) known += (known.empty() ? "" : ", ") + s;
         r.fail(c, "an active, interactable button " + quote(name),
                known.empty() ? "no buttons" : "only " + known);
         return 1;
       }
       // The button exists, but while the engine is suspended a player could not press it unless
       // it is one that runs in that state, so the script may not either.
       if (e.suspended() && !eng::Engine::runsWhileSuspended(b)) {
         r.fail(c, "a button the player can reach: " + quote(name), "an advert covers the game");
         return 1;
       }
       probe::pressButton(e, b);
       // Gives the game one frame to act on the press before the next command looks at it.
       r.step();
       return 0;
     }},
    {"touch",
     [](LineParser& p) {
       double x = 0, y = 0;
       if (!p.arity(2, "touch X Y") || !p.number(0, x, "x") || !p.number(1, y, "y")) return false;
       p.c.vec = {static_cast<float>(x), static_cast<float>(y), 0};
       return true;
     },
     [](ScenarioRunner& r, const Command& c) {
       // The script has one finger, id 0. The first touch puts it down and later ones move it, so
       // `touch 100 200` followed by `touch 150 200` is a drag. It stays down until release or
       // hold lifts it.
       r.touchPos_ = {c.vec.x, c.vec.y};
       if (r.touching_) r.impl_->touches.move(0, r.touchPos_);
       else r.impl_->touches.down(0, r.touchPos_);
       r.touching_ = true;
       r.step();
       return 0;
     }},
    {"release", [](LineParser& p) { return p.arity(0, "release"); },
     [](ScenarioRunner& r, const Command&) {
       // Without a finger down the command still runs one frame.
       if (r.touching_) {
         r.impl_->touches.up(0, r.touchPos_);
         r.touching_ = false;
       }
       r.step();
       return 0;
     }},
    {"hold", [](LineParser& p) { return p.arity(2, "hold NAME SECONDS") && p.seconds(1, "hold time"); },
     [](ScenarioRunner& r, const Command& c) {
       const std::string& name = c.args[0].text;
       eng::GameObject* g = findActive(r.host_.engine(), name);
       auto rect = g ? probe::screenRect(g) : std::nullopt;
       if (!rect) {
         r.fail(c, "an active UI object " + quote(name), g ? "an object without a screen rect" : "none");
         return 1;
       }
       // Hold uses the same finger id, so a touch still in progress is lifted at its old position
       // before the new one begins.
       if (r.touching_) r.impl_->touches.up(0, r.touchPos_);
       r.touchPos_ = rect->center();
       r.impl_->touches.down(0, r.touchPos_);
       // At least one frame passes with the finger down, so `hold NAME 0` is still a press. The
       // centre was taken once, so the finger does not follow an object that moves.
       runFrames(r, std::max<int64_t>(1, framesFor(c.number)));
       r.impl_->touches.up(0, r.touchPos_);
       r.touching_ = false;
       r.step();
       return 0;
     }},
    {"screenshot", [](LineParser& p) { return p.arity(1, "screenshot FILE"); },
     [](ScenarioRunner& r, const Command& c) {
       const std::string& path = c.args[0].text;
       // Without a window the command passes with a note, so the same script can run with or
       // without one. It runs one frame there too, which keeps the frame count equal in both
       // cases.
       if (!r.host_.requestScreenshot(path)) {
         r.out_ << r.label_ << ":" << c.line << ": no window: screenshot " << path << " not taken\n";
         r.step();
         return 0;
       }
       r.step();
       // The request is met during the frame just run, so the host must name this path afterwards;
       // any other answer fails the command.
       if (r.host_.lastScreenshot() != path) {
         r.fail(c, "the picture " + quote(path) + " written", "nothing written");
         return 1;
       }
       return 0;
     }},
    {"tilt", [](LineParser& p) { return p.arity(1, "tilt X") && p.number(0, p.c.number, "tilt"); },
     [](ScenarioRunner& r, const Command& c) {
       // Stays in force for every later frame until another tilt replaces it, and runs no frame
       // itself.
       r.tilt_ = static_cast<float>(c.number);
       return 0;
     }},
    {"key",
     [](LineParser& p) {
       if (!p.arity(1, "key NAME")) return false;
       p.c.key = eng::keyFromName(p.arg(0));
       // step takes Key::None to mean that no key is pressed, so an unknown name has to be refused
       // here or the command would do nothing.
       if (p.c.key == eng::Key::None) {
         p.error = "unknown key '" + p.arg(0) + "'";
         return false;
       }
       return true;
     },
     [](ScenarioRunner& r, const Command& c) {
       // Held for one frame, then a frame with it up, so the next press is a new one.
       r.impl_->keyThisFrame = c.key;
       return runFrames(r, 2);
     }},
    {"place",
     [](LineParser& p) {
       double x = 0, y = 0, z = 0;
       if (!p.arity(4, "place NAME X Y Z") || !p.number(1, x, "x") || !p.number(2, y, "y") ||
           !p.number(3, z, "z"))
         return false;
       p.c.vec = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
       return true;
     },
     [](ScenarioRunner& r, const Command& c) {
       const std::string& name = c.args[0].text;
       eng::GameObject* g = findActive(r.host_.engine(), name);
       if (!g) {
         r.fail(c, "an active object " + quote(name), "none");
         return 1;
       }
       // An object with a rigid body is placed through that body and any other through its
       // transform. No frame runs, so the next command finds it before the game has moved it on.
       if (auto* body = g->getComponent<eng::RigidBody>()) body->setPosition(c.vec);
       else g->transform().setPosition(c.vec);
       return 0;
     }},
    {"ad", [](LineParser& p) { return p.arity(1, "ad reward|skip|fail") && p.oneOf(0, {"reward", "skip", "fail"}); },
     [](ScenarioRunner& r, const Command& c) {
       const std::string& o = c.args[0].text;
       // The parse step admits three words only, so the last branch can mean nothing but "fail".
       r.host_.scriptAd(o == "reward" ? ScenarioHost::AdScript::Reward
                        : o == "skip" ? ScenarioHost::AdScript::Skip
                                      : ScenarioHost::AdScript::Fail);
       return 0;
     }},
    {"signin", [](LineParser& p) { return p.arity(1, "signin ok|fail") && p.oneOf(0, {"ok", "fail"}); },
     [](ScenarioRunner& r, const Command& c) {
       r.host_.scriptSignIn(c.args[0].text == "ok");
       return 0;
     }},
    {"autopilot", [](LineParser& p) { return p.arity(1, "autopilot on|off") && p.oneOf(0, {"on", "off"}); },
     [](ScenarioRunner& r, const Command& c) {
       if (!r.host_.setAutopilot(c.args[0].text == "on")) {
         r.fail(c, "an autopilot", "none in this build");
         return 1;
       }
       return 0;
     }},
    {"pref",
     [](LineParser& p) {
       if (p.n() != 4 || p.arg(0) != "set") {
         p.error = "expected 'pref set KEY int|float|text VALUE', got '" + p.c.source + "'";
         return false;
       }
       if (!p.oneOf(2, {"int", "float", "text"})) return false;
       // An int must be bare and fit 32 bits, and a float must be within the float range. For text
       // any token will do, quoted or not, and `number` stays 0.
       if (p.arg(2) == "int") {
         int64_t i = 0;
         if (p.c.args[3].quoted || !parseInt64(p.arg(3), i) || i < INT32_MIN || i > INT32_MAX) {
           p.error = "'" + p.arg(3) + "' is not a 32-bit whole number";
           return false;
         }
         p.c.number = static_cast<double>(i);
       } else if (p.arg(2) == "float") {
         if (!p.number(3, p.c.number, "value", std::numeric_limits<float>::max())) return false;
       }
       return true;
     },
     [](ScenarioRunner& r, const Command& c) {
       const std::string& type = c.args[2].text;
       // Number and text are both filled in whatever the type; `type` tells the host which of them
       // counts.
       PrefReading w;
       w.type = type == "int" ? PrefReading::Type::Int
                : type == "float" ? PrefReading::Type::Float
                                  : PrefReading::Type::Text;
       w.number = c.number;
       w.text = c.args[3].text;
       r.host_.writePref(c.args[1].text, w);
       return 0;
     }},
    {"clock",
     [](LineParser& p) {
       if (p.n() == 2 && p.arg(0) == "set") {
         // The date holds a space, so it has to be quoted to arrive as one argument. It is kept as
         // whole seconds since the epoch, which a double holds exactly for such dates.
         const auto t = profile::parseDate(p.arg(1));
         if (!t) {
           p.error = "clock set needs a date \"YYYY-MM-DD HH:MM:SS\", got '" + p.arg(1) + "'";
           return false;
         }
         p.c.number = static_cast<double>(t->time_since_epoch().count());
         return true;
       }
       if (p.n() == 2 && p.arg(0) == "advance")
         return p.number(1, p.c.number, "clock advance hours", kMaxClockHours);
       p.error = "expected 'clock set \"YYYY-MM-DD HH:MM:SS\"' or 'clock advance HOURS', got '" +
                 p.c.source + "'";
       return false;
     },
     [](ScenarioRunner& r, const Command& c) {
       // Hours may be fractional or negative: `clock advance 1.5` moves the clock 5400 s forward
       // and `clock advance -1` moves it 3600 s back.
       const bool set = c.args[0].text == "set";
       const bool ok =
           set ? r.host_.setClock(std::chrono::local_seconds{
                     std::chrono::seconds{static_cast<int64_t>(c.number)}})
               : r.host_.advanceClock(std::chrono::seconds{std::llround(c.number * 3600.0)});
       if (!ok) {
         r.fail(c, "a clock that can be set", "the machine's own");
         return 1;
       }
       return 0;
     }},
};

bool ScenarioHost::setClock(std::chrono::local_seconds t) {
  // The cast gives null both when no clock is installed and when the installed one is of another
  // class, and the result is then false with nothing changed.
  auto* c = dynamic_cast<platform::SetClock*>(platform::services().clock);
  if (c) c->set(t);
  return c != nullptr;
}

bool ScenarioHost::advanceClock(std::chrono::seconds by) {
  auto* c = dynamic_cast<platform::SetClock*>(platform::services().clock);
  if (c) c->advance(by);
  return c != nullptr;
}

// The pointer leads into the table itself, which parse relies on to work out the verb's index.
const ScenarioRunner::Verbs::Verb* ScenarioRunner::Verbs::find(std::string_view name) {
  for (const Verb& v : table)
    if (v.name == name) return &v;
  return nullptr;
}

bool ScenarioRunner::Verbs::parse(const std::vector<Token>& t, Command& c, std::string& error) {
  // The caller must pass at least one token; runText skips empty lines for that reason. A quoted
  // verb becomes an empty name, which no table entry has, so it is reported as unknown.
  c.verb = t[0].quoted ? "" : t[0].text;
  c.args.assign(t.begin() + 1, t.end());
  const Verb* v = find(c.verb);
  if (!v) {
    error = "unknown command '" + t[0].text + "'";
    return false;
  }
  c.verbIndex = static_cast<int>(v - table);
  LineParser p{t, c, error};
  return v->parse(p);
}

// The index is valid because parse sets it before a command is accepted.
int ScenarioRunner::execute(const Command& c) { return Verbs::table[c.verbIndex].run(*this, c); }

int ScenarioRunner::runFile(const std::string& path) {
  std::error_code ec;
  // On some systems a folder can be opened as a stream and reads as empty, which would pass as a
  // script with nothing to do. A path that does not exist goes on to the open below and fails
  // there. The error_code overloads keep the checks from throwing.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    err_ << path << ": is not a script file (a folder?)\n";
    return 2;
  }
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
  // Blank lines and comments are counted as well, so the number in a message is the one an editor
  // shows.
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack its newline, in which case it ends at the end of the text.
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
    if (!Verbs::parse(tokens, c, error)) {
      err_ << label_ << ':' << lineNo << ": " << error << '\n';
      return 2;
    }
    commands.push_back(std::move(c));
    if (end == text.size()) break;
  }

  // Events sent before this script are left out of its checks. The mark holds for the whole
  // script, so `expect event` can be met by an event from any earlier line of it.
  eventsAtStart_ = host_.sentEvents().size();
  for (const Command& c : commands)
    if (int rc = execute(c); rc != 0) return rc;
  return 0;
}

// The order matters: the host begins the frame, the input is staged, the frame runs, and then the
// key is released so that the next frame sees it up. Of the acceleration only x is set here; y and
// z keep what was staged.
void ScenarioRunner::step() {
  host_.beginFrame();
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

// Prints the message and nothing more; the verb that calls it returns 1 to stop the script.
void ScenarioRunner::fail(const Command& c, const std::string& expected, const std::string& got) {
  err_ << label_ << ':' << c.line << ": expected " << expected << ", got " << got << '\n';
}


// Looks at the game without running a frame. A thing that cannot be found fails whatever the
// operator: `pref KEY != 5` fails when KEY is absent, and `pref KEY absent` is the way to ask for
// that.
ScenarioRunner::Impl::Outcome ScenarioRunner::Impl::evaluate(ScenarioHost& host,
                                                             const Expectation& x,
                                                             size_t eventsFrom) {
  eng::Engine& e = host.engine();
  // Any operator other than == is treated as !=, so subjects that allow an ordering must turn it
  // away before calling this.
  auto compareText = [&](const std::string& actual) {
    const bool eq = actual == x.value.text;
    return Outcome{x.op == Op::Eq ? eq : !eq, quote(actual)};
  };
  switch (x.subject) {
    case Subject::Pref: {
      auto r = host.readPref(x.a);
      if (!r) return {false, "absent"};
      // The stored type decides. A stored text "5" matches a bare 5, as both are compared as text.
      if (r->type == PrefReading::Type::Text) {
        if (x.op != Op::Eq && x.op != Op::Ne)
          return {false, "text " + quote(r->text) + ", which has no order"};
        return compareText(r->text);
      }
      const bool isFloat = r->type == PrefReading::Type::Float;
      const std::string got = formatNumber(r->number, isFloat);
      double want = 0;
      // A stored number is not compared with a text: `pref KEY == "500"` fails, and the message
      // shows the type, as in "int 500".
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
      // An object that does not exist fails both forms, so `inactive` also proves that the object
      // is there.
      eng::GameObject* any = active ? active : findAny(e, x.a);
      if (!any) return {false, "no such object"};
      const bool isActive = active != nullptr;
      return {isActive == (x.subject == Subject::Active), isActive ? "active" : "inactive"};
    }
    case Subject::Text: {
      // Inactive objects are searched too, so the text of a hidden panel can be checked.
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
      // An event matches when its name is equal and each listed parameter has the wanted value;
      // further parameters it carries are ignored. The first match ends the search.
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
        // Keeps the latest event of that name that did not match, so the message shows its actual
        // parameters.
        seen = ev.name + (ps.empty() ? "" : " " + ps);
      }
      if (!seen.empty()) return {false, seen};
      // No event had the name, so the message lists up to eight of the newest ones, newest first.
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
      // The axis is 0 to 2 here: parsing demands a letter for anything but print, and describe
      // handles print itself.
      const double v = p[x.axis];
      return {compareNumbers(v, x.op, x.number), formatNumber(v, true)};
    }
    case Subject::CountTag: {
      std::vector<eng::GameObject*> found;
      e.findAllWithTag(x.a, found);
      // Finding nothing is an ordinary 0, so `count tag TAG == 0` can pass.
      const double n = static_cast<double>(found.size());
      return {compareNumbers(n, x.op, x.number), std::to_string(found.size())};
    }
    case Subject::Static: {
      auto s = eng::Inspector::get(x.a);
      if (!s) return {false, "no such field"};
      double actual = 0;
      // Compared as numbers when the script's value is bare and both sides read as numbers. A
      // field holding "2" equals a bare 2.0 but not a quoted "2.0". The first parse into `actual`
      // is a test only, and the second overwrites it with the field's number.
      if (!x.value.quoted && parseDouble(x.value.text, actual) && parseDouble(*s, actual)) {
        double want = 0;
        parseDouble(x.value.text, want);
        return {compareNumbers(actual, x.op, want), *s};
      }
      // An ordering is refused here because compareText would treat it as !=.
      if (x.op != Op::Eq && x.op != Op::Ne) return {false, quote(*s) + ", which is not a number"};
      return compareText(*s);
    }
  }
  return {false, "?"};
}

// Answers print. Cases that need more than the bare value, such as a type or three coordinates,
// are written out here, and the rest reuse the `got` text of evaluate.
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
      // Counts by name alone, without looking at parameters, among the events sent since the
      // script began.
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
    // Print leaves the value empty, so whether evaluate calls it a match means nothing here and
    // only its text is used.
    default: return evaluate(host, x, eventsFrom).got;
  }
}

}  // namespace app
