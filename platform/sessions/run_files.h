// The files of a program's run besides the game's own: the recording it replays or writes and the
// trace. Shared by the programs' entries: opened before the run, ended as the run ended, and what
// goes wrong with them said in one line under the program's name.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sessions/recorder.h"
#include "sessions/recording_format.h"
#include "sessions/replayer.h"
#include "sessions/trace.h"
#include "sessions/whole_records_file.h"

struct RunFilePaths {
  const char* replay = nullptr;   // a recorded session, in place of the backend's clock and input
  const char* record = nullptr;   // where to record the session
  const char* trace = nullptr;    // where to write the trace
  const char* script = nullptr;   // the harness's input script, read by its entry
  uintmax_t mostRecordBytes = 0;  // the most the recording may hold (0: no bound)
};

// The two of the paths that name one file, the same through links (a link to a file yet to be made
// too), as a usage error says it (no option may write over another's file); empty when each names a
// file of its own. Existing files are compared by device and inode, files yet to be made by path.
std::string SharedFileProblem(const RunFilePaths& paths);
// Whether two paths of files yet to be made, absolute and without links, name one file: the same
// bytes, or with `windowsNames` as Windows finds files, whatever the letters' case and the dots
// and spaces that end each part of the path, either separator.
bool SameFileName(std::string_view a, std::string_view b, bool windowsNames);

// Whether Windows opens a device for `name` instead of a file: its last part is CON, PRN, AUX, NUL,
// COM1 to COM9 or LPT1 to LPT9 (COM and LPT also with a superscript 1, 2 or 3), in any case, with
// or without an extension or a colon after it, and trailing spaces before them.
bool IsWindowsDeviceName(std::string_view name);
// The option whose path names a device, as a usage error says it (opening a serial port waits on
// it); empty when none does, and always on other systems, where those are ordinary names.
std::string DeviceNameProblem(const RunFilePaths& paths);

class RunFiles {
 public:
  RunFiles() = default;
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  // Reads the recording to replay and opens the files to write, before the run does anything
  // else. Returns 0, or the exit code after one line on standard error: 2 for a recording that
  // cannot be replayed, 1 for a file that cannot be written.
  int Open(const RunFilePaths& paths);
  // The trace is the backend's own, written into `stream` (the harness's, to standard output):
  // watched for write errors, as a trace file is.
  void WatchBackendTrace(std::ostream& stream);

  // Runs the game: `run` plays it on the backend it is given, here `backend` with the replay (at
  // the recorded pace when `pace`) or the recorder over it, and the trace file's writer over them.
  // Then ends the recording and the trace as the run ended. Returns the exit code: 0; 2 when the
  // replay went another way than the recording; 1 when the trace can no longer be written.
  int Play(Backend& backend, bool pace, GameProgress (*readProgress)(),
           const std::function<RunOutcome(Backend&)>& run);
  // Ends the recording and the trace file of a run that ended with `outcome` and writes them out:
  // after Play's run, or when a library ends the program midway.
  void Finish(RunOutcome outcome);
  // Writes out what the recording holds so far, for a copy taken while the run goes on.
  void FlushRecording();

 private:
  int SayTraceUnwritable();

  std::ifstream replayFile_;
  std::optional<RecordingReader> replay_;
  std::optional<Replayer> replayer_;
  const char* recordPath_ = nullptr;
  uintmax_t mostRecordBytes_ = 0;
  std::optional<Recorder> recorder_;
  WholeRecordsFile traceFile_;
  std::ostream* traceStream_ = nullptr;  // the trace file, or the backend's own trace
  std::string traceShown_;               // the trace, as messages name it
  std::optional<TraceWriter> traceWriter_;
  std::optional<TraceBackend> traced_;
};
