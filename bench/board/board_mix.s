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

; Copies part of the table with LDIR and LDI, and back with LDDR.
move_blocks:
        ld hl, #table
        ld de, #buffer
        ld bc, #12
        ldir
        ldi
        ldi
        ldi
        ldi
        ld hl, #buffer + 15
        ld de, #table + 47
        ld bc, #8
        lddr
        ret

; HL := DE x BC (low 16 bits) by shifts and adds, for a few operand pairs.
multiply:
        ld a, (checksum)
        ld e, a
        ld d, #0
        ld bc, #0x0135
        call mul16
        ld (product), hl
        ex de, hl
        ld bc, #0x0023
        call mul16
        ld (product + 2), hl
        ret
mul16:  ld hl, #0
        ld a, #16
1$:     add hl, hl
        rl e
        rl d
        jr nc, 2$
        add hl, bc
2$:     dec a
        jr nz, 1$
        ret

; Updates eight 8-byte records through IX and reads their twins through IY.
update_records:
        push ix
        push iy
        ld b, #8
1$:     ld a, 0 (ix)
        add a, 1 (ix)
        ld 2 (ix), a
        inc 3 (ix)
        ld a, 4 (iy)
        xor 5 (ix)
        ld 4 (ix), a
        ld e, 6 (ix)
        ld d, 7 (ix)
        inc de
        ld 6 (ix), e
        ld 7 (ix), d
        ld de, #8
        add ix, de
        add iy, de
        djnz 1$
        pop iy
        pop ix
        ret

; Bit tests, sets, resets, rotates and shifts on registers and on memory.
shuffle_bits:
        ld hl, #flags
        ld b, #4
1$:     ld a, (hl)
        bit 0, a
        jr z, 2$
        set 7, (hl)
        jr 3$
2$:     res 7, (hl)
3$:     rlc (hl)
        ld c, (hl)
        srl c
        rr c
        sla a
        rl c
        ld (hl), c
        bit 3, (hl)
        inc hl
        djnz 1$
        ret

; 16-bit arithmetic with carry, NEG, loads through ED, RLD, and a short CPIR.
extended_forms:
        ld hl, (product)
        ld de, (product + 2)
        or a
        sbc hl, de
        ld bc, #0x1234
        adc hl, bc
        ld (product), hl
        ld (spare), de
        ld bc, (spare)
        ld a, c
        neg
        ld c, a
        ld hl, #flags
        rld
        rrd
        ld hl, #table
        ld bc, #16
        ld a, #0x80
        cpir
        ld a, b
        or c
        ld (spare), a
        ret

; One bubble-sort pass over sixteen bytes, wrapping the first byte round each time so that
; there is always something to sort.
sort_small:
        ld hl, #buffer
        ld a, (hl)
        cpl
        ld (hl), a
        ld b, #15
1$:     ld a, (hl)
        inc hl
        cp (hl)
        jr c, 2$
        ld c, (hl)
        ld (hl), a
        dec hl
        ld (hl), c
        inc hl
2$:     djnz 1$
        ret

flags_init:
        .db 0x81, 0x42, 0x24, 0x18
table_init:
        .db 0x3C, 0x7E, 0x81, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F, 0x80, 0x01, 0x55, 0xAA
        .db 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00
        .db 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x05
        .db 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x02
