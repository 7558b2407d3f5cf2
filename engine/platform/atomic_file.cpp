#include "engine/platform/atomic_file.h"

#include <fcntl.h>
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

bool Fail(std::string* error, const std::string& what, int fd, const std::string& temp) {
  if (error) *error = what + ": " + std::strerror(errno);
  if (fd >= 0) ::close(fd);
  if (!temp.empty()) ::unlink(temp.c_str());
  return false;
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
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

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  const std::filesystem::path target(path);
  std::string dir = target.parent_path().string();
  if (dir.empty()) dir = ".";
  const std::string temp = dir + "/." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                           std::to_string(g_counter.fetch_add(1));

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + temp, -1, "");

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
