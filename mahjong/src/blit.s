; The blitter's two hot paths, in assembly: one picture whose size and mode are set, and a line
; of glyphs. Calling convention: SDCC's (first argument in HL, second in DE, further ones on
; the stack, removed by the callee; a 16-bit result in DE).

        .module blit

BLIT_SOURCE     = 0xFFF2
BLIT_X          = 0xFFF6
BLIT_XY_HIGH    = 0xFFF7
BLIT_Y          = 0xFFF8
BLIT_START      = 0xFFF9

        .globl  _GlyphFont
        .globl  _GlyphShift
        .globl  _GlyphAdvance
        .globl  _GlyphYLow
        .globl  _GlyphYHigh

        .area   _CODE

; void BlitAt(const uint8_t* source, int16_t x, int16_t y): the three bytes of the graphics
; word at `source`, the position, and the start.
_BlitAt::
        ld      a, (hl)
        ld      (BLIT_SOURCE), a
        inc     hl
        ld      a, (hl)
        ld      (BLIT_SOURCE + 1), a
        inc     hl
        ld      a, (hl)
        ld      (BLIT_SOURCE + 2), a
        ld      a, e
        ld      (BLIT_X), a
        ld      a, d
        and     a, #0x07
        ld      c, a
        pop     hl              ; the return address
        pop     de              ; y
        push    hl
        ld      a, d            ; y bits 8-9 into bits 3-4
        and     a, #0x03
        rlca
        rlca
        rlca
        or      a, c
        ld      (BLIT_XY_HIGH), a
        ld      a, e
        ld      (BLIT_Y), a
        ld      (BLIT_START), a
        ret

; int16_t BlitGlyphs(const char* text, int16_t x): each character but the space blitted at x,
; x moving on by GlyphAdvance; glyph n of the font at word GlyphFont + (n - 32) << GlyphShift;
; the row from GlyphYLow and GlyphYHigh (y bits 8-9 in bits 3-4). Returns the x past the text.
_BlitGlyphs::
glyph:
        ld      a, (hl)
        or      a, a
        ret     z
        inc     hl
        cp      a, #0x20
        jr      z, advance
        push    hl
        push    de
        sub     a, #0x20
        ld      l, a
        ld      h, #0
        ld      a, (_GlyphShift)
        ld      b, a
shift:
        add     hl, hl
        djnz    shift
        ld      de, (_GlyphFont)
        add     hl, de
        ld      a, l
        ld      (BLIT_SOURCE), a
        ld      a, h
        ld      (BLIT_SOURCE + 1), a
        ld      a, (_GlyphFont + 2)
        adc     a, #0
        ld      (BLIT_SOURCE + 2), a
        pop     de              ; x
        ld      a, e
        ld      (BLIT_X), a
        ld      a, d
        and     a, #0x07
        ld      b, a
        ld      a, (_GlyphYHigh)
        or      a, b
        ld      (BLIT_XY_HIGH), a
        ld      a, (_GlyphYLow)
        ld      (BLIT_Y), a
        ld      (BLIT_START), a
        pop     hl
advance:
        ld      a, (_GlyphAdvance)
        add     a, e
        ld      e, a
        jr      nc, glyph
        inc     d
        jr      glyph
