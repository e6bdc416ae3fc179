; Small board programs that the tests run on the real processor through the real memory map.
; Each starts at its entry in the table below, keeps its stack in the battery RAM, writes
; what it found to `results` (0xE000) and ends in the loop at `stop` (0x0012).

        .area _CODE

results = 0xE000
stack_top = 0xFE00

        jp palette              ; 0x0000
        jp blit                 ; 0x0003
        jp registers            ; 0x0006
        jp overlay              ; 0x0009
        jp inputs               ; 0x000C
        jp save                 ; 0x000F
stop:   jr stop                 ; 0x0012

; Selects bank 14 and writes four palette words with LDIR, then one byte of word 255; reads
; word 1's low byte back through the window.
palette:
        ld sp, #stack_top
        ld a, #14
        ld (0xFFFB), a
        ld hl, #colours
        ld de, #0x8000
        ld bc, #8
        ldir
        ld a, #0x1F
        ld (0x81FE), a
        ld a, (0x8002)
        ld (results), a
        jp stop
colours:
        .dw 0x7FFF, 0x801F, 0x03E0, 0x7C00

; Sets bit 0 of DisplayControl (the blitter keeps drawing into buffer 1 until the flip), copies
; a 6 x 2 rectangle from source word 0x10 to (100, 50) in palette bank 5, opaque, then fills
; columns 101-103 of row 50 with a second start. Reads BlitMode back.
blit:
        ld sp, #stack_top
        ld a, #0x01
        ld (0xFFFA), a
        ld hl, #copy_parameters
        ld de, #0xFFF0
        ld bc, #9
        ldir
        ld (0xFFF9), a
        ld a, (0xFFF5)
        ld (results), a
        ld hl, #fill_parameters
        ld de, #0xFFF0
        ld bc, #9
        ldir
        ld (0xFFF9), a
        jp stop
copy_parameters:                ; width, height, source (3 bytes), mode, X low, X/Y high, Y low
        .db 1, 1, 0x10, 0x00, 0x00, 0x0D, 100, 0x00, 50
fill_parameters:
        .db 0, 0, 0x00, 0x00, 0x00, 0x10, 101, 0x00, 50

; Writes the mapped registers that have no drawing effect and reads each back.
registers:
        ld sp, #stack_top
        ld a, #0xFF
        ld (0xFFFA), a          ; bit 4 keeps its 0
        ld a, (0xFFFA)
        ld (results + 0), a
        ld a, #0x1E             ; bank 14, as 0x0E would select
        ld (0xFFFB), a
        ld a, (0xFFFB)
        ld (results + 1), a
        ld a, (0x8000)          ; image offset 0x78000
        ld (results + 2), a
        ld a, #0x33
        ld (0xFFFD), a
        ld a, (0xFFFD)
        ld (results + 3), a
        ld a, #0x21
        ld (0xFFFC), a
        ld a, (0xFFFC)
        ld (results + 4), a
        ld a, (0xFFFF)          ; kept from the battery RAM by the power-on
        ld (results + 5), a
        ld hl, #0x1234
        ld (0xFFF0), hl
        ld de, (0xFFF0)
        ld (results + 6), de
        jp stop

; Writes two routines into the overlay over the fixed ROM at 0x7000 and calls them: opcodes
; come from the overlay, but the operand of LD B,n is a data read and sees the ROM beneath.
; Then moves the overlay to page 0x20 and calls the first routine there.
overlay:
        ld sp, #stack_top
        ld hl, #0x7000
        ld (hl), #0x3C          ; INC A
        inc hl
        ld (hl), #0x3C          ; INC A
        inc hl
        ld (hl), #0xC9          ; RET
        ld hl, #0x7010
        ld (hl), #0x06          ; LD B,n
        inc hl
        ld (hl), #0x55          ; n, in the overlay only
        inc hl
        ld (hl), #0xC9          ; RET; 0x7012 is now the last overlay write
        ld a, #1
        call 0x7000
        ld (results + 0), a     ; 3
        ld b, #0
        call 0x7010
        ld a, b
        ld (results + 1), a     ; the ROM byte at 0x7011
        ld a, (0x7011)
        ld (results + 2), a     ; the ROM byte again
        ld a, (0x7012)
        ld (results + 3), a     ; 0xC9 from the overlay
        ld a, #0x20
        ld (0xFFFC), a
        ld a, (0x2012)
        ld (results + 4), a     ; 0xC9: the last write moved with the page
        ld a, (0x7012)
        ld (results + 5), a     ; the ROM byte at 0x7012
        ld a, #5
        call 0x2000
        ld (results + 6), a     ; 7
        jp stop

; Reads key rows 1 and 4, setting bank 1 (which also sets the ROM setting byte), the port's
; own low byte with no bank selected, the panel latch and an IN A,(n) port with A = 0x40 (the
; port number is n alone, not 0x4000); then the setting byte through bank 2.
inputs:
        ld sp, #stack_top
        ld bc, #0x4200
        ld a, #0x1D
        out (c), a
        ld bc, #0x4100
        in a, (c)
        ld (results + 0), a
        ld bc, #0x4200
        ld a, #0x0F
        out (c), a
        ld bc, #0x4100
        in a, (c)
        ld (results + 1), a
        ld bc, #0x4180
        ld a, #0xD0
        out (c), a
        ld bc, #0x4280
        in a, (c)
        ld (results + 2), a
        ld bc, #0x4180
        ld a, #0xF0
        out (c), a
        ld bc, #0x42A5
        in a, (c)
        ld (results + 3), a
        ld bc, #0x4000
        in a, (c)
        ld (results + 4), a
        ld a, #0x40
        in a, (0x00)
        ld (results + 5), a
        ld a, #2
        ld (0xFFFB), a
        ld a, (0x8C54)
        ld (results + 6), a
        jp stop

; Writes two battery-RAM bytes, asks for a save, then changes one of them; an OUT (n),A with
; A = 0x42 and n = 0x01 must not reach the save port 0x4201.
save:
        ld sp, #stack_top
        ld a, #0x42
        ld (0xE100), a
        ld a, #0x43
        ld (0xE101), a
        ld bc, #0x4201
        out (c), a
        ld a, #0x99
        ld (0xE101), a
        ld a, #0x42
        out (0x01), a
        jp stop

; The ROM beneath the overlay's second routine.
        .area _ROMDATA (ABS)
        .org 0x7011
        .db 0x77, 0x78
