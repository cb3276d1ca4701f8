/*
 * Keeps the one process-wide host pointer, which stays null until a host is set.
 */
#include "extract/host.h"

namespace extract {

namespace {
const ExtractorHost* g_host = nullptr;
}

void SetExtractorHost(const ExtractorHost* host) { g_host = host; }
const ExtractorHost* CurrentExtractorHost() { return g_host; }

}  // namespace extract
