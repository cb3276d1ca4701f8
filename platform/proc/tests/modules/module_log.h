#pragma once
// Test modules write what happens to them, one word a line, to the file named by $TESTMOD_LOG,
// so that a test sees attaches and detaches even across processes and after an unload.
#include <cstdio>
#include <cstdlib>

inline void LogEvent(const char* word) {
  const char* path = getenv("TESTMOD_LOG");
  if (!path) return;
  if (FILE* f = fopen(path, "a")) {
    fprintf(f, "%s\n", word);
    fclose(f);
  }
}

inline bool EnvSet(const char* name) {
  const char* v = getenv(name);
  return v && *v == '1';
}
