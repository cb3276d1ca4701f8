// COPY, DELETE, MAKEDIR, RENAME and SEARCH run by the real program; each case is checked
// against the resulting tree and file bytes and against the log.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "distrib/messages.h"
#include "distrib/tests/vorlun_runner.h"
#include "platform/fs/fs.h"

namespace vorlun::test {
namespace {

namespace fs = plat::fs;
using Texts = std::vector<std::string>;

std::vector<std::string> Block(std::vector<std::string> lines) {
  lines.insert(lines.begin(), "KJP BEGIN");
  lines.push_back("KJP END");
  return lines;
}

// Verbose runs report variables as they are set, starting with the system ones. This is a
// starts-with match, so reports on variables the script itself sets are dropped too and cannot be
// checked through this helper.
Texts WithoutStartup(Texts texts) {
  texts.erase(std::remove_if(texts.begin(), texts.end(),
                             [](const std::string& t) { return t.rfind("Variable '$", 0) == 0; }),
              texts.end());
  return texts;
}

bool Exists(const std::string& dos) { return fs::GetAttributes(dos) != fs::kInvalidAttributes; }

// When the file cannot be opened, the test is marked as failed and t comes back unfilled, so two
// failed reads cannot pass as equal stamps.
plat::core::DosDateTime Stamp(const std::string& dos) {
  plat::core::DosDateTime t;
  fs::FileHandle h = fs::OpenFile(dos, fs::kAccessRead, fs::kShareReadWrite, fs::Disposition::kOpenExisting);
  EXPECT_NE(h, fs::kInvalidFile) << dos;
  if (h != fs::kInvalidFile) {
    fs::GetDosWriteTime(h, &t);
    fs::CloseFile(h);
  }
  return t;
}

// A failed ASSERT leaves just this helper; the calling test is marked as failed but goes on.
void SetStamp(const std::string& dos, uint16_t date, uint16_t time) {
  fs::FileHandle h = fs::OpenFile(dos, fs::kAccessWrite, fs::kShareReadWrite, fs::Disposition::kOpenExisting);
  ASSERT_NE(h, fs::kInvalidFile) << dos;
  fs::SetDosWriteTime(h, {date, time});
  fs::CloseFile(h);
}

class FileCommandsTest : public VorlunTest {
 protected:
  // Takes a full path on drive C:, since the first three characters are cut off:
  // C:\SRC\SUB\DEEP.TXT becomes c/SRC/SUB/DEEP.TXT under the root. The folder goes to the shell in
  // single quotes, so the path must not hold an apostrophe.
  void Make(const std::string& dos, const std::string& bytes) {
    // Drive C: is the root's c/ folder; folders are made as written.
    std::string host = root_ + "/c/" + dos.substr(3);
    for (char& c : host)
      if (c == '\\') c = '/';
    std::string folder = host.substr(0, host.rfind('/'));
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::ofstream(host, std::ios::binary) << bytes;
  }
  std::string Bytes(const std::string& dos) { return ReadFile(*fs::HostFromDos(dos)); }
};

TEST_F(FileCommandsTest, Copy) {
  Make("C:\\SRC\\A.TXT", "alpha");
  Make("C:\\SRC\\HIDDEN.SYS", "hidden");
  Make("C:\\SRC\\SUB\\DEEP.TXT", "deep");
  ASSERT_TRUE(fs::SetAttributes("C:\\SRC\\HIDDEN.SYS", fs::kAttrHidden | fs::kAttrSystem));
  // A DOS date packs year minus 1980, month and day; a DOS time packs hours, minutes and
  // two-second units. This is 4 March 1997, 10:30, so a copy stamped with the current time would
  // not match.
  SetStamp("C:\\SRC\\A.TXT", (17 << 9) | (3 << 5) | 4, (10 << 11) | (30 << 5));
  ASSERT_TRUE(fs::CreateDirectory("C:\\DST"));
  Make("C:\\WORK\\NEW.TXT", "new");
  Make("C:\\WORK\\OLD.TXT", "old");
  // Older than NEW.TXT, which was just written, so COPY with UPDATE replaces it and $UPDATED is
  // YES. SAME.TXT gives NO, because the first copy carried over the source's time.
  SetStamp("C:\\WORK\\OLD.TXT", (17 << 9) | (3 << 5) | 4, 0);
  Make("C:\\WORK\\SELF.TXT", "keep me");
  Make("C:\\DST\\LOCKED.TXT", "locked");
  // A read-only target makes the open fail with code 5, access denied, and its old bytes have to
  // survive.
  ASSERT_TRUE(fs::SetAttributes("C:\\DST\\LOCKED.TXT", fs::kAttrReadOnly));
  Make("C:\\WORK\\LOCKED.TXT", "new content");

  EXPECT_EQ(WithoutStartup(Messages(Block({
                "COPY C:\\SRC\\ C:\\DST",
                "COPY C:\\SRC\\A.TXT C:\\DST\\*.BAK",
                "COPY NEW.TXT C:\\DST\\SAME.TXT",
                "COPY NEW.TXT C:\\DST\\SAME.TXT UPDATE",
                "DISPLAY $UPDATED",
                "COPY NEW.TXT C:\\WORK\\OLD.TXT update",
                "DISPLAY $UPDATED",
                "COPY C:\\WORK\\SELF.TXT C:\\WORK\\SELF.TXT",
                "COPY C:\\NONE\\*.* C:\\DST",
                "IF $ERROR = TRUE",
                "DISPLAY 'no source'",
                "COPY LOCKED.TXT C:\\DST",
            }), {"/V"})),
            (Texts{"Line 2: COPY C:\\SRC\\ C:\\DST", "Copying 'C:\\SRC\\A.TXT'...", "Copying 'C:\\SRC\\HIDDEN.SYS'...",
                   "Line 3: COPY C:\\SRC\\A.TXT C:\\DST\\*.BAK", "Copying 'C:\\SRC\\A.TXT'...",
                   "Line 4: COPY NEW.TXT C:\\DST\\SAME.TXT", "Copying 'NEW.TXT'...",
                   "Line 5: COPY NEW.TXT C:\\DST\\SAME.TXT UPDATE", "Copying 'NEW.TXT'...",
                   "Target exists, checking for update", "No update needed", "Line 6: DISPLAY $UPDATED", "NO ", "Line 7: COPY NEW.TXT C:\\WORK\\OLD.TXT update",
                   "Copying 'NEW.TXT'...", "Target exists, checking for update", "Line 8: DISPLAY $UPDATED", "YES ",
                   "Line 9: COPY C:\\WORK\\SELF.TXT C:\\WORK\\SELF.TXT", "Copying 'C:\\WORK\\SELF.TXT'...",
                   "Source and target are the same file: 'C:\\WORK\\SELF.TXT'", "Line 10: COPY C:\\NONE\\*.* C:\\DST",
                   "Error: Invalid source path: 'C:\\NONE\\*.*'", "Line 11: IF $ERROR = TRUE",
                   "Line 12: DISPLAY 'no source'", "no source ", "Line 13: COPY LOCKED.TXT C:\\DST",
                   "Copying 'LOCKED.TXT'...",
                   std::string("Error: Cannot open target file 'C:\\DST\\LOCKED.TXT', ") + ErrorReasonFor(5),
                   "Error: Line 13: Copy 'LOCKED.TXT' to 'C:\\DST' failed !"}));
  EXPECT_EQ(Bytes("C:\\DST\\A.TXT"), "alpha");
  EXPECT_EQ(Bytes("C:\\DST\\HIDDEN.SYS"), "hidden");
  EXPECT_FALSE(Exists("C:\\DST\\SUB"));
  EXPECT_EQ(Stamp("C:\\DST\\A.TXT").date, Stamp("C:\\SRC\\A.TXT").date);
  EXPECT_EQ(Stamp("C:\\DST\\A.TXT").time, Stamp("C:\\SRC\\A.TXT").time);
  EXPECT_EQ(Bytes("C:\\DST\\A.BAK"), "alpha");
  EXPECT_EQ(Bytes("C:\\WORK\\OLD.TXT"), "new");
  // Source and target are one file here, so opening the target with truncation would destroy the
  // data before it was read.
  EXPECT_EQ(Bytes("C:\\WORK\\SELF.TXT"), "keep me");
  EXPECT_EQ(Bytes("C:\\DST\\LOCKED.TXT"), "locked");
}

TEST_F(FileCommandsTest, DeleteAndMakeDir) {
  Make("C:\\TMP\\A.TMP", "a");
  Make("C:\\TMP\\SUB\\B.TMP", "b");
  Make("C:\\TMP\\SUB\\RO.TMP", "r");
  // Below a RECURSE folder a read-only file goes with the rest, whereas the plain DELETE of the
  // read-only KEEP.DAT is refused.
  ASSERT_TRUE(fs::SetAttributes("C:\\TMP\\SUB\\RO.TMP", fs::kAttrReadOnly));
  Make("C:\\X\\KEEP.DAT", "k");
  ASSERT_TRUE(fs::SetAttributes("C:\\X\\KEEP.DAT", fs::kAttrReadOnly));
  Make("C:\\X\\GO.TXT", "g");
  Make("C:\\X\\SECRET.BIN", "s");
  // HIDDEN narrows *.* to hidden files: SECRET.BIN goes, while GO.TXT stays for the RENAME further
  // down.
  ASSERT_TRUE(fs::SetAttributes("C:\\X\\SECRET.BIN", fs::kAttrHidden));
  ASSERT_TRUE(fs::CreateDirectory("C:\\X\\EMPTY"));

  // Commands that succeed log nothing here, so four texts cover twelve commands. MAKEDIR builds
  // missing parents and accepts a folder that exists, but not a path that leads through the file
  // KEEP.DAT.
  EXPECT_EQ(Messages(Block({
                "DELETE C:\\TMP\\*.* RECURSE",
                "DELETE *.TMP RECURSE",
                "DELETE C:\\NONE\\*.DAT",
                "DELETE C:\\X\\*.DAT",
                "DELETE C:\\X\\*.* HIDDEN",
                "DELETE C:\\X\\EMPTY DIRECTORY",
                "MAKEDIR C:\\A\\B\\C",
                "MAKEDIR C:\\A\\",
                "MAKEDIR NEWTOP\\SUB",
                "MAKEDIR C:\\X\\KEEP.DAT\\SUB",
                "RENAME C:\\X\\GO.TXT C:\\A\\MOVED.DAT",
                "RENAME C:\\A\\MOVED.DAT C:\\X\\KEEP.DAT",
            })),
            (Texts{"Cannot find file 'C:\\NONE\\*.DAT'.", "Cannot delete file 'C:\\X\\KEEP.DAT'.",
                   "Error: Line 11: Creating directory 'C:\\X\\KEEP.DAT\\SUB' failed!",
                   "Error: Line 13: Renaming 'C:\\A\\MOVED.DAT' to 'C:\\X\\KEEP.DAT' failed!"}));
  // DELETE with *.* empties the folder but keeps the folder itself.
  EXPECT_TRUE(Exists("C:\\TMP"));
  EXPECT_FALSE(Exists("C:\\TMP\\A.TMP"));
  EXPECT_FALSE(Exists("C:\\TMP\\SUB"));
  EXPECT_TRUE(Exists("C:\\X\\KEEP.DAT"));
  EXPECT_FALSE(Exists("C:\\X\\GO.TXT"));
  EXPECT_FALSE(Exists("C:\\X\\SECRET.BIN"));
  EXPECT_FALSE(Exists("C:\\X\\EMPTY"));
  EXPECT_TRUE(Exists("C:\\A\\B\\C"));
  EXPECT_TRUE(Exists("C:\\WORK\\NEWTOP\\SUB"));
  // Read after the refused RENAME onto KEEP.DAT, so this also shows that the source was left in
  // place.
  EXPECT_EQ(Bytes("C:\\A\\MOVED.DAT"), "g");

  Make("C:\\TMP\\V\\F.TXT", "f");
  // MAKEDIR walks the path level by level: for C:\TMP\N it skips the existing C:\TMP and then
  // creates N.
  EXPECT_EQ(WithoutStartup(Messages(Block({"DELETE C:\\TMP\\*.* RECURSE", "MAKEDIR C:\\TMP\\N"}), {"/V"})),
            (Texts{"Line 2: DELETE C:\\TMP\\*.* RECURSE", "Removing directory 'C:\\TMP\\V'...",
                   "Line 3: MAKEDIR C:\\TMP\\N", "Creating directory 'C:\\TMP\\N\\'.",
                   "Directory 'C:\\TMP' exists. Skipping...", "Creating 'C:\\TMP\\N'."}));
}

TEST_F(FileCommandsTest, Search) {
  // The lower-case name matches WIN.COM unless CASE is given, and $P gets the spelling found on
  // disk.
  Make("C:\\WINDOWS\\SUB\\win.com", "MZ");
  Make("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nSET Path=C:\\DOS\r\nPATH C:\\OTHER\r\n");
  // C:\WINDOWS is a folder, so opening it to fetch lines fails with code 5. A text that is merely
  // not found is reported without the word Error.
  EXPECT_EQ(Messages(Block({
                "SEARCH $P C:\\*.* WIN.COM",
                "DISPLAY $P",
                "SEARCH $Q C:\\*.* WIN.COM CASE",
                "IF $ERROR = TRUE",
                "DISPLAY 'case counts'",
                "SEARCH $L C:\\AUTOEXEC.BAT path",
                "DISPLAY $L",
                "SEARCH $L C:\\AUTOEXEC.BAT nothing",
                "SEARCH $V C:\\WINDOWS x",
                "SEARCH $E ENVIRONMENT path",
                "SEARCH P C:\\*.* WIN.COM",
            })),
            (Texts{"C:\\WINDOWS\\SUB\\win.com ", "case counts ", "SET Path=C:\\DOS ",
                   "Line 9: 'nothing' not found in 'C:\\AUTOEXEC.BAT'.",
                   std::string("Error: Cannot open file 'C:\\WINDOWS' for line fetch, ") + ErrorReasonFor(5),
                   "Error: Line 10: Error searching 'C:\\WINDOWS' !",
                   "Error: Line 12: 'P' is not a valid variable name!"}));
  // The expected PATH is the test's own, so the program has to receive that variable unchanged.
  EXPECT_EQ(WithoutStartup(Messages(Block({"SEARCH $L C:\\AUTOEXEC.BAT 'PATH C'", "DISPLAY $L",
                                           "SEARCH $E ENVIRONMENT PATH", "DISPLAY $E"}), {"/V"})),
            (Texts{"Line 2: SEARCH $L C:\\AUTOEXEC.BAT 'PATH C'",
                   "Phrase 'PATH C' found in line 3 of 'C:\\AUTOEXEC.BAT'.",
                   "Line 3: DISPLAY $L", "PATH C:\\OTHER ", "Line 4: SEARCH $E ENVIRONMENT PATH",
                   "Line 5: DISPLAY $E", std::string(getenv("PATH")) + " "}));
}

}  // namespace
}  // namespace vorlun::test
