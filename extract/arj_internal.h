#pragma once
// Pieces of the ARJ extractor: header search and fields, the member filter and the decoders.
#include <cstdint>

namespace extract {

constexpr uint16_t kArjMaxBasicHeader = 2344;
constexpr uint32_t kArjWindow = 26624;
constexpr uint32_t kArjFixedFields = 30;
constexpr uint8_t kArjFolder = 3;    // file type
constexpr uint8_t kArjUnixHost = 2;  // host operating system

struct ArjHeader {
  uint8_t firstHeaderSize;
  uint8_t archiverVersion;
  uint8_t minimumVersion;
  uint8_t hostOs;
  uint8_t flags;
  uint8_t method;
  uint8_t fileType;
  uint32_t packedSize;
  uint32_t originalSize;
  uint32_t originalCrc;
  uint16_t accessMode;
  bool extendedHeader;  // one follows the basic header
  char name[kArjMaxBasicHeader];
};

enum class ArjFind {
  kHeader,   // a header with a good CRC was read
  kEnd,      // the end-of-archive header
  kNoData,   // the archive ended where the search began
  kBroken,   // junk, a bad size or a bad CRC
};

ArjFind FindArjHeader(uint8_t* basic, uint16_t& basicSize);
ArjFind ReadArjHeader(ArjHeader& header);
int AcceptArjMember(const ArjHeader& header);

struct ArjTables;
// The decoding tables live for one archive.
ArjTables* NewArjTables();
void FreeArjTables(ArjTables* tables);

int CopyArjStored();
int DecodeArjLz(ArjTables& tables);
int DecodeArjFast();

}  // namespace extract
