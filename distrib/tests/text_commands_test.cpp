// INSERT, REMOVE, REPLACE, SETINI and GETINI run by the real program; each case is checked
// against the file's bytes and the log.
#include <algorithm>
#include <cstdio>

#include "distrib/messages.h"
#include "distrib/tests/vorlun_runner.h"

namespace vorlun::test {
namespace {

using Texts = std::vector<std::string>;

// Verbose runs report the variables set at startup, which would clutter each /V case. The filter
// goes by the start of the text, so a case cannot expect a message about setting a variable of its
// own: that would be dropped too. The other messages keep their order.
Texts WithoutStartup(Texts texts) {
  texts.erase(std::remove_if(texts.begin(), texts.end(),
                             [](const std::string& t) { return t.rfind("Variable '$", 0) == 0; }),
              texts.end());
  return texts;
}

// Each case runs its commands on one file, F.TXT, and compares every byte, so a changed line end
// or a lost empty line shows. In the replace limit case each of 600 letters would grow by two
// bytes; 1200 is over the limit of 1000, so the file stays as it was. In the getini case a missing
// key gives an empty value and leaves $ERROR unset, while a missing file is an error.
TEST_F(VorlunTest, TextAndIniCommands) {
  struct Case {
    const char* name;
    std::string before;  // bytes of C:\WORK\F.TXT; "<none>" for no file
    std::vector<std::string> lines;
    // The whole file after the run. Commands that only read or that fail must leave the bytes of
    // before.
    std::string after;
    // The log's messages in order; an empty list means that the commands must work silently.
    Texts messages;
    // Extra command line arguments, such as /V. The default lets the other cases leave the field
    // out.
    Texts more = {};
  } cases[] = {
      {"insert at beginning and end", "a\r\nb", {"INSERT F.TXT BEGINNING first", "INSERT F.TXT END last"},
       "first\r\na\r\nb\r\nlast\r\n", {}},
      {"end drops a Ctrl-Z", "a\r\n\x1a", {"INSERT F.TXT END last"}, "a\r\nlast\r\n", {}},
      {"nodup", "SET TEMP=C:\\TEMP\r\n", {"INSERT F.TXT END 'SET TEMP=C:\\TEMP' NODUP"}, "SET TEMP=C:\\TEMP\r\n",
       {"Line 2: INSERT F.TXT END 'SET TEMP=C:\\TEMP' NODUP", "No insertion of 'SET TEMP=C:\\TEMP', duplicate exists."},
       {"/V"}},
      {"a new file gets the section", "<none>", {"INSERT F.TXT [Setup] 'Path=C:\\APP'"}, "[SETUP]\r\nPath=C:\\APP\r\n", {}},
      {"section start, LF-only file", "[A]\nx=1\n[B]\ny=2\n", {"INSERT F.TXT [b] 'z=3'"}, "[A]\nx=1\n[B]\nz=3\ny=2\n", {}},
      {"section end keeps the blank line", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2",
       {"INSERT F.TXT [A] END 'w=0'", "INSERT F.TXT [B] END 'v=9'"}, "[A]\r\nx=1\r\nw=0\r\n\r\n[B]\r\ny=2\r\nv=9\r\n", {}},
      {"marker forms", "DEVICE=OLD.SYS\r\nDEVICE=NEW.SYS\r\n",
       {"INSERT F.TXT BEGINNING 'DEVICE=OLD.SYS' 'REM '", "INSERT F.TXT END NEW.SYS ' /X'"},
       "REM DEVICE=OLD.SYS\r\nDEVICE=NEW.SYS /X\r\n", {}},
      {"unknown place", "x\r\n", {"INSERT F.TXT middle text"}, "x\r\n",
       {"Error: Don't know where to put 'MIDDLE' (beginning,end,section?)!",
        "Error: Line 2: Inserting 'text' in file 'F.TXT' failed!"}},
      {"remove first, then all", "device=old.386\r\nkeep\r\nDEVICE=OLD.386\r\nx\ndevice=old.386",
       {"REMOVE F.TXT 'DEVICE=OLD.386'", "REMOVE F.TXT 'device=old.386' ALL", "REMOVE F.TXT nothing"}, "keep\r\nx\n", {}},
      {"remove verbose", "a\r\nbad line\r\nc\r\n", {"REMOVE F.TXT bad", "REMOVE F.TXT zzz"}, "a\r\nc\r\n",
       {"Line 2: REMOVE F.TXT bad", "Removing line 'bad line' from file 'F.TXT'", "Line 3: REMOVE F.TXT zzz",
        "Word 'zzz' not found in file."},
       {"/V"}},
      {"replace exact, nocase, all", "Old OLD old", {"REPLACE Old New F.TXT", "REPLACE old x F.TXT NOCASE ALL"},
       "New x x", {}},
      {"replace limit and empty text", std::string(600, 'A'), {"REPLACE A BBB F.TXT ALL", "REPLACE '' B F.TXT"},
       std::string(600, 'A'),
       {"Error: File increases more than 1000 bytes during replacement. Skipping...",
        "Error: Nothing to replace: the text to replace is empty!",
        "Error: Line 3: Replacing '' in file 'F.TXT' failed!"}},
      {"setini change, new key, new section", "[Desktop]\r\nWallpaper=old.bmp\r\n[Other]\r\n",
       {"SETINI F.TXT Desktop Wallpaper (None)", "SETINI F.TXT [Other] Key v", "SETINI F.TXT New K 1"},
       "[Desktop]\r\nWallpaper=(None)\r\n[Other]\r\nKey=v\r\n\r\n[New]\r\nK=1\r\n", {}},
      {"setini LF-only file, verbose", "[S]\nA=1\n", {"SETINI F.TXT S B 2"}, "[S]\nB=2\nA=1\n",
       {"Line 2: SETINI F.TXT S B 2", "Section 'S' found, parameter 'B' not found.",
        "Creating new parameter 'B' in file 'F.TXT'."},
       {"/V"}},
      // A key is a whole name at the start of its line: load is not the end of runload.
      {"getini", "[windows]\r\nrunload=x\r\nspooler=yes\r\n[next]\r\nload=y\r\n",
       {"GETINI $S F.TXT windows spooler", "GETINI $L F.TXT windows load", "DISPLAY $S '['+$L+']'",
        "IF $ERROR = TRUE", "DISPLAY 'error'", "GETINI $M F.TXT windows missing", "DISPLAY '['+$M+']'",
        "GETINI $N NOFILE.INI windows load"},
       "[windows]\r\nrunload=x\r\nspooler=yes\r\n[next]\r\nload=y\r\n",
       {"yes [] ", "[] ", std::string("Error: Cannot open/create file 'NOFILE.INI' for parameter get, ") + ErrorReasonFor(2),
        "Error: Line 9: Could not get variable 'load'!"}},
      {"getini whole keys, blanks before, any case", "[W]\r\nxload=1\r\n\t LOAD=two\r\n",
       {"GETINI $L F.TXT W load", "DISPLAY '['+$L+']'"}, "[W]\r\nxload=1\r\n\t LOAD=two\r\n", {"[two] "}},
      {"setini leaves a longer key alone", "[windows]\r\nRUNLOAD=keep.exe\r\nspool=1 load=no\r\n",
       {"SETINI F.TXT windows LOAD new.exe", "SETINI F.TXT windows Load newer.exe"},
       "[windows]\r\nLOAD=newer.exe\r\nRUNLOAD=keep.exe\r\nspool=1 load=no\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(WorkFile("F.TXT").c_str());
    if (c.before != "<none>") WriteFile("F.TXT", c.before);
    std::vector<std::string> lines = c.lines;
    lines.insert(lines.begin(), "KJP BEGIN");
    lines.push_back("KJP END");
    // This call runs the program, so it has to come before the file is read back below.
    EXPECT_EQ(WithoutStartup(Messages(lines, c.more)), c.messages);
    EXPECT_EQ(ReadFile(WorkFile("F.TXT")), c.after);
  }
}

}  // namespace
}  // namespace vorlun::test
