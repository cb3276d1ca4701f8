#pragma once
// The confinement the external unpackers run in, enforced by the kernel (Landlock, which needs no
// privilege and no namespace, so it works for any user and inside containers): the unpacker and
// what it starts may create, change or remove files only below one folder, reach no TCP port and
// signal no process outside, whatever names its archive holds. Reading stays open.
#include <string>

namespace plat::proc {

// Whether unpackers can be confined here: the kernel offers Landlock and system.ini
// [Unpackers] Confinement is not "none" (which stands for a kernel without it, for tests).
bool ConfinementAvailable();

// Rules prepared before a fork, so that the child only makes system calls.
class Confinement {
 public:
  // For writes below the folder (a host path); Ready() is false when that cannot be confined.
  explicit Confinement(const std::string& hostFolder);
  ~Confinement();
  Confinement(const Confinement&) = delete;
  Confinement& operator=(const Confinement&) = delete;
  bool Ready() const { return ruleset_ >= 0; }
  // In the child, before exec: confines this process for good. False when the kernel refused
  // (the child must then not run the unpacker).
  bool Apply() const;

 private:
  int ruleset_ = -1;
};

}  // namespace plat::proc
