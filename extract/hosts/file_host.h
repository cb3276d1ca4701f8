#pragma once
// An extractor host over this machine's files, for the tools and tests: '\' in a path is taken
// as '/', and the last component of a path is matched without regard to case, as the DOS
// namespace does.
#include "extract/host.h"

namespace extract::hosts {

const ExtractorHost& FileHost();

}  // namespace extract::hosts
