#pragma once
// Fixture helpers of the extractor tests: a scratch folder, files, commands, and a run of an
// extractor that records how each member ended.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "extract/archive_io.h"

namespace extract::testing {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the test's system root.
std::string ScratchDir(const std::string& name);
Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& data);
bool Exists(const std::string& path);
void MakeDir(const std::string& path);
// Files in a folder, sorted.
std::vector<std::string> ListDir(const std::string& dir);
// Runs a shell command of the test; its exit status.
int Shell(const std::string& command);
// Text-like data that compresses (words, numbers, runs) and random bytes.
Bytes TextSample(size_t size, uint32_t seed);
Bytes RandomSample(size_t size, uint32_t seed);
Bytes Concat(const Bytes& a, const Bytes& b);
// An MS-DOS program header of the given length (as pages and last-page bytes), padded out.
Bytes DosStub(uint16_t pages, uint16_t lastPageBytes);

struct Extraction {
  struct Member {
    std::string name;
    MemberOutcome outcome;
    Failure why;
    std::string output;  // the file it was written to
    std::string text;    // DescribeFailure's
  };
  int result = 0;
  std::vector<Member> members;
  MemberOutcome OutcomeOf(const std::string& name) const;
  // The member of that name (a failed one with no name when there is none).
  Member Of(const std::string& name) const;
  bool Has(const std::string& name) const;
};
Extraction RunZip(const std::string& archive, const std::string& dest);
Extraction RunArj(const std::string& archive, const std::string& dest);

}  // namespace extract::testing
