// Open files: dispositions, share modes (in one process and across two), read-only, positions,
// times, attributes in both stores, and the whole-file operations.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/fs/attrib.h"
#include "platform/fs/error.h"
#include "platform/fs/file.h"
#include "platform/fs/ops.h"
#include "platform/fs/tests/fs_fixture.h"

// Checks opening, sharing, seeking, times, attributes and whole-file operations by DOS path,
// comparing the result and LastError() and often the host file itself. Drive T: shows the host
// folder tree_, so a test can prepare or inspect a file on the host side and act on it through the
// DOS side. The test across processes starts a helper program with Spawn or RunHelper, passes it
// access and share values as text, and compares its exit status with an error code. That child
// inherits this process's environment through environ.
extern char** environ;

namespace plat::fs {
namespace {

using testing::FsTest;

// Reads with plain stdio, past the layer under test. A file that cannot be opened gives
// "<missing>", so it stays distinct from an empty file, which gives "". Bytes are appended by
// count, so embedded zeros survive.
std::string ReadHost(const std::string& path) {
  std::string s;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

// The rows run in order on the same files, so their order matters: OLD.TXT keeps its contents
// until the kTruncateExisting row empties it, and the kCreateAlways row after it therefore expects
// "".
TEST_F(FsTest, Dispositions) {
  MakeFile("old.txt", "old contents");
  struct Case {
    const char* path;
    Disposition disposition;
    bool opens;
    uint32_t error;        // LastError after the call
    const char* contents;  // of the host file afterwards
  } cases[] = {
      {"T:\\OLD.TXT", Disposition::kOpenExisting, true, kErrorSuccess, "old contents"},
      {"T:\\NEW1.TXT", Disposition::kOpenExisting, false, kErrorFileNotFound, "<missing>"},
      {"T:\\OLD.TXT", Disposition::kCreateNew, false, kErrorFileExists, "old contents"},
      {"T:\\NEW2.TXT", Disposition::kCreateNew, true, kErrorSuccess, ""},
      {"T:\\OLD.TXT", Disposition::kOpenAlways, true, kErrorAlreadyExists, "old contents"},
      {"T:\\NEW3.TXT", Disposition::kOpenAlways, true, kErrorSuccess, ""},
      {"T:\\NEW4.TXT", Disposition::kTruncateExisting, false, kErrorFileNotFound, "<missing>"},
      {"T:\\OLD.TXT", Disposition::kTruncateExisting, true, kErrorSuccess, ""},
      {"T:\\OLD.TXT", Disposition::kCreateAlways, true, kErrorAlreadyExists, ""},
      {"T:\\NOWHERE\\X.TXT", Disposition::kCreateAlways, false, kErrorPathNotFound, "<missing>"},
      {"T:\\NUL", Disposition::kCreateAlways, false, kErrorInvalidName, "<missing>"},
      {"T:\\", Disposition::kOpenExisting, false, kErrorAccessDenied, "<missing>"},
  };
  for (const auto& c : cases) {
    FileHandle h = OpenFile(c.path, kAccessReadWrite, kShareNone, c.disposition);
    // Taken at once, because closing the file or resolving the path below may change LastError().
    uint32_t err = LastError();
    EXPECT_EQ(h != kInvalidFile, c.opens) << c.path;
    // The code is checked for successful opens too: kOpenAlways and kCreateAlways on a file that
    // was already there succeed and still report kErrorAlreadyExists.
    EXPECT_EQ(err, c.error) << c.path << " " << static_cast<int>(c.disposition);
    if (h != kInvalidFile) {
      EXPECT_NE(h, 0u);
      // Each open shares nothing, so a handle left open would make the next row on OLD.TXT fail
      // with a sharing violation.
      CloseFile(h);
    }
    auto r = ResolveExisting(c.path);
    // A path that does not resolve, or that names a folder such as "T:\", counts as "<missing>",
    // the same text ReadHost gives for a file it cannot open.
    EXPECT_EQ(r && !r->isDirectory ? ReadHost(r->hostPath) : std::string("<missing>"), c.contents) << c.path;
  }
  // A host name without ASCII letters is reached like any other; a pipe is no file.
  MakeFile("\xe6\x97\xa5.txt", "host only");
  FileHandle named = OpenFile("T:\\\xe6\x97\xa5.TXT", kAccessRead, kShareRead, Disposition::kOpenExisting);
  ASSERT_NE(named, kInvalidFile);
  // The handle reports the name as the host spells it (".txt"), not as the caller wrote it
  // (".TXT").
  EXPECT_EQ(FileHostPath(named), tree_ + "/\xe6\x97\xa5.txt");
  CloseFile(named);
  ASSERT_EQ(mkfifo((tree_ + "/pipe").c_str(), 0600), 0);
  // A plain blocking host open of a pipe for reading would wait for a writer, so the test getting
  // past this call matters as much as the error.
  EXPECT_EQ(OpenFile("T:\\PIPE", kAccessRead, kShareReadWrite, Disposition::kOpenExisting), kInvalidFile);
  EXPECT_EQ(LastError(), kErrorAccessDenied);
  MakeDirs("Folder");
  EXPECT_EQ(OpenFile("T:\\folder", kAccessRead, kShareReadWrite, Disposition::kOpenExisting), kInvalidFile);
  EXPECT_EQ(LastError(), kErrorAccessDenied);
  // The file exists and the share mode and disposition are valid, so only the access value 7 can
  // be the cause of this refusal.
  EXPECT_EQ(OpenFile("T:\\old.txt", 7, kShareNone, Disposition::kOpenExisting), kInvalidFile);
  EXPECT_EQ(LastError(), kErrorInvalidParameter);
}

// In the terms of the share table, the third row has a reader that shares only reading: it holds
// byte 0 (reading) and byte 3 (denying writes). The writer that follows looks at byte 3, finds it
// held and is refused. In the last but one row the writer holds byte 1, and the second open, which
// denies writing, finds that byte held.
TEST_F(FsTest, ShareModesInOneProcess) {
  MakeFile("data.bin", "0123456789");
  const char* path = "T:\\DATA.BIN";
  // First open (access, share), second open (access, share), whether the second opens.
  struct Case { uint32_t a1, s1, a2, s2; bool second; } cases[] = {
      {kAccessRead, kShareRead, kAccessRead, kShareRead, true},
      {kAccessRead, kShareRead, kAccessRead, kShareReadWrite, true},
      {kAccessRead, kShareRead, kAccessWrite, kShareReadWrite, false},  // first denies writers
      {kAccessRead, kShareReadWrite, kAccessWrite, kShareRead, true},   // the first only reads
      {kAccessRead, kShareNone, kAccessRead, kShareReadWrite, false},
      {kAccessReadWrite, kShareReadWrite, kAccessRead, kShareRead, false},  // second denies writers, first writes
      {kAccessReadWrite, kShareReadWrite, kAccessReadWrite, kShareReadWrite, true},
      {kAccessWrite, kShareRead, kAccessRead, kShareReadWrite, true},
      {kAccessWrite, kShareRead, kAccessRead, kShareRead, false},  // second denies the first's writing
      {kAccessNone, kShareNone, kAccessReadWrite, kShareNone, true},  // no data access: no reservation
  };
  for (const auto& c : cases) {
    FileHandle h1 = OpenFile(path, c.a1, c.s1, Disposition::kOpenExisting);
    // The first open has nothing to conflict with; if it fails, the rest of the row would say
    // nothing about sharing.
    ASSERT_NE(h1, kInvalidFile);
    FileHandle h2 = OpenFile(path, c.a2, c.s2, Disposition::kOpenExisting);
    EXPECT_EQ(h2 != kInvalidFile, c.second) << c.a1 << "/" << c.s1 << " then " << c.a2 << "/" << c.s2;
    if (h2 == kInvalidFile) {
      EXPECT_EQ(LastError(), kErrorSharingViolation);
    } else {
      EXPECT_NE(h2, h1);
      CloseFile(h2);
    }
    // Ends the reservation of this row; left open, it would decide the outcome of the next one.
    CloseFile(h1);
  }
  // An open file is neither deleted nor renamed; closed, it is.
  FileHandle h = OpenFile(path, kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
  // Sharing both reading and writing lets other opens in, but deleting and renaming need a file
  // that nobody has open at all.
  EXPECT_FALSE(DeleteFile(path));
  EXPECT_EQ(LastError(), kErrorSharingViolation);
  EXPECT_FALSE(MoveFile(path, "T:\\OTHER.BIN"));
  EXPECT_EQ(LastError(), kErrorSharingViolation);
  CloseFile(h);
  // A handle is dead after its first close, so a second close must fail instead of reporting
  // success.
  EXPECT_FALSE(CloseFile(h));
  EXPECT_EQ(LastError(), kErrorInvalidHandle);
  // The same calls succeed once the handle is gone, which also shows that the refused attempts
  // left the file in place.
  EXPECT_TRUE(MoveFile(path, "T:\\OTHER.BIN"));
  EXPECT_TRUE(DeleteFile("T:\\other.bin"));
  EXPECT_EQ(access((tree_ + "/OTHER.BIN").c_str(), F_OK), -1);
}

TEST_F(FsTest, LockedHookAndReadOnly) {
  std::string host = MakeFile("locked.dat", "abc");
  // The hook takes the host path, unlike the calls around it, which take DOS paths.
  ASSERT_TRUE(SetFileLockedForTests(host, true));
  EXPECT_EQ(OpenFile("T:\\LOCKED.DAT", kAccessRead, kShareReadWrite, Disposition::kOpenExisting), kInvalidFile);
  EXPECT_EQ(LastError(), kErrorSharingViolation);
  EXPECT_FALSE(DeleteFile("T:\\LOCKED.DAT"));
  EXPECT_EQ(LastError(), kErrorSharingViolation);
  // The lock has to go before the loop below, which uses LOCKED.DAT as the source of a copy;
  // otherwise that copy could fail for the wrong reason.
  ASSERT_TRUE(SetFileLockedForTests(host, false));
  FileHandle h = OpenFile("T:\\LOCKED.DAT", kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
  EXPECT_NE(h, kInvalidFile);
  CloseFile(h);

  // Runs the same checks twice, first with extended attributes and then with them switched off, so
  // that the other attribute store is used. Each round has its own file names, so nothing stored
  // in the first can satisfy the second.
  for (bool xattrs : {true, false}) {
    DisableXattrsForTests(!xattrs);
    std::string name = xattrs ? "T:\\RO1.TXT" : "T:\\RO2.TXT";
    MakeFile(xattrs ? "ro1.txt" : "ro2.txt", "keep");
    EXPECT_EQ(GetAttributes(name), static_cast<uint32_t>(kAttrArchive));
    ASSERT_TRUE(SetAttributes(name, kAttrReadOnly | kAttrHidden));
    // Setting attributes replaces the whole set: the archive bit that a new file starts with is
    // gone because it was not passed.
    EXPECT_EQ(GetAttributes(name), static_cast<uint32_t>(kAttrReadOnly | kAttrHidden)) << xattrs;
    for (Disposition d : {Disposition::kOpenExisting, Disposition::kCreateAlways, Disposition::kOpenAlways,
                          Disposition::kTruncateExisting}) {
      // The file exists, so kOpenAlways would open it rather than create it, and the two emptying
      // dispositions must be refused before they touch the contents. The ReadHost check for "keep"
      // further down proves that they were.
      EXPECT_EQ(OpenFile(name, kAccessWrite, kShareReadWrite, d), kInvalidFile);
      EXPECT_EQ(LastError(), kErrorAccessDenied);
    }
    FileHandle r = OpenFile(name, kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
    EXPECT_NE(r, kInvalidFile);
    CloseFile(r);
    EXPECT_FALSE(DeleteFile(name));
    EXPECT_EQ(LastError(), kErrorAccessDenied);
    // The last argument false permits overwriting an existing target, so the refusal comes from
    // the target's read-only attribute.
    EXPECT_FALSE(CopyFile("T:\\LOCKED.DAT", name, false));
    EXPECT_EQ(LastError(), kErrorAccessDenied);
    EXPECT_EQ(ReadHost(tree_ + (xattrs ? "/ro1.txt" : "/ro2.txt")), "keep");
    // The attribute moves with a rename.
    std::string moved = xattrs ? "T:\\MOVED1.TXT" : "T:\\MOVED2.TXT";
    // Read-only blocks writing and deleting but not renaming.
    ASSERT_TRUE(MoveFile(name, moved));
    EXPECT_EQ(GetAttributes(moved), static_cast<uint32_t>(kAttrReadOnly | kAttrHidden));
    // Read-only must be cleared before the delete below can work. A file without attributes then
    // reads back as kAttrNormal, not as zero.
    ASSERT_TRUE(SetAttributes(moved, kAttrNormal));
    EXPECT_EQ(GetAttributes(moved), static_cast<uint32_t>(kAttrNormal));
    EXPECT_TRUE(DeleteFile(moved));
  }
  // The last round leaves extended attributes switched off, and the next check looks for one on
  // the host file.
  DisableXattrsForTests(false);
  // Where extended attributes exist, the stored value is the host file's own.
  MakeFile("x.txt");
  ASSERT_TRUE(SetAttributes("T:\\X.TXT", kAttrSystem | kAttrArchive));
  char buf[16] = {};
  // One byte of the zeroed buffer is held back, so the value is terminated for strtoul whatever
  // its length.
  ssize_t n = getxattr((tree_ + "/x.txt").c_str(), "user.dos_attrib", buf, sizeof buf - 1);
  // On a host file system without user attributes getxattr gives -1, and the comparison is then
  // skipped rather than failed.
  if (n > 0) {
    // The attribute is stored as hexadecimal text, hence base 16.
    EXPECT_EQ(strtoul(buf, nullptr, 16), static_cast<unsigned long>(kAttrSystem | kAttrArchive));
  }
  // A file created read-only can still be written through the handle that created it.
  FileHandle c = OpenFile("T:\\NEWRO.TXT", kAccessWrite, kShareNone, Disposition::kCreateNew, kAttrReadOnly);
  ASSERT_NE(c, kInvalidFile);
  uint32_t done = 0;
  // Read-only governs later opens; the handle that created the file keeps the write access it was
  // given.
  EXPECT_TRUE(WriteFile(c, "ok", 2, &done));
  CloseFile(c);
  // Only read-only was asked for; the archive bit is added when the file is created.
  EXPECT_EQ(GetAttributes("T:\\NEWRO.TXT"), static_cast<uint32_t>(kAttrReadOnly | kAttrArchive));
  EXPECT_EQ(ReadHost(tree_ + "/NEWRO.TXT"), "ok");
}

// Every step starts where the one before stopped. After reading 4 bytes from 0 the position is 4,
// so a move of 2 from there gives 6, and a request for 10 bytes returns the 4 that are left. A
// move of -3 from the end of the 10 bytes gives 7.
TEST_F(FsTest, ReadWriteSeek) {
  FileHandle h = OpenFile("T:\\Seek.bin", kAccessReadWrite, kShareNone, Disposition::kCreateAlways);
  ASSERT_NE(h, kInvalidFile);
  uint32_t done = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &done));
  EXPECT_EQ(done, 10u);
  char buf[32];
  struct Step { int64_t distance; uint32_t origin; int64_t pos; uint32_t want; const char* read; } steps[] = {
      {0, kSeekBegin, 0, 4, "0123"},
      {2, kSeekCurrent, 6, 10, "6789"},
      {-3, kSeekEnd, 7, 3, "789"},
      {100, kSeekBegin, 100, 5, ""},            // past the end: harmless, reads give nothing
      {int64_t(5) << 32, kSeekBegin, int64_t(5) << 32, 5, ""},  // 64-bit positions
  };
  for (const auto& s : steps) {
    EXPECT_EQ(SeekFile(h, s.distance, s.origin), s.pos);
    // Reading at or past the end succeeds with a count of 0; it is not an error, so the loop can
    // insist on true.
    ASSERT_TRUE(ReadFile(h, buf, s.want, &done));
    EXPECT_EQ(std::string(buf, done), s.read) << s.distance;
  }
  EXPECT_EQ(SeekFile(h, -1, kSeekBegin), -1);
  EXPECT_EQ(LastError(), kErrorNegativeSeek);
  EXPECT_EQ(SeekFile(h, 0, 3), -1);
  EXPECT_EQ(LastError(), kErrorInvalidParameter);
  // The seeks far past the end did not make the file longer; without a write or SetEndOfFile the
  // size stays 10.
  EXPECT_EQ(FileSize(h), 10);
  ASSERT_EQ(SeekFile(h, 4, kSeekBegin), 4);
  // The size follows the current position: at 4 the file is cut to "0123", and at 6 below it grows
  // again by two zero bytes, not by the old "45".
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(FileSize(h), 4);
  ASSERT_EQ(SeekFile(h, 6, kSeekBegin), 6);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(FileSize(h), 6);
  EXPECT_TRUE(FlushFile(h));
  CloseFile(h);
  // The explicit length of 6 keeps the two zeros, which a plain C string would cut off.
  EXPECT_EQ(ReadHost(tree_ + "/Seek.bin"), std::string("0123\0\0", 6));

  FileHandle r = OpenFile("T:\\SEEK.BIN", kAccessRead, kShareRead, Disposition::kOpenExisting);
  EXPECT_FALSE(WriteFile(r, "x", 1, &done));
  EXPECT_EQ(LastError(), kErrorAccessDenied);
  EXPECT_FALSE(SetEndOfFile(r));
  // This handle shares only reading, so it must be closed before the file can be opened for
  // writing below.
  CloseFile(r);
  FileHandle w = OpenFile("T:\\SEEK.BIN", kAccessWrite, kShareRead, Disposition::kOpenExisting);
  EXPECT_FALSE(ReadFile(w, buf, 1, &done));
  EXPECT_EQ(LastError(), kErrorAccessDenied);
  CloseFile(w);
  // Zero is not a valid handle, in line with the check in Dispositions that no successful open
  // returns it.
  EXPECT_FALSE(ReadFile(0, buf, 1, &done));
  EXPECT_EQ(LastError(), kErrorInvalidHandle);
}

TEST_F(FsTest, FileTimes) {
  FileHandle h = OpenFile("T:\\TIME.TXT", kAccessReadWrite, kShareNone, Disposition::kCreateAlways);
  ASSERT_NE(h, kInvalidFile);
  core::CalendarTime local;
  local.year = 1997;
  local.month = 3;
  local.day = 14;
  local.hour = 15;
  local.minute = 9;
  local.second = 27;
  ASSERT_TRUE(SetLocalWriteTime(h, local));
  core::CalendarTime back;
  ASSERT_TRUE(GetLocalWriteTime(h, &back));
  EXPECT_EQ(back.year, 1997);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 14);
  EXPECT_EQ(back.hour, 15);
  EXPECT_EQ(back.minute, 9);
  EXPECT_EQ(back.second, 27);
  core::DosDateTime dos;
  ASSERT_TRUE(GetDosWriteTime(h, &dos));
  // The year counts from 1980 in the high bits, then the month, then the day: 17 << 9 is 8704, 3
  // << 5 is 96, and with 14 the date is 8814.
  EXPECT_EQ(dos.date, ((1997 - 1980) << 9) | (3 << 5) | 14);
  EXPECT_EQ(dos.time, (15 << 11) | (9 << 5) | 13);  // 2-second steps, rounded down
  core::DosDateTime set{static_cast<uint16_t>(((2001 - 1980) << 9) | (12 << 5) | 31),
                        static_cast<uint16_t>((23 << 11) | (59 << 5) | 29)};
  // 29 stands for 58 seconds, so this time fits the DOS format exactly and must come back without
  // rounding.
  ASSERT_TRUE(SetDosWriteTime(h, set));
  ASSERT_TRUE(GetDosWriteTime(h, &dos));
  EXPECT_EQ(dos.date, set.date);
  EXPECT_EQ(dos.time, set.time);
  // The host sees the same moment.
  struct stat st;
  // Asked while the handle is still open, so the new time must already be on the host file and not
  // wait for the close.
  ASSERT_EQ(stat((tree_ + "/TIME.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, core::UnixFromDos(set));
  CloseFile(h);
}

TEST_F(FsTest, CopyMoveAndDirectories) {
  MakeFile("Source File.txt", "payload");
  ASSERT_TRUE(SetAttributes("T:\\Source File.txt", kAttrHidden));
  // The source is given by its 8.3 name. The last argument true refuses an existing target, and
  // here there is none yet.
  EXPECT_TRUE(CopyFile("T:\\SOURCE~1.TXT", "T:\\Copy.txt", true));
  EXPECT_EQ(ReadHost(tree_ + "/Copy.txt"), "payload");
  // The copy takes over the hidden attribute and gains the archive bit, which the source does not
  // have.
  EXPECT_EQ(GetAttributes("T:\\COPY.TXT"), static_cast<uint32_t>(kAttrHidden | kAttrArchive));
  EXPECT_FALSE(CopyFile("T:\\Source File.txt", "T:\\copy.txt", true));
  EXPECT_EQ(LastError(), kErrorFileExists);
  MakeFile("Source File.txt", "second");
  EXPECT_TRUE(CopyFile("T:\\Source File.txt", "T:\\copy.txt", false));
  // Overwriting through "copy.txt" reuses the existing host file and its spelling "Copy.txt"
  // instead of adding a second one beside it.
  EXPECT_EQ(ReadHost(tree_ + "/Copy.txt"), "second");
  EXPECT_FALSE(CopyFile("T:\\missing.txt", "T:\\x.txt", false));
  EXPECT_EQ(LastError(), kErrorFileNotFound);

  // Rename: an existing target stays; a change of case is a rename.
  EXPECT_FALSE(MoveFile("T:\\copy.txt", "T:\\SOURCE FILE.TXT"));
  EXPECT_EQ(LastError(), kErrorAlreadyExists);
  // Both names find the same file, so the check for an existing target must not count the source
  // itself.
  EXPECT_TRUE(MoveFile("T:\\copy.txt", "T:\\COPY.TXT"));
  EXPECT_EQ(ReadHost(tree_ + "/COPY.TXT"), "second");
  EXPECT_EQ(access((tree_ + "/Copy.txt").c_str(), F_OK), -1);

  EXPECT_TRUE(CreateDirectory("T:\\New Folder"));
  EXPECT_FALSE(CreateDirectory("T:\\NEW FOLDER"));
  EXPECT_EQ(LastError(), kErrorAlreadyExists);
  EXPECT_FALSE(CreateDirectory("T:\\none\\sub"));
  EXPECT_EQ(LastError(), kErrorPathNotFound);
  // The target folder is reached by its 8.3 name, while the new file gets the name as written.
  EXPECT_TRUE(MoveFile("T:\\COPY.TXT", "T:\\NEWFOL~1\\moved.txt"));
  EXPECT_EQ(ReadHost(tree_ + "/New Folder/moved.txt"), "second");
  EXPECT_FALSE(RemoveDirectory("T:\\New Folder"));
  EXPECT_EQ(LastError(), kErrorDirNotEmpty);
  EXPECT_FALSE(RemoveDirectory("T:\\New Folder\\moved.txt"));
  EXPECT_EQ(LastError(), kErrorDirectory);
  // Deleting is for files only: a folder gives kErrorAccessDenied, just as RemoveDirectory above
  // refuses a file with kErrorDirectory.
  EXPECT_FALSE(DeleteFile("T:\\New Folder"));
  EXPECT_EQ(LastError(), kErrorAccessDenied);
  EXPECT_TRUE(DeleteFile("T:\\New Folder\\MOVED.TXT"));
  ASSERT_TRUE(SetCurrentDirectory("T:\\new folder"));
  EXPECT_FALSE(RemoveDirectory("T:\\New Folder"));
  EXPECT_EQ(LastError(), kErrorCurrentDirectory);
  // The process has to leave the folder first, as the current directory cannot be removed.
  ASSERT_TRUE(SetCurrentDirectory("T:\\"));
  EXPECT_TRUE(MoveFile("T:\\New Folder", "T:\\Renamed"));
  EXPECT_TRUE(RemoveDirectory("T:\\renamed"));
  EXPECT_FALSE(RemoveDirectory("T:\\"));

  // Across host file systems (the system drive and the tree may differ; a copy then happens).
  EXPECT_TRUE(MoveFile("T:\\Source File.txt", "C:\\WINDOWS\\TEMP\\SOURCE.TXT"));
  EXPECT_EQ(ReadHost(root_ + "/c/WINDOWS/TEMP/SOURCE.TXT"), "second");
  // Only the hidden bit is compared; the other attributes are left open here.
  EXPECT_EQ(GetAttributes("C:\\WINDOWS\\TEMP\\SOURCE.TXT") & kAttrHidden, static_cast<uint32_t>(kAttrHidden));
  EXPECT_FALSE(ResolveExisting("T:\\Source File.txt"));
}

TEST_F(FsTest, CdromDrivesAreReadOnly) {
  MakeFile("disc/SETUP.EXE", "MZ");
  MakeFile("disc/Docs/read.me", "text");
  // The same folder stays writable on the host and as T:\disc, so the refusals below come from the
  // drive type and not from host permissions.
  ASSERT_TRUE(MapDrive('R', tree_ + "/disc", DriveType::kCdrom));
  FileHandle h = OpenFile("R:\\SETUP.EXE", kAccessRead, kShareRead, Disposition::kOpenExisting);
  EXPECT_NE(h, kInvalidFile);
  CloseFile(h);
  // Nobody set read-only on this file; the drive type adds it to what is reported.
  EXPECT_EQ(GetAttributes("R:\\SETUP.EXE"), static_cast<uint32_t>(kAttrReadOnly | kAttrArchive));
  // Some entries ask only for read access but would still create or empty a file, and moving to T:
  // would have to remove the source from the disc. All of them count as writing and must end in
  // kErrorAccessDenied.
  const std::function<bool()> refused[] = {
      [] { return OpenFile("R:\\SETUP.EXE", kAccessWrite, kShareRead, Disposition::kOpenExisting) != kInvalidFile; },
      [] { return OpenFile("R:\\NEW.TXT", kAccessRead, kShareRead, Disposition::kOpenAlways) != kInvalidFile; },
      [] { return OpenFile("R:\\SETUP.EXE", kAccessRead, kShareRead, Disposition::kCreateAlways) != kInvalidFile; },
      [] { return DeleteFile("R:\\SETUP.EXE"); },
      [] { return MoveFile("R:\\SETUP.EXE", "R:\\SETUP2.EXE"); },
      [] { return MoveFile("R:\\SETUP.EXE", "T:\\SETUP2.EXE"); },
      [] { return CopyFile("T:\\disc\\SETUP.EXE", "R:\\COPY.EXE", false); },
      [] { return CreateDirectory("R:\\NEWDIR"); },
      [] { return RemoveDirectory("R:\\DOCS"); },
      [] { return SetAttributes("R:\\SETUP.EXE", kAttrNormal); },
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_FALSE(refused[i]()) << i;
    EXPECT_EQ(LastError(), kErrorAccessDenied) << i;
  }
  EXPECT_EQ(ReadHost(tree_ + "/disc/SETUP.EXE"), "MZ");
  EXPECT_TRUE(CopyFile("R:\\SETUP.EXE", "T:\\COPY.EXE", false));  // reading from it is fine
}

// Runs the helper with the given arguments; returns its exit status.
pid_t Spawn(const std::vector<std::string>& args, int* out, int* in) {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  // readlink does not terminate its result, which is why one byte was kept free above.
  self[n] = 0;
  // The helper is expected in the same folder as the test program, whatever the current directory
  // is.
  std::string helper = std::string(self).substr(0, std::string(self).rfind('/')) + "/platform_fs_share_helper";
  std::vector<char*> argv;
  argv.push_back(helper.data());
  // argv needs writable strings, and args is const. The copy must stay unchanged and alive until
  // posix_spawn has returned, because argv points into it.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int po[2], pi[2];
  // The first pipe carries the child's standard output to the test, the second the test's data to
  // the child's standard input.
  if (pipe(po) != 0 || pipe(pi) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, po[1], 1);
  posix_spawn_file_actions_adddup2(&fa, pi[0], 0);
  posix_spawn_file_actions_addclose(&fa, po[0]);
  // If the child kept the write end of its own input pipe, it would never see end of input when
  // the test closes its end.
  posix_spawn_file_actions_addclose(&fa, pi[1]);
  pid_t pid = -1;
  // posix_spawn returns an error number instead of -1, so anything but zero means that no child
  // was started.
  if (posix_spawn(&pid, helper.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  // Without this the test would hold a writer of the output pipe itself and a read from it could
  // never reach the end.
  close(po[1]);
  close(pi[0]);
  *out = po[0];
  *in = pi[1];
  // From here the caller owns both pipe ends and has to close them and wait for the child.
  return pid;
}

// Closes both pipes at once, so the helper finds its input at an end, then waits for it to exit. A
// failed start or a death by signal gives -1, which cannot be mistaken for an exit code.
int RunHelper(const std::vector<std::string>& args) {
  int out, in;
  pid_t pid = Spawn(args, &out, &in);
  if (pid < 0) return -1;
  close(in);
  close(out);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FsTest, ShareConflictAcrossProcesses) {
  MakeFile("shared.dat", "data");
  const std::string path = "T:\\SHARED.DAT";
  FileHandle h = OpenFile(path, kAccessReadWrite, kShareRead, Disposition::kOpenExisting);
  ASSERT_NE(h, kInvalidFile);
  EXPECT_EQ(RunHelper({"open", path, "1", "3"}), 0);  // reading is shared
  // The handle above shares only reading, so a writer in the other process is refused even though
  // it shares everything itself.
  EXPECT_EQ(RunHelper({"open", path, "2", "3"}), static_cast<int>(kErrorSharingViolation));
  EXPECT_EQ(RunHelper({"open", path, "1", "1"}), static_cast<int>(kErrorSharingViolation));  // we write
  CloseFile(h);
  EXPECT_EQ(RunHelper({"open", path, "2", "3"}), 0);

  // The other process holds the file without sharing; then it dies without closing.
  int out, in;
  pid_t pid = Spawn({"hold", path, "1", "0"}, &out, &in);
  ASSERT_GT(pid, 0);
  char buf[8] = {};
  // Waits for the helper's message, so the file is already held when the opens below run; without
  // it they could get in first.
  ASSERT_EQ(read(out, buf, 6), 6);
  EXPECT_STREQ(buf, "ready\n");
  EXPECT_EQ(OpenFile(path, kAccessRead, kShareReadWrite, Disposition::kOpenExisting), kInvalidFile);
  EXPECT_EQ(LastError(), kErrorSharingViolation);
  EXPECT_FALSE(DeleteFile(path));
  EXPECT_EQ(LastError(), kErrorSharingViolation);
  kill(pid, SIGKILL);
  // Waits until the killed process is really gone, since its locks last as long as its descriptors
  // do.
  waitpid(pid, nullptr, 0);
  close(out);
  close(in);
  // Sharing nothing makes this the strictest check: a reading byte left over from the dead holder
  // would refuse it.
  h = OpenFile(path, kAccessRead, kShareNone, Disposition::kOpenExisting);
  EXPECT_NE(h, kInvalidFile);
  // The file must be unused before it is declared locked below; otherwise SetLocked cannot take
  // its reservation, and only the mark inside this process would remain.
  CloseFile(h);

  // A file a test declares locked is locked for the other processes too.
  ASSERT_TRUE(SetFileLockedForTests(tree_ + "/shared.dat", true));
  // The helper cannot see the mark kept in this process's memory; it is refused by the exclusive
  // reservation in the shared table.
  EXPECT_EQ(RunHelper({"open", path, "1", "3"}), static_cast<int>(kErrorSharingViolation));
  ASSERT_TRUE(SetFileLockedForTests(tree_ + "/shared.dat", false));
  EXPECT_EQ(RunHelper({"open", path, "1", "3"}), 0);
}

}  // namespace
}  // namespace plat::fs
