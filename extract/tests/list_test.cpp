// The member lists our parser reads before an external unpacker may run, for each kind, and the
// names no unpacker is given.
#include <gtest/gtest.h>

#include "extract/hosts/file_host.h"
#include "extract/member_list.h"
#include "extract/tests/fixtures.h"

namespace extract::testing {
namespace {

// Builds archives with a Python script, Info-ZIP's zip and Python's zipfile, then compares what
// the member listers report with expected text. The listers give names exactly as stored, climbing
// and absolute ones included; judging them is left to RefusedMemberName, which the second test
// checks on its own. The environment must provide python3, zip and ULBREK_SOURCE, the root under
// which the script is found.
std::string Hostile() { return std::string(getenv("ULBREK_SOURCE")) + "/tools/hostile/hostile_archive.py"; }

// Flattens a list to one line per member, name then size/packed then flags, so a single string
// comparison also covers the order and number of members.
std::string Describe(const std::vector<ListedMember>& members) {
  std::string out;
  for (const ListedMember& m : members) {
    out += m.name + " " + std::to_string(m.size) + "/" + std::to_string(m.packed);
    if (m.link) out += " link";
    if (m.encrypted) out += " encrypted";
    if (m.folder) out += " folder";
    out += "\n";
  }
  return out;
}

TEST(MemberLists, AsEachKindsOwnDirectoryNamesThem) {
  SetExtractorHost(&hosts::FileHost());
  const std::string dir = ScratchDir("lists");
  struct Case {
    const char* kind;
    const char* text;
  } cases[] = {{"zip", ".ZIP"}, {"arj", ".ARJ"}, {"lzh", ".LZH"}, {"lzh0", ".LZH"}};
  // lzh and lzh0 go through the same ".LZH" lister, which therefore has to cope with both forms by
  // itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string archive = dir + "/a." + c.kind;
    // "name=data" makes a plain member and "name@target" a link. The target /etc/passwd is 11
    // characters long, which is where 11/11 comes from when the link is stored as data.
    ASSERT_EQ(Shell("python3 '" + Hostile() + "' " + c.kind + " '" + archive +
                    "' 'sub/a.exe=AAA' '../x.exe=X' 'lnk.exe@/etc/passwd' '/abs/b.com=BB'"),
              0);
    std::vector<ListedMember> members;
    ASSERT_TRUE(ListerForText(c.text)(archive.c_str(), &members));
    // A level-0 LZH link keeps its target in the name; elsewhere it is the member's data.
    const std::string link = std::string(c.kind) == "lzh0" || std::string(c.kind) == "lzh"
                                 ? "lnk.exe|/etc/passwd 0/0 link\n"
                                 : "lnk.exe 11/11 link\n";
    EXPECT_EQ(Describe(members), "sub/a.exe 3/3\n../x.exe 1/1\n" + link + "/abs/b.com 2/2\n");
  }
  EXPECT_EQ(ListerForText(".ARC"), nullptr);

  // Info-ZIP's own: encrypted members, folders and ZIP64 records.
  WriteFile(dir + "/big.bin", TextSample(5000, 9));
  ASSERT_EQ(Shell("cd '" + dir + "' && mkdir -p d && zip -q -P secret enc.zip big.bin && zip -q -fz z64.zip big.bin d"),
            0);
  std::vector<ListedMember> members;
  ASSERT_TRUE(ListZipMembers((dir + "/enc.zip").c_str(), &members));
  ASSERT_EQ(members.size(), 1u);
  EXPECT_TRUE(members[0].encrypted);
  // The vector still holds the entry from enc.zip. A count of 2 afterwards shows that the lister
  // replaces the list and does not append to it.
  ASSERT_TRUE(ListZipMembers((dir + "/z64.zip").c_str(), &members));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].size, 5000u);
  // The sample text compresses, so packed must be below 5000; mixed-up size fields would fail
  // here.
  EXPECT_LT(members[0].packed, 5000u);
  EXPECT_TRUE(members[1].folder);
  // The Unicode path field an unpacker would take instead of the name is listed beside it.
  ASSERT_EQ(Shell("cd '" + dir + "' && python3 -c \"\n"
                  "import struct, zipfile, zlib\n"
                  "with zipfile.ZipFile('alias.zip', 'w') as z:\n"
                  "    for name, alias in (('a.exe', '../up.exe'), ('b.exe', '/abs.exe'), ('c.exe', 'c.exe')):\n"
                  "        info = zipfile.ZipInfo(name)\n"
                  "        u = alias.encode()\n"
                  "        info.extra = struct.pack('<HHBI', 0x7075, 5 + len(u), 1, zlib.crc32(name.encode())) + u\n"
                  "        z.writestr(info, 'member ' * 20)\n\""),
            0);
  ASSERT_TRUE(ListZipMembers((dir + "/alias.zip").c_str(), &members));
  // Three members give six entries, so entries cannot be counted as members. The alias follows its
  // member's name with the same sizes and is listed even when equal, as for c.exe. 'member ' * 20
  // is 140 bytes, stored uncompressed.
  EXPECT_EQ(Describe(members), "a.exe 140/140\n../up.exe 140/140\nb.exe 140/140\n/abs.exe 140/140\nc.exe 140/140\n"
                               "c.exe 140/140\n");
  // Not an archive, or cut short: no list.
  WriteFile(dir + "/junk.zip", Bytes(300, 'J'));
  EXPECT_FALSE(ListZipMembers((dir + "/junk.zip").c_str(), &members));
  // Reuses the ARJ archive made in the loop above. The front of the file is untouched, yet the
  // lister must return false, so a caller never takes a partial list for a full one.
  Bytes cut = ReadFile(dir + "/a.arj");
  cut.resize(cut.size() - 30);
  WriteFile(dir + "/cut.arj", cut);
  EXPECT_FALSE(ListArjMembers((dir + "/cut.arj").c_str(), &members));
}

TEST(MemberLists, NamesNoUnpackerIsGiven) {
  // An empty why means the name is accepted. Two dots count only as a whole component, so "a..b/c"
  // passes while "a/.." is refused. The backslash is reported ahead of the other reasons:
  // "C:\\x.exe" is not called a drive letter, nor "..\\..\\x" a climbing name.
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"plain.exe", ""},          {"sub/dir/x.com", ""},             {"a..b/c", ""},
      {"/etc/passwd", "absolute name"}, {"../x.exe", "climbing name"}, {"a/../../x", "climbing name"},
      {"a/..", "climbing name"},  {"C:\\x.exe", "backslash in the name"}, {"C:x.exe", "drive letter"},
      {"..\\..\\x", "backslash in the name"}, {"a\nb", "control character"},
  };
  for (const auto& c : cases) EXPECT_EQ(RefusedMemberName(c.name), c.why) << c.name;
}

}  // namespace
}  // namespace extract::testing
