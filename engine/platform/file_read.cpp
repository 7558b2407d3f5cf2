/*
 * Loads files through one bounded reader, splits text into lines, and checks whether one path lies
 * within another. ReadFileBytes is ReadFileLimited with the largest possible limit, and
 * ResolveInside resolves links before it leaves the comparison to PathIsInside. No state is kept
 * between calls.
 */
#include "engine/platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace eng {

namespace {

// Closes the descriptor on every way out of the reader, early returns included.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

ReadStatus ReadFileLimited(const std::string& path, size_t maxBytes, std::string& out) {
  out.clear();
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return ReadStatus::Failed;
  // Opening a directory for reading succeeds, so it is turned away here and reported as Missing.
  if (!S_ISREG(st.st_mode)) return ReadStatus::Missing;
  const auto size = static_cast<uint64_t>(st.st_size);
  // A file of exactly `maxBytes` bytes is still accepted.
  if (size > maxBytes) return ReadStatus::TooLarge;
  out.resize(static_cast<size_t>(size));
  size_t done = 0;
  // One read may return less than asked. Bytes appended after fstat are left out, as the buffer
  // does not grow.
  while (done < out.size()) {
    const ssize_t n = ::read(f.fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.clear();
      return ReadStatus::Failed;
    }
    if (n == 0) break;  // shrank since fstat: keep what is there
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return ReadStatus::Ok;
}

bool ReadFileBytes(const std::string& path, std::string& out) {
  return ReadFileLimited(path, std::numeric_limits<size_t>::max(), out) == ReadStatus::Ok;
}

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Blank lines are kept: "a\r\n\nb\n" gives "a", "" and "b", and the loop ends there because
  // `start` has reached the size.
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = nl + 1;
  }
  return lines;
}

std::string ResolveInside(const std::string& folder, const std::string& relative) {
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return "";
  // canonical fails on a path that does not exist, which gives the empty result. An absolute
  // `relative` replaces the folder when joined, so the check below decides on it.
  const fs::path real = relative.empty() ? root : fs::canonical(fs::path(folder) / relative, ec);
  if (ec) return "";
  return PathIsInside(root.string(), real.string()) ? real.string() : "";
}

bool PathIsInside(const std::string& root, const std::string& inner) {
  const fs::path r(root), p(inner);
  auto c = p.begin();
  // Whole parts are compared, so "/a/bc" is not inside "/a/b" although the text begins alike.
  for (auto it = r.begin(); it != r.end(); ++it, ++c)
    if (c == p.end() || *it != *c) return false;
  return true;
}

std::string FormatByteSize(size_t bytes) {
  // A unit is used only when it divides the size exactly: 1048576 gives "1 MiB", but 1536 stays
  // "1536 bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace eng
