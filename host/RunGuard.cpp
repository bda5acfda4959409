/*
 * Guards a run with a non-blocking file lock on the save folder and with signal handlers that set
 * one process-wide flag. Both are tied to object lifetime: constructors acquire, destructors
 * release or restore.
 */
#include "host/RunGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/base/Log.h"

namespace host {

SaveFolderLock::SaveFolderLock(const std::string& folder) {
  // The folder is the save's (FileUtils made it); a lock never creates one of its own.
  const std::string path = (std::filesystem::path(folder) / kFileName).string();
  // The lock belongs to the open file, so close-on-exec keeps a program started from here from
  // inheriting it and holding it after this process ends.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    ENGINE_WARN("save lock: cannot open %s (%s); running without it", path.c_str(),
                std::strerror(errno));
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    result_ = Result::Locked;
    return;
  }
  // Kept before close(), which may overwrite errno.
  const int err = errno;
  ::close(fd_);
  fd_ = -1;
  if (err == EWOULDBLOCK) {
    result_ = Result::Busy;
  } else {
    ENGINE_WARN("save lock: cannot lock %s (%s); running without it", path.c_str(),
                std::strerror(err));
  }
}

SaveFolderLock::~SaveFolderLock() {
  // Closing drops the lock; the file stays, empty, for the next run.
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<SaveFolderLock> lockSaveFolder(const std::string& folder) {
  auto lock = std::make_unique<SaveFolderLock>(folder);
  // A lock that is Unavailable is returned too, so a non-null result doesn't prove the folder is
  // locked.
  if (lock->result() != SaveFolderLock::Result::Busy) return lock;
  std::cerr << "abyssblade: another copy of the game is using the save folder " << folder << "\n";
  return nullptr;
}

namespace {

volatile std::sig_atomic_t gStopRequested = 0;
// One saved set per process, so only one StopSignals may live at a time.
struct sigaction gOldTerm {};
struct sigaction gOldInt {};

extern "C" void onStopSignal(int) { gStopRequested = 1; }

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the handlers go in, so a signal arriving during setup isn't lost.
  gStopRequested = 0;
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second one is the system's
  sigaction(SIGTERM, &sa, &gOldTerm);
  sigaction(SIGINT, &sa, &gOldInt);
}

StopSignals::~StopSignals() {
  sigaction(SIGTERM, &gOldTerm, nullptr);
  sigaction(SIGINT, &gOldInt, nullptr);
  gStopRequested = 0;
}

bool StopSignals::requested() { return gStopRequested != 0; }

}  // namespace host
