// DOS paths over a mapped host tree: lexical rules, case-insensitive lookup, 8.3 aliases, host
// and DOS paths both ways, current directories.
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/fs/dirlist.h"
#include "platform/fs/error.h"
#include "platform/fs/file.h"
#include "platform/fs/ops.h"
#include "platform/fs/names.h"
#include "platform/fs/tests/fs_fixture.h"

namespace plat::fs {
namespace {

using testing::FsTest;

TEST_F(FsTest, FullPathRules) {
  // The relative cases below depend on this state: C: is current and stands in \WINDOWS, which
  // replaces the \WINDOWS\SYSTEM set first, while T: stands at its root. So "FOO" becomes
  // C:\WINDOWS\FOO and "T:x" becomes T:\x.
  ASSERT_TRUE(SetCurrentDirectory("C:\\WINDOWS\\SYSTEM"));
  ASSERT_TRUE(SetCurrentDirectory("T:\\"));
  ASSERT_TRUE(SetCurrentDirectory("C:\\WINDOWS"));
  struct Case { const char* in; const char* out; } cases[] = {
      {"FOO", "C:\\WINDOWS\\FOO"},
      {"\\FOO", "C:\\FOO"},
      {"C:", "C:\\WINDOWS"},
      {"c:sub\\x.txt", "C:\\WINDOWS\\sub\\x.txt"},
      {"T:", "T:\\"},
      {"T:x", "T:\\x"},
      {"C:\\A\\..\\..\\..\\B", "C:\\B"},
      {"..\\..\\..", "C:\\"},
      {"C:/a/./b//c/", "C:\\a\\b\\c"},
      {"C:\\FOO.  ", "C:\\FOO"},
      {"C:\\COM10", "C:\\COM10"},
      {"C:\\CONFIG.SYS", "C:\\CONFIG.SYS"},
  };
  for (const auto& c : cases) {
    auto full = FullPath(c.in);
    ASSERT_TRUE(full.has_value()) << c.in;
    // The comparison is exact: "c:sub\x.txt" must come back with an upper-case drive letter, but
    // with the rest in the case it was given.
    EXPECT_EQ(*full, c.out) << c.in;
  }
  struct Bad { const char* in; uint32_t error; } bad[] = {
      {"C:\\CON", kErrorInvalidName},      {"C:\\nul.txt", kErrorInvalidName}, {"lpt1\\x", kErrorInvalidName},
      {"C:\\Com3.log", kErrorInvalidName}, {"C:\\AUX ", kErrorInvalidName},    {"C:\\a*\\b", kErrorInvalidName},
      {"C:\\x?\\y", kErrorInvalidName},       {"C:\\a:b", kErrorInvalidName},     {"C:\\a|b", kErrorInvalidName},
      {"", kErrorPathNotFound},            {"\\\\server\\share", kErrorPathNotFound},
      {"1:\\x", kErrorInvalidName},
  };
  for (const auto& b : bad) {
    // Cleared so that a code left by an earlier case cannot pass for this one's.
    SetLastError(0);
    EXPECT_FALSE(FullPath(b.in).has_value()) << b.in;
    EXPECT_EQ(LastError(), b.error) << b.in;
  }
  // A pattern may end a full path, but names no file.
  EXPECT_EQ(*FullPath("C:\\TEMP\\*.*"), "C:\\TEMP\\*.*");
  EXPECT_EQ(*FullPath("*.DOC"), "C:\\WINDOWS\\*.DOC");
  EXPECT_FALSE(Resolve("C:\\WINDOWS\\*.*"));
  EXPECT_EQ(LastError(), kErrorInvalidName);
  // The path is 3 + 250 + 1 + 10 = 264 characters long and holds no forbidden character, so its
  // length is the reason for the refusal.
  std::string deep = "C:\\" + std::string(250, 'a') + "\\" + std::string(10, 'b');
  EXPECT_FALSE(FullPath(deep).has_value());
  EXPECT_EQ(LastError(), kErrorFilenameTooLong);
}

// Makes host files whose names break the 8.3 rules in different ways, checks the alias of each in
// two listings, and then goes back from each alias to the host file. The names share one folder on
// purpose, because an alias depends on its neighbours: "progra~1" already occupies ~1, so "Program
// Files" gets ~2 and "Programs Old" ~3.
TEST_F(FsTest, AliasesForHostNames) {
  // Host name -> the 8.3 name it must get; "~.EXT" = a generated alias with that extension (the
  // name has no character an 8.3 name may hold).
  std::map<std::string, std::string> expect = {
      {"Program Files", "PROGRA~2"},   // "progra~1" is a real name and keeps its own form
      {"Programs Old", "PROGRA~3"},
      {"progra~1", "PROGRA~1"},
      {"README.TXT", "README.TXT"},
      {"readme.txt", "README~1.TXT"},  // same name but for case: reached by its alias
      {".bashrc", "BASHRC~1"},
      {".e.com", "E~1.COM"},
      {"a b.c.tar.gz", "ABCTAR~1.GZ"},
      {"con.txt", "CON~1.TXT"},        // a device name on the host
      {"verylongname.text", "VERYLO~1.TEX"},
      {"x:y", "XY~1"},
      {"\xe6\x97\xa5\xe6\x9c\xac.txt", "~.TXT"},
      {"\xc3\xbc.com", "~.COM"},
      {"\xe2\x82\xac.exe", "~.EXE"},
      {" .com", "~.COM"},
      {" ", "~"},
      {"\xc3\xbc", "~"},
      {"ok.c", "OK.C"},
      {"Mixed.Doc", "MIXED.DOC"},
      {"trailing.", "TRAILI~1"},       // DOS would drop the dot from any name it is given
  };
  for (const auto& [name, alias] : expect) MakeFile(name);
  std::map<std::string, std::string> first;
  for (int round = 0; round < 2; ++round) {  // the same assignment every time
    auto listing = detail::ListHostDir(tree_);
    ASSERT_TRUE(listing);
    std::map<std::string, std::string> got;
    for (const auto& e : *listing) got[e.hostName] = e.shortName;
    // Together with the lookups below this proves that the listing holds the created names and
    // nothing else, so "." and ".." must not appear in it.
    EXPECT_EQ(got.size(), expect.size());
    for (const auto& [name, alias] : expect) {
      ASSERT_TRUE(got.count(name)) << name;
      if (alias[0] == '~') {
        EXPECT_TRUE(IsValid83(got[name])) << got[name];
        EXPECT_NE(got[name].find('~'), std::string::npos) << got[name];
        // Skips the tilde and one digit: from "X~1.TXT" it keeps ".TXT", which must equal the
        // expected "~.TXT" without its tilde. This works while the generated number has a single
        // digit.
        EXPECT_EQ(got[name].substr(got[name].find('~') + 2), alias.substr(1)) << name;
      } else {
        EXPECT_EQ(got[name], alias) << name;
      }
    }
    if (round == 0) first = got;
    // Round 0 compares the map with itself; round 1 is where a changed assignment would show.
    EXPECT_EQ(got, first);
    // Listing order: case-insensitive by the name shown.
    for (size_t i = 1; i < listing->size(); ++i) {
      EXPECT_TRUE(NameLess((*listing)[i - 1].longName, (*listing)[i].longName));
    }
  }
  // Each alias and each shown long name reaches its own host file.
  for (const auto& [name, alias] : first) {
    auto r = ResolveExisting("T:\\" + alias);
    ASSERT_TRUE(r) << alias;
    EXPECT_EQ(r->hostPath, tree_ + "/" + name);
  }
  EXPECT_EQ(ResolveExisting("t:\\program files")->hostPath, tree_ + "/Program Files");
  // Two host files differ only in case here. The plain name leads to README.TXT, which kept it,
  // even when it is typed in the other file's case.
  EXPECT_EQ(ResolveExisting("T:\\readme.txt")->hostPath, tree_ + "/README.TXT");
  // Only the ASCII extension changes case; the two bytes of the first letter are given as they
  // stand on the host.
  EXPECT_EQ(ResolveExisting("T:\\\xc3\xbc.COM")->hostPath, tree_ + "/\xc3\xbc.com");
}

// A kept listing follows the program's own creates, renames and deletes name by name (what it
// showed keeps its alias), and still sees what another process did to the folder.
TEST_F(FsTest, ListingStaysCurrent) {
  // The names share their first 13 characters, so their beginnings cannot tell the aliases apart,
  // and a reassigned one would show up in the comparison below.
  for (int i = 0; i < 300; ++i) MakeFile("big/entry number " + std::to_string(i) + ".dat");
  // Listing the folder before the changes matters: the calls below then have an earlier listing to
  // keep in step with.
  auto before = detail::ListHostDir(tree_ + "/big");
  ASSERT_TRUE(before);
  ASSERT_EQ(before->size(), 300u);
  std::map<std::string, std::string> alias;
  for (const auto& e : *before) alias[e.hostName] = e.shortName;

  // Names that sort before the others take no alias away from them.
  FileHandle h = OpenFile("T:\\big\\entry - new.dat", kAccessWrite, kShareNone, Disposition::kCreateNew);
  ASSERT_NE(h, kInvalidFile);
  CloseFile(h);
  ASSERT_TRUE(MoveFile("T:\\big\\entry number 7.dat", "T:\\big\\entry moved.dat"));
  ASSERT_TRUE(DeleteFile("T:\\big\\entry number 9.dat"));
  ASSERT_TRUE(CreateDirectory("T:\\big\\entry folder"));
  auto after = detail::ListHostDir(tree_ + "/big");
  ASSERT_TRUE(after);
  // 300 entries, plus the new file, minus the deleted one, plus the new folder make 301; the
  // rename leaves the count alone.
  EXPECT_EQ(after->size(), 301u);
  std::map<std::string, std::string> now;
  for (const auto& e : *after) now[e.hostName] = e.shortName;
  for (const auto& [name, shortName] : alias) {
    if (name == "entry number 7.dat" || name == "entry number 9.dat") {
      EXPECT_EQ(now.count(name), 0u) << name;
    } else {
      EXPECT_EQ(now[name], shortName) << name;
    }
  }
  for (const char* added : {"entry - new.dat", "entry moved.dat", "entry folder"}) {
    ASSERT_TRUE(now.count(added)) << added;
    // An alias that is listed must also lead back to its file.
    EXPECT_TRUE(ResolveExisting(std::string("T:\\big\\") + now[added])) << added;
  }
  EXPECT_TRUE(ResolveExisting("T:\\big\\ENTRY FOLDER")->isDirectory);

  // Another process's changes: a new name, a removed one.
  ASSERT_EQ(system(("touch '" + tree_ + "/big/Other Made.dat' && rm '" + tree_ + "/big/entry number 3.dat'").c_str()), 0);
  // No listing is requested between the shell command and this call, so the lookup itself has to
  // notice the change.
  auto other = ResolveExisting("T:\\BIG\\other made.dat");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->hostPath, tree_ + "/big/Other Made.dat");
  EXPECT_FALSE(ResolveExisting("T:\\big\\entry number 3.dat"));
  auto last = detail::ListHostDir(tree_ + "/big");
  ASSERT_TRUE(last);
  // One name came and one went, so the count stays at 301.
  EXPECT_EQ(last->size(), 301u);
}

// The aliases of names with at most one dot, against those mtools gives the same names created
// in the same order on a FAT image.
TEST_F(FsTest, AliasesAgreeWithMtools) {
  // Several names compete for the same stem, such as "Kurzbeschreibung" and "Kurzbeschreibungen",
  // so the numbers in the aliases are compared as well as the shortened letters.
  std::vector<std::string> names = {
      "Long Data File.bin", "Program Files", "Programs Old", "Report 1997.doc", "verylongname.text",
      "x+y=z.txt", "Mixed.Doc", "name with spaces", "ab.cdef", "ReadMe Second.txt", "a;b,c=d.txt",
      "Kurz", "Kurzbeschreibung", "Kurzbeschreibungen", "Kurzbeschreibung.de", "Tabelle 2.xlsx"};
  std::sort(names.begin(), names.end());  // our assignment follows host byte order
  // The image and the source file lie beside the tree, not in it, because the listing at the end
  // must hold the test names and nothing more.
  std::string image = tree_ + "/../" + tree_.substr(tree_.rfind('/') + 1) + ".img";
  std::string src = tree_ + "/../" + tree_.substr(tree_.rfind('/') + 1) + ".src";
  // One empty file is the source of each copy, since only the names matter.
  FILE* f = fopen(src.c_str(), "wb");
  ASSERT_TRUE(f);
  fclose(f);
  ASSERT_EQ(system(("mformat -C -f 1440 -i '" + image + "' :: >/dev/null").c_str()), 0);
  std::string query = "mshortname -i '" + image + "'";
  for (const auto& n : names) {
    MakeFile(n);
    // The copies are made one at a time, in sorted order, because the number in an alias depends
    // on the names that were there before it.
    ASSERT_EQ(system(("mcopy -i '" + image + "' '" + src + "' '::" + n + "'").c_str()), 0) << n;
    query += " '::" + n + "'";
  }
  FILE* p = popen(query.c_str(), "r");
  ASSERT_TRUE(p);
  std::map<std::string, std::string> expected;
  char line[256];
  for (const auto& n : names) {
    ASSERT_TRUE(fgets(line, sizeof line, p));
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    // Keeps what follows the last slash. Without a slash rfind gives npos, npos + 1 wraps to 0,
    // and the whole line is kept.
    expected[n] = UpperName(s.substr(s.rfind('/') + 1));
  }
  pclose(p);
  // These two lie outside the folders that TearDown deletes.
  unlink(image.c_str());
  unlink(src.c_str());
  auto listing = detail::ListHostDir(tree_);
  ASSERT_TRUE(listing);
  for (const auto& e : *listing) EXPECT_EQ(e.shortName, expected[e.hostName]) << e.hostName;
  EXPECT_EQ(listing->size(), names.size());
}

// Looks up the same files by long and short names in mixed case, then checks which error belongs
// to which missing part of a path.
TEST_F(FsTest, CaseInsensitiveResolution) {
  MakeFile("Program Files/Ulbrek Suite/ReadMe.txt", "hello");
  MakeFile("Program Files/Ulbrek Suite/Long Data File.bin");
  auto r = ResolveExisting("T:\\PROGRAM FILES\\ulbrek suite\\README.TXT");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->hostPath, tree_ + "/Program Files/Ulbrek Suite/ReadMe.txt");
  EXPECT_EQ(r->longPath, "T:\\Program Files\\Ulbrek Suite\\ReadMe.txt");
  // Names that do not fit 8.3 appear as aliases, while ReadMe.txt fits apart from its case and is
  // merely raised to upper case.
  EXPECT_EQ(r->shortPath, "T:\\PROGRA~1\\ULBREK~1\\README.TXT");
  // "Long Data File.bin" loses its spaces, keeps six letters and gets a number: LONGDA~1.BIN.
  // Slashes and a lower-case drive letter are accepted on the way in.
  EXPECT_EQ(*ShortPath("t:/program files/ulbrek suite/long data file.bin"), "T:\\PROGRA~1\\ULBREK~1\\LONGDA~1.BIN");
  EXPECT_EQ(*LongPath("T:\\PROGRA~1\\ULBREK~1\\longda~1.bin"), "T:\\Program Files\\Ulbrek Suite\\Long Data File.bin");
  EXPECT_EQ(*LongPath("T:"), "T:\\");

