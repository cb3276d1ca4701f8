// unpack ARCHIVE OUTDIR: runs the built-in extractor that the archive's kind calls for over host
// files into OUTDIR (which must exist) and prints how each member ended and why. For trying an
// archive by hand, the benchmark and the tests. Exit code 0 when the extractor answered
// non-zero, 1 when it answered 0, 2 when the archive is of no kind we extract.
#include <cstdio>

#include "extract/archive_io.h"
#include "extract/extract.h"
#include "extract/hosts/file_host.h"
#include "extract/member_name.h"

namespace {

void PrintMember(const extract::MemberReport& r) {
  const std::string why = extract::DescribeFailure(r);
  switch (r.outcome) {
    case extract::MemberOutcome::kExtracted:
      if (*r.outputName && extract::MemberComponent(r.name) != r.outputName)
        printf("extracted %s as %s\n", r.name, r.outputName);
      else
        printf("extracted %s\n", r.name);
      break;
    case extract::MemberOutcome::kSkipped: printf("skipped %s (%s)\n", r.name, why.c_str()); break;
    case extract::MemberOutcome::kFailed: printf("failed %s (%s)\n", r.name, why.c_str()); break;
  }
}

// The extractor whose kind the archive data starts like (behind an MS-DOS program, if any).
const extract::BuiltInExtractor* ExtractorFor(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return nullptr;
  uint8_t head[64] = {};
  uint8_t data[64] = {};
  size_t n = fread(head, 1, sizeof head, f);
  if (n == sizeof head) {
    const uint64_t start = extract::ArchiveDataStart(head);
    n = fseeko(f, static_cast<off_t>(start), SEEK_SET) == 0 ? fread(data, 1, sizeof data, f) : 0;
  }
  fclose(f);
  for (const extract::BuiltInExtractor& e : extract::BuiltInExtractors())
    if (e.startsLike(data, n)) return &e;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: unpack ARCHIVE OUTDIR\n");
    return 2;
  }
  const extract::BuiltInExtractor* extractor = ExtractorFor(argv[1]);
  if (!extractor) {
    fprintf(stderr, "unpack: %s: not an archive of a kind we extract\n", argv[1]);
    return 2;
  }
  extract::SetExtractorHost(&extract::hosts::FileHost());
  extract::SetMemberObserver(PrintMember);
  const int result = extractor->extract(argv[1], argv[2]);
  printf("result %d\n", result);
  return result ? 0 : 1;
}
