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

        .include "mix_routines.s"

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
