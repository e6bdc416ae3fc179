; 16-bit multiplication, division and remainder.

        .module kova_int
        .include "helpers.inc"

        .area   _CODE

; 16 x 16 bit multiplication for the compiler: HL * DE -> DE (low 16 bits).
__mulint::
        ld      b, h
        ld      c, l
        ld      hl, #0
        ld      a, #16
mulint_loop:
        add     hl, hl
        ex      de, hl
        add     hl, hl
        ex      de, hl
        jr      nc, mulint_skip
        add     hl, bc
mulint_skip:
        dec     a
        jr      nz, mulint_loop
        ex      de, hl
        ret

; 16 / 16 bit unsigned division for the compiler: HL / DE -> quotient in DE, and the
; remainder in HL for __moduint. Shift and subtract, one quotient bit a step.
__divuint::
        ld      b, h
        ld      c, l
        ld      hl, #0
        ld      a, #16
divuint_loop:
        sla     c
        rl      b
        adc     hl, hl
        jr      c, divuint_over
        sbc     hl, de
        jr      nc, divuint_bit
        add     hl, de
        jr      divuint_next
divuint_over:
        or      a, a
        sbc     hl, de
divuint_bit:
        inc     c
divuint_next:
        dec     a
        jr      nz, divuint_loop
        ld      d, b
        ld      e, c
        ret

; 16 / 16 bit unsigned remainder for the compiler: HL % DE -> DE.
__moduint::
        call    __divuint
        ex      de, hl
        ret

; 16 / 16 bit signed division for the compiler: HL / DE -> quotient in DE, rounded toward 0,
; and the remainder, with the dividend's sign, in HL for __modsint. The magnitudes go through
; __divuint; the signs are put back afterwards.
__divsint::
        ld      a, h
        xor     a, d
        push    af              ; bit 7 of A: the quotient's sign
        ld      a, h
        push    af              ; bit 7 of A: the remainder's (the dividend's) sign
        bit     7, h
        call    nz, negate_hl
        bit     7, d
        call    nz, negate_de
        call    __divuint
        pop     af
        bit     7, a
        call    nz, negate_hl
        pop     af
        bit     7, a
        ret     z
; DE := -DE.
negate_de:
        xor     a, a
        sub     a, e
        ld      e, a
        sbc     a, a
        sub     a, d
        ld      d, a
        ret

; HL := -HL.
negate_hl:
        xor     a, a
        sub     a, l
        ld      l, a
        sbc     a, a
        sub     a, h
        ld      h, a
        ret

; 16 / 16 bit signed remainder for the compiler: HL % DE -> DE.
__modsint::
        call    __divsint
        ex      de, hl
        ret
