// Opening, playing over and ending the recording and the trace of a program's run.
#include "sessions/run_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/message_text.h"

namespace {

// The exit codes for a recording that cannot be replayed, and for a file that cannot be written.
constexpr int kBadRecording = 2;
constexpr int kUnwritable = 1;
// Records read before the run starts: a file bad from its start is refused before a window opens.
constexpr size_t kRecordsReadAhead = 64;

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
  fs::path first(a), second(b);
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
  struct Named {
    const char* path;
    const char* option;
  };
  const Named named[] = {{paths.replay, "--replay"},
                         {paths.record, "--record"},
                         {paths.trace, "--trace"},
                         {paths.script, "the script"}};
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

int RunFiles::Open(const RunFilePaths& paths) {
  if (paths.replay != nullptr) {
    // A folder opens like a file and reads as nothing.
    std::error_code notFolder;
    if (std::filesystem::is_directory(paths.replay, notFolder)) {
      errno = EISDIR;
    } else {
      replayFile_.open(paths.replay, std::ios::binary);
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
    std::filesystem::path folder = std::filesystem::path(paths.record).parent_path();
    if (std::filesystem::is_directory(paths.record, error)) {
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
      WriteMessage("cannot write the trace " + traceShown_ + ": " + std::strerror(errno));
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
    Finish(run(*top));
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