  // A missing last name is kept as written; a missing folder is "path not found".
  auto fresh = Resolve("T:\\program files\\New File.TXT");
  // Resolve succeeds for a name that does not exist yet, with exists false, so that callers can
  // create it; ResolveExisting refuses the same path.
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->exists);
  EXPECT_EQ(fresh->hostPath, tree_ + "/Program Files/New File.TXT");
  EXPECT_FALSE(ResolveExisting("T:\\program files\\New File.TXT"));
  EXPECT_EQ(LastError(), kErrorFileNotFound);
  EXPECT_FALSE(Resolve("T:\\nowhere\\x.txt"));
  EXPECT_EQ(LastError(), kErrorPathNotFound);
  // ReadMe.txt is a file, so nothing can lie below it, and the error is the one for a missing
  // folder.
  EXPECT_FALSE(Resolve("T:\\Program Files\\Ulbrek Suite\\ReadMe.txt\\x"));
  EXPECT_EQ(LastError(), kErrorPathNotFound);
  EXPECT_FALSE(Resolve("Q:\\x"));
  EXPECT_EQ(LastError(), kErrorPathNotFound);
}

TEST_F(FsTest, HostAndDosPathsBothWays) {
  MakeFile("Program Files/Ulbrek Suite/ReadMe.txt");
  // A colon cannot stand in a DOS name, so this folder has to appear by its alias, while the file
  // inside keeps its own name.
  MakeFile("odd:name/file.txt");
  MakeFile("\xe6\x97\xa5/file.txt");
  struct Case { std::string host; std::string dos; } cases[] = {
      {tree_, "T:\\"},
      {tree_ + "/Program Files/Ulbrek Suite/ReadMe.txt", "T:\\Program Files\\Ulbrek Suite\\ReadMe.txt"},
      {tree_ + "/Program Files/./Ulbrek Suite/../Ulbrek Suite/", "T:\\Program Files\\Ulbrek Suite"},
      {tree_ + "/odd:name/file.txt", "T:\\ODDNAM~1\\file.txt"},
      {tree_ + "/Program Files/not yet.txt", "T:\\Program Files\\not yet.txt"},
      {root_ + "/c/WINDOWS/SYSTEM", "C:\\WINDOWS\\SYSTEM"},  // C: is a longer prefix than D: = /
  };
  for (const auto& c : cases) {
    // Each path makes the round trip from host to DOS and back.
    auto dos = DosFromHost(c.host);
    ASSERT_TRUE(dos) << c.host;
    EXPECT_EQ(*dos, c.dos);
    auto back = HostFromDos(*dos);
    ASSERT_TRUE(back);
    char canon[PATH_MAX];
    // The way back gives a clean path, so the dots and the trailing slash of the third case are
    // removed from the expectation too. realpath fails for "not yet.txt", which does not exist,
    // and the path as written is then used.
    std::string expected = realpath(c.host.c_str(), canon) ? std::string(canon) : c.host;
    EXPECT_EQ(*back, expected) << c.dos;
  }
  // D: covers the whole host tree, so a path that no narrower drive holds still has a DOS form.
  auto d = DosFromHost("/etc");
  ASSERT_TRUE(d);
  EXPECT_TRUE(SameName(*d, "D:\\etc"));
  MakeFile("\xe6\x97\xa5/file.txt");
  // A folder name with bytes above 0x7F is passed through unchanged and not replaced by an alias.
  EXPECT_EQ(DosFromHost(tree_ + "/\xe6\x97\xa5/file.txt"), "T:\\\xe6\x97\xa5\\file.txt");
  // Only the last name may be missing, as with "not yet.txt" above; a missing folder on the way
  // gives no result.
  EXPECT_FALSE(DosFromHost(tree_ + "/missing/file.txt"));
}

