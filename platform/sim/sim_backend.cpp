#include "sim_backend.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "../platform.h"  // RunProgram, the program entry defined here


namespace {

constexpr int kRefreshHz = 85;

std::string FloatText(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

bool ParseInt(const std::string& text, int64_t& value) {
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

bool ParseScript(std::istream& in, std::vector<ScriptedEvent>& events, std::string& error) {
  using Kind = InputEvent::Kind;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string when, name;
    if (!(words >> when) || when[0] == '#') continue;
    std::vector<int64_t> args;
    std::string word;
    bool ok = when.size() > 1 && when[0] == '@' && (words >> name);
    int64_t frame = 0;
    ok = ok && ParseInt(when.substr(1), frame) && frame >= 0 && frame <= INT32_MAX;
    while (ok && words >> word) {
      int64_t value = 0;
      ok = ParseInt(word, value) && value >= INT32_MIN && value <= INT32_MAX;
      args.push_back(value);
    }
    struct Form {
      const char* name;
      size_t arity;
      Kind kind;
    };
    static const Form kForms[] = {
        {"move", 2, Kind::Motion},         {"key-down", 1, Kind::KeyDown},
        {"key-up", 1, Kind::KeyUp},        {"button-down", 1, Kind::ButtonDown},
        {"button-up", 1, Kind::ButtonUp},  {"click", 1, Kind::ButtonDown},
        {"focus-lost", 0, Kind::FocusLost}, {"focus-gained", 0, Kind::FocusGained},
        {"quit", 0, Kind::Quit},
    };
    const Form* form = nullptr;
    for (const Form& candidate : kForms) {
      if (ok && name == candidate.name && args.size() == candidate.arity) form = &candidate;
    }
    if (form == nullptr) {
      error = "line " + std::to_string(number) + ": " + line;
      return false;
    }
    ScriptedEvent event{static_cast<int>(frame)};
    event.kind = form->kind == Kind::Quit ? ScriptedEvent::Kind::Quit : ScriptedEvent::Kind::Input;
    event.input = InputEvent{form->kind};
    if (form->kind == Kind::Motion) {
      event.input.x = static_cast<int>(args[0]);
      event.input.y = static_cast<int>(args[1]);
    } else if (form->arity == 1) {
      event.input.code = static_cast<int>(args[0]);
    }
    events.push_back(event);
    if (name == "click") {
      event.input.kind = Kind::ButtonUp;
      events.push_back(event);
    }
  }
  return true;
}

SimBackend::SimBackend(SimOptions options)
    : options_(std::move(options)), now_(options_.clockStart) {
  // Events of one frame keep their script order; frames are taken in increasing order.
  std::stable_sort(options_.script.begin(), options_.script.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
}

int SimBackend::Run(int (*startGame)()) {
  InstallBackend(this);
  int code = 0;
  try {
    startGame();
  } catch (const ProgramQuit&) {
  } catch (const Stopped&) {
    Record("stopped");
    return 0;
  }
  Record("end " + std::to_string(code));
  return code;
}

void SimBackend::Record(const std::string& line) {
  if (options_.trace != nullptr) *options_.trace << line << '\n';
}

void SimBackend::OpenDisplay(const DisplayRequest&) {}

int SimBackend::CreateTexture(const Picture&, bool) { return textures_++; }

void SimBackend::Draw(const SpriteDraw& draw) {
  if (!options_.traceDraws || options_.trace == nullptr) return;
  std::ostream& out = *options_.trace;
  out << "draw " << draw.imageName << ' ' << FloatText(draw.x) << ' ' << FloatText(draw.y) << ' '
      << draw.cell << " blend " << draw.state.blend << " alpha " << int{draw.state.alpha255} << " rot "
      << FloatText(draw.state.rotation) << " scale " << FloatText(draw.state.scaleX) << ' '
      << FloatText(draw.state.scaleY) << '\n';
}

void SimBackend::Present(bool waitForSync) {
  if (!waitForSync) return;
  // Refreshes fall at start + floor(k · 1000 / 85); a synced present returns at the next one.
  int64_t since = now_ - options_.clockStart;
  int64_t k = since * kRefreshHz / 1000 + 1;
  while (k * 1000 / kRefreshHz <= since) ++k;
  now_ = options_.clockStart + k * 1000 / kRefreshHz;
}

void SimBackend::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  if (frame > 0) {
    frames_ = frame;
    GameProgress progress{0, 0};
    if (options_.readProgress != nullptr) progress = options_.readProgress();
    Record("frame " + std::to_string(frame) + " clock " + std::to_string(clockWhileDrawn) +
           " score " + std::to_string(progress.score) + " level " + std::to_string(progress.level));
  }
  while (nextScripted_ < options_.script.size() && options_.script[nextScripted_].frame <= frame) {
    const ScriptedEvent& event = options_.script[nextScripted_++];
    if (event.kind == ScriptedEvent::Kind::Quit) throw ProgramQuit{};
    pending_.push_back(event.input);
  }
  if (options_.maxFrames >= 0 && frame >= options_.maxFrames) throw Stopped{};
}

void SimBackend::Sleep(int milliseconds) {
  if (milliseconds > 0) now_ += milliseconds;
}

bool SimBackend::NextInputEvent(InputEvent& event) {
  if (pending_.empty()) return false;
  event = pending_.front();
  pending_.pop_front();
  return true;
}

void SimBackend::SetPointerVisible(bool visible) { Record(visible ? "pointer show" : "pointer hide"); }

void SimBackend::OpenUrl(const char* url) { Record(std::string("url ") + url); }

void SimBackend::WriteConsoleLine(const char* text) { Record(std::string("console ") + text); }

// The harness's command line: [--clock START] [--max-frames N] [--no-draw] [SCRIPT].
int RunProgram(int argc, char** argv, int (*startGame)(), GameProgress (*readProgress)()) {
  SimOptions options;
  options.readProgress = readProgress;
  options.trace = &std::cout;
  const char* scriptPath = nullptr;
  auto usage = [](const std::string& problem) {
    std::cerr << "cloudpop-sim: " << problem
              << " (usage: cloudpop-sim [--clock START] [--max-frames N] [--no-draw] [SCRIPT])\n";
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    int64_t value = 0;
    if (arg == "--clock" || arg == "--max-frames") {
      if (i + 1 >= argc || !ParseInt(argv[i + 1], value)) return usage("bad value for " + arg);
      ++i;
      if (arg == "--clock") {
        if (value < INT32_MIN || value > INT32_MAX) return usage("--clock takes a signed 32-bit count");
        options.clockStart = static_cast<int32_t>(value);
      } else {
        if (value < 0) return usage("--max-frames takes a count of frames");
        options.maxFrames = value;
      }
    } else if (arg == "--no-draw") {
      options.traceDraws = false;
    } else if (arg == "--help") {
      std::cout << "usage: cloudpop-sim [--clock START] [--max-frames N] [--no-draw] [SCRIPT]\n"
                   "Runs the game on a simulated display, clock and input, reading the input\n"
                   "script from SCRIPT (or standard input) and writing the trace to standard output.\n";
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option " + arg);
    } else if (scriptPath != nullptr) {
      return usage("one script at most");
    } else {
      scriptPath = argv[i];
    }
  }
  std::string error;
  bool parsed;
  if (scriptPath == nullptr || std::strcmp(scriptPath, "-") == 0) {
    parsed = ParseScript(std::cin, options.script, error);
  } else {
    std::ifstream file(scriptPath);
    if (!file) {
      std::cerr << "cloudpop-sim: cannot read the script " << scriptPath << '\n';
      return 2;
    }
    parsed = ParseScript(file, options.script, error);
  }
  if (!parsed) {
    std::cerr << "cloudpop-sim: bad script " << error << '\n';
    return 2;
  }
#ifdef _WIN32
  // Binary standard output: the trace is the same bytes on every system, LF line ends included.
  std::cout.flush();
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  SimBackend backend(std::move(options));
  int code = backend.Run(startGame);
  std::cout.flush();
  return code;
}
