/* qtxengnt.so, the scanning engine as a shared library: everything a C program needs.

   Building and linking
     Build for the library's architecture (-m32 for the shipped i386 build). Either link it
     (cc prog.c /path/to/qtxengnt.so) or load it at run time (dlopen, -ldl on older C
     libraries) and look the exports up by their plain names below ("VTR_CheckFile"); the
     suite's own loader also knows them by their decorated names ("_VTR_CheckFile@8"). The
     library finds the suite's platform libraries by its own run path.

   What to call first
     Nothing. Loading the library (dlopen, or the start of a program that links it) attaches it:
     it sets up the suite's platform for the process (the system root is $ULBREK_ROOT, else
     $XDG_DATA_HOME/ulbrek, else ~/.local/share/ulbrek; it is created on first use) and loads
     the databases QTXBIN.DEF and QTXMACRO.DEF from the library's own folder. dlclose, or the
     end of the process, detaches it again.
     When the databases are missing or damaged the load still succeeds (a library's load cannot
     be refused here), but the library stays unattached and every export answers a failure:
     VTR_InitInfo returns 0 with the load's status in the record (2 missing, 3 damaged, 4 needs
     a newer engine, 6 when no load was made), the checks and the enumeration answer status 6.

   Paths
     A file path is a DOS path of the system root's drive map ("C:\\DIR\\FILE.COM"; drive C: is
     the root's c/ folder, D: the host's files unless drives.ini says otherwise), or a host path
     when it starts with "/" ("/home/me/file.com"): that is checked through the drive whose
     folder holds it. A relative path starts at the current directory (the host's, as DOS).

   Calls
     Every export is stdcall on i386 (QTXENGNT_API); records are packed and owned by the caller.
     Statuses (EngineStatus): 0 ok or clean, 2 a database is missing, 3 a database is damaged,
     4 the database needs a newer engine, 6 no database loaded, 7 end of the record list,
     9 the file cannot be opened, 10 virus found, 12 memory check cancelled.
     The enumeration (VTR_FirstVirusInfo, Next, Last, Previous) fills the record it is given,
     but ORs the record's characteristic bits into resultFlags: clear resultFlags (or the whole
     record) before each call when the record is reused. */
#ifndef ULBREK_QTXENGNT_H
#define ULBREK_QTXENGNT_H

#include <stdint.h>

#if defined(__i386__)
#define QTXENGNT_API __attribute__((stdcall))
#else
#define QTXENGNT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* The engine's information record: 109 bytes in the i386 build. */
typedef struct QtxEngineInfo {
  uint16_t hostWord, hostVersion;
  uint8_t hostByte;
  uint16_t optionWord;
  const char* signatureDbPath;
  const char* macroDbPath;
  void* hostSlots[14]; /* the library's own host functions */
  uint16_t engineVersion;    /* 0x0423: major 4 in the high byte, minor 35 */
  uint16_t signatureVersion; /* the database's, major in the high byte */
  uint16_t signatureDate;    /* MS-DOS date */
  uint16_t variantCount, multiPartCount, alternativeCount, fileRecordCount, bootRecordCount, memoryRecordCount;
  uint8_t reserved[16];
  uint16_t requiredEngineVersion; /* with status 4 */
  uint16_t status;                /* of the load */
} QtxEngineInfo;

/* A check's result, or one virus record of the enumeration: 53 bytes. */
typedef struct QtxVirusResult {
  char name[32];
  uint32_t resultFlags;
  uint16_t infectionKinds, variants;
  uint16_t reserved40, reserved42;
  uint8_t reserved44;
  uint16_t reserved45;
  uint16_t recordNumber, searchStart, status;
} QtxVirusResult;

/* A file to check: by open handle of the suite's file functions, or by path when the handle is
   0 (the usual way). size 0: the library measures the file. requestOptions 1 (or 0x0201 to
   emulate programs a known-program record recognised). status is the answer. */
typedef struct QtxFileCheckRecord {
  uint32_t handle;
  const char* path;
  uint32_t size;
  uint16_t reserved[3];
  uint16_t requestOptions;
  uint16_t status;
} QtxFileCheckRecord;

typedef struct QtxDriveCheckRecord {
  const char* drive; /* "X:" */
  uint16_t status;
} QtxDriveCheckRecord;

typedef struct QtxDriveArea {
  uint16_t cylinder, head, sector, count;
  uint8_t kind;
} QtxDriveArea;

/* Callers reserve 88 bytes. */
typedef struct QtxDriveAreaList {
  uint8_t deviceClass;
  uint16_t cylinders, heads, sectorsPerTrack, bytesPerSector;
  uint8_t count;
  QtxDriveArea areas[8];
  uint8_t infectedIndex;
  uint8_t spare[5];
} QtxDriveAreaList;

typedef struct QtxMemoryArea {
  uint16_t reserved;
  const uint8_t* address;
  uint16_t length;
  uint8_t kind;
} QtxMemoryArea;

/* Filled by VTR_CheckMemory (the callback field is the library's own). */
typedef struct QtxMemoryAreaList {
  uint8_t count;
  QtxMemoryArea areas[16];
  uint8_t infectedIndex;
  uint16_t (*progress)(uint16_t percent);
  uint16_t status;
} QtxMemoryAreaList;

#pragma pack(pop)

/* Copies the library's record; 1 when the databases are loaded, else 0 (status in the record). */
int QTXENGNT_API VTR_InitInfo(QtxEngineInfo* info);
/* Conventional memory (the system root's dosmem.bin); 1 when a virus is active in it. With a
   window (a 32-bit handle of the suite's window system), progress goes to it as message
   `message` with the percentage as wParam. */
int QTXENGNT_API VTR_CheckMemory(uint32_t window, uint32_t message, QtxMemoryAreaList* list, QtxVirusResult* result);
/* The request's status: 0 clean or not checkable, 6, 9 or 10 (the name in the result). */
uint16_t QTXENGNT_API VTR_CheckFile(QtxFileCheckRecord* request, QtxVirusResult* result);
/* The boot areas of a drive of the drive map: 0 clean or no such disk, else the status (10). */
uint16_t QTXENGNT_API VTR_CheckDrive(QtxDriveCheckRecord* request, QtxDriveAreaList* list, QtxVirusResult* result);
/* The virus records: 1 when one was produced, 0 at the end (status 7) or unattached (6). */
int QTXENGNT_API VTR_FirstVirusInfo(QtxVirusResult* result);
int QTXENGNT_API VTR_LastVirusInfo(QtxVirusResult* result);
int QTXENGNT_API VTR_NextVirusInfo(QtxVirusResult* result);
int QTXENGNT_API VTR_PreviousVirusInfo(QtxVirusResult* result);

#ifdef __cplusplus
}
#endif

#endif
