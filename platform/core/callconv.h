#pragma once
// Calling conventions of the suite's interfaces. On i386 the exports, host slots and callbacks
// that were designed as stdcall (the callee removes its arguments) must be stdcall so that a
// caller and a callee of different modules agree; on x86-64 there is one convention and the
// attribute means nothing.
#if defined(__i386__)
#define PLAT_STDCALL __attribute__((stdcall))
#define PLAT_CDECL __attribute__((cdecl))
#else
#define PLAT_STDCALL
#define PLAT_CDECL
#endif
