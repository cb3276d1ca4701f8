/*
 * Collects the parts of a shortcut in data_ and moves them to and from a link file. The setters
 * check a value before they store it, so a refused one leaves the former value in place. Save
 * encodes data_ with EncodeLink and writes it; Load reads a file, runs DecodeLink and replaces
 * data_ as a whole only when every step worked. Resolve and Path then use the target that SetPath
 * or Load left there. Checks made here set their own error code, while a failed fs call returns
 * without one being set here.
 */
#include "platform/shell/link.h"

#include <vector>

#include "platform/fs/fs.h"

namespace plat::shell {
namespace {

constexpr uint32_t kErrorNotFound = 2;
constexpr uint32_t kErrorInvalidData = 13;
constexpr uint32_t kErrorPathTooLong = 206;
constexpr uint32_t kErrorInvalidParameter = 87;
// A link file is small; anything far larger is no link.
constexpr int64_t kMaxLinkFileSize = 1 << 20;
constexpr size_t kMaxLinkText = 1023;

// The limit applies to the completed path, not to the text given: a short relative name can still
// fail when its folder is deep. A full path of 259 characters passes, one of 260 gives error 206.
std::optional<std::string> FullLinkPath(std::string_view dosPath) {
  std::optional<std::string> full = fs::FullPath(dosPath);
  if (!full) return std::nullopt;
  if (full->size() > kMaxLinkPath) {
    fs::SetLastError(kErrorPathTooLong);
    return std::nullopt;
  }
  return full;
}

bool Fits(std::string_view text) {
  // The file could count up to 65535 characters, but a link's texts are at most 1023 characters
  // long: a longer one is refused before anything is written.
  if (text.size() > kMaxLinkText) {
    fs::SetLastError(kErrorInvalidParameter);
    return false;
  }
  return true;
}

// Attributes, times and size of the target as the header records them.
void DescribeTarget(const std::string& path, LinkData* data) {
  // Cleared first, because the returns below leave early: a target that is missing or cannot be
  // opened must not keep the values of the target before it.
  data->fileAttributes = data->creationTime = data->accessTime = data->writeTime = data->fileSize = 0;
  data->driveType = static_cast<uint32_t>(fs::DriveType::kFixed);
  // A path such as "D:\APP\A.EXE" is asked about as "D:\"; a path without a drive letter keeps the
  // fixed type set above.
  if (path.size() >= 2 && path[1] == ':')
    data->driveType = static_cast<uint32_t>(fs::GetDriveType(path.substr(0, 2) + "\\"));
  uint32_t attributes = fs::GetAttributes(path);
  if (attributes == fs::kInvalidAttributes) return;
  data->fileAttributes = attributes;
  // Only times and size are wanted, so neither read nor write access is asked for, and others may
  // go on reading and writing the target.
  fs::FileHandle h = fs::OpenFile(path, fs::kAccessNone, fs::kShareReadWrite, fs::Disposition::kOpenExisting);
  if (h == fs::kInvalidFile) return;
  fs::FileTimes times;
  if (fs::GetFileTimes(h, &times)) {
    data->creationTime = FileTimeFromUnixNs(times.creationNs);
    data->accessTime = FileTimeFromUnixNs(times.accessNs);
    data->writeTime = FileTimeFromUnixNs(times.writeNs);
  }
  int64_t size = fs::FileSize(h);
  // The link has 32 bits for the size, so a larger file keeps its low part: 5 GB (5368709120) is
  // recorded as 1073741824.
  data->fileSize = size < 0 ? 0 : static_cast<uint32_t>(size);
  fs::CloseFile(h);
}

}  // namespace

bool ShellLink::SetPath(std::string_view dosPath) {
  std::optional<std::string> full = FullLinkPath(dosPath);
  if (!full) return false;
  data_.targetPath = *full;
  DescribeTarget(*full, &data_);
  return true;
}

bool ShellLink::SetArguments(std::string_view text) {
  if (!Fits(text)) return false;
  data_.arguments = text;
  return true;
}

bool ShellLink::SetDescription(std::string_view text) {
  if (!Fits(text)) return false;
  data_.description = text;
  return true;
}

bool ShellLink::SetWorkingDirectory(std::string_view dosPath) {
  // Empty text clears the directory without going through FullLinkPath; EncodeLink then writes
  // neither the string nor its flag.
  if (dosPath.empty()) {
    data_.workingDirectory.clear();
    return true;
  }
  std::optional<std::string> full = FullLinkPath(dosPath);
  if (!full) return false;
  data_.workingDirectory = *full;
  return true;
}

// Unlike the target and the working directory, the location is stored as given and not made a full
// path; only its length is checked.
bool ShellLink::SetIconLocation(std::string_view dosPath, int index) {
  if (dosPath.size() > kMaxLinkPath) {
    fs::SetLastError(kErrorPathTooLong);
    return false;
  }
  data_.iconLocation = dosPath;
  data_.iconIndex = index;
  return true;
}

bool ShellLink::SetShowCommand(uint32_t showCommand) {
  data_.showCommand = showCommand;
  return true;
}

bool ShellLink::Save(std::string_view dosLinkPath) {
  std::optional<std::string> full = FullLinkPath(dosLinkPath);
  if (!full) return false;
  std::vector<uint8_t> bytes = EncodeLink(data_);
  fs::FileHandle h = fs::OpenFile(*full, fs::kAccessWrite, fs::kShareNone, fs::Disposition::kCreateAlways);
  if (h == fs::kInvalidFile) return false;
  uint32_t done = 0;
  bool ok = fs::WriteFile(h, bytes.data(), static_cast<uint32_t>(bytes.size()), &done) && done == bytes.size();
  // CloseFile stands before "&& ok" so that the handle is closed even after a failed write. A
  // failing close counts as a failed save too.
  ok = fs::CloseFile(h) && ok;
  if (!ok) {
    fs::DeleteFile(*full);  // a cut link would mislead every reader
    return false;
  }
  // Set only after a complete write, so a failed Save keeps the name of the former file.
  currentFile_ = *full;
  return true;
}

bool ShellLink::Load(std::string_view dosLinkPath) {
  std::optional<std::string> full = FullLinkPath(dosLinkPath);
  if (!full) return false;
  fs::FileHandle h = fs::OpenFile(*full, fs::kAccessRead, fs::kShareRead, fs::Disposition::kOpenExisting);
  if (h == fs::kInvalidFile) return false;
  int64_t size = fs::FileSize(h);
  // Tested before the buffer is allocated. The file is closed before the error is set, so that the
  // close cannot replace the code.
  if (size < 0 || size > kMaxLinkFileSize) {
    fs::CloseFile(h);
    fs::SetLastError(kErrorInvalidData);
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  uint32_t done = 0;
  bool read = fs::ReadFile(h, bytes.data(), static_cast<uint32_t>(bytes.size()), &done) && done == bytes.size();
  fs::CloseFile(h);
  if (!read) return false;
  std::optional<LinkData> data = DecodeLink(bytes.data(), bytes.size());
  if (!data) {
    fs::SetLastError(kErrorInvalidData);
    return false;
  }
  data_ = std::move(*data);
  currentFile_ = *full;
  return true;
}

bool ShellLink::Resolve() {
  // An empty target counts as missing and is not passed to GetAttributes, so a link that was never
  // given a target fails with error 2 as well.
  if (data_.targetPath.empty() || fs::GetAttributes(data_.targetPath) == fs::kInvalidAttributes) {
    fs::SetLastError(kErrorNotFound);
    return false;
  }
  return true;
}

std::optional<std::string> ShellLink::Path(bool shortForm) const {
  if (data_.targetPath.empty()) {
    fs::SetLastError(kErrorNotFound);
    return std::nullopt;
  }
  if (shortForm) {
    // When there is no short form to be had, control falls through and the caller gets the long
    // path instead of a failure.
    if (std::optional<std::string> shortPath = fs::ShortPath(data_.targetPath)) return shortPath;
  }
  return data_.targetPath;
}

}  // namespace plat::shell
