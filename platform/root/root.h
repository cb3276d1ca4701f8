#pragma once
// The system root: the one folder through which every program of the suite finds its host
// system. $ULBREK_ROOT, else $XDG_DATA_HOME/ulbrek, else ~/.local/share/ulbrek. It is created
// (mode 0700) with defaults on first use, as a working installation:
//
//   registry/HKLM.reg, registry/HKCU.reg   hives (REGEDIT4 text); HKLM holds the system's
//                                          Run key (...\Windows\CurrentVersion\Run)
//   drives.ini                             drive letters, one section per letter:
//                                            [C]  Path=c  Type=fixed  Bios=0x80
//                                                 Image=c.img (its boot areas, system_disk.h)
//                                            [D]  Path=/  Type=fixed
//                                          keys: Path (relative to the root or absolute),
//                                          Type (removable, fixed, remote, cdrom), Bios (BIOS
//                                          disk number), Image (disk image under disks/),
//                                          Cylinders, Heads, Sectors
//   c/                                     drive C:, with WINDOWS, WINDOWS\SYSTEM, WINDOWS\TEMP
//   disks/                                 disk and diskette images
//   dosmem.bin                             optional image of conventional memory
//   system.ini                             settings of the stand-ins; [Programs] names the
//                                          text viewer (Notepad=TEXTVIEW) and the help viewer
//                                          (WinHelp=HELPVIEW)
//   run/                                   per-process sockets
#include <string>
#include <string_view>

namespace plat::root {

// Host path of the system root (no trailing slash), created with defaults when missing.
const std::string& Path();
// Host path of a file or folder inside the root ("drives.ini", "c/WINDOWS").
std::string HostPath(std::string_view relative);
// Creates a fresh root in a new temporary folder, points $ULBREK_ROOT at it and makes it the
// root of this process. For tests; returns its path. It has no disk image, names no viewer
// programs and its hives are empty: a test that wants them sets them up itself. The roots a process made are removed when
// it exits (set ULBREK_KEEP_TEST_ROOTS to keep them for a look).
std::string MakeTestRoot();
// Forgets the cached root so that the next Path() looks at the environment again.
void Forget();

}  // namespace plat::root
