// Runs a fuzz target without libFuzzer: every seed file once, then a bounded number of
// deterministic mutations of the seeds (bit flips, byte values, cuts, inserted runs). Used in
// CTest so each build keeps its targets clean; the real fuzzing runs in the clang preset.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A file that cannot be opened gives an empty input, and reading stops once 16 MiB are gathered.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0 && out.size() < (16u << 20)) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return out;
}

// Walks directories recursively; a path that cannot be examined adds no seed.
void Collect(const std::string& path, std::vector<std::vector<uint8_t>>& seeds) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    seeds.push_back(ReadAll(path));
    return;
  }
  DIR* d = opendir(path.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    // Skipping dot names leaves out "." and "..", which would make the recursion run in circles,
    // and hidden files too.
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  }
  closedir(d);
  // readdir promises no order; sorting keeps each seed at the same index, and so with the same
  // mutation runs.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) Collect(path + "/" + n, seeds);
}

void Mutate(std::vector<uint8_t>& b, std::mt19937& rng) {
  int steps = 1 + static_cast<int>(rng() % 8);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 6) {
      case 0:
        if (!b.empty()) b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (!b.empty()) {
          static const uint8_t interesting[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
          b[rng() % b.size()] = interesting[rng() % sizeof interesting];
        }
        break;
      case 2:
        if (!b.empty()) b.resize(rng() % b.size());
        // The new size is below the old one and may be 0, so the later steps check for an empty
        // buffer.
        break;
      case 3: {
        // The position may equal the size, which appends the run.
        size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
        b.insert(b.begin() + static_cast<long>(at), 1 + rng() % 16, static_cast<uint8_t>(rng()));
        break;
      }
      case 4:
        if (b.size() >= 4) {
          // Keeps the four bytes inside the buffer: with size 4 only position 0 is possible.
          size_t at = rng() % (b.size() - 3);
          uint32_t v = (rng() % 2) ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
          memcpy(&b[at], &v, 4);
        }
        break;
      default:
        if (b.size() >= 2) {
          size_t a = rng() % b.size(), c = rng() % b.size();
          std::swap(b[a], b[c]);
        }
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 1000;
  std::vector<std::vector<uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = strtol(argv[++i], nullptr, 10);
    } else {
      Collect(argv[i], seeds);
    }
  }
  // Without seeds one empty input stands in, which also keeps the modulo below from dividing by
  // zero.
  if (seeds.empty()) seeds.emplace_back();
  for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  // A fixed seed makes the generator give the same sequence on each run.
  std::mt19937 rng(12345);
  for (long r = 0; r < runs; ++r) {
    // Seeds are taken in turn and copied, so mutations do not pile up: with 3 seeds, run 4 starts
    // from seed 1.
    std::vector<uint8_t> b = seeds[static_cast<size_t>(r) % seeds.size()];
    Mutate(b, rng);
    LLVMFuzzerTestOneInput(b.data(), b.size());
  }
  printf("fuzz: %zu seeds, %ld mutations, clean\n", seeds.size(), runs);
  return 0;
}
