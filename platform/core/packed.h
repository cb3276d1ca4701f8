#pragma once
// Packed records cross file, process and module boundaries with fixed byte sizes. Declare them
// between PLAT_PACK_BEGIN / PLAT_PACK_END and pin their sizes and key offsets with the checks
// below; the checks apply to the shipped 32-bit build, where pointers are 4 bytes.
#include <cstddef>

#define PLAT_PACK_BEGIN _Pragma("pack(push, 1)")
#define PLAT_PACK_END _Pragma("pack(pop)")

// Size of a record that holds pointers: checked where pointers are 4 bytes.
#define PLAT_RECORD_SIZE(Type, bytes) \
  static_assert(sizeof(void*) != 4 || sizeof(Type) == (bytes), #Type " has the wrong size")

// Offset of a field behind a pointer: checked where pointers are 4 bytes.
#define PLAT_RECORD_OFFSET(Type, field, offset) \
  static_assert(sizeof(void*) != 4 || offsetof(Type, field) == (offset), #Type "::" #field " is misplaced")

// Size and offsets of a record without pointers: checked everywhere.
#define PLAT_FIXED_SIZE(Type, bytes) static_assert(sizeof(Type) == (bytes), #Type " has the wrong size")
#define PLAT_FIXED_OFFSET(Type, field, offset) \
  static_assert(offsetof(Type, field) == (offset), #Type "::" #field " is misplaced")
