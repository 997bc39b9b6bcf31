// The station directory on a POSIX file system: DOS-style names resolved case-insensitively below the
// root, text files read whole and served line by line or item by item, and writers that replace a
// file only once it is complete.
#include "platform/posix/station_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <limits>
#include <utility>

#include "platform/posix/regular_file.hpp"

namespace loxe::platform {

namespace {

// DOS editors ended text files with a Ctrl-Z; everything after it is not part of the text.
constexpr char kEndOfText = 0x1A;
// The writer hands its text to the disk in pieces of about this size.
constexpr std::size_t kFlushBytes = 64 * 1024;

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

bool is_wildcard(char c) { return c == '*' || c == '?'; }

// A name split into its directory parts and its last part, every part already checked.
struct DosName {
  std::vector<std::string> directories;
  std::string last;  // empty only for a pattern such as "BAKS\"
};

// Checks one part of a name and brings it to the form DOS would use: trailing blanks (and, for a
// file name, trailing dots) are not part of a DOS name. Answers 0 or the bad-name error.
int clean_part(std::string& part, bool is_pattern) {
  while (!part.empty() && part.back() == ' ') part.pop_back();
  if (!is_pattern) {
    // "." and ".." must not lose their dots here: they are refused or skipped by the caller.
    if (part.find_first_not_of('.') == std::string::npos) return part.empty() || part.size() > 2 ? error::kBadFileName : 0;
    while (!part.empty() && part.back() == '.') part.pop_back();
  }
  for (const char c : part) {
    const auto u = static_cast<unsigned char>(c);
    // "/" would let a name step into (or out of) directories behind the program's back.
    if (u < 0x20 || c == '/' || c == ':' || c == '<' || c == '>' || c == '|' || c == '"') return error::kBadFileName;
    if (!is_pattern && is_wildcard(c)) return error::kBadFileName;
  }
  return 0;
}

// Splits a DOS name. A drive letter or a leading "\" both mean the station directory, which is
// where every name starts anyway; ".." is refused so that no name reaches outside it.
int split_dos_name(std::string_view name, bool last_is_pattern, DosName& out) {
  if (name.find('\0') != std::string_view::npos) return error::kBadFileName;
  if (name.size() >= 2 && name[1] == ':' && fold(name[0]) >= 'A' && fold(name[0]) <= 'Z') name.remove_prefix(2);
  if (!name.empty() && name.front() == '\\') name.remove_prefix(1);
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (true) {
    const auto slash = name.find('\\', at);
    parts.emplace_back(name.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  out = {};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool is_last = i + 1 == parts.size();
    std::string part = std::move(parts[i]);
    if (const int bad = clean_part(part, is_last && last_is_pattern); bad != 0) return bad;
    if (is_last) {
      if (part == "." || part == "..") return error::kBadFileName;
      if (part.empty() && !last_is_pattern) return error::kBadFileName;
      out.last = std::move(part);
    } else {
      if (part.empty() || part == "..") return error::kBadFileName;
      if (part == ".") continue;
      out.directories.push_back(std::move(part));
    }
  }
  return 0;
}

int error_from_errno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return error::kPathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return error::kBadFileName;
    default:
      return error::kDeviceIo;
  }
}

bool stat_path(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

// The entry of `directory` that a part names: the exact spelling when it exists, else the first (in
// sorted order, so the answer is the same every time) whose name differs only in case. `info` is
// left with what stat says of the entry found. A caller that has just found the exact spelling
// missing says so (`spelled_missing`), and the directory is listed at once.
std::optional<std::string> find_entry(const std::string& directory, const std::string& part, struct stat& info,
                                      bool spelled_missing = false) {
  if (!spelled_missing && stat_path(directory + "/" + part, info)) return part;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view found = entry->d_name;
    if (same_ignoring_case(found, part) && (!best || found < *best)) best = std::string(found);
  }
  ::closedir(dir);
  if (best && !stat_path(directory + "/" + *best, info)) return std::nullopt;
  return best;
}

// Resolves the directory parts below the root. Answers 0 or 76 (a part is missing or not a directory).
// Each part is looked at once: finding it below its parent also says the parent is a directory.
int resolve_directories(const std::string& root, const std::vector<std::string>& parts, std::string& path) {
  path = root;
  struct stat info {};
  if (parts.empty() && (!stat_path(path, info) || !S_ISDIR(info.st_mode))) return error::kPathNotFound;
  for (const std::string& part : parts) {
    const auto found = find_entry(path, part, info);
    if (!found || !S_ISDIR(info.st_mode)) return error::kPathNotFound;
    path += '/';
    path += *found;
  }
  return 0;
}

// Where a DOS name lives below `root`, with what stat says of the file when it exists (`exists`).
std::optional<std::string> resolve_name(const std::string& root, std::string_view name, bool must_exist, int& error_number,
                                        struct stat& info, bool& exists) {
  exists = false;
  DosName parts;
  error_number = split_dos_name(name, false, parts);
  if (error_number != 0) return std::nullopt;
  // Most names are spelled as they are on disk: then one look finds the file, and with it every
  // directory on the way.
  std::string spelled = root;
  for (const std::string& directory : parts.directories) {
    spelled += '/';
    spelled += directory;
  }
  spelled += '/';
  spelled += parts.last;
  if (stat_path(spelled, info)) {
    exists = true;
    return spelled;
  }
  std::string path;
  error_number = resolve_directories(root, parts.directories, path);
  if (error_number != 0) return std::nullopt;
  const bool spelled_missing = path.size() + 1 + parts.last.size() == spelled.size() && spelled.starts_with(path);
  if (const auto found = find_entry(path, parts.last, info, spelled_missing)) {
    exists = true;
    return path + "/" + *found;
  }
  if (must_exist) {
    error_number = error::kFileNotFound;
    return std::nullopt;
  }
  return path + "/" + parts.last;
}

// The process's file-creation mask, read once (reading it means setting it).
mode_t creation_mask() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return mask;
}

