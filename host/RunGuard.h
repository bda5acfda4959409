#pragma once
// What both hosts hold for the length of a run: the save folder's lock, so two copies of the game
// never write one save, and the stop signals (SIGTERM, SIGINT), which end the run as closing the
// window does.
#include <memory>
#include <string>

namespace host {

// An advisory lock (flock) on a file in the save folder, held while this lives; the system drops
// it when the process goes, however it goes.
class SaveFolderLock {
 public:
  enum class Result { Locked, Busy, Unavailable };

  explicit SaveFolderLock(const std::string& folder);
  ~SaveFolderLock();
  SaveFolderLock(const SaveFolderLock&) = delete;
  SaveFolderLock& operator=(const SaveFolderLock&) = delete;

  // Busy: another copy holds it. Unavailable: the lock file cannot be made or locked (a
  // read-only folder, a file system without locks); the run goes on without it, logged.
  Result result() const { return result_; }

  static constexpr const char* kFileName = "game.lock";

 private:
  int fd_ = -1;
  Result result_ = Result::Unavailable;
};

// Takes the lock for a host about to read the save. Null after telling the player on stderr that
// another copy is using the folder: the host then exits with kExitFailure.
std::unique_ptr<SaveFolderLock> lockSaveFolder(const std::string& folder);

// SIGTERM and SIGINT only raise a flag while this lives (the handler writes nothing else); the
// host's loop looks at it once a frame. A second signal of the same kind acts as it would
// without us, so a stuck run can still be stopped. The handlers before are put back at the end.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  static bool requested();
};

}  // namespace host
