// Opening, playing over and ending the recording and the trace of a program's run.
#include "sessions/run_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/message_text.h"
#include "sessions/file_names.h"

namespace {

// The exit codes for a recording that cannot be replayed, and for a file that cannot be written.
constexpr int kBadRecording = 2;
constexpr int kUnwritable = 1;
// Records read before the run starts: a file bad from its start is refused before a window opens.
constexpr size_t kRecordsReadAhead = 64;
// Only Windows reserves the device names: elsewhere they name files like any other.
#ifdef _WIN32
constexpr bool kDeviceNamesReserved = true;
#else
constexpr bool kDeviceNamesReserved = false;
#endif

// Each of a run's paths with the option that gave it, as messages name it.
struct NamedPath {
  const char* path;
  const char* option;
};
std::array<NamedPath, 4> NamedPaths(const RunFilePaths& paths) {
  return {{{paths.replay, "--replay"},
           {paths.record, "--record"},
           {paths.trace, "--trace"},
           {paths.script, "the script"}}};
}

// One line noting that the recording was made by another build than this one.
void NoteAnotherBuild(const char* path, const RecordingHeader& recorded) {
  RecordingHeader build = ThisBuild();
  if (recorded.gameVersion == build.gameVersion && recorded.homePage == build.homePage &&
      recorded.gamePage == build.gamePage) {
    return;
  }
  // The recorded header is a stranger's text: quoted, so that it cannot act on the terminal.
  WriteMessage(std::string("note: ") + path + " was recorded by Cloudpop " +
               QuotedForMessage(recorded.gameVersion) + " (" + QuotedForMessage(recorded.homePage) +
               ", " + QuotedForMessage(recorded.gamePage) + "); this is " + build.gameVersion +
               " (" + build.homePage + ", " + build.gamePage + "), and the replay may differ");
}

// Whether the two paths name one file: the same device and inode, through links; a file yet to be
// made is the same as another by its folder and name.
bool SameFile(const char* a, const char* b) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path first = PathFromUtf8(a), second = PathFromUtf8(b);
  if (fs::exists(first, error) && fs::exists(second, error)) {
    return fs::equivalent(first, second, error);
  }
  if (fs::exists(first, error) || fs::exists(second, error)) return false;
  fs::path firstFolder = first.parent_path().empty() ? "." : first.parent_path();
  fs::path secondFolder = second.parent_path().empty() ? "." : second.parent_path();
  return first.filename() == second.filename() && fs::equivalent(firstFolder, secondFolder, error);
}

}  // namespace

std::string SharedFileProblem(const RunFilePaths& paths) {
  const std::array<NamedPath, 4> named = NamedPaths(paths);
  for (size_t i = 0; i < std::size(named); ++i) {
    for (size_t j = i + 1; j < std::size(named); ++j) {
      if (named[i].path == nullptr || named[j].path == nullptr) continue;
      if (SameFile(named[i].path, named[j].path)) {
        return std::string(named[i].option) + " and " + named[j].option + " name the same file " +
               QuotedForMessage(named[j].path);
      }
    }
  }
  return "";
}

