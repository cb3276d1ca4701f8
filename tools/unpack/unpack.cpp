// unpack ARCHIVE OUTDIR: runs the built-in extractor that the archive's kind calls for over host
// files into OUTDIR (which must exist) and prints how each member ended. For trying an archive
// by hand, the benchmark and the tests. Exit code 0 when the extractor answered non-zero.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "extract/archive_io.h"
#include "extract/extract.h"
#include "extract/hosts/file_host.h"

namespace {

void PrintMember(const char* name, extract::MemberOutcome outcome, const char* why) {
  switch (outcome) {
    case extract::MemberOutcome::kExtracted: printf("extracted %s\n", name); break;
    case extract::MemberOutcome::kSkipped: printf("skipped %s (%s)\n", name, why); break;
    case extract::MemberOutcome::kFailed: printf("failed %s (%s)\n", name, why); break;
  }
}

// ZIP when a local header starts the data (behind an MS-DOS program, if any), else ARJ.
bool LooksLikeZip(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  unsigned char h[64] = {};
  const size_t n = fread(h, 1, sizeof h, f);
  long start = 0;
  if (n >= 6 && ((h[0] == 'M' && h[1] == 'Z') || (h[0] == 'Z' && h[1] == 'M'))) {
    const long last = h[2] | (h[3] << 8), pages = h[4] | (h[5] << 8);
    start = pages == 0 ? last : last == 0 ? 512 * pages : 512 * (pages - 1) + last;
  }
  unsigned char sig[4] = {};
  const bool zip = fseek(f, start, SEEK_SET) == 0 && fread(sig, 1, 4, f) == 4 && memcmp(sig, "PK\3\4", 4) == 0;
  fclose(f);
  return zip;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: unpack ARCHIVE OUTDIR\n");
    return 2;
  }
  extract::SetExtractorHost(&extract::hosts::FileHost());
  extract::SetMemberObserver(PrintMember);
  const int result = LooksLikeZip(argv[1]) ? extract::ExtractZipArchive(argv[1], argv[2])
                                           : extract::ExtractArjArchive(argv[1], argv[2]);
  printf("result %d\n", result);
  return result ? 0 : 1;
}
