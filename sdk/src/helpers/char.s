; 8-bit multiplication, division and remainder, through the 16-bit helpers.

        .module kova_char
        .include "helpers.inc"

        .area   _CODE

; 8 / 8 bit division and remainder for the compiler: A / L and A % L -> DE, an int as C's
; promotion makes it (-128 / -1 is 128).
__divuchar::
        call    widen_uchars
        call    __divuint
        ld      d, #0           ; 0xFF, not 0xFFFF, for a division by zero
        ret
__moduchar::
        call    widen_uchars
        jp      __moduint
__divschar::
        call    extend_chars
        jp      __divsint
__modschar::
        call    extend_chars
        jp      __modsint

; 8 x 8 bit multiplication for the compiler: the int product of A and L -> DE, with both
; signed (__mulschar), both unsigned (__muluchar), A signed and L unsigned (__muluschar), or A
; unsigned and L signed (__mulsuchar).
__mulschar::
        call    extend_chars
        jp      __mulint
__muluchar::
        call    widen_uchars
        jp      __mulint
__muluschar::
        ld      e, l
        ld      d, #0
        ld      l, a
        rlca
        sbc     a, a
        ld      h, a
        jp      __mulint
__mulsuchar::
        ld      e, l
        ld      l, a
        ld      h, #0
        ld      a, e
        rlca
        sbc     a, a
        ld      d, a
        jp      __mulint

; A and L, signed bytes, to HL = A and DE = L, sign-extended.
extend_chars:
        ld      e, l
        ld      l, a
        rlca
        sbc     a, a
        ld      h, a
        ld      a, e
        rlca
        sbc     a, a
        ld      d, a
        ret

; A and L, unsigned bytes, to HL = A and DE = L.
widen_uchars:
        ld      e, l
        ld      l, a
        ld      h, #0
        ld      d, h
        ret
