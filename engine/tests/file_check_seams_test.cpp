// The file check's order of steps around its two seams, with scripted stand-ins for the
// emulation checks and the OLE2 module: which buffers each record set is searched in, when the
// emulation runs, and the macro-document road with the update bit.
#include <cstring>

#include "engine/emulation_checks.h"
#include "engine/engine_state.h"
#include "engine/file_check.h"
#include "engine/ole2_entry.h"
#include "engine/signature_db.h"
#include "engine/tests/db_fixture.h"
#include "platform/core/crc32.h"

namespace engine::testing {
namespace {

using Bytes = std::vector<uint8_t>;

struct Script {
  // Emulation checks.
  int dosResult = 1;
  std::string buffer1, buffer2, buffer3;  // empty: not present
  bool knownProgram = false;
  int driverResult = 0;
  std::string emulated;                   // not empty: the emulation finds record emulatedRecord
  // Counted from zero in the order of kSource, so the default names Mz-First and 3 names
  // Com-Later.
  uint32_t emulatedRecord = 0;
  int dosCalls = 0, driverCalls = 0, emulationCalls = 0;
  Bytes b1, b2, b3, emu;                  // the stand-ins' buffers
  // OLE2 module.
  bool opens = true;
  std::vector<Ole2MacroEntry> macros;
  uint32_t removalFlags = 0;
  // The mode of every Ole2Process call in call order, so that a test can compare the whole
  // sequence and not just the last call.
  std::vector<uint32_t> modes;
  uint8_t* openArea = nullptr;
  uint32_t openSize = 0;
};
}  // namespace

Script g_script;

// Turns a scripted text into a buffer that points into store. The bytes belong to store, so the
// result holds only until store is assigned again. An empty text returns before store is touched
// and gives a buffer with null ends, which is how a script says that a buffer is not present.
ScanBuffer Present(const std::string& text, Bytes* store) {
  if (text.empty()) return ScanBuffer{};
  store->assign(text.begin(), text.end());
  return ScanBuffer{store->data(), store->data() + store->size(), 1};
}

}  // namespace engine::testing

namespace engine {
using testing::g_script;
using testing::Present;

// The stand-ins, linked in place of the engine's own.
EmulatorState* ResetFileEmulator() { return nullptr; }

// Hands over all three buffers whatever the result is. The record search happens in the caller, so
// a result of 0 must stop the check even though the buffers are filled.
int ScanDosProgram(FileScanContext* ctx) {
  ++g_script.dosCalls;
  ctx->buffer1 = Present(g_script.buffer1, &g_script.b1);
  ctx->buffer2 = Present(g_script.buffer2, &g_script.b2);
  ctx->buffer3 = Present(g_script.buffer3, &g_script.b3);
  ctx->knownProgram = g_script.knownProgram;
  return g_script.dosResult;
}

int ScanDeviceDriver(FileScanContext* ctx) {
  ++g_script.driverCalls;
  if (!g_script.driverResult) return 0;
  ctx->hit = Present("driver hit", &g_script.b1);
  g_currentRecord = 0;
  return 1;
}

// A miss is a pair of null pointers and leaves g_currentRecord alone. A hit returns the extent of
// the bytes in g_script.emu, which outlive the call, so the caller can still search them for
// exclusions.
MatchBuffer ScanByEmulation(FileScanContext*) {
  ++g_script.emulationCalls;
  if (g_script.emulated.empty()) return MatchBuffer{nullptr, nullptr};
  ScanBuffer b = Present(g_script.emulated, &g_script.emu);
  g_currentRecord = g_script.emulatedRecord;
  return b.Extent();
}

int Ole2OpenWithBuffer(Ole2Context* ctx, uint32_t handle, uint8_t* workArea, uint32_t size) {
  // The arguments are stored before the open can be refused, so a test can check them for files
  // that are not compound documents too.
  g_script.openArea = workArea;
  g_script.openSize = size;
  if (!g_script.opens) return 0;
  ctx->handle = handle;
  // Static, because the context keeps the pointer after this function returns. Old entries stay in
  // the array between calls; only the first macroCount entries count, and a script may list at
  // most kOle2MaxMacros.
  static Ole2MacroEntry list[kOle2MaxMacros];
  ctx->macros = list;
  return 1;
}

void Ole2Process(Ole2Context* ctx, uint32_t mode) {
  g_script.modes.push_back(mode);
  // Cleared on each call, so a listing reports no flags and the removal flags of a script show up
  // only in a later call with another mode.
  ctx->resultFlags = 0;
  if (mode == kOle2List) {
    ctx->macroCount = static_cast<uint32_t>(g_script.macros.size());
    ctx->markedCount = 0;
    for (size_t i = 0; i < g_script.macros.size(); ++i) ctx->macros[i] = g_script.macros[i];
    return;
  }
  ctx->resultFlags = g_script.removalFlags;
}

}  // namespace engine

