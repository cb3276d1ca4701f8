/* Checks files with the engine library loaded at run time, then lists the virus records:

     cc -m32 -I SOURCE_TREE example_check.c -o example_check -ldl
     ./example_check /path/to/qtxengnt.so FILE...

   Prints "engine MAJOR.MINOR database MAJOR.MINOR", one "STATUS NAME" line per file (NAME "-"
   unless a virus was found) and "records N"; exits 1 when a virus was found, 3 when the library
   did not attach (its status is printed), 2 on a usage or load error. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "engine/lib/qtxengnt.h"

typedef int(QTXENGNT_API* InitInfoFn)(QtxEngineInfo*);
typedef uint16_t(QTXENGNT_API* CheckFileFn)(QtxFileCheckRecord*, QtxVirusResult*);
typedef int(QTXENGNT_API* VirusInfoFn)(QtxVirusResult*);

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s LIBRARY [FILE...]\n", argv[0]);
    return 2;
  }
  /* Loading the library attaches it: nothing else to call first. */
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  InitInfoFn initInfo = (InitInfoFn)dlsym(library, "VTR_InitInfo");
  CheckFileFn checkFile = (CheckFileFn)dlsym(library, "VTR_CheckFile");
  VirusInfoFn first = (VirusInfoFn)dlsym(library, "VTR_FirstVirusInfo");
  VirusInfoFn next = (VirusInfoFn)dlsym(library, "VTR_NextVirusInfo");
  if (!initInfo || !checkFile || !first || !next) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }

  QtxEngineInfo info;
  memset(&info, 0, sizeof info);
  if (!initInfo(&info)) {
    printf("not attached: status %u\n", (unsigned)info.status);
    dlclose(library);
    return 3;
  }
  printf("engine %u.%u database %u.%u\n", info.engineVersion >> 8, info.engineVersion & 0xFF,
         info.signatureVersion >> 8, info.signatureVersion & 0xFF);

  int infected = 0;
  for (int i = 2; i < argc; ++i) {
    QtxFileCheckRecord request;
    QtxVirusResult result;
    memset(&request, 0, sizeof request);
    memset(&result, 0, sizeof result);
    request.path = argv[i];
    request.requestOptions = 1;
    unsigned status = checkFile(&request, &result);
    printf("%u %s\n", status, status == 10 ? result.name : "-");
    if (status == 10) infected = 1;
  }

  /* The enumeration ORs flags into the record it is given: start each call from a clean one. */
  unsigned records = 0;
  QtxVirusResult record;
  memset(&record, 0, sizeof record);
  for (int ok = first(&record); ok; ok = next(&record)) {
    ++records;
    memset(&record, 0, sizeof record);
  }
  printf("records %u\n", records);

  dlclose(library); /* detaches: the databases are unloaded */
  return infected;
}
