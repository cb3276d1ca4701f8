#pragma once
// Small text helpers of the distribution tool. Formats are always constants of this program;
// texts from scripts and files only ever travel as %s arguments.
#include <string>
#include <string_view>

#include "platform/core/ascii.h"

namespace vorlun {

using plat::core::ContainsNoCase;
using plat::core::EqualNoCase;
using plat::core::UpperCased;

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool Contains(std::string_view text, std::string_view part);
// The text cut to at most max characters: each word, label and message of a line has a fixed
// capacity, and what goes beyond it is dropped.
std::string Cut(std::string_view text, size_t max);
// The leading decimal number of a text (an optional sign first), 0 when it has none.
long LeadingNumber(std::string_view text);

}  // namespace vorlun