namespace engine::testing {
namespace {

const char kSource[] = R"(
record Mz-First
  flags exe
  second mz1
  search 16
  pattern "AAAA-MZ1"
record Mz-Later
  flags exe
  second mz23
  search 16
  pattern "BBBB-MZ23"
record Com-First
  flags com
  second com1
  search 16
  pattern "CCCC-COM1"
record Com-Later
  flags com
  second com23
  search 16
  pattern "DDDD-COM23"
exclude
  search 32
  pattern "CLEAN-MARK"
macro-prefix 2 WM.
macro-virus Testmacro
  kind 2
  macro-text "MsgBox ULBREK-TEST-MACRO"
)";

// Must stay equal to the macro-text in kSource: the tests build a viral entry from the CRC and
// length of these 24 characters, without the closing zero.
const char kMacroText[] = "MsgBox ULBREK-TEST-MACRO";

class FileCheckSeams : public EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    // The script is global and would otherwise carry buffers and counts over from the test before.
    g_script = Script{};
    ASSERT_EQ(Load(BuildDb(kSource)), 1);
  }

  // Checks a file of the given first bytes; the name found, or "" when clean.
  std::string Check(const std::string& start, uint16_t options = 0, uint32_t flags = 0,
                    const char* path = "C:\\FILE", VirusResult* out = nullptr) {
    std::string bytes = start;
    // The zero fill makes the new-header offset at byte 60 zero, and 300 bytes is long enough for
    // a file starting with MZ to count as a program and not as a COM image.
    bytes.resize(300, '\0');
    host().PutFile(path, Bytes(bytes.begin(), bytes.end()));
    FileCheckRecord r{};
    r.path = path;
    r.requestOptions = options;
    VirusResult v{};
    v.resultFlags = flags;
    int result = ScanFileRecord(&r, &v);
    if (out) *out = v;
    // The return value is 0 for a virus and 1 for a clean file. A failed open also returns 0, so
    // this helper suits only files that can be opened.
    EXPECT_EQ(result, r.status == kStatusVirusFound ? 0 : 1);
    return r.status == kStatusVirusFound ? std::string(v.name) : std::string();
  }
};

const std::string kMz = "MZ";      // 300 bytes, new header at 0: an MZ program
const std::string kCom = "COM";    // 300 bytes without a header: a COM image

TEST_F(FileCheckSeams, RecordSetsSearchTheirBuffers) {
  struct Case {
    const char* what;
    std::string kind, b1, b2, b3;
    std::string found;
  } cases[] = {
      {"MZ: first-buffer record in buffer 1", kMz, "AAAA-MZ1", "", "", "Mz-First"},
      {"MZ: first-buffer record not in buffer 2", kMz, "", "AAAA-MZ1", "", ""},
      {"MZ: later record in buffer 2", kMz, "", "BBBB-MZ23", "", "Mz-Later"},
      {"MZ: later record in buffer 3", kMz, "", "", "BBBB-MZ23", "Mz-Later"},
      {"MZ: later record not in buffer 1", kMz, "BBBB-MZ23", "", "", ""},
      {"MZ: COM records do not apply", kMz, "CCCC-COM1", "DDDD-COM23", "", ""},
      {"COM: first-buffer record in buffer 1", kCom, "CCCC-COM1", "", "", "Com-First"},
      {"COM: later record in buffer 3", kCom, "", "", "DDDD-COM23", "Com-Later"},
      {"COM: first-buffer record not in buffer 3", kCom, "", "", "CCCC-COM1", ""},
      {"COM: MZ records do not apply", kCom, "AAAA-MZ1", "BBBB-MZ23", "", ""},
      {"a hit with an exclusion in its buffer", kCom, "CCCC-COM1 CLEAN-MARK", "", "", ""},
      {"the exclusion is looked for in the hit buffer only", kCom, "CCCC-COM1", "CLEAN-MARK", "", "Com-First"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three texts are set in each round, so no buffer of the case before is left in play.
    g_script.buffer1 = c.b1;
    g_script.buffer2 = c.b2;
    g_script.buffer3 = c.b3;
    EXPECT_EQ(Check(c.kind), c.found);
  }
}

TEST_F(FileCheckSeams, EmulationRunsLastAndNotForKnownPrograms) {
  struct Case {
    const char* what;
    int dosResult;
    bool known;
    uint16_t options;
    std::string emulated;
    std::string found;
    int emulationCalls;
  } cases[] = {
      {"nothing in the buffers: emulation", 1, false, 0, "found by emulation", "Com-Later", 1},
      {"emulation finds nothing", 1, false, 0, "", "", 1},
      {"known program: no emulation", 1, true, 0, "found by emulation", "", 0},
      {"known program emulated on request", 1, true, kRequestEmulateKnown, "found by emulation", "Com-Later", 1},
      {"exclusion in the emulation's hit", 1, false, 0, "CLEAN-MARK", "", 1},
      {"program not loaded: done", 0, false, 0, "found by emulation", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts the call count at zero and leaves the three buffers absent, so a name found can come
    // from the emulation alone.
    g_script = Script{};
    g_script.dosResult = c.dosResult;
    g_script.knownProgram = c.known;
    g_script.emulated = c.emulated;
    g_script.emulatedRecord = 3;
    EXPECT_EQ(Check(kCom, c.options), c.found);
    EXPECT_EQ(g_script.emulationCalls, c.emulationCalls);
  }
  // A buffer hit ends the check before the emulation.
  g_script = Script{};
  // The emulated record is left at 0 here, so an emulation that ran too early would report
  // Mz-First instead of Com-First.
  g_script.buffer1 = "CCCC-COM1";
  g_script.emulated = "found by emulation";
  EXPECT_EQ(Check(kCom), "Com-First");
  EXPECT_EQ(g_script.emulationCalls, 0);
}

TEST_F(FileCheckSeams, DeviceDriversGoToTheDriverCheck) {
  g_script.driverResult = 1;
  EXPECT_EQ(Check("\xFF\xFF\xFF\xFF"), "Mz-First");
  // With the driver result back at 0 the file must come out clean after one driver call; it is not
  // tried as a DOS program or emulated afterwards.
  g_script = Script{};
  EXPECT_EQ(Check("\xFF\xFF\xFF\xFF"), "");
  EXPECT_EQ(g_script.driverCalls, 1);
  EXPECT_EQ(g_script.dosCalls, 0);
  EXPECT_EQ(g_script.emulationCalls, 0);
}

TEST_F(FileCheckSeams, MacroDocumentsAndTheUpdateRoad) {
  const std::string kOle2 = "\xD0\xCF\x11\xE0";
  Ole2MacroEntry viral{};
  viral.flags = kMacroWordBasic;
  viral.group = 1;
  viral.crc = plat::core::Crc32(kMacroText, strlen(kMacroText));
  viral.length = static_cast<uint32_t>(strlen(kMacroText));
  Ole2MacroEntry harmless = viral;
  // One flipped bit in the CRC with the same length, flags and group: the checksum alone has to
  // tell this macro from the viral one.
  harmless.crc ^= 1;

  // In modes, 0 is the listing, 1 the removal and 3 the removal with the template bit added. With
  // the update bit unset a find ends after the listing, and the bit comes back set as an offer.
  // With it set, the bit stays only if the removal left no write error and no marked macros.
  struct Case {
    const char* what;
    bool opens;
    std::vector<Ole2MacroEntry> macros;
    uint32_t flags;
    const char* path;
    uint32_t removalFlags;
    bool found;
    std::vector<uint32_t> modes;
    bool updateAfter;
  } cases[] = {
      {"not a compound document", false, {viral}, 0, "C:\\A.DOC", 0, false, {}, false},
      {"no macros", true, {}, 0, "C:\\A.DOC", 0, false, {0}, false},
      {"no viral macro", true, {harmless}, 0, "C:\\A.DOC", 0, false, {0}, false},
      {"found: the update bit tells the macros can be removed", true, {viral}, 0, "C:\\A.DOC", 0, true, {0}, true},
      {"removal asked for", true, {viral}, kResultUpdate, "C:\\A.DOC", 0, true, {0, 1}, true},
      {"a template keeps its template flag", true, {viral}, kResultUpdate, "C:\\NORMAL.DOT", 0, true, {0, 3}, true},
      {"lower-case template", true, {viral}, kResultUpdate, "C:\\normal.dot", 0, true, {0, 3}, true},
      {"write error: not removed", true, {viral}, kResultUpdate, "C:\\A.DOC", kOle2WriteError, true, {0, 1}, false},
      {"marked macros remain: not removed", true, {viral}, kResultUpdate, "C:\\A.DOC", kOle2MarkedRemain, true, {0, 1}, false},
      {"a read error alone does not undo the removal", true, {viral}, kResultUpdate, "C:\\A.DOC", kOle2ReadError, true,
       {0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_script = Script{};
    g_script.opens = c.opens;
    g_script.macros = c.macros;
    g_script.removalFlags = c.removalFlags;
    VirusResult v{};
    std::string name = Check(kOle2, 0, c.flags, c.path, &v);
    EXPECT_EQ(name.empty(), !c.found);
    EXPECT_EQ(g_script.modes, c.modes);
    // The OLE2 module is lent the whole work block, and this holds for a refused open as well.
    EXPECT_EQ(g_script.openArea, g_database.work.block);
    EXPECT_EQ(g_script.openSize, g_database.work.size);
    if (!c.found) continue;
    EXPECT_EQ(name, "WM.Testmacro");
    EXPECT_EQ((v.resultFlags & kResultUpdate) != 0, c.updateAfter);
    EXPECT_NE(v.resultFlags & kResultMacroVirus, 0u);
    // A macro virus has no record number in the database, so the current record takes this special
    // value.
    EXPECT_EQ(g_currentRecord, kMacroRecordNumber);
  }
}

// An empty path is no template, and nothing before it is read.
TEST_F(FileCheckSeams, EmptyPathIsNoTemplate) {
  const std::string kOle2 = "\xD0\xCF\x11\xE0";
  Ole2MacroEntry viral{};
  viral.flags = kMacroWordBasic;
  viral.group = 1;
  viral.crc = plat::core::Crc32(kMacroText, strlen(kMacroText));
  viral.length = static_cast<uint32_t>(strlen(kMacroText));
  g_script.macros = {viral};
  std::string bytes = kOle2;
  bytes.resize(300, '\0');
  // The path lies right behind a "t": a read before the path would see a template.
  static char pathRoom[2] = {'t', '\0'};
  host().PutFile("C:\\DOC", Bytes(bytes.begin(), bytes.end()));
  // An empty path cannot be opened, so the file goes in through an open handle and the path serves
  // only for the template test.
  uint32_t handle = TestHost::OpenUpdate("C:\\DOC");
  FileCheckRecord r{};
  r.handle = handle;
  r.path = pathRoom + 1;
  VirusResult v{};
  // Without the update bit there would be no removal, and only the removal mode shows whether the
  // path was taken for a template.
  v.resultFlags = kResultUpdate;
  EXPECT_EQ(ScanFileRecord(&r, &v), 0);
  EXPECT_EQ(r.status, kStatusVirusFound);
  // Mode 1, not 3: the "t" in front of the path was not seen.
  EXPECT_EQ(g_script.modes, (std::vector<uint32_t>{0, 1}));
  TestHost::Close(handle);
}

}  // namespace
}  // namespace engine::testing
