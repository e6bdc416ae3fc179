; 16 x 16 -> 32 bit multiplication.

        .module kova_int_to_long
        .include "helpers.inc"

        .area   _CODE

; 16 x 16 -> 32 bit multiplication for the compiler: HL * DE -> HL:DE, unsigned. Shift and add
; over DE:HL: the multiplier's bits leave DE at the top as the product's come in at the bottom,
; and a carry of the product never reaches the multiplier bits still to come.
___muluint2ulong::
        ld      b, h
        ld      c, l
        ld      hl, #0
        ld      a, #16
muluint2ulong_loop:
        add     hl, hl
        rl      e
        rl      d
        jr      nc, muluint2ulong_next
        add     hl, bc
        jr      nc, muluint2ulong_next
        inc     de
muluint2ulong_next:
        dec     a
        jr      nz, muluint2ulong_loop
        ex      de, hl
        ret

; 16 x 16 -> 32 bit signed multiplication for the compiler: HL * DE -> HL:DE. The unsigned
; product, less 0x10000 times each operand whose partner is negative.
___mulsint2slong::
        push    hl
        push    de
        ld      bc, #0
        bit     7, h
        jr      z, mulsint2slong_divisor
        ld      b, d
        ld      c, e
mulsint2slong_divisor:
        bit     7, d
        jr      z, mulsint2slong_multiply
        ld      a, c
        add     a, l
        ld      c, a
        ld      a, b
        adc     a, h
        ld      b, a
mulsint2slong_multiply:
        pop     de
        pop     hl
        push    bc
        call    ___muluint2ulong
        pop     bc
        or      a, a
        sbc     hl, bc
        ret
