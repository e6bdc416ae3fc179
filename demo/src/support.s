; Routines the C code calls that C cannot express: port I/O through BC (the board decodes
; the whole 16-bit port number, which only IN r,(C) and OUT (C),r put on the bus), block
; moves, the refresh register, the blit runner in the overlay RAM, and the arithmetic
; helpers the compiler's code calls. Calling convention: the compiler's default (first
; argument in A or HL, second in L or DE, further ones on the stack, removed by the callee;
; results in A or DE).

        .module support

OVERLAY_PAGE_SELECT = 0xFFFC
OVERLAY_PAGE        = 0x7F
OVERLAY_BASE        = 0x7F00
BLIT_REGISTERS      = 0xFFF0

        .area   _CODE

; uint8_t PortIn(uint16_t port)
_PortIn::
        ld      b, h
        ld      c, l
        in      a, (c)
        ret

; void PortOut(uint8_t value, uint16_t port)
_PortOut::
        ld      b, d
        ld      c, e
        out     (c), a
        ret

; uint8_t ReadRefresh(void): the refresh register, which this board makes a random byte.
_ReadRefresh::
        ld      a, r
        ret

; void CopyBytes(uint8_t* destination, const uint8_t* source, uint16_t count)
_CopyBytes::
        pop     af              ; the return address
        pop     bc              ; count
        push    af
        ld      a, b
        or      a, c
        ret     z
        ex      de, hl
        ldir
        ret

; void FillBytes(uint8_t value, uint8_t* destination, uint16_t count)
_FillBytes::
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

; void InstallOverlay(void): puts the blit runner into the overlay RAM over 7F00-7F7F. The
; writes reach the overlay RAM only (the ROM beneath is read-only), and only opcode fetches
; see it there, so the runner consists of opcode bytes alone: no immediate operands, no
; displacements. IX holds its start, IY the first blitter register.
_InstallOverlay::
        ld      a, #OVERLAY_PAGE
        ld      (OVERLAY_PAGE_SELECT), a
        ld      hl, #overlay_runner
        ld      de, #OVERLAY_BASE
        ld      bc, #overlay_runner_end - overlay_runner
        ldir
        ret

; void RunBlitList(const Blit* list): every 9-byte record up to one whose first byte is 0xFF
; is copied into the blitter registers FFF0-FFF8 and started by the write to FFF9.
_RunBlitList::
        push    ix
        push    iy
        ld      ix, #OVERLAY_BASE
        ld      iy, #BLIT_REGISTERS
        call    OVERLAY_BASE
        pop     iy
        pop     ix
        ret

; The runner as it is copied; it runs at OVERLAY_BASE.
overlay_runner:
        ld      a, (hl)         ; BlitWidth of the next record, 0xFF ends the list
        inc     a
        ret     z
        push    iy
        pop     de
        ldi                     ; BlitWidth
        ldi                     ; BlitHeight
        ldi                     ; BlitSource
        ldi
        ldi
        ldi                     ; BlitMode
        ldi                     ; BlitX, BlitX/BlitY high bits, BlitY
        ldi
        ldi
        ld      (de), a         ; BlitStart: draws now
        jp      (ix)
overlay_runner_end:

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

; Calls through a function pointer for the compiler: the target is in HL.
___sdcc_call_hl::
        jp      (hl)
