; Start-up code of a board program: reset and interrupt entries, the stack and variables in
; the battery RAM, interrupt mode 2 with the vectors 0x42 and 0x46, and the link order of the
; program's areas. Linked first, before the program's own objects.
;
; Memory plan (processor addresses):
;   0000-00FF  reset, RST 38 trap, IM 2 vector words at 0042 (timer) and 0046 (frame)
;   0100-6FFF  fixed ROM: code (_CODE), constants, initial values (_INITIALIZER); the
;              overlay covers 7000-707F at power-on, so nothing of the program lies there
;   7F00-7F7F  0xFF bytes (RST 38, the trap) under the overlay page, for a program that moves
;              the overlay RAM there and puts code into it
;   8000-DFFF  the bank window: bank 0 (_BANK0) is linked with the fixed ROM; banks 1-6 are
;              linked on their own
;   E000-      the program's own battery RAM blocks, below the variables: never touched here
;   DATA-      variables (_DATA, zeroed; _INITIALIZED, copied), from the DATA address the
;              build gives (0xE100 unless the program asks for another)
;   -FFEF      the stack, downwards from FFF0; FFF0-FFFF are the mapped registers

        .module kova_crt0
        .globl  _main
        .globl  _KovaTrap
        .globl  s__DATA
        .globl  l__DATA
        .globl  s__INITIALIZER
        .globl  l__INITIALIZER
        .globl  s__INITIALIZED

STACK_TOP       = 0xFFF0

        .area   _HEADER (ABS)
        .org    0x0000
        di
        jp      init

        ; RST 38: reached by running into 0xFF bytes (erased ROM, the overlay page's ROM).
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

        .area   _DATA
; Counters raised by the interrupts; 8 bits, so a read is never torn.
_KovaFrameTicks::
        .ds     1
_KovaTimerTicks::
        .ds     1

        .area   _CODE
init:
        ld      sp, #STACK_TOP
        ; Zeroed variables. The battery RAM below s__DATA is left as it is.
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
        di
        ld      sp, #STACK_TOP
        jp      _KovaTrap

        ; 0x42, four times a frame: the game clock.
timer_interrupt:
        push    af
        push    hl
        ld      hl, #_KovaTimerTicks
        inc     (hl)
        pop     hl
        pop     af
        ei
        reti

        ; 0x46, after every frame is presented: the frame pacing.
frame_interrupt:
        push    af
        push    hl
        ld      hl, #_KovaFrameTicks
        inc     (hl)
        pop     hl
        pop     af
        ei
        reti

        .area   _GSINIT
gsinit:
        .area   _GSFINAL
        ret

        ; The overlay page's ROM: nothing but 0xFF (RST 38), so that a fetch the overlay RAM
        ; does not serve ends in the trap.
        .area   _OVERLAY_ROM (ABS)
        .org    0x7F00
        .rept   128
        .db     0xFF
        .endm
