#pragma once
// Between the loader and the program entry.
#include <string>

namespace plat::proc {

// Attaches the suite's modules that the program links, dependencies first. False when one
// refuses; *refused then names it.
bool AttachProgramModules(std::string* refused);

}  // namespace plat::proc
