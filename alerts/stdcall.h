#pragma once
// The standard-call convention of the alert libraries' exports on the 32-bit build; x86-64 has
// one convention only.
#if defined(__i386__)
#define ALERTS_STDCALL __attribute__((stdcall))
#else
#define ALERTS_STDCALL
#endif
