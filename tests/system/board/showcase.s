; A small board program for the system tests. At power-on it draws four colour bars into
; frame buffer 1 with the blitter, shows that buffer, plays phrase 1 on voice 0, and then
; echoes its inputs into the battery RAM for ever, saving whenever a key bit it has not seen
; low before goes low. The 0x42 and 0x46 interrupts (IM 2) are counted.
;
; Battery RAM layout (processor addresses):
;   E000-E001  'K', 'T'              the program ran
;   E002/E003  In4000 latest/sticky  sticky: AND of every value read in this run
;   E004/E005  In4080 latest/sticky
;   E006-E00F  port 0x4100 with KeySelect bit k low (k = 0-4), latest/sticky pairs
;   E010-E013  setting banks 0-3 through port 0x4280
;   E014-E015  0x46 interrupts taken (16-bit)
;   E016-E017  0x42 interrupts taken (16-bit)
;   E018       runs: raised at every power-on

        .area _PROGRAM (ABS)

NVRAM_MAGIC   = 0xE000
ECHO_FIRST    = 0xE002
ECHO_BYTES    = 0x0E          ; E002-E00F
DIP_FIRST     = 0xE010
COUNT_46      = 0xE014
COUNT_42      = 0xE016
RUNS          = 0xE018
STACK_TOP     = 0xFFF0

BLIT_WIDTH    = 0xFFF0
BLIT_HEIGHT   = 0xFFF1
BLIT_SOURCE   = 0xFFF2
BLIT_MODE     = 0xFFF5
BLIT_X        = 0xFFF6
BLIT_Y        = 0xFFF8
BLIT_START    = 0xFFF9
DISPLAY       = 0xFFFA
BANK_SELECT   = 0xFFFB

BAR_WORDS     = 42            ; 126 pixels of one pen in the graphics ROM, per bar

        .org 0x0000
        di
        jp start

        .org 0x0042
        .dw irq42
        .org 0x0046
        .dw irq46

        .org 0x0100
start:
        ld sp, #STACK_TOP
        im 2
        xor a
        ld i, a

        ld hl, #RUNS
        inc (hl)
        ld a, #0x4B             ; 'K'
        ld (NVRAM_MAGIC), a
        ld a, #0x54             ; 'T'
        ld (NVRAM_MAGIC + 1), a
        ld hl, #ECHO_FIRST      ; sticky and latest values start all high
        ld b, #ECHO_BYTES
fill_echo:
        ld (hl), #0xFF
        inc hl
        djnz fill_echo
        ld hl, #0
        ld (COUNT_46), hl
        ld (COUNT_42), hl

        ; Palette bank 0, pens 0-4, through bank 14.
        ld a, #0x0E
        ld (BANK_SELECT), a
        ld hl, #palette
        ld de, #0x8000
        ld bc, #10
        ldir
        xor a
        ld (BANK_SELECT), a

        call draw_bars
        ld a, #0x07             ; show buffer 1, both interrupts on
        ld (DISPLAY), a

        ld bc, #0x4300          ; phrase 1 on voice 0 at full volume
        ld a, #0x81
        out (c), a
        ld a, #0x10
        out (c), a

        ld bc, #0x4201          ; save once at start
        out (c), a
        ei

main_loop:
        ld bc, #0x4000
        in a, (c)
        ld hl, #ECHO_FIRST
        call echo
        ld bc, #0x4080
        in a, (c)
        ld hl, #ECHO_FIRST + 2
        call echo

        ld hl, #ECHO_FIRST + 4  ; port 0x4100 for each KeySelect bit
        ld d, #0x1E
        ld e, #5
rows:
        ld bc, #0x4200
        out (c), d
        ld bc, #0x4100
        in a, (c)
        call echo
        inc hl
        ld a, d                 ; next bit low, within bits 0-4
        rlca
        or #1
        and #0x1F
        ld d, a
        dec e
        jr nz, rows

        ld hl, #DIP_FIRST       ; setting banks 0-3
        ld d, #0xE0
        ld e, #4
dips:
        ld bc, #0x4180
        out (c), d
        ld bc, #0x4280
        in a, (c)
        ld (hl), a
        inc hl
        ld a, d                 ; next bit of 4-7 low
        rlca
        or #0x10
        and #0xF0
        ld d, a
        dec e
        jr nz, dips
        jr main_loop

; A = value, HL = its latest/sticky pair. Stores both; saves the battery RAM when the
; sticky value changes. Returns with HL on the sticky byte.
echo:
        ld (hl), a
        inc hl
        and (hl)
        cp (hl)
        ret z
        ld (hl), a
        ld bc, #0x4201
        out (c), a
        ret

; Four bars of 126 pixels, pens 1-4, 128 pixels apart, over all 240 rows of buffer 1.
draw_bars:
        ld a, #BAR_WORDS - 1
        ld (BLIT_WIDTH), a
        xor a
        ld (BLIT_HEIGHT), a
        ld (BLIT_SOURCE + 2), a
        ld (BLIT_MODE), a
        ld c, #0
bar_row:
        ld a, c
        ld (BLIT_Y), a
        ld hl, #0
        ld de, #0
        call blit_bar
        ld hl, #128
        ld de, #BAR_WORDS
        call blit_bar
        ld hl, #256
        ld de, #2 * BAR_WORDS
        call blit_bar
        ld hl, #384
        ld de, #3 * BAR_WORDS
        call blit_bar
        inc c
        ld a, c
        cp #240
        jr nz, bar_row
        ret

; HL = X, DE = source word; the row is already in BLIT_Y (rows below 256: high bits 0).
blit_bar:
        ld a, l
        ld (BLIT_X), a
        ld a, h
        ld (BLIT_X + 1), a
        ld a, e
        ld (BLIT_SOURCE), a
        ld a, d
        ld (BLIT_SOURCE + 1), a
        ld (BLIT_START), a
        ret

irq42:
        push hl
        ld hl, (COUNT_42)
        inc hl
        ld (COUNT_42), hl
        pop hl
        ei
        reti

irq46:
        push hl
        ld hl, (COUNT_46)
        inc hl
        ld (COUNT_46), hl
        pop hl
        ei
        reti

; x BBBBB GGGGG RRRRR: black, red, green, blue, white.
palette:
        .dw 0x0000, 0x001F, 0x03E0, 0x7C00, 0x7FFF
