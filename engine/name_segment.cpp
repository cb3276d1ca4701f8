// The name segment: resident after "B", else read from the open file through a 1024-byte page.
#include <cstring>

#include "engine/engine_state.h"
#include "engine/signature_db.h"

namespace engine {

namespace {

LoadedDatabase& db = g_database;

void EmptyPage() {
  db.pageStart = -1;
  db.pageEnd = -1;
}

void CloseDatabaseFile() {
  if (db.fileOpen) g_host.host.HostClose(db.fileHandle);
  db.fileOpen = false;
}

}  // namespace

uint16_t ReadNameEntry(NameEntry* out, uint16_t offset) {
  // An entry must lie whole inside the name segment.
  if (uint32_t{offset} + sizeof(NameEntry) > db.nameSegmentSize) return kHostFailure;
  if (db.namesResident && db.nameSegment) {
    memcpy(out, db.nameSegment + offset, sizeof *out);
    return 0;
  }
  if (offset < db.pageStart || offset > db.pageEnd) {
    if (!db.fileOpen) return kHostFailure;
    uint32_t start = offset < kNamePageLead ? 0 : offset - kNamePageLead;
    int32_t got = -1;
    if (g_host.host.HostSeek(db.fileHandle, static_cast<int32_t>(db.nameSegmentOffset + start), kSeekStart) !=
        kHostBadPosition)
      got = HostReadUpTo(db.fileHandle, db.namePage, kNamePageSize);
    // The page must hold the whole entry; a shorter page counts as a failed read.
    if (got < 0 || static_cast<uint32_t>(got) < offset - start + sizeof(NameEntry)) {
      CloseDatabaseFile();
      EmptyPage();
      return kHostFailure;
    }
    uint32_t reach = static_cast<uint32_t>(got) - sizeof(NameEntry);
    if (reach > kNamePageReach) reach = kNamePageReach;
    db.pageStart = static_cast<int32_t>(start);
    db.pageEnd = static_cast<int32_t>(start + reach);
  }
  memcpy(out, db.namePage + (offset - db.pageStart), sizeof *out);
  return 0;
}

int NameSegmentControl(char letter) {
  switch (letter) {
    case 'B': {
      if (!db.fileOpen) return 0;
      uint8_t* names = static_cast<uint8_t*>(g_host.host.HostAlloc(db.nameSegmentSize ? db.nameSegmentSize : 1));
      if (!names) return 0;
      if (g_host.host.HostSeek(db.fileHandle, static_cast<int32_t>(db.nameSegmentOffset), kSeekStart) ==
              kHostBadPosition ||
          !HostReadExact(db.fileHandle, names, db.nameSegmentSize)) {
        g_host.host.HostFree(names);
        return 0;
      }
      EmptyPage();
      CloseDatabaseFile();
      db.nameSegment = names;
      db.namesResident = true;
      return 1;
    }
    case 'C':
      if (!db.fileOpen) return 0;
      CloseDatabaseFile();
      return 1;
    case 'O': {
      if (db.fileOpen || !db.loaded) return 0;
      uint32_t handle = g_host.host.HostOpenRead(db.signatureDbPath);
      if (handle == kHostBadHandle) return 0;
      // Only the very file seen at load: its size must not have changed.
      if (g_host.host.HostSeek(handle, 0, kSeekEnd) != db.fileSize) {
        g_host.host.HostClose(handle);
        return 0;
      }
      if (db.nameSegment) g_host.host.HostFree(db.nameSegment);
      db.nameSegment = nullptr;
      db.namesResident = false;
      EmptyPage();
      db.fileHandle = handle;
      db.fileOpen = true;
      return 1;
    }
    case 'S':
      return db.fileOpen ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace engine
