// Opening, playing over and ending the recording and the trace of a program's run.
#include "sessions/run_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/message_text.h"
#include "sessions/file_names.h"

namespace {

// The exit codes for a recording that cannot be replayed, and for a file that cannot be written.
constexpr int kBadRecording = 2;
constexpr int kUnwritable = 1;
// Records read before the run starts: a file bad from its start is refused before a window opens.
constexpr size_t kRecordsReadAhead = 64;
// Windows finds a file whatever the case of its name's letters and the dots and spaces after it,
// and reserves the device names; elsewhere names are files as they are spelled.
#ifdef _WIN32
constexpr bool kWindowsNames = true;
#else
constexpr bool kWindowsNames = false;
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
  // The path and the recorded header are a stranger's text: quoted, so that they cannot act on
  // the terminal.
  WriteMessage("note: " + QuotedForMessage(path) + " was recorded by Cloudpop " +
               QuotedForMessage(recorded.gameVersion) + " (" + QuotedForMessage(recorded.homePage) +
               ", " + QuotedForMessage(recorded.gamePage) + "); this is " + build.gameVersion +
               " (" + build.homePage + ", " + build.gamePage + "), and the replay may differ");
}

// The most symbolic links followed from one name, as the system's own limit (ELOOP) goes.
constexpr int kMostLinkHops = 40;

// The file `name` writes into, as an absolute path without links: a link to a file yet to be made
// names that file, since writing through the link makes it.
std::filesystem::path WrittenFile(const char* name) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path = fs::absolute(PathFromUtf8(name), error);
  for (int hop = 0; hop < kMostLinkHops && fs::is_symlink(path, error); ++hop) {
    fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  fs::path canonical = fs::weakly_canonical(path, error);
  return error ? path : canonical;
}

// Whether two existing files are one: the same device and inode (a pipe, a terminal and a device
// too, which the library's comparison refuses on some systems).
bool SameExistingFile(const std::filesystem::path& a, const std::filesystem::path& b) {
#ifdef _WIN32
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
#else
  struct stat first {
  }, second{};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#endif
}

// Whether the two paths name one file: the same device and inode, through links; files yet to be
// made are the same by the path they would be made at.
bool SameFile(const char* a, const char* b) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path first = WrittenFile(a), second = WrittenFile(b);
  bool firstExists = fs::exists(first, error), secondExists = fs::exists(second, error);
  if (firstExists && secondExists) return SameExistingFile(first, second);
  if (firstExists || secondExists) return false;
  std::u8string firstName = first.u8string(), secondName = second.u8string();
  return SameFileName(std::string(firstName.begin(), firstName.end()),
                      std::string(secondName.begin(), secondName.end()), kWindowsNames);
}

// `text` with its ASCII letters in upper case, the rest as it is.
std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

// The part of a Windows path between separators as Windows finds it: trailing dots and spaces
// dropped (but from "." and ".."), letters in one case.
std::string WindowsNamePart(std::string_view part) {
  if (part != "." && part != "..") {
    while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
  }
  return AsciiUpper(part);
}

// A Windows path as Windows finds its file: each part as WindowsNamePart has it, one separator.
std::string WindowsFileName(std::string_view name) {
  std::string found;
  for (size_t start = 0;;) {
    size_t end = name.find_first_of("/\\", start);
    found += WindowsNamePart(name.substr(start, end - start));
    if (end == std::string_view::npos) return found;
    found += '/';
    start = end + 1;
  }
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b, bool windowsNames) {
  if (!windowsNames) return a == b;
  return WindowsFileName(a) == WindowsFileName(b);
}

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
  const std::string upper = AsciiUpper(base);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  std::string_view number = std::string_view(upper).substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\u00B9" ||
         number == "\u00B2" || number == "\u00B3";
}

std::string DeviceNameProblem(const RunFilePaths& paths) {
  if (!kWindowsNames) return "";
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
      WriteMessage("cannot read the recording " + QuotedForMessage(paths.replay) + ": " +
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
    int problem = 0;
    if (std::filesystem::is_directory(record, error)) {
      problem = EISDIR;
    } else if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
      problem = ENOENT;
    }
    if (problem != 0) {
      WriteMessage("cannot write the recording " + QuotedForMessage(paths.record) + ": " +
                   std::strerror(problem));
      return kUnwritable;
    }
    recordPath_ = paths.record;
    mostRecordBytes_ = paths.mostRecordBytes;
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
    top = &recorder_.emplace(backend, recordPath_, mostRecordBytes_);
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

void RunFiles::FlushRecording() {
  if (recorder_) recorder_->Flush();
}

int RunFiles::SayTraceUnwritable() {
  std::string reason =
      traceFile_.Error() != 0 ? std::string(": ") + std::strerror(traceFile_.Error()) : "";
  WriteMessage("cannot write the trace " + traceShown_ + reason);
  return kUnwritable;
}
