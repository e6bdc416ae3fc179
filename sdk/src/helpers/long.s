; 32-bit multiplication, division and remainder.

        .module kova_long
        .include "helpers.inc"

        .area   _CODE

; 32 x 32 bit multiplication for the compiler: HL:DE * the long on the stack -> HL:DE, the low
; 32 bits. From the 16-bit halves: the low halves' product in full, and the low 16 bits of
; the two cross products added to its high word.
__mullong::
        push    ix
        ld      ix, #0
        add     ix, sp          ; 4 (ix): the second operand, low word first
        push    de              ; -2 (ix): the first operand's low word
        ld      e, 4 (ix)
        ld      d, 5 (ix)
        call    __mulint        ; high x low
        push    de
        ld      l, -2 (ix)
        ld      h, -1 (ix)
        ld      e, 6 (ix)
        ld      d, 7 (ix)
        call    __mulint        ; low x high
        pop     hl
        add     hl, de
        push    hl
        ld      l, -2 (ix)
        ld      h, -1 (ix)
        ld      e, 4 (ix)
        ld      d, 5 (ix)
        call    ___muluint2ulong ; low x low
        pop     bc
        add     hl, bc
        ld      sp, ix
        pop     ix
        ret

; 32 / 32 bit division for the compiler: HL:DE / the long on the stack -> HL:DE, the quotient
; (__divulong, __divslong) or the remainder (__modulong, __modslong). The dividend and a
; cleared remainder on the stack for ___kova_numbers_divide.
__divulong::
        ld      c, #DIVIDE_QUOTIENT
        jr      long_divide
__modulong::
        ld      c, #DIVIDE_REMAINDER
        jr      long_divide
__divslong::
        ld      c, #DIVIDE_SIGNED | DIVIDE_QUOTIENT
        jr      long_divide
__modslong::
        ld      c, #DIVIDE_SIGNED | DIVIDE_REMAINDER
long_divide:
        ld      a, c
        ld      bc, #0
        push    bc
        push    bc
        push    hl
        push    de
        ld      c, a
        ld      hl, #10
        add     hl, sp
        ex      de, hl          ; the divisor, past the return address
        ld      hl, #0
        add     hl, sp
        ld      b, #4
        call    ___kova_numbers_divide
        pop     de
        pop     hl
        pop     bc
        pop     bc
        ret
