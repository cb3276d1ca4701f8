#pragma once
// CRC-32 with the reflected polynomial 0xEDB88320 (the ZIP and Ethernet CRC).
#include <cstddef>
#include <cstdint>

namespace plat::core {

// Fills table[256]; callers that keep a table of their own (the engine builds one at every
// database load) use this to fill it.
void BuildCrc32Table(uint32_t table[256]);
// A process-wide table, built when first asked for.
const uint32_t* Crc32Table();
// Continues a CRC over more bytes. Start with 0; the pre- and post-inversion are done inside.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t size);
inline uint32_t Crc32(const void* data, size_t size) { return Crc32Update(0, data, size); }
// The raw register step without inversions, for formats that keep the register themselves.
// table is one that BuildCrc32Table filled (formats that keep a table of their own hand it in);
// whole runs of eight bytes go through the process-wide sliced tables of the same polynomial.
uint32_t Crc32Raw(const uint32_t table[256], uint32_t reg, const void* data, size_t size);

}  // namespace plat::core
