; Arithmetic on N-byte numbers in memory, little-endian (N = 4 or 8), for the 32- and 64-bit
; helpers.

        .module kova_numbers
        .include "helpers.inc"

        .area   _CODE

; ___kova_numbers_divide: HL the dividend's N bytes, followed by N cleared bytes; DE the
; divisor's (changed); B = N; C the DIVIDE_ bits. Leaves the quotient or the remainder at HL.
; Signed numbers are divided as magnitudes and their signs put back.
___kova_numbers_divide::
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

; ___kova_bytes_multiply: HL the product's N cleared bytes, followed by the multiplier's N
; bytes (changed); DE the multiplicand's; C = N. Leaves the product's low N bytes at HL. Shift
; and add from the multiplier's top bit: product and multiplier shift left as one number; the
; product's bits that enter the multiplier take the places of bits already used, and never
; reach its top before the end.
___kova_bytes_multiply::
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
