; A mixed sequence: string loads, arithmetic, rotates, stack, calls, memory stores, branches.
bits 16
org 0x100
        mov dx, 12000
again:  mov cx, 200
        mov si, src
        mov di, dst
next:   lodsb
        add al, bl
        rol al, 1
        adc bx, ax
        push bx
        pop ax
        xchg ah, al
        mov [di], ax
        add di, 2
        call step
        test al, 3
        jz skip
        inc bp
skip:   loop next
        dec dx
        jnz again
        db 0x62                 ; end
step:   sub bx, 3
        shr bx, 1
        ret
src:    times 200 db 0x35
dst:    times 400 db 0
