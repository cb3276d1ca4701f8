/* Checks the files named on its command line with the engine library it links: prints "status
   name" for each and exits with the number of infected files. It calls nothing first: the
   library attached itself when the program started. */
#include <stdio.h>
#include <string.h>

#include "engine/lib/qtxengnt.h"

int main(int argc, char** argv) {
  int infected = 0;
  QtxVirusResult first;
  memset(&first, 0, sizeof first);
  if (!VTR_FirstVirusInfo(&first)) return 101;
  for (int i = 1; i < argc; ++i) {
    QtxFileCheckRecord request;
    QtxVirusResult result;
    memset(&request, 0, sizeof request);
    memset(&result, 0, sizeof result);
    request.path = argv[i];
    request.requestOptions = 1;
    unsigned status = VTR_CheckFile(&request, &result);
    printf("%u %s\n", status, status == 10 ? result.name : "-");
    if (status == 10) ++infected;
  }
  return infected;
}
