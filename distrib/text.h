#pragma once
// Small text helpers of the distribution tool. Formats are always constants of this program;
// texts from scripts and files only ever travel as %s arguments.
#include <string>
#include <string_view>

namespace vorlun {

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Upper(std::string_view text);
bool Contains(std::string_view text, std::string_view part);
bool ContainsNoCase(std::string_view text, std::string_view part);
bool EqualNoCase(std::string_view a, std::string_view b);
// The text cut to at most max characters (the fixed buffers of the original layout).
std::string Cut(std::string_view text, size_t max);
// The leading decimal number of a text (an optional sign first), 0 when it has none.
long LeadingNumber(std::string_view text);

}  // namespace vorlun
