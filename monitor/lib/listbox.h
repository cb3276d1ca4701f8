#pragma once
// The list boxes of the caller's window that the list exports fill and read.
#include <cstdint>
#include <string>

namespace umx::listbox {

int Count(uint32_t box);           // -1 on failure
int TextLength(uint32_t box, int index);
int Text(uint32_t box, int index, char* out);  // out holds TextLength + 1 bytes
int Reset(uint32_t box);
int Append(uint32_t box, const char* text);    // the new index or -1

}  // namespace umx::listbox
