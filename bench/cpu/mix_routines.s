; The routines that bench/cpu/mix.s and bench/board/board_mix.s share, included by both.
; They use the symbols table, buffer, records (through IX and IY), checksum, product, spare
; and flags, which each program places for its own bus.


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
