; A CP/M program with the instruction mix of a game's main loop: counted loops, 8- and
; 16-bit arithmetic, block moves, calls and returns, records reached through IX and IY,
; bit operations (CB) and extended forms (ED). It runs the workload `repeats` x `rounds`
; times (about 1.1 x 10^9 instructions), prints the checksum in hex through the system
; (C = 2 and C = 9) and jumps to 0x0000.

        .area _CODE

bdos    = 0x0005

start:  ld sp, #stack_top
        ld ix, #records
        ld iy, #records + 64
        ld a, (repeats)
        ld (repeats_left), a
repeat: ld hl, (rounds)
        ld (left), hl
round:  call sum_table
        call move_blocks
        call multiply
        call update_records
        call shuffle_bits
        call extended_forms
        call sort_small
        call dispatch_states
        call compare_names
        ld hl, (left)
        dec hl
        ld (left), hl
        ld a, h
        or l
        jp nz, round
        ld hl, #repeats_left
        dec (hl)
        jp nz, repeat
        ; Report the checksum and leave.
        ld de, #message
        ld c, #9
        call bdos
        ld a, (checksum + 1)
        call print_hex
        ld a, (checksum)
        call print_hex
        ld de, #newline
        ld c, #9
        call bdos
        jp 0

; A (hex byte) to the console, two digits.
print_hex:
        push af
        rrca
        rrca
        rrca
        rrca
        call print_digit
        pop af
print_digit:
        and #0x0F
        add a, #0x90
        daa
        adc a, #0x40
        daa
        ld e, a
        ld c, #2
        jp bdos

; Sums 32 bytes of the table into the 16-bit checksum.
sum_table:
        ld hl, #table
        ld de, (checksum)
        ld b, #32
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

; A state machine: each of four objects jumps through a table by its state, and each
; handler moves its object on to another state.
dispatch_states:
        ld hl, #states
        ld b, #4
1$:     push bc
        push hl
        ld a, (hl)
        and #3
        add a, a
        ld e, a
        ld d, #0
        ld hl, #handlers
        add hl, de
        ld e, (hl)
        inc hl
        ld d, (hl)
        ex de, hl
        pop de
        push de
        call 2$
        pop hl
        pop bc
        inc hl
        djnz 1$
        ret
2$:     jp (hl)
state_wait:
        ld a, (de)
        inc a
        ld (de), a
        ret
state_move:
        ld a, (checksum)
        rrca
        ld (de), a
        ret
state_hit:
        ex de, hl
        dec (hl)
        ret
state_done:
        ld a, #1
        ld (de), a
        ret

; Compares a name with each of three entries, as a lookup in a small dictionary does.
compare_names:
        ld de, #names
        ld c, #3
1$:     ld hl, #wanted
        ld b, #6
2$:     ld a, (de)
        cp (hl)
        jr nz, 3$
        inc hl
        inc de
        djnz 2$
        ret
3$:     ld a, e
        add a, b
        ld e, a
        jr nc, 4$
        inc d
4$:     dec c
        jr nz, 1$
        ret

repeats:  .db 20
repeats_left: .db 0
rounds:   .dw 50000
left:     .dw 0
checksum: .dw 0
product:  .dw 0, 0
spare:    .dw 0
message:  .ascii "checksum $"
newline:  .db 13, 10
          .ascii "$"
flags:    .db 0x81, 0x42, 0x24, 0x18
states:   .db 0, 1, 2, 3
handlers: .dw state_wait, state_move, state_hit, state_done
wanted:   .ascii "KOVA02"
names:    .ascii "KOVA01"
          .ascii "MAHJON"
          .ascii "KOVA02"
table:
        .db 0x3C, 0x7E, 0x81, 0x12, 0x34, 0x56, 0x78, 0x9A
        .db 0xBC, 0xDE, 0xF0, 0x0F, 0x80, 0x01, 0x55, 0xAA
        .db 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88
        .db 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00
        .db 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80
        .db 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x05
        .db 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF
        .db 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x02
buffer:   .ds 16
records:  .ds 128
          .ds 128
stack_top:
