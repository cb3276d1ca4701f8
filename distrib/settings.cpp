/*
 * Holds the globals of a run and puts them back to their defaults, so that another run in the same
 * process starts afresh.
 */
#include "distrib/settings.h"

namespace vorlun {

RunSettings g_settings;
FileNames g_names;
bool g_errorFlag = false;
std::string g_gotoLabel;

void ResetRunState() {
  g_settings = RunSettings{};
  g_names = FileNames{};
  g_errorFlag = false;
  g_gotoLabel.clear();
}

}  // namespace vorlun
