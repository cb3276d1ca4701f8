// Started by scripts under test: shows what it was given and the time it runs at.
#include <cstdio>
#include <cstdlib>

#include "platform/sync/clock.h"

int main(int argc, char** argv) {
  printf("helper:");
  for (int i = 1; i < argc; ++i) printf(" %s", argv[i]);
  printf(" clock=%lld\n", static_cast<long long>(plat::sync::Clock::NowMs()));
  fflush(stdout);
  return argc > 1 ? atoi(argv[1]) : 0;
}
