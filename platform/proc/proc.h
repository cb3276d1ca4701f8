#pragma once
// Everything of plat::proc: command lines, processes, modules, the program entry, the OS version.
#include "platform/proc/command_line.h"
#include "platform/proc/last_error.h"
#include "platform/proc/module.h"
#include "platform/proc/os_version.h"
#include "platform/proc/process.h"
#include "platform/proc/program_main.h"
