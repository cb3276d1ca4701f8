#pragma once
// Failures that tests inject: the nth call of an operation returns a chosen code.
#include <cstdint>

#include "platform/registry/registry.h"

namespace plat::registry::detail {

// The code this call of operation is to fail with, or kOk. Counts the call.
int32_t TakeInjectedFailure(Operation operation);

}  // namespace plat::registry::detail
