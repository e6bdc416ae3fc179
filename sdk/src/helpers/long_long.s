; 64-bit multiplication, division and remainder.

        .module kova_long_long
        .include "helpers.inc"

        .area   _CODE

; 64 x 64 bit multiplication for the compiler: the stack holds the result's address, then the
; two operands; the low 64 bits of the product are written there. The first operand is copied
; aside and its place becomes the product, right below the second, the multiplier.
__mullonglong::
        ld      hl, #-8
        add     hl, sp
        ld      sp, hl          ; 0: the copy; 8 the return address, 10 the result's address,
        ex      de, hl          ; 12 the first operand, 20 the second
        ld      hl, #12
        add     hl, sp
        ld      bc, #8
        ldir
        ld      hl, #12
        add     hl, sp
        ld      b, #8
        xor     a, a
mullonglong_clear:
        ld      (hl), a
        inc     hl
        djnz    mullonglong_clear
        ld      hl, #0
        add     hl, sp
        ex      de, hl
        ld      hl, #12
        add     hl, sp
        ld      c, #8
        call    ___kova_bytes_multiply
        ld      hl, #10
        add     hl, sp
        ex      de, hl
        ld      hl, #12
        add     hl, sp
        call    longlong_store
        ld      hl, #8
        add     hl, sp
        ld      sp, hl
        ret

; 64 / 64 bit division for the compiler: the stack holds the result's address, the dividend
; and the divisor; the quotient (__divulonglong, __divslonglong) or the remainder
; (__modulonglong, __modslonglong) is written there. The dividend is copied below a cleared
; remainder for ___kova_numbers_divide.
__divulonglong::
        ld      c, #DIVIDE_QUOTIENT
        jr      longlong_divide
__modulonglong::
        ld      c, #DIVIDE_REMAINDER
        jr      longlong_divide
__divslonglong::
        ld      c, #DIVIDE_SIGNED | DIVIDE_QUOTIENT
        jr      longlong_divide
__modslonglong::
        ld      c, #DIVIDE_SIGNED | DIVIDE_REMAINDER
longlong_divide:
        ld      hl, #-16
        add     hl, sp
        ld      sp, hl          ; 0: the dividend's copy, 8 the remainder, 16 the return address,
        ex      de, hl          ; 18 the result's address, 20 the dividend, 28 the divisor
        ld      hl, #20
        add     hl, sp
        ld      a, c
        ld      bc, #8
        ldir
        ld      c, a
        ld      b, #8
        xor     a, a
longlong_divide_clear:
        ld      (de), a
        inc     de
        djnz    longlong_divide_clear
        ld      hl, #28
        add     hl, sp
        ex      de, hl
        ld      hl, #0
        add     hl, sp
        ld      b, #8
        call    ___kova_numbers_divide
        ld      hl, #18
        add     hl, sp
        ex      de, hl
        ld      hl, #0
        add     hl, sp
        call    longlong_store
        ld      hl, #16
        add     hl, sp
        ld      sp, hl
        ret

; Copies the 8 bytes at HL to the address stored at DE.
longlong_store:
        ex      de, hl
        ld      a, (hl)
        inc     hl
        ld      h, (hl)
        ld      l, a
        ex      de, hl
        ld      bc, #8
        ldir
        ret