// Makes a new, empty file beside `target` for a writer to fill, with `mode` as its permissions;
// answers its descriptor (or -1 with errno set) and its path. The name starts with a dot, so it is
// never listed as a station file, and carries the process number and a count, so that writers do not
// meet. Names left behind by a process that died are stepped over; should many be in the way, a
// random name is made instead.
int create_temporary_beside(const std::string& target, mode_t mode, std::string& temp_path) {
  static unsigned counter = 0;
  // Asked once: a child of this process that wrote here too would meet the same names, and step over
  // the ones taken as it steps over any other.
  static const std::string process = std::to_string(::getpid());
  const auto slash = target.rfind('/');
  const std::string stem = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".writing-";
  const std::string numbered = stem + process + "-";
  for (int attempt = 0; attempt < 16; ++attempt) {
    temp_path = numbered + std::to_string(counter++);
    const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      // The creation mask may have taken bits a replaced file had.
      if ((mode & ~creation_mask()) != mode) ::fchmod(fd, mode);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  temp_path = stem + "XXXXXX";
  const int fd = ::mkostemp(temp_path.data(), O_CLOEXEC);
  if (fd >= 0) ::fchmod(fd, mode);
  return fd;
}

// Writes all of `text`, answering 0 or errno.
// A file the program could not write is named to the operator with the system's reason.
void explain_write_failure(ErrorChannel& errors, std::string_view name, int reason) {
  errors.explain("cannot write " + std::string(name) + ": " + (reason != 0 ? std::strerror(reason) : "unknown error"));
}

int write_all(int fd, std::string_view text, std::size_t& written) {
  written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

class StationInputFile final : public InputFile {
 public:
  StationInputFile(std::string text, ErrorChannel& errors) : text_(std::move(text)), errors_(errors) {
    if (const auto stop = text_.find(kEndOfText); stop != std::string::npos) text_.resize(stop);
  }

  // On failure the caller's line is left as it was, as a skipped BASIC statement leaves its variable.
  bool read_line(std::string& line) override {
    if (at_end()) {
      errors_.raise(error::kInputPastEnd);
      return false;
    }
    std::size_t end = at_;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    line = text_.substr(at_, end - at_);
    at_ = end;
    skip_line_end();
    return true;
  }

  bool read_item(std::string& item) override {
    if (at_end()) {
      errors_.raise(error::kInputPastEnd);
      return false;
    }
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    std::size_t end = at_;
    while (end < text_.size() && text_[end] != ',' && text_[end] != '\n' && text_[end] != '\r') ++end;
    item = text_.substr(at_, end - at_);
    at_ = end;
    if (at_ < text_.size() && text_[at_] == ',') {
      ++at_;
    } else {
      skip_line_end();
    }
    return true;
  }

  bool at_end() override { return at_ >= text_.size(); }

 private:
  // A line ends in CR LF, LF or a lone CR.
  void skip_line_end() {
    if (at_ < text_.size() && text_[at_] == '\r') ++at_;
    if (at_ < text_.size() && text_[at_] == '\n') ++at_;
  }

  std::string text_;
  std::size_t at_ = 0;
  ErrorChannel& errors_;
};

// Writes into a temporary file beside the target and renames it over the target on close, so the
// old file is replaced only by a complete new one.
class ReplacingFile final : public OutputFile {
 public:
  ReplacingFile(int fd, std::string temp_path, std::string target_path, std::string name, ErrorChannel& errors)
      : fd_(fd),
        temp_path_(std::move(temp_path)),
        target_path_(std::move(target_path)),
        name_(std::move(name)),
        errors_(errors) {
    // Room for a whole piece at once: a station file would otherwise grow it a dozen times.
    pending_.reserve(kFlushBytes);
  }

  ~ReplacingFile() override {
    if (fd_ >= 0) {
      ::close(fd_);
      ::unlink(temp_path_.c_str());
    }
  }

  void write(std::string_view text) override {
    if (fd_ < 0) {
      errors_.raise(error::kBadFileNumber);
      return;
    }
    pending_.append(text);
    // A failed flush keeps its text; close() tries it again and reports the failure.
    if (pending_.size() >= kFlushBytes) flush();
  }

  bool close() override {
    if (fd_ < 0) return closed_ok_;
    int reason = 0;
    const int failure = with_trap(errors_, [&] {
      if ((reason = flush()) != 0) return error::kDeviceIo;
      if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return reason = errno, error::kDeviceIo;
      return ::rename(temp_path_.c_str(), target_path_.c_str()) == 0 ? 0 : (reason = errno, error::kDeviceIo);
    });
    ::close(fd_);
    fd_ = -1;
    if (failure != 0) {
      ::unlink(temp_path_.c_str());
      explain_write_failure(errors_, name_, reason);
    }
    closed_ok_ = failure == 0;
    return closed_ok_;
  }

 private:
  int flush() {
    std::size_t written = 0;
    const int err = write_all(fd_, pending_, written);
    pending_.erase(0, written);
    return err;
  }

  int fd_;
  std::string temp_path_;
  std::string target_path_;
  std::string name_;  // as the program named it, for the operator
  ErrorChannel& errors_;
  std::string pending_;
  bool closed_ok_ = false;
};

// Appends to a file. The text is held until close() so that a writer dropped half-way leaves the
// file as it was.
class AppendingFile final : public OutputFile {
 public:
  AppendingFile(int fd, std::string name, ErrorChannel& errors) : fd_(fd), name_(std::move(name)), errors_(errors) {}
  ~AppendingFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void write(std::string_view text) override {
    if (fd_ < 0) {
      errors_.raise(error::kBadFileNumber);
      return;
    }
    pending_.append(text);
  }

  bool close() override {
    if (fd_ < 0) return closed_ok_;
    int reason = 0;
    const int failure = with_trap(errors_, [&] {
      std::size_t written = 0;
      reason = write_all(fd_, pending_, written);
      pending_.erase(0, written);
      return reason == 0 ? 0 : error::kDeviceIo;
    });
    if (::close(fd_) != 0 && failure == 0) {
      reason = errno;
      errors_.raise(error::kDeviceIo);
      explain_write_failure(errors_, name_, reason);
      fd_ = -1;
      return closed_ok_ = false;
    }
    fd_ = -1;
    if (failure != 0) explain_write_failure(errors_, name_, reason);
    closed_ok_ = failure == 0;
    return closed_ok_;
  }

 private:
  int fd_;
  std::string name_;
  ErrorChannel& errors_;
  std::string pending_;
  bool closed_ok_ = false;
};

// Splits a name at its last dot into base and extension ("README" has an empty extension).
std::pair<std::string_view, std::string_view> base_and_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// One field of a DOS pattern: "*" matches any run, "?" one character, and "?"s at the end of the
// field may also match nothing ("TRK??" matches "TRK1"). One pass over the text: a mismatch goes back
// only to the last "*" and lets it take one more character, so no pattern makes the work explode.
bool field_matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;  // the last "*" seen, and where its run ends
  std::size_t star_end = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_end = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(text[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++star_end;
    } else {
      return false;
    }
  }
  return pattern.find_first_not_of("?*", p) == std::string_view::npos;
}

}  // namespace

