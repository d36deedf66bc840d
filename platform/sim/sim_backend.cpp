#include "sim_backend.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "../input_words.h"
#include "../message_text.h"
#include "../platform.h"  // RunProgram, the program entry defined here
#include "../recording.h"

namespace {

constexpr int kRefreshHz = 85;
constexpr char kSimUsage[] =
    "cloudpop-sim [--clock START] [--max-frames N] [--no-draw] [--record FILE] [SCRIPT]\n"
    "       cloudpop-sim --replay FILE [--max-frames N] [--no-draw]";

// Thrown when the trace can no longer be written: the run ends there rather than playing on with
// nothing kept.
struct TraceUnwritable {};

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
    // A click is a button going down and up again at once.
    static constexpr InputWord kClick{"click", 1, Kind::ButtonDown};
    const InputWord* form = ok && name == kClick.name && args.size() == kClick.arity ? &kClick : nullptr;
    for (const InputWord& candidate : kInputWords) {
      if (ok && name == candidate.name && args.size() == candidate.arity) form = &candidate;
    }
    if (form == nullptr) {
      error = "line " + std::to_string(number) + ": " + QuotedForMessage(line);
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
    : options_(std::move(options)),
      trace_(options_.trace, options_.traceDraws, options_.readProgress),
      now_(options_.clockStart) {
  // Events of one frame keep their script order; frames are taken in increasing order.
  std::stable_sort(options_.script.begin(), options_.script.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
}

RunOutcome SimBackend::Run(int (*startGame)(), Backend* top) {
  RunOutcome outcome = RunGame(top != nullptr ? *top : *this, startGame);
  if (outcome == RunOutcome::Stopped) {
    trace_.Stopped();
  } else {
    trace_.End(0);
  }
  return outcome;
}

void SimBackend::OpenDisplay(const DisplayRequest&) {}

int SimBackend::CreateTexture(const Picture&, bool) { return textures_++; }

void SimBackend::Draw(const SpriteDraw& draw) { trace_.Draw(draw); }

void SimBackend::Present(bool waitForSync) {
  if (!waitForSync) return;
  // Refreshes fall at start + floor(k · 1000 / 85); a synced present returns at the next one.
  int64_t since = now_ - options_.clockStart;
  int64_t k = since * kRefreshHz / 1000 + 1;
  while (k * 1000 / kRefreshHz <= since) ++k;
  now_ = options_.clockStart + k * 1000 / kRefreshHz;
}

void SimBackend::FrameBoundary(int frame, int32_t clockWhileDrawn) {
  if (options_.trace != nullptr && !*options_.trace) throw TraceUnwritable{};
  if (frame > 0) frames_ = frame;
  trace_.Frame(frame, clockWhileDrawn);
  while (nextScripted_ < options_.script.size() && options_.script[nextScripted_].frame <= frame) {
    const ScriptedEvent& event = options_.script[nextScripted_++];
    if (event.kind == ScriptedEvent::Kind::Quit) throw ProgramQuit{};
    pending_.push_back(event.input);
  }
  if (options_.maxFrames >= 0 && frame >= options_.maxFrames) throw RunStopped{};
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

void SimBackend::SetPointerVisible(bool visible) { trace_.Pointer(visible); }

void SimBackend::OpenUrl(const char* url) { trace_.Url(url); }

void SimBackend::WriteConsoleLine(const char* text) { trace_.Console(text); }

// The harness's command line (kSimUsage).
int RunProgram(int argc, char** argv, int (*startGame)(), GameProgress (*readProgress)()) {
  SimOptions options;
  options.readProgress = readProgress;
  options.trace = &std::cout;
  const char* scriptPath = nullptr;
  const char* recordPath = nullptr;  // --record FILE: a recording of the scripted session
  const char* replayPath = nullptr;  // --replay FILE: a recorded session in place of a script
  bool clockGiven = false;
  auto usage = [](const std::string& problem) {
    std::cerr << "cloudpop-sim: " << problem << " (usage: " << kSimUsage << ")\n";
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
        clockGiven = true;
      } else {
        if (value < 0) return usage("--max-frames takes a count of frames");
        options.maxFrames = value;
      }
    } else if (arg == "--no-draw") {
      options.traceDraws = false;
    } else if (arg == "--record" || arg == "--replay") {
      if (i + 1 >= argc) return usage(arg + " takes a file");
      (arg == "--record" ? recordPath : replayPath) = argv[++i];
    } else if (arg == "--help") {
      std::cout << "usage: " << kSimUsage << "\n"
                   "Runs the game on a simulated display, clock and input, reading the input\n"
                   "script from SCRIPT (or standard input), or replaying a recorded session, and\n"
                   "writing the trace to standard output. --record writes a recording of the\n"
                   "scripted session.\n";
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option " + arg);
    } else if (scriptPath != nullptr) {
      return usage("one script at most");
    } else {
      scriptPath = argv[i];
    }
  }
  if (replayPath != nullptr && (recordPath != nullptr || scriptPath != nullptr || clockGiven)) {
    return usage("--replay takes its input and clock from the recording alone");
  }
  SessionRecordings recordings;
  if (int code = recordings.Prepare("cloudpop-sim", replayPath, recordPath); code != 0) return code;
  std::string error;
  bool parsed = true;
  if (replayPath != nullptr) {
    // The recording is the whole input.
  } else if (scriptPath == nullptr || std::strcmp(scriptPath, "-") == 0) {
    parsed = ParseScript(std::cin, options.script, error);
  } else {
    // A folder opens like a file and reads as nothing: it must not pass for an empty script.
    std::error_code notFolder;
    std::ifstream file;
    if (!std::filesystem::is_directory(scriptPath, notFolder)) file.open(scriptPath);
    if (!file.is_open()) {
      std::cerr << "cloudpop-sim: cannot read the script " << QuotedForMessage(scriptPath) << '\n';
      return 2;
    }
    parsed = ParseScript(file, options.script, error);
    if (parsed && file.bad()) {
      std::cerr << "cloudpop-sim: cannot read the script " << QuotedForMessage(scriptPath) << '\n';
      return 2;
    }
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
  auto traceUnwritable = [] {
    std::cerr << "cloudpop-sim: cannot write the trace to standard output\n";
    return 1;
  };
  try {
    recordings.Finish(backend.Run(startGame, &recordings.Over(backend, false)));
  } catch (const RecordingError& failure) {
    std::cout.flush();
    std::cerr << "cloudpop-sim: " << failure.what() << '\n';
    return 2;
  } catch (const TraceUnwritable&) {
    return traceUnwritable();
  }
  std::cout.flush();
  return std::cout ? 0 : traceUnwritable();
}
