/*
 * Turns one alert record into text appended to files on disk. RepMain takes the time once, so the
 * log block and the dump carry the same stamp, and checks each option and file name before it
 * calls a writer. Both writers open a ReportFile, print the same heading through Head and stop at
 * the first line that fails, leaving what was already written. RepMain drops their results, so its
 * caller gets 0 either way.
 */
#include "monitor/lib/report.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "monitor/lib/helpers/streams.h"
#include "monitor/lib/helpers/text.h"
#include "platform/core/ascii.h"
#include "platform/core/bounded.h"
#include "platform/fs/file.h"
#include "platform/sync/calendar.h"

namespace umx {
namespace {

const char* const kSeparator = ";;--------------------------------------------------------------------------;;";

// Opens the file at its end, or fails.
class ReportFile {
 public:
  explicit ReportFile(const std::string& path) : text_(path, kModeOpenOrCreate | kModeClearAttributes, 512) {
    ok_ = text_.Status() == 0 && text_.Seek(0, plat::fs::kSeekEnd) == 0;
  }
  bool ok() const { return ok_; }
  // A failure sticks: once ok_ is false, from the constructor or an earlier line, nothing more is
  // written and each later call returns false.
  bool Line(std::string_view line) {
    ok_ = ok_ && text_.Write(std::string(line) + "\n") == 0;
    return ok_;
  }

 private:
  TextStream text_;
  bool ok_ = false;
};

bool Head(ReportFile& f, const std::string& date, const std::string& time) {
  return f.Line(kSeparator) && f.Line(" ") && f.Line(date) && f.Line(time) && f.Line(" ");
}

// DOS device names stay reserved with an extension, so only the part before the first dot is
// compared: "nul.txt" is refused as NUL, while "COM10" has five characters and passes.
bool IsDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (const char* d : kDevices)
    if (plat::core::EqualNoCase(base, d)) return true;
  if (base.size() == 4 && (plat::core::StartsWithNoCase(base, "COM") || plat::core::StartsWithNoCase(base, "LPT")) &&
      base[3] >= '1' && base[3] <= '9')
    return true;
  return false;
}

}  // namespace

void TimeLines(std::string* date, std::string* time) {
  static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  plat::sync::DateTime t = plat::sync::LocalTime();
  char line[130];
  // The month counts from 1: 12 gives 23 % 12 = 11, DEC, and 1 gives 0, JAN. The remainders also
  // keep both indexes inside their tables.
  plat::core::FormatBounded(line, sizeof line, "%s%s-%02d-%04d, %s", "Date     : ", kMonths[(t.month + 11) % 12], t.day,
                            t.year, kDays[t.weekday % 7]);
  *date = line;
  plat::core::FormatBounded(line, sizeof line, "%s%02d:%02d:%02d", "Time     : ", t.hour, t.minute, t.second);
  *time = line;
}

bool IsReportFileName(const char* field, size_t fieldSize) {
  std::string_view name = plat::core::FieldText(field, fieldSize);
  return IsValidBareName(name) && !IsDeviceName(name) && name != "." && name != "..";
}

// The first two lines are printed even when blank; a blank third line is left out.
int WriteIncident(const std::string& path, const std::string& date, const std::string& time, const AlarmPart& alarm) {
  ReportFile f(path);
  if (!f.ok() || !Head(f, date, time)) return -1;
  using plat::core::FieldText;
  if (!f.Line(FieldText(alarm.line1)) || !f.Line(FieldText(alarm.line2))) return -1;
  if (!IsBlank(FieldText(alarm.line3)) && !f.Line(FieldText(alarm.line3))) return -1;
  char action[64];
  // Any key other than 0x1E is reported as B.
  plat::core::FormatBounded(action, sizeof action, "Action   : User pressed [%c]", alarm.answerKey == 0x1E ? 'A' : 'B');
  if (!f.Line(" ") || !f.Line(FieldText(alarm.line4)) || !f.Line(" ") || !f.Line(action) || !f.Line(" ")) return -1;
  if (alarm.kind == 1 && (!f.Line("Add Note : Please see dump file") || !f.Line(" "))) return -1;
  return 0;
}

int WriteSectorDump(const std::string& path, const std::string& date, const std::string& time, const uint8_t* image,
                    uint32_t length) {
  if (length != 512) return -1;
  ReportFile f(path);
  if (!f.ok() || !Head(f, date, time)) return -1;
  // 32 rows of 16 bytes make up the 512 required above; the last byte is 31 * 16 + 15 = 511. Both
  // prefixes are 11 characters wide, so the hex columns line up.
  for (int row = 0; row < 32; ++row) {
    std::string line = row == 0 ? "Dump     : " : "           ";
    for (int i = 0; i < 16; ++i) {
      char hex[4];
      snprintf(hex, sizeof hex, "%02X ", image[row * 16 + i]);
      line += hex;
    }
    if (!f.Line(line)) return -1;
  }
  return f.Line("") ? 0 : -1;
}

}  // namespace umx

// The two outputs are independent: a failed or disabled log does not stop the dump. Option values
// other than 1 count as off, and a null record does nothing.
extern "C" int PLAT_CDECL RepMain(const umx::AlrRecord* record) {
  if (!record) return 0;
  std::string date, time;
  umx::TimeLines(&date, &time);
  const umx::AlrOpt& opt = record->options;
  // Only bare names that are no device: the report never leaves the root of C:.
  if (opt.logIncident == 1 && umx::IsReportFileName(opt.logFilename, sizeof opt.logFilename)) {
    umx::WriteIncident("C:\\" + std::string(plat::core::FieldText(opt.logFilename)), date, time, record->alarm);
  }
  if (opt.dumpBootSect == 1 && record->alarm.kind == 1 &&
      umx::IsReportFileName(opt.dumpFilename, sizeof opt.dumpFilename)) {
    umx::WriteSectorDump("C:\\" + std::string(plat::core::FieldText(opt.dumpFilename)), date, time,
                         record->alarm.sector, 512);
  }
  return 0;
}
