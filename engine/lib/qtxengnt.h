/* The engine library's exports, for C and C++ programs that link qtxengnt.so. Every export is
   stdcall; the records are packed little-endian and owned by the caller. */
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

/* The engine's information record: 109 bytes. */
typedef struct QtxEngineInfo {
  uint16_t hostWord, hostVersion;
  uint8_t hostByte;
  uint16_t optionWord;
  uint32_t signatureDbPath, macroDbPath; /* 32-bit pointers in the shipped build */
  uint32_t hostSlots[14];
  uint16_t engineVersion, signatureVersion, signatureDate;
  uint16_t variantCount, multiPartCount, alternativeCount, fileRecordCount, bootRecordCount, memoryRecordCount;
  uint8_t reserved[16];
  uint16_t requiredEngineVersion, status;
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

/* A file to check: by open handle, or by path when the handle is 0. */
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

typedef struct QtxMemoryAreaList {
  uint8_t count;
  QtxMemoryArea areas[16];
  uint8_t infectedIndex;
  uint16_t (*progress)(uint16_t percent);
  uint16_t status;
} QtxMemoryAreaList;

#pragma pack(pop)

/* Window handles are the window system's 32-bit handles. */
int QTXENGNT_API VTR_InitInfo(QtxEngineInfo* info);
int QTXENGNT_API VTR_CheckMemory(uint32_t window, uint32_t message, QtxMemoryAreaList* list, QtxVirusResult* result);
uint16_t QTXENGNT_API VTR_CheckFile(QtxFileCheckRecord* request, QtxVirusResult* result);
uint16_t QTXENGNT_API VTR_CheckDrive(QtxDriveCheckRecord* request, QtxDriveAreaList* list, QtxVirusResult* result);
int QTXENGNT_API VTR_FirstVirusInfo(QtxVirusResult* result);
int QTXENGNT_API VTR_LastVirusInfo(QtxVirusResult* result);
int QTXENGNT_API VTR_NextVirusInfo(QtxVirusResult* result);
int QTXENGNT_API VTR_PreviousVirusInfo(QtxVirusResult* result);

#ifdef __cplusplus
}
#endif

#endif
