; The routines of kova.h that C cannot express: port I/O through BC (the board decodes the
; whole 16-bit port number, which only IN r,(C) and OUT (C),r put on the bus), block moves,
; the refresh register and the interrupt enable. SDCC's calling convention, as helpers.inc
; describes it.

        .module kova_io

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
