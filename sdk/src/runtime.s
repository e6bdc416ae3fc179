; The routines of kova.h that C cannot express: port I/O through BC (the board decodes the
; whole 16-bit port number, which only IN r,(C) and OUT (C),r put on the bus), block moves,
; the refresh register, and the arithmetic helpers SDCC's code calls for 8- and 16-bit
; operands (the program links no compiler library, so that every byte of its image is
; checked). Calling convention: SDCC's
; default (first argument in A or HL, second in L or DE, further ones on the stack, removed
; by the callee; results in A or DE).

        .module kova_runtime

        .area   _CODE

; uint8_t KovaPortIn(uint16_t port)
_KovaPortIn::
        ld      b, h
        ld      c, l
        in      a, (c)
        ret

; void KovaPortOut(uint8_t value, uint16_t port)
_KovaPortOut::
        ld      b, d
        ld      c, e
        out     (c), a
        ret

; uint8_t KovaRandomByte(void): the refresh register, which this board makes a random byte.
_KovaRandomByte::
        ld      a, r
        ret

; void KovaCopyBytes(uint8_t* destination, const uint8_t* source, uint16_t count)
_KovaCopyBytes::
        pop     af              ; the return address
        pop     bc              ; count
        push    af
        ld      a, b
        or      a, c
        ret     z
        ex      de, hl
        ldir
        ret

; void KovaFillBytes(uint8_t value, uint8_t* destination, uint16_t count)
_KovaFillBytes::
        pop     hl              ; the return address
        pop     bc              ; count
        push    hl
        ex      de, hl
        ld      e, a
        ld      a, b
        or      a, c
        ret     z
        ld      (hl), e
        dec     bc
        ld      a, b
        or      a, c
        ret     z
        ld      d, h
        ld      e, l
        inc     de
        ldir
        ret

; void KovaEnableInterrupts(void), void KovaDisableInterrupts(void)
_KovaEnableInterrupts::
        ei
        ret
_KovaDisableInterrupts::
        di
        ret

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
        jr      z, divsint_divisor
        xor     a, a            ; HL := -HL
        sub     a, l
        ld      l, a
        sbc     a, a
        sub     a, h
        ld      h, a
divsint_divisor:
        bit     7, d
        jr      z, divsint_divide
        xor     a, a            ; DE := -DE
        sub     a, e
        ld      e, a
        sbc     a, a
        sub     a, d
        ld      d, a
divsint_divide:
        call    __divuint
        pop     af
        bit     7, a
        jr      z, divsint_quotient
        xor     a, a            ; HL := -HL
        sub     a, l
        ld      l, a
        sbc     a, a
        sub     a, h
        ld      h, a
divsint_quotient:
        pop     af
        bit     7, a
        ret     z
        xor     a, a            ; DE := -DE
        sub     a, e
        ld      e, a
        sbc     a, a
        sub     a, d
        ld      d, a
        ret

; 16 / 16 bit signed remainder for the compiler: HL % DE -> DE.
__modsint::
        call    __divsint
        ex      de, hl
        ret

; 8 / 8 bit division and remainder for the compiler: A / L and A % L -> E.
__divuchar::
        ld      e, l
        ld      l, a
        ld      h, #0
        ld      d, h
        jp      __divuint
__moduchar::
        ld      e, l
        ld      l, a
        ld      h, #0
        ld      d, h
        jp      __moduint
__divschar::
        call    extend_chars
        jp      __divsint
__modschar::
        call    extend_chars
        jp      __modsint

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

; Calls through a function pointer for the compiler: the target is in HL.
___sdcc_call_hl::
        jp      (hl)
