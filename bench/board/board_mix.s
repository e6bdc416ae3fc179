; The instruction mix of bench/cpu/mix.s laid out as a board program: code and constant data
; in the fixed ROM, the variables and the stack in the battery RAM, the table, the buffer and
; the records in the bank window (bank 14, the board RAM). It runs the workload forever.
; On the flat test bus the same addresses are plain RAM, so both buses run the same steps.

        .area _CODE

vars = 0xE000
left = vars
checksum = vars + 2
product = vars + 4              ; two words
spare = vars + 8
flags = vars + 10               ; four bytes
window = 0x8000
table = window                  ; 64 bytes
buffer = window + 64            ; 16 bytes
records = window + 80           ; 256 bytes
stack_top = 0xFE00

start:  ld sp, #stack_top
        ld a, #14
        ld (0xFFFB), a
        ld hl, #table_init
        ld de, #table
        ld bc, #64
        ldir
        ld hl, #flags_init
        ld de, #flags
        ld bc, #4
        ldir
        ld ix, #records
        ld iy, #records + 64
round:  call sum_table
        call move_blocks
        call multiply
        call update_records
        call shuffle_bits
        call extended_forms
        call sort_small
        ld hl, (left)
        dec hl
        ld (left), hl
        jp round

; Sums the 64-byte table into the 16-bit checksum.
sum_table:
        ld hl, #table
        ld de, (checksum)
        ld b, #64
1$:     ld a, (hl)
        add a, e
        ld e, a
        jr nc, 2$
        inc d
2$:     inc hl
        djnz 1$
        ld (checksum), de
        ret

        .include "mix_routines.s"

flags_init:
        .db 0x81, 0x42, 0x24, 0x18
table_init:
        .db 0x3C, 0x7E, 0x81, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F, 0x80, 0x01, 0x55, 0xAA
        .db 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00
        .db 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x05
        .db 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x02
