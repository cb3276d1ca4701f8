// zipenc OUT.zip METHOD FILE...: packs the files (by their last path component) with
// one of the early ZIP methods (see zipenc.h for the names).
#include <cstdio>
#include <string>

#include "tools/zipenc/zipenc.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: zipenc OUT.zip METHOD FILE...\n");
    return 2;
  }
  std::vector<zipenc::Member> members;
  for (int i = 3; i < argc; ++i) {
    FILE* f = fopen(argv[i], "rb");
    if (!f) {
      perror(argv[i]);
      return 1;
    }
    zipenc::Bytes data;
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    fclose(f);
    std::string name = argv[i];
    const size_t cut = name.rfind('/');
    if (cut != std::string::npos) name = name.substr(cut + 1);
    members.emplace_back();
    if (!zipenc::Encode(argv[2], name, data, members.back())) {
      fprintf(stderr, "unknown method %s\n", argv[2]);
      return 2;
    }
  }
  const zipenc::Bytes zip = zipenc::WriteZip(members);
  FILE* out = fopen(argv[1], "wb");
  if (!out || fwrite(zip.data(), 1, zip.size(), out) != zip.size() || fclose(out) != 0) {
    perror(argv[1]);
    return 1;
  }
  return 0;
}
