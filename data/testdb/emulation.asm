; Emulation segment of the test database: the emulated DOS and BIOS that a program under
; emulation finds at segment 1000h. Layout, as the engine reads it:
;   word N           offset of the patch list (from the segment's start)
;   system code      from 1000:0102 on; every interrupt vector starts as 1000:0102
;   patch list       word count, then (word target, word value) pairs patching page 0
; An engine call is the byte 63h and a control word: bit 8 the low byte names the interrupt
; served, bit 9 the run stops, bit 10 DX:AX is a location to search.
        cpu 8086
        org 0x100

%define SERVED 0x0100
%define STOP   0x0200

%macro engine_call 1
        db 0x63
        dw %1
%endmacro

        dw patch_list - $$

; Any interrupt nobody hooked: return at once.
default_handler:
        iret

; DOS services.
int21_handler:
        cmp ah, 0x4C
        je .terminate
        cmp ah, 0x30
        je .version
        engine_call SERVED | 0x21
        iret
.version:
        engine_call SERVED | 0x21
        mov ax, 0x0005          ; DOS 5.0
        xor bx, bx
        xor cx, cx
        iret
.terminate:
        engine_call SERVED | STOP | 0x21
        iret

; Program end.
int20_handler:
        engine_call SERVED | STOP | 0x20
        iret

; BIOS disk and keyboard: report and succeed.
int13_handler:
        engine_call SERVED | 0x13
        clc
        retf 2

int16_handler:
        engine_call SERVED | 0x16
        xor ax, ax
        iret

patch_list:
        dw (patches_end - patches) / 4
patches:
        dw 0x20 * 4, int20_handler
        dw 0x21 * 4, int21_handler
        dw 0x13 * 4, int13_handler
        dw 0x16 * 4, int16_handler
        dw 0x0413, 640          ; BIOS data: conventional memory in KB
patches_end:
