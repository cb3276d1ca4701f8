#pragma once
// Shortcut (.lnk) files as bytes: what a link holds, written in the published binary layout so
// that other tools read it, and read back from files that other tools wrote. Texts are in the
// system's ANSI code page (Windows-1252); the file stores them as UTF-16.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat::shell {

struct LinkData {
  std::string targetPath;    // full DOS path of the target ("C:\APP\APP.EXE"); may be empty
  std::string description;
  std::string relativePath;  // the target relative to the link's folder
  std::string workingDirectory;
  std::string arguments;
  std::string iconLocation;
  int32_t iconIndex = 0;
  uint32_t showCommand = 1;  // the SW_ numbers: 1 normal, 3 maximized, 7 minimized
  uint16_t hotKey = 0;
  // What the target looked like when the link was made.
  uint32_t fileAttributes = 0;
  uint64_t creationTime = 0, accessTime = 0, writeTime = 0;  // FILETIME
  uint32_t fileSize = 0;
  uint32_t driveType = 3;  // of the target's drive (3 fixed)
  uint32_t driveSerial = 0;
  std::string volumeLabel;
};

std::vector<uint8_t> EncodeLink(const LinkData& link);
// Nothing when the bytes are no link or a length in them runs past the end.
std::optional<LinkData> DecodeLink(const uint8_t* data, size_t size);

// Unix nanoseconds to FILETIME and back (0 stays 0).
uint64_t FileTimeFromUnixNs(int64_t ns);

}  // namespace plat::shell
