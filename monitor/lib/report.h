#pragma once
// The incident report of one alert: an incident block in the log and, for a boot-sector
// alarm, a hex dump of the sector, both in the root of drive C:.
#include <cstdint>
#include <string>

#include "monitor/lib/records.h"
#include "platform/core/callconv.h"

namespace umx {

// "Date     : DEC-18-2026, Fri" and "Time     : 19:04:05" of the local time now.
void TimeLines(std::string* date, std::string* time);
int WriteIncident(const std::string& path, const std::string& date, const std::string& time, const AlarmPart& alarm);
int WriteSectorDump(const std::string& path, const std::string& date, const std::string& time, const uint8_t* image,
                    uint32_t length);
// A name RepMain may write in the root of C:: a bare file name that is no device.
bool IsReportFileName(const char* field, size_t fieldSize);

}  // namespace umx

extern "C" int PLAT_CDECL RepMain(const umx::AlrRecord* record);
