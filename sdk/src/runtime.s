; The routines of kova.h that C cannot express: port I/O through BC (the board decodes the
; whole 16-bit port number, which only IN r,(C) and OUT (C),r put on the bus), block moves,
; the refresh register; and every helper SDCC's z80 code calls for what it does not do inline:
; multiplication, division and remainder of 8-, 16-, 32- and 64-bit numbers, calls through
; function pointers and the frame set-up of --opt-code-size (the program links no compiler
; library, so that every byte of its image is checked).
;
; Calling convention: SDCC's default. The first argument in A (8 bits), HL (16) or HL:DE (32,
; HL the high word), the second in L (8 bits after A) or DE (16), the rest on the stack; results
; in A, DE, HL:DE, or for 64 bits through a pointer the caller pushes last. The callee removes
; the stack arguments when it returns at most 16 bits, the caller otherwise. A helper may
; change A, BC, DE, HL and the flags; it keeps IX (the caller's frame) and IY.
;
; Division by zero gives a quotient of all one bits (unsigned, of the operands' width: 0xFF for
; unsigned chars), -1 for a dividend >= 0 and 1 for a negative one (signed), and the dividend
; as the remainder. The most negative number
; divided by -1 gives itself, remainder 0. Signed quotients are rounded toward 0; a remainder
; has the dividend's sign.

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

; What numbers_divide leaves (C), and the signs it notes for signed numbers.
DIVIDE_QUOTIENT = 0x00
DIVIDE_REMAINDER = 0x01
DIVIDE_SIGNED = 0x80
QUOTIENT_NEGATIVE = 0x02
REMAINDER_NEGATIVE = 0x04

; 32 / 32 bit division for the compiler: HL:DE / the long on the stack -> HL:DE, the quotient
; (__divulong, __divslong) or the remainder (__modulong, __modslong). The dividend and a
; cleared remainder on the stack for numbers_divide.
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
        call    numbers_divide
        pop     de
        pop     hl
        pop     bc
        pop     bc
        ret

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
        call    bytes_multiply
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
; remainder for numbers_divide.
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
        call    numbers_divide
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

; Arithmetic on N-byte numbers in memory, little-endian (N = 4 or 8), for the 32- and 64-bit
; helpers.

; numbers_divide: HL the dividend's N bytes, followed by N cleared bytes; DE the divisor's
; (changed); B = N; C the DIVIDE_ bits. Leaves the quotient or the remainder at HL. Signed
; numbers are divided as magnitudes and their signs put back.
numbers_divide:
        bit     7, c
        jr      z, numbers_divide_unsigned
        ld      a, #QUOTIENT_NEGATIVE | REMAINDER_NEGATIVE
        call    number_make_positive
        ex      de, hl
        ld      a, #QUOTIENT_NEGATIVE
        call    number_make_positive
        ex      de, hl
numbers_divide_unsigned:
        push    hl
        push    bc
        ld      c, b
        call    bytes_divide
        pop     bc
        pop     hl
        bit     0, c
        jr      z, numbers_divide_chosen
        push    bc              ; the remainder over the quotient
        ld      e, l
        ld      d, h
        ld      c, b
        ld      b, #0
        add     hl, bc
        push    de
        ldir
        pop     hl
        pop     bc
        srl     c               ; REMAINDER_NEGATIVE to QUOTIENT_NEGATIVE's place
numbers_divide_chosen:
        bit     1, c
        ret     z
        jr      bytes_negate

; If the N-byte number at HL (B = N) is negative, negates it and flips the bits of C that A
; holds. Keeps DE, HL and B.
number_make_positive:
        push    hl
        push    de
        ld      e, b
        dec     e
        ld      d, #0
        add     hl, de
        pop     de
        bit     7, (hl)
        pop     hl
        ret     z
        xor     a, c
        ld      c, a
        push    hl
        push    bc
        call    bytes_negate
        pop     bc
        pop     hl
        ret

; bytes_negate: the N-byte number at HL (B = N) := its negation.
bytes_negate:
        or      a, a
bytes_negate_byte:
        ld      a, #0
        sbc     a, (hl)
        ld      (hl), a
        inc     hl
        djnz    bytes_negate_byte
        ret

; bytes_divide: HL the dividend's N bytes, followed by N cleared bytes; DE the divisor's; C =
; N. Leaves the quotient at HL and the remainder after it. Restoring division, one quotient
; bit a step: remainder and dividend shift left as one number, and the divisor is taken from
; the remainder where it goes, the quotient bit entering the bit the shift cleared.
bytes_divide:
        ld      a, c
        add     a, a
        add     a, a
        add     a, a            ; 8 x N steps
bytes_divide_bit:
        push    af
        push    hl
        ld      b, c
        sla     b               ; 2N bytes; the carry clear
bytes_divide_shift:
        rl      (hl)
        inc     hl
        djnz    bytes_divide_shift
        sbc     a, a
        ld      b, a            ; 0xFF when the remainder's top bit left it
        pop     hl
        push    hl
        push    bc
        ld      b, #0
        add     hl, bc
        ex      de, hl          ; DE the remainder, HL the divisor
        push    hl
        push    de
        ld      b, c
        or      a, a
bytes_divide_subtract:
        ld      a, (de)
        sbc     a, (hl)
        ld      (de), a
        inc     de
        inc     hl
        djnz    bytes_divide_subtract
        pop     de
        pop     hl
        pop     bc
        jr      nc, bytes_divide_one
        inc     b
        jr      z, bytes_divide_one     ; the borrow took the bit that left
        push    hl
        ld      b, c
        or      a, a
bytes_divide_restore:
        ld      a, (de)
        adc     a, (hl)
        ld      (de), a
        inc     de
        inc     hl
        djnz    bytes_divide_restore
        pop     de
        pop     hl
        jr      bytes_divide_next
bytes_divide_one:
        ex      de, hl
        pop     hl
        inc     (hl)
bytes_divide_next:
        pop     af
        dec     a
        jr      nz, bytes_divide_bit
        ret

; bytes_multiply: HL the product's N cleared bytes, followed by the multiplier's N bytes
; (changed); DE the multiplicand's; C = N. Leaves the product's low N bytes at HL. Shift and
; add from the multiplier's top bit: product and multiplier shift left as one number; the
; product's bits that enter the multiplier take the places of bits already used, and never
; reach its top before the end.
bytes_multiply:
        ld      a, c
        add     a, a
        add     a, a
        add     a, a            ; 8 x N steps
bytes_multiply_bit:
        push    af
        push    hl
        ld      b, c
        sla     b               ; 2N bytes; the carry clear
bytes_multiply_shift:
        rl      (hl)
        inc     hl
        djnz    bytes_multiply_shift
        pop     hl
        jr      nc, bytes_multiply_next
        push    hl
        push    de
        ld      b, c
        or      a, a
bytes_multiply_add:
        ld      a, (de)
        adc     a, (hl)
        ld      (hl), a
        inc     de
        inc     hl
        djnz    bytes_multiply_add
        pop     de
        pop     hl
bytes_multiply_next:
        pop     af
        dec     a
        jr      nz, bytes_multiply_bit
        ret

; Calls through a function pointer for the compiler: the target is in HL or in IY.
___sdcc_call_hl::
        jp      (hl)
___sdcc_call_iy::
        jp      (iy)

; The frame set-up SDCC calls at a function's start under --opt-code-size, in place of
; "push ix; ld ix, #0; add ix, sp": the caller's IX saved where the return address was, IX and
; SP pointing at it. Keeps A, BC, DE, HL and IY: they may hold the function's arguments.
___sdcc_enter_ix::
        ex      (sp), ix
        push    ix
        ld      ix, #2
        add     ix, sp
        ret
