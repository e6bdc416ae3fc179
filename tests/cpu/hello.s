; A CP/M program for kova-tool cpu-run: a string through C = 9, characters through C = 2,
; an unknown function that must return at once, then a jump to 0x0000.
        .area _CODE

bdos    = 0x0005

start:  ld de, #greeting
        ld c, #9
        call bdos
        ld b, #3
1$:     ld e, #'!'
        ld c, #2
        push bc
        call bdos
        pop bc
        djnz 1$
        ld c, #11              ; console status: not provided, returns at once
        call bdos
        ld e, #10
        ld c, #2
        call bdos
        jp 0

greeting:
        .ascii "Hello, world$"
