#pragma once
// Everything of plat::sync: the clock, handles, threads and APCs, events and mutexes, waits,
// calendar time.
#include "platform/sync/calendar.h"
#include "platform/sync/clock.h"
#include "platform/sync/event.h"
#include "platform/sync/objects.h"
#include "platform/sync/thread.h"
#include "platform/sync/wait.h"
