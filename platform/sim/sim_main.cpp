// The harness's program entry: its command line, the input script, and the run's files.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "sessions/windows_start.h"
#endif

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>

#include "core/message_text.h"
#include "platform.h"  // RunProgram, the program entry defined here
#include "sessions/file_names.h"
#include "sessions/input_words.h"
#include "sessions/run_files.h"
#include "sim_backend.h"

namespace {

constexpr char kSimUsage[] =
    "cloudpop-sim [--clock START] [--max-frames N] [--no-draw] [--record FILE] [SCRIPT]\n"
    "       cloudpop-sim --replay FILE [--max-frames N] [--no-draw]";
constexpr char kSimHelp[] =
    "Runs the game on a simulated display, clock and input, reading the input\n"
    "script from SCRIPT (or standard input), or replaying a recorded session, and\n"
    "writing the trace to standard output. --record writes a recording of the\n"
    "scripted session.\n";
constexpr int kUsageError = 2;

struct SimCommandLine {
  SimOptions options;
  RunFilePaths files;
  const char* scriptPath = nullptr;  // none or "-": standard input
};

int UsageError(const std::string& problem) {
  WriteMessage(problem + " (usage: " + kSimUsage + ")");
  return kUsageError;
}

// Reads the command line into `line`. Returns the exit code where the command line alone decides
// it: the help, written out, or a usage error, said.
std::optional<int> ReadCommandLine(int argc, char** argv, SimCommandLine& line) {
  bool clockGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    int64_t value = 0;
    if (arg == "--clock" || arg == "--max-frames") {
      if (i + 1 >= argc || !ParseInteger(argv[i + 1], value))
        return UsageError("bad value for " + arg);
      ++i;
      if (arg == "--clock") {
        if (value < INT32_MIN || value > INT32_MAX)
          return UsageError("--clock takes a signed 32-bit count");
        line.options.clockStart = static_cast<int32_t>(value);
        clockGiven = true;
      } else {
        if (value < 0) return UsageError("--max-frames takes a count of frames");
        line.options.maxFrames = value;
      }
    } else if (arg == "--no-draw") {
      line.options.traceDraws = false;
    } else if (arg == "--record" || arg == "--replay") {
      if (i + 1 >= argc) return UsageError(arg + " takes a file");
      (arg == "--record" ? line.files.record : line.files.replay) = argv[++i];
    } else if (arg == "--help") {
      return WriteToStandardOutput(std::string("usage: ") + kSimUsage + "\n" + kSimHelp, "help");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else if (line.scriptPath != nullptr) {
      return UsageError("one script at most");
    } else {
      line.scriptPath = argv[i];
    }
  }
  if (line.files.replay != nullptr &&
      (line.files.record != nullptr || line.scriptPath != nullptr || clockGiven)) {
    return UsageError("--replay takes its input and clock from the recording alone");
  }
  if (line.scriptPath != nullptr && std::strcmp(line.scriptPath, "-") != 0)
    line.files.script = line.scriptPath;
  if (std::string problem = DeviceNameProblem(line.files); !problem.empty())
    return UsageError(problem);
  if (std::string problem = SharedFileProblem(line.files); !problem.empty())
    return UsageError(problem);
  return std::nullopt;
}

// Reads the input script at `path` (none: standard input). Returns 0, or 2 after one line.
int ReadScript(const char* path, std::vector<ScriptedEvent>& script) {
  std::string error;
  bool parsed = true;
  if (path == nullptr) {
    parsed = ParseScript(std::cin, script, error);
  } else {
    // A folder opens like a file and reads as nothing: it must not pass for an empty script.
    std::error_code notFolder;
    std::ifstream file;
    std::filesystem::path scriptPath = PathFromUtf8(path);
    if (!std::filesystem::is_directory(scriptPath, notFolder)) file.open(scriptPath);
    if (!file.is_open() || ((parsed = ParseScript(file, script, error)) && file.bad())) {
      WriteMessage("cannot read the script " + QuotedForMessage(path));
      return kUsageError;
    }
  }
  if (!parsed) {
    WriteMessage("bad script " + error);
    return kUsageError;
  }
  return 0;
}

// The harness's run after its command line.
int RunHarness(int argc, char** argv, int (*startGame)(), GameProgress (*readProgress)()) {
  SimCommandLine line;
  if (std::optional<int> code = ReadCommandLine(argc, argv, line)) return *code;
  RunFiles files;
  if (int code = files.Open(line.files); code != 0) return code;
  // A replay's recording is its whole input.
  if (line.files.replay == nullptr) {
    if (int code = ReadScript(line.files.script, line.options.script); code != 0) return code;
  }
#ifdef _WIN32
  // Binary standard output: the trace is the same bytes on every system, LF line ends included.
  std::cout.flush();
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  line.options.trace = &std::cout;
  line.options.readProgress = readProgress;
  files.WatchBackendTrace(std::cout);
  SimBackend backend(std::move(line.options));
  return files.Play(backend, false, nullptr,
                    [&](Backend& top) { return backend.Run(startGame, &top); });
}

}  // namespace

// The harness's command line (kSimUsage).
int RunProgram(int argc, char** argv, int (*startGame)(), GameProgress (*readProgress)()) {
  SetProgramName("cloudpop-sim");
#ifdef _WIN32
  Utf8CommandLine utf8(argc, argv);
  argc = utf8.Count();
  argv = utf8.Arguments();
  Utf8Console console;
#endif
  try {
    return RunHarness(argc, argv, startGame, readProgress);
  } catch (const std::bad_alloc&) {
    WriteMessage("out of memory");
    return 1;
  }
}
