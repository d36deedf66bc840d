// The harness's program entry: its command line, the input script, and the run's files.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "sessions/windows_start.h"
#endif

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>

#include "core/message_text.h"
#include "platform.h"  // RunProgram, the program entry defined here
#include "sessions/file_names.h"
#include "sessions/program_options.h"
#include "sessions/run_files.h"
#include "sim_backend.h"

namespace {

constexpr char kProgram[] = "cloudpop-sim";

struct SimCommandLine {
  SimOptions options;
  RunFilePaths files;
  const char* scriptPath = nullptr;  // none or "-": standard input
};

// Reads the command line into `line`. Returns the exit code where the command line alone decides
// it: the help or the version, written out, or a usage error, said.
std::optional<int> ReadCommandLine(int argc, char** argv, SimCommandLine& line) {
  int64_t clockStart = line.options.clockStart;
  bool noDraw = false;
  ProgramCommandLine command({
      kProgram,
      {"[--clock] [--max-frames] [--no-draw] [--record] [SCRIPT]",
       "--replay [--max-frames] [--no-draw]", "--help | --version"},
      "Runs the game on a simulated display, clock and input, reading the input\n"
      "script from SCRIPT (or standard input), or replaying a recorded session, and\n"
      "writing the trace to standard output. --record writes a recording of the\n"
      "scripted session.\n",
      {
          CountOption("--clock", "START", clockStart, INT32_MIN, INT32_MAX, "a signed 32-bit count",
                      "start the virtual clock at START milliseconds"),
          CountOption("--max-frames", "N", line.options.maxFrames, 0, INT64_MAX,
                      "a count of frames", "stop after N frames"),
          FlagOption("--no-draw", noDraw, "leave the pictures drawn out of the trace"),
          FileOption("--record", line.files.record, "record the scripted session into FILE"),
          FileOption("--replay", line.files.replay,
                     "replay the session recorded in FILE, its input and clock"),
      },
      ProgramArgument{"SCRIPT",
                      "the input script, one event a line (none or \"-\": standard input)",
                      &line.scriptPath},
  });
  if (std::optional<int> code = command.Read(argc, argv)) return code;
  line.options.clockStart = static_cast<int32_t>(clockStart);
  line.options.traceDraws = !noDraw;
  if (line.files.replay != nullptr &&
      (line.files.record != nullptr || line.scriptPath != nullptr || command.Given("--clock"))) {
    return command.UsageError("--replay takes its input and clock from the recording alone");
  }
  if (line.scriptPath != nullptr && std::strcmp(line.scriptPath, "-") != 0)
    line.files.script = line.scriptPath;
  if (std::string problem = DeviceNameProblem(line.files); !problem.empty())
    return command.UsageError(problem);
  if (std::string problem = SharedFileProblem(line.files); !problem.empty())
    return command.UsageError(problem);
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
      return kUsageErrorExit;
    }
  }
  if (!parsed) {
    WriteMessage("bad script " + error);
    return kUsageErrorExit;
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

int RunProgram(int argc, char** argv, int (*startGame)(), GameProgress (*readProgress)()) {
  SetProgramName(kProgram);
#ifdef _WIN32
  Utf8CommandLine utf8(argc, argv);
  argc = utf8.Count();
  argv = utf8.Arguments();
#endif
  try {
    return RunHarness(argc, argv, startGame, readProgress);
  } catch (const std::bad_alloc&) {
    WriteMessage("out of memory");
    return 1;
  }
}
