#pragma once
// Reading and replacing hive files in the registry tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace registry_tests {

inline std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  return text;
}

// Replaces the file with the given text through a new file, as another process's save does.
inline void ReplaceFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".test";
  FILE* f = fopen(tmp.c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  ASSERT_EQ(rename(tmp.c_str(), path.c_str()), 0);
}

}  // namespace registry_tests
