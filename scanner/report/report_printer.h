#pragma once
// Where the printed report goes on this system: to `lp` when system.ini names a printer
// ([printer] Default=), else to a file beside the report with the extension .PRN.
#include <string>
#include <vector>

namespace qtx {

// Pages are separated by form feeds; lines end in LF. False when nothing could be sent.
bool SendPagesToPrinter(const std::vector<std::vector<std::string>>& pages, const std::string& reportDosPath);
// The printed text as SendPagesToPrinter hands it on.
std::string PrintedText(const std::vector<std::vector<std::string>>& pages);

}  // namespace qtx