bool IsWindowsDeviceName(std::string_view name) {
  // The last part of the path (npos + 1: the whole name), after a drive ("C:nul").
  std::string_view part = name.substr(name.find_last_of("/\\") + 1);
  if (part.size() >= 2 && part[1] == ':' && part.data() == name.data()) part.remove_prefix(2);
  // Before its extension, or a colon ("COM1:").
  std::string_view base = part.substr(0, part.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper(base);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  std::string_view number = std::string_view(upper).substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\u00B9" ||
         number == "\u00B2" || number == "\u00B3";
}

std::string DeviceNameProblem(const RunFilePaths& paths) {
  if (!kDeviceNamesReserved) return "";
  for (const NamedPath& named : NamedPaths(paths)) {
    if (named.path != nullptr && IsWindowsDeviceName(named.path)) {
      return std::string(named.option) + " names the device " + QuotedForMessage(named.path) +
             ", not a file";
    }
  }
  return "";
}

int RunFiles::Open(const RunFilePaths& paths) {
  if (paths.replay != nullptr) {
    // A folder opens like a file and reads as nothing.
    std::error_code notFolder;
    std::filesystem::path replayPath = PathFromUtf8(paths.replay);
    if (std::filesystem::is_directory(replayPath, notFolder)) {
      errno = EISDIR;
    } else {
      replayFile_.open(replayPath, std::ios::binary);
    }
    if (!replayFile_.is_open()) {
      WriteMessage(std::string("cannot read the recording ") + paths.replay + ": " +
                   std::strerror(errno));
      return kBadRecording;
    }
    try {
      replay_.emplace(replayFile_, paths.replay);
      replay_->ReadAhead(kRecordsReadAhead);
    } catch (const RecordingError& error) {
      WriteMessage(error.what());
      return kBadRecording;
    }
    NoteAnotherBuild(paths.replay, replay_->Header());
  }
  if (paths.record != nullptr) {
    // The file is made once the display opens (Recorder); a folder that cannot hold it is said
    // now, before anything else starts.
    std::error_code error;
    std::filesystem::path record = PathFromUtf8(paths.record);
    std::filesystem::path folder = record.parent_path();
    if (std::filesystem::is_directory(record, error)) {
      errno = EISDIR;
    } else if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
      errno = ENOENT;
    } else {
      errno = 0;
    }
    if (errno != 0) {
      WriteMessage("cannot write the recording " + QuotedForMessage(paths.record) + ": " +
                   std::strerror(errno));
      return kUnwritable;
    }
    recordPath_ = paths.record;
  }
  if (paths.trace != nullptr) {
    traceShown_ = QuotedForMessage(paths.trace);
    if (!traceFile_.Open(paths.trace)) {
      WriteMessage("cannot write the trace " + traceShown_ + ": " + traceFile_.OpenProblem());
      return kUnwritable;
    }
    traceStream_ = &traceFile_;
  }
  return 0;
}

void RunFiles::WatchBackendTrace(std::ostream& stream) {
  traceStream_ = &stream;
  traceShown_ = "to standard output";
}

int RunFiles::Play(Backend& backend, bool pace, GameProgress (*readProgress)(),
                   const std::function<RunOutcome(Backend&)>& run) {
  Backend* top = &backend;
  if (replay_) {
    top = &replayer_.emplace(backend, *replay_, pace);
  } else if (recordPath_ != nullptr) {
    top = &recorder_.emplace(backend, recordPath_);
  }
  if (traceFile_.IsOpen()) {
    traceWriter_.emplace(&traceFile_, true, readProgress, TraceFlush::EachFrame);
    top = &traced_.emplace(*top, *traceWriter_);
  }
  try {
    RunOutcome outcome = run(*top);
    if (replayer_ && outcome == RunOutcome::Ended) replayer_->CheckEnded();
    Finish(outcome);
  } catch (const RecordingError& failure) {
    if (traceStream_ != nullptr) traceStream_->flush();
    WriteMessage(failure.what());
    return kBadRecording;
  } catch (const TraceUnwritable&) {
    return SayTraceUnwritable();
  } catch (const RecordingUnwritable&) {
    return kUnwritable;
  }
  if (traceStream_ != nullptr && !traceStream_->flush()) return SayTraceUnwritable();
  return 0;
}

void RunFiles::Finish(RunOutcome outcome) {
  if (recorder_) {
    if (outcome == RunOutcome::Ended) {
      recorder_->Finish();
    } else {
      recorder_->Flush();
    }
  }
  if (traceWriter_) {
    if (outcome == RunOutcome::Stopped) {
      traceWriter_->Stopped();
    } else {
      traceWriter_->End(0);
    }
    traceFile_.flush();
  }
}

int RunFiles::SayTraceUnwritable() {
  std::string reason =
      traceFile_.Error() != 0 ? std::string(": ") + std::strerror(traceFile_.Error()) : "";
  WriteMessage("cannot write the trace " + traceShown_ + reason);
  return kUnwritable;
}
