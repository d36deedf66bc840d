// The real game's program entry: its options, help and version, signals, standard streams, and
// the run's recording and trace, written out even when a library ends the program.
#ifdef _WIN32
// The program's own main is its entry point, without SDL2main.
#define SDL_MAIN_HANDLED
#include <fcntl.h>
#include <io.h>

#include "sessions/windows_start.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif
#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "core/message_text.h"
#include "platform.h"  // RunProgram, the program entry defined here
#ifndef _WIN32
#include "quit_deadline.h"
#endif
#include "sdl_backend.h"
#include "sessions/program_options.h"
#include "sessions/run_files.h"

namespace {

constexpr char kProgram[] = "cloudpop";

// The player is told why the display cannot open (exit code 1); SDL's want of memory ends the
// program as any other does.
int CannotOpenTheDisplay(const char* reason) {
  if (SaysOutOfMemory(reason)) throw std::bad_alloc();
  return WriteDisplayFailure(reason);
}

#ifndef _WIN32
// Asks the game to end, and ends the program itself should the game be kept waiting.
void QuitOnSignal(int signal) {
  RequestQuit(signal);
  ArmQuitDeadline(signal);
}
#endif

// SIGINT, SIGTERM and SIGHUP (the terminal closed) ask the game to end at its next frame or input
// query, like the window's close box, the recording ended as at a quit. Where the game waits on
// the system instead (a pipe nobody empties or fills, a stopped display server), the program ends
// after kQuitGraceSeconds anyway, cut short (quit_deadline.h). With `restart`, a system call they
// interrupt goes on; without, it fails (EINTR).
void AskQuitOnSignals(bool restart) {
#ifdef _WIN32
  (void)restart;  // no call there is restarted after a signal
  std::signal(SIGINT, RequestQuit);
  std::signal(SIGTERM, RequestQuit);
#else
  StartQuitDeadline();
  struct sigaction action {};
  action.sa_handler = QuitOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = restart ? SA_RESTART : 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
#endif
}

// The run's recording and trace, written out as far as the run got when a library ends the program
// through exit() (Xlib does when the display connection is lost), past every destructor.
RunFiles* savedAtExit = nullptr;

extern "C" void SaveRunFiles() {
  if (savedAtExit == nullptr) return;
  savedAtExit->Finish(RunOutcome::Stopped);
  savedAtExit = nullptr;
}

// Plays the game in the window, with the files the options name. Returns the exit code.
int PlayInTheWindow(const SdlOptions& options, const RunFilePaths& paths, int (*startGame)(),
                    GameProgress (*readProgress)()) {
  // Everything the options ask to read or write is checked before the display opens, and after
  // the standard streams are in place, so that no file takes one of their numbers.
  RunFiles files;
  // A FIFO with no other end keeps open() waiting: a signal must end that wait, not restart it.
  AskQuitOnSignals(false);
  int opened = files.Open(paths);
  AskQuitOnSignals(true);
  if (opened != 0) return opened;
  SdlBackend backend(options);
  std::string error;
  if (!backend.Start(error)) return CannotOpenTheDisplay(error.c_str());
  static const bool saveRegistered = std::atexit(SaveRunFiles) == 0;
  if (saveRegistered) savedAtExit = &files;
  struct Forget {
    ~Forget() { savedAtExit = nullptr; }
  } forgetOnReturn;
  WithoutLinks replayed(backend);
  Backend& played = paths.replay != nullptr ? static_cast<Backend&>(replayed) : backend;
  try {
    return files.Play(played, true, readProgress,
                      [&](Backend& top) { return RunGame(top, startGame); });
  } catch (const DisplayError& failure) {
    return CannotOpenTheDisplay(failure.what());
  }
}

// Reads the command line into the options and the run's file paths. Returns the exit code when
// the program ends here (help, version, a bad command line), or -1 to go on.
int ReadCommandLine(int argc, char** argv, SdlOptions& options, RunFilePaths& paths) {
  ProgramCommandLine line({
      kProgram,
      {"[--windowed] [--record | --replay] [--trace] [--help] [--version]"},
      "Pop the green balloons, spare the red ones: aim with the mouse, click to shoot.\n",
      {
          FlagOption("--windowed", options.windowed,
                     "play in an 800 x 600 window instead of full screen\n"
                     "(Alt+Enter switches between the two while playing)"),
          FileOption("--record", paths.record,
                     "record the session into FILE, to replay it or to attach to a bug report"),
          FileOption("--replay", paths.replay,
                     "show a recorded session at its own pace; close the window to stop"),
          FileOption("--trace", paths.trace,
                     "write everything the game draws and does into FILE, one record a line"),
      },
      std::nullopt,
  });
  if (std::optional<int> code = line.Read(argc, argv)) return *code;
  if (paths.record != nullptr && paths.replay != nullptr) {
    return line.UsageError("--record and --replay go one at a time");
  }
  if (std::string problem = DeviceNameProblem(paths); !problem.empty()) {
    return line.UsageError(problem);
  }
  if (std::string problem = SharedFileProblem(paths); !problem.empty()) {
    return line.UsageError(problem);
  }
  return -1;
}

// A standard stream started closed would hand its number to the next file opened, the display
// connection's socket among them, and the console line would then go to the display server: each
// closed one is opened on /dev/null.
void KeepStandardStreamsOpen() {
#ifndef _WIN32
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(stream, F_GETFD) == -1) {
      int nowhere = open("/dev/null", O_RDWR);
      if (nowhere >= 0 && nowhere != stream) {
        dup2(nowhere, stream);
        close(nowhere);
      }
    }
  }
#endif
}

}  // namespace

int RunProgram(int argc, char** argv, int (*startGame)(), GameProgress (*readProgress)()) {
  // A reader that went away must not end the program: writes to a closed pipe just fail, from
  // the help and the version on.
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
  SetProgramName(kProgram);
#ifdef _WIN32
  ReleaseConsoleOfItsOwn();
  Utf8CommandLine utf8(argc, argv);
  argc = utf8.Count();
  argv = utf8.Arguments();
#endif
  SdlOptions options;
  RunFilePaths paths;
  if (int code = ReadCommandLine(argc, argv, options, paths); code >= 0) return code;
#ifdef _WIN32
  SDL_SetMainReady();
  // Binary standard output: the console line ends in exactly CR LF, with no LF translation.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  AskQuitOnSignals(true);
  KeepStandardStreamsOpen();
  try {
    return PlayInTheWindow(options, paths, startGame, readProgress);
  } catch (const std::bad_alloc&) {
    WriteMessage("out of memory");
    return 1;
  }
}
