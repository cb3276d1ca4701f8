#pragma once
// Command lines as one string, the way the C run-time library of the suite's compiler splits
// them into arguments:
//   - arguments are separated by blanks and tabs outside double quotes;
//   - 2n backslashes before a quote give n backslashes, and the quote opens or closes quoting;
//   - 2n+1 backslashes before a quote give n backslashes and a literal quote;
//   - other backslashes are literal;
//   - inside quotes, "" gives one literal quote and ends the quoting.
// The first word, the program, is simpler: quotes only group, backslashes are always literal.
#include <string>
#include <string_view>
#include <vector>

namespace plat::proc {

std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// One argument written so that SplitCommandLine gives it back (quoted only when it is empty or
// holds a blank or tab).
std::string QuoteArgument(std::string_view argument);
// argv[0] as the program word (quoted when it holds a blank), then the quoted arguments.
std::string JoinCommandLine(const std::vector<std::string>& argv);
// The one file name that makes up the rest of a command line ("NOTEPAD C:\MY DIR\A.TXT"): the
// text without the blanks around it and the quotes that group it.
std::string WholeArgument(std::string_view rest);

}  // namespace plat::proc
