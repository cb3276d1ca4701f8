#pragma once
// Private: handle numbers of files and searches. 32-bit, never 0 or all ones, multiples of 4 in
// a range of their own so that they are not mistaken for other kinds of handles.
#include <cstdint>
#include <functional>

namespace plat::fs::detail {

// The next free number; inUse tells which numbers are taken.
uint32_t NewHandle(const std::function<bool(uint32_t)>& inUse);

}  // namespace plat::fs::detail
