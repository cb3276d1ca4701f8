#pragma once
// What the report says of an archive's members beyond their check: the members the built-in
// extractors passed over or failed on and why, the names generated for members that could not
// be written under their own, and why an external unpacker was not let near the archive.
#include <string>
#include <unordered_map>
#include <vector>

#include "extract/extract.h"
#include "extract/member_report.h"

namespace qtx {

struct MemberNote {
  std::string member;  // as the archive names it
  std::string why;
};

class ArchiveMembers {
 public:
  // Runs the built-in extractor over the archive into the work directory, keeping what it said
  // of each member. Its result (non-zero: members written, none failed).
  int Extract(const extract::BuiltInExtractor& extractor, const std::string& archive, const std::string& work);
  // Why the external unpacker must not run on the archive, "" when it may: no confinement here,
  // a member list our parser cannot read (or no parser for the kind), a member name no unpacker
  // may be given, a link, a bomb. Encrypted and bomb members it lists are kept as notes.
  std::string UnpackerRefusal(int type, const std::string& archive);

  // The name in the archive of a member the extractor wrote under a generated one ("" if none).
  std::string ArchiveNameOf(const std::string& upperOutputName) const;
  // Members never scanned: encrypted ones and bombs always; the others the built-in extractor
  // failed on or passed over only when nothing else unpacked the archive.
  std::vector<MemberNote> NotScanned(bool unpacked) const;
  bool AnyBomb() const { return anyBomb_; }

 private:
  void Note(const std::string& member, const std::string& why, bool always);
  static void Observe(const extract::MemberReport& report);

  std::unordered_map<std::string, std::string> archiveNames_;
  std::vector<MemberNote> always_, unlessUnpacked_;
  bool anyBomb_ = false;
};

// A member name as a report line may hold it: control characters become "?".
std::string PrintableName(const std::string& name);

}  // namespace qtx
