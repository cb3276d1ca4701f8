/*
 * Collects what is learnt of one archive's members, from two sources: reports the built-in
 * extractor sends while it runs, and a listing read before an external unpacker may start. Both
 * feed the same note lists and bomb flag, so Extract, when used, has to come before
 * UnpackerRefusal, and NotScanned after both. The observer is a static function and finds its
 * object through a file-wide pointer, which allows one extraction at a time.
 */
#include "scanner/archive/archive_members.h"

#include <algorithm>

#include "extract/archive_io.h"
#include "extract/member_list.h"
#include "extract/member_name.h"
#include "platform/fs/names.h"
#include "platform/proc/confinement.h"
#include "scanner/archive/archive_unpack.h"

namespace qtx {
namespace {

// The extraction being watched: one at a time, on the scan worker.
ArchiveMembers* g_watched = nullptr;

}  // namespace

std::string PrintableName(const std::string& name) {
  std::string out = name;
  // The cast keeps bytes from 0x80 up from counting as negative where char is signed; they pass
  // unchanged.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

void ArchiveMembers::Note(const std::string& member, const std::string& why, bool always) {
  std::vector<MemberNote>& list = always ? always_ : unlessUnpacked_;
  // The first reason for a member stands. Only the chosen list is searched, so a name may be in
  // both; NotScanned settles that.
  for (const MemberNote& n : list)
    if (n.member == member) return;
  list.push_back({member, why});
}

void ArchiveMembers::Observe(const extract::MemberReport& r) {
  ArchiveMembers& self = *g_watched;
  // Recorded before the return below, so that successfully extracted members are covered too. The
  // upper-case key matches the lookup in ArchiveNameOf.
  if (*r.outputName && extract::MemberComponent(r.name) != r.outputName)
    self.archiveNames_[plat::fs::UpperName(r.outputName)] = r.name;
  if (r.outcome == extract::MemberOutcome::kExtracted || r.why == extract::Failure::kEmpty) return;
  const bool always = r.why == extract::Failure::kEncrypted || r.why == extract::Failure::kBomb;
  if (r.why == extract::Failure::kBomb) self.anyBomb_ = true;
  self.Note(r.name, extract::DescribeFailure(r), always);
}

int ArchiveMembers::Extract(const extract::BuiltInExtractor& extractor, const std::string& archive,
                            const std::string& work) {
  g_watched = this;
  extract::SetMemberObserver(&ArchiveMembers::Observe);
  const int result = extractor.extract(archive.c_str(), work.c_str());
  extract::SetMemberObserver(nullptr);
  g_watched = nullptr;
  return result;
}

std::string ArchiveMembers::UnpackerRefusal(int type, const std::string& archive) {
  // A bomb met by the built-in extractor already decides it, without reading the list.
  if (anyBomb_) return "a member is a bomb";
  if (!plat::proc::ConfinementAvailable()) return "it cannot be confined here";
  const extract::MemberLister list = extract::ListerForText(ArchiveText(type));
  std::vector<extract::ListedMember> members;
  if (!list || !list(archive.c_str(), &members)) return "its member names cannot be checked";
  std::string refusal;
  uint64_t declared = 0, packed = 0;
  for (const extract::ListedMember& m : members) {
    declared += m.size;
    packed += m.packed;
    if (m.encrypted) Note(m.name, "encrypted", true);
    if (extract::IsBomb(m.size, m.packed)) {
      anyBomb_ = true;
      Note(m.name, "bomb: " + std::to_string(m.size) + " bytes from " + std::to_string(m.packed), true);
    }
    // The first refusal is kept, but the loop runs on so that later encrypted and bomb members
    // still get their notes.
    if (!refusal.empty()) continue;
    if (m.link) refusal = "link member " + PrintableName(m.name);
    else if (const std::string_view why = extract::RefusedMemberName(m.name); !why.empty())
      refusal = std::string(why) + ": " + PrintableName(m.name);
  }
  // The totals are tested as well, as members that each pass alone may together amount to a bomb.
  if (refusal.empty() && (anyBomb_ || extract::IsBomb(declared, packed))) refusal = "a member is a bomb";
  return refusal;
}

std::string ArchiveMembers::ArchiveNameOf(const std::string& upperOutputName) const {
  const auto it = archiveNames_.find(upperOutputName);
  return it == archiveNames_.end() ? std::string() : it->second;
}

std::vector<MemberNote> ArchiveMembers::NotScanned(bool unpacked) const {
  std::vector<MemberNote> notes = always_;
  if (!unpacked) {
    // A member in both lists appears once, with the reason from always_.
    for (const MemberNote& n : unlessUnpacked_)
      if (std::none_of(notes.begin(), notes.end(), [&](const MemberNote& a) { return a.member == n.member; }))
        notes.push_back(n);
  }
  return notes;
}

}  // namespace qtx
