; A decryptor loop as encrypted programs carry it: XOR each byte of the body in place.
bits 16
org 0x100
        mov dx, 1500
again:  mov si, body
        mov cx, 4096
crypt:  xor byte [si], 0x5A
        inc si
        loop crypt
        dec dx
        jnz again
        db 0x62                 ; end
body:   times 4096 db 0
