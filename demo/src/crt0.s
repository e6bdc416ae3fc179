; Start-up of the demo board program: reset and interrupt entries, the stack and variables in
; the battery RAM, interrupt mode 2, and the blit runner that is copied into the overlay RAM.
;
; Memory plan (processor addresses):
;   0000-00FF  reset, RST 38 trap, IM 2 vector words at 0042 (timer) and 0046 (frame)
;   0100-6FFF  fixed ROM: code (_CODE), constants, initial values (_INITIALIZER); the
;              overlay covers 7000-707F at power-on, until InstallOverlay moves it
;   7F00-7F7F  the overlay page: 0xFF bytes in ROM (RST 38, the trap) under the overlay RAM
;   8000-DFFF  bank 0 (_BANK0): the service screen; bank 1 holds texts, bank 14 the palette
;   E000-E03F  battery RAM kept across runs: credits and best scores (never cleared here)
;   E040-E0FF  a diagnostic block the board program fills for the service screen and tests
;   E100-      variables (_DATA, zeroed; _INITIALIZED, copied)
;   -FFEF      the stack, downwards from FFF0; FFF0-FFFF are the mapped registers

        .module crt0
        .globl  _main
        .globl  _FatalTrap
        .globl  _FrameTicks
        .globl  _TimerTicks
        .globl  s__DATA
        .globl  l__DATA
        .globl  s__INITIALIZER
        .globl  l__INITIALIZER
        .globl  s__INITIALIZED

STACK_TOP       = 0xFFF0
OVERLAY_PAGE    = 0x7F

        .area   _HEADER (ABS)
        .org    0x0000
        di
        jp      init

        ; RST 38: reached only by running into the 0xFF bytes under the overlay page (the
        ; overlay RAM did not hold the blit runner) or into erased ROM.
        .org    0x0038
        di
        jp      trap

        ; IM 2 vector table, I = 0: the board's data bus byte 0x42 or 0x46 picks the word.
        .org    0x0042
        .dw     timer_interrupt
        .org    0x0046
        .dw     frame_interrupt

        ; The relocatable areas in the order the linker lays them out.
        .area   _HOME
        .area   _CODE
        .area   _INITIALIZER
        .area   _GSINIT
        .area   _GSFINAL
        .area   _BANK0
        .area   _DATA
        .area   _INITIALIZED
        .area   _BSEG
        .area   _BSS
        .area   _HEAP

        .area   _CODE
init:
        ld      sp, #STACK_TOP
        ; Zeroed variables. The battery RAM block below s__DATA is left as it is.
        ld      bc, #l__DATA
        ld      a, b
        or      a, c
        jr      z, zeroed
        ld      hl, #s__DATA
        ld      (hl), #0
        dec     bc
        ld      a, b
        or      a, c
        jr      z, zeroed
        ld      d, h
        ld      e, l
        inc     de
        ldir
zeroed:
        ; Variables with initial values.
        ld      bc, #l__INITIALIZER
        ld      a, b
        or      a, c
        jr      z, initialised
        ld      hl, #s__INITIALIZER
        ld      de, #s__INITIALIZED
        ldir
initialised:
        call    gsinit
        xor     a, a
        ld      i, a
        im      2
        call    _main
trap:
        ld      sp, #STACK_TOP
        jp      _FatalTrap

        ; 0x42, four times a frame: the game clock.
timer_interrupt:
        push    af
        push    hl
        ld      hl, #_TimerTicks
        inc     (hl)
        pop     hl
        pop     af
        ei
        reti

        ; 0x46, after every frame is presented: the frame pacing.
frame_interrupt:
        push    af
        push    hl
        ld      hl, #_FrameTicks
        inc     (hl)
        pop     hl
        pop     af
        ei
        reti

        .area   _GSINIT
gsinit:
        .area   _GSFINAL
        ret

        ; The overlay page: nothing but 0xFF (RST 38) in ROM, so that a fetch the overlay RAM
        ; does not serve ends in the trap.
        .area   _OVERLAY_ROM (ABS)
        .org    0x7F00
        .rept   128
        .db     0xFF
        .endm