bool dos_pattern_matches(std::string_view pattern, std::string_view name) {
  const auto dot = pattern.rfind('.');
  // A pattern without a dot is matched against the whole name ("*" matches everything).
  if (dot == std::string_view::npos) return field_matches(pattern, name);
  const auto [base, extension] = base_and_extension(name);
  return field_matches(pattern.substr(0, dot), base) && field_matches(pattern.substr(dot + 1), extension);
}

StationFiles::StationFiles(std::string root, ErrorChannel& errors) : root_(std::move(root)), errors_(errors) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  if (root_.empty()) root_ = ".";
}

std::optional<std::string> StationFiles::resolve(std::string_view name, bool must_exist, int& error_number) const {
  struct stat info {};
  bool exists = false;
  return resolve_name(root_, name, must_exist, error_number, info, exists);
}

std::unique_ptr<InputFile> StationFiles::open_read(std::string_view name) {
  std::string text;
  const int failure = with_trap(errors_, [&] {
    int number = 0;
    const auto path = resolve(name, true, number);
    if (!path) return number;
    // Without waiting: a FIFO or a device under a station file's name would hold the open for ever.
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? error::kFileNotFound : error_from_errno(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return error::kFileNotFound;
    }
    text.clear();
    const int err = read_rest(fd, text, std::numeric_limits<std::size_t>::max());
    ::close(fd);
    return err != 0 ? error::kDeviceIo : 0;
  });
  if (failure != 0) return nullptr;
  return std::make_unique<StationInputFile>(std::move(text), errors_);
}

