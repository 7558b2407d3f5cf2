/*
 * Replaces a file's contents by way of a temporary neighbour: clear the leftovers of dead
 * processes, write the bytes in two halves, sync, close, rename, then sync the folder. A failure
 * up to and including the rename goes through Fail, which reports it and removes what was made.
 * Temporary names carry the process id and a counter, which keeps concurrent writers apart and
 * tells a later run whose file it has found. The mutex guards only the test hook.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace eng {

namespace {

std::mutex g_hookMutex;
std::function<void(const std::string&)> g_fault;
std::atomic<unsigned> g_counter{0};

// The message is built first because close and unlink may overwrite errno. Callers pass -1 or an
// empty name when there is nothing to close or remove.
bool Fail(std::string* error, const std::string& what, int fd, const std::string& temp) {
  if (error) *error = what + ": " + std::strerror(errno);
  if (fd >= 0) ::close(fd);
  if (!temp.empty()) ::unlink(temp.c_str());
  return false;
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    // A write may take fewer bytes than asked, so the loop carries on from where it stopped.
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The writer's process id when `name` is one of our temporaries (".NAME.tmpPID_N"), else -1.
long TemporaryOwner(const std::string& name) {
  const size_t tmp = name.rfind(".tmp");
  // In ".a.txt.tmp123_4" the mark is found at 6 and the underscore at 13, so the owner is 123.
  if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp < 2) return -1;
  const size_t underscore = name.find('_', tmp);
  auto digits = [&](size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return true;
  };
  if (underscore == std::string::npos || !digits(tmp + 4, underscore) || !digits(underscore + 1, name.size())) return -1;
  // Nine digits at most keep the number within the range of stol and of a 32-bit pid_t.
  if (underscore - tmp - 4 > 9) return -1;
  return std::stol(name.substr(tmp + 4, underscore - tmp - 4));
}

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists but may not be
// signalled.
bool ProcessAlive(long pid) { return pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

void RemoveStaleTemporaries(const std::string& dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const long pid = TemporaryOwner(it->path().filename().string());
    if (pid <= 0 || ProcessAlive(pid)) continue;
    std::error_code rec;
    if (it->is_regular_file(rec)) std::filesystem::remove(it->path(), rec);
  }
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  const std::filesystem::path target(path);
  std::string dir = target.parent_path().string();
  if (dir.empty()) dir = ".";
  const std::string temp = dir + "/." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                           std::to_string(g_counter.fetch_add(1));

  RemoveStaleTemporaries(dir);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + temp, -1, "");

  // The hook is copied and then called outside the lock, so it may itself install or clear a hook.
  std::function<void(const std::string&)> fault;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    fault = g_fault;
  }
  const size_t half = bytes.size() / 2;
  if (!WriteAll(fd, bytes.data(), half)) return Fail(error, "cannot write " + temp, fd, temp);
  if (fault) fault(temp);
  if (!WriteAll(fd, bytes.data() + half, bytes.size() - half)) return Fail(error, "cannot write " + temp, fd, temp);
  if (::fsync(fd) != 0) return Fail(error, "cannot sync " + temp, fd, temp);
  // The descriptor must not be closed a second time, as its number may already belong to another
  // thread's file, hence the -1.
  if (::close(fd) != 0) return Fail(error, "cannot close " + temp, -1, temp);
  if (::rename(temp.c_str(), path.c_str()) != 0) return Fail(error, "cannot rename to " + path, -1, temp);

  // The rename itself is durable only once the folder is synced.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void SetAtomicWriteFaultForTesting(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_fault = std::move(hook);
}

}  // namespace eng