TEST_F(FsTest, CurrentDirectories) {
  MakeFile("Work Dir/Sub/a.txt");
  ASSERT_EQ(chdir((tree_ + "/Work Dir").c_str()), 0);
  // Takes the DOS directory from the host's working directory, so it has to follow the chdir.
  InitCurrentDirectory();
  EXPECT_EQ(CurrentDirectory(), "T:\\Work Dir");
  EXPECT_EQ(CurrentDrive(), 'T');
  EXPECT_EQ(CurrentDirectoryOf('C'), "C:\\");
  EXPECT_EQ(ResolveExisting("sub\\A.TXT")->hostPath, tree_ + "/Work Dir/Sub/a.txt");

  ASSERT_TRUE(SetCurrentDirectory("C:\\windows\\system"));
  // The directory keeps the case the caller typed, although the host folder is WINDOWS/SYSTEM.
  EXPECT_EQ(CurrentDirectory(), "C:\\windows\\system");
  EXPECT_EQ(CurrentDirectoryOf('T'), "T:\\Work Dir");  // each drive keeps its own
  EXPECT_EQ(*FullPath("T:sub"), "T:\\Work Dir\\sub");
  char buf[PATH_MAX];
  char canon[PATH_MAX];
  ASSERT_TRUE(getcwd(buf, sizeof buf));
  // getcwd reports a path free of symbolic links, so the expected path is put through realpath
  // before the two are compared.
  ASSERT_TRUE(realpath((root_ + "/c/WINDOWS/SYSTEM").c_str(), canon));
  EXPECT_STREQ(buf, canon);  // the host follows

  ASSERT_TRUE(SetCurrentDrive('t'));
  // Changing the drive alone brings back the folder that T: had before.
  EXPECT_EQ(CurrentDirectory(), "T:\\Work Dir");
  // The path exists but is a file, which counts as a folder that was not found.
  EXPECT_FALSE(SetCurrentDirectory("T:\\Work Dir\\Sub\\a.txt"));
  EXPECT_EQ(LastError(), kErrorPathNotFound);
  EXPECT_FALSE(SetCurrentDirectory("T:\\none"));
  EXPECT_FALSE(SetCurrentDrive('Q'));
  EXPECT_EQ(LastError(), kErrorInvalidDrive);
  // The failed calls must leave both the drive and its folder as they were.
  EXPECT_EQ(CurrentDirectory(), "T:\\Work Dir");
}

TEST(FsNames, WildcardMatch) {
  struct Case { const char* pattern; const char* name; bool match; } cases[] = {
      {"*.*", "README", true},       {"*.*", "a.b.c", true},      {"*.*", ".", true},
      {"*", "a.b", true},            {"*.", "README", true},      {"*.", "a.txt", false},
      {"*.TXT", "a.txt", true},      {"*.TXT", "a.txt.bak", false}, {"*.txt", "a.b.txt", true},
      {"?.c", "a.c", true},          {"?.c", "ab.c", false},      {"FILE????.TXT", "FILE.TXT", true},
      {"FILE????.TXT", "FILE1234.TXT", true}, {"FILE????.TXT", "FILE12345.TXT", false},
      {"a*b*c", "axxbyyc", true},    {"a*b*c", "axxbyy", false},  {"QTX*.DEF", "qtxbin.def", true},
      {"readme.txt", "README.TXT", true}, {"*.D?C", "x.doc", true}, {"*.D?C", "x.dc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace plat::fs