std::unique_ptr<OutputFile> StationFiles::open_write(std::string_view name) {
  int fd = -1;
  std::string temp_path;
  std::string target_path;
  int reason = 0;  // the system's, when the file could not be made
  const int failure = with_trap(errors_, [&] {
    int number = 0;
    struct stat info {};
    bool exists = false;
    const auto path = resolve_name(root_, name, false, number, info, exists);
    if (!path) return number;
    target_path = *path;
    // A new file gets the permissions a new file would get; a replaced one keeps its own.
    mode_t mode = 0666 & ~creation_mask();
    if (exists) {
      if (!S_ISREG(info.st_mode)) return error::kDeviceIo;
      mode = info.st_mode & 07777;
    }
    fd = create_temporary_beside(target_path, mode, temp_path);
    if (fd < 0) return reason = errno, error_from_errno(errno);
    return 0;
  });
  if (failure != 0) {
    if (reason != 0) explain_write_failure(errors_, name, reason);
    return nullptr;
  }
  return std::make_unique<ReplacingFile>(fd, std::move(temp_path), std::move(target_path), std::string(name), errors_);
}

std::unique_ptr<OutputFile> StationFiles::open_append(std::string_view name) {
  int fd = -1;
  int reason = 0;  // the system's, when the file could not be opened
  const int failure = with_trap(errors_, [&] {
    int number = 0;
    const auto path = resolve(name, false, number);
    if (!path) return number;
    fd = ::open(path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return reason = errno, errno == EISDIR ? error::kDeviceIo : error_from_errno(errno);
    // Only a regular file is a station file; the writes that follow may wait as usual.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      fd = -1;
      return error::kDeviceIo;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return 0;
  });
  if (failure != 0) {
    if (reason != 0) explain_write_failure(errors_, name, reason);
    return nullptr;
  }
  return std::make_unique<AppendingFile>(fd, std::string(name), errors_);
}

bool StationFiles::exists(std::string_view name) {
  int number = 0;
  struct stat info {};
  bool exists = false;
  return resolve_name(root_, name, true, number, info, exists) && S_ISREG(info.st_mode);
}

std::vector<std::string> StationFiles::list(std::string_view pattern) {
  std::vector<std::string> names;
  with_trap(errors_, [&] {
    names.clear();
    DosName parts;
    if (const int bad = split_dos_name(pattern, true, parts); bad != 0) return bad;
    std::string directory;
    if (const int missing = resolve_directories(root_, parts.directories, directory); missing != 0) return missing;
    const std::string wanted = parts.last.empty() ? std::string("*.*") : parts.last;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return error_from_errno(errno);
    while (const dirent* entry = ::readdir(dir)) {
      const std::string found = entry->d_name;
      // Names starting with a dot cannot be DOS names (and include the writers' temporary files).
      if (found.empty() || found.front() == '.' || !dos_pattern_matches(wanted, found)) continue;
      struct stat info {};
      if (stat_path(directory + "/" + found, info) && S_ISREG(info.st_mode)) names.push_back(found);
    }
    ::closedir(dir);
    return 0;
  });
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace loxe::platform
