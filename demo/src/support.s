; The demo's routines beyond the SDK's: the blit runner in the overlay RAM and its caller.
; Calling convention: the compiler's default (first argument in A or HL, second in L or DE,
; further ones on the stack, removed by the callee; results in A or DE).

        .module support

OVERLAY_PAGE_SELECT = 0xFFFC
OVERLAY_PAGE        = 0x7F
OVERLAY_BASE        = 0x7F00
BLIT_REGISTERS      = 0xFFF0

        .area   _CODE

; void InstallOverlay(void): puts the blit runner into the overlay RAM over 7F00-7F7F. The
; writes reach the overlay RAM only (the ROM beneath is read-only), and only opcode fetches
; see it there, so the runner consists of opcode bytes alone: no immediate operands, no
; displacements. IX holds its start, IY the first blitter register.
_InstallOverlay::
        ld      a, #OVERLAY_PAGE
        ld      (OVERLAY_PAGE_SELECT), a
        ld      hl, #overlay_runner
        ld      de, #OVERLAY_BASE
        ld      bc, #overlay_runner_end - overlay_runner
        ldir
        ret

; void RunBlitList(const Blit* list): every 9-byte record up to one whose first byte is 0xFF
; is copied into the blitter registers FFF0-FFF8 and started by the write to FFF9.
_RunBlitList::
        push    ix
        push    iy
        ld      ix, #OVERLAY_BASE
        ld      iy, #BLIT_REGISTERS
        call    OVERLAY_BASE
        pop     iy
        pop     ix
        ret

; The runner as it is copied; it runs at OVERLAY_BASE.
overlay_runner:
        ld      a, (hl)         ; BlitWidth of the next record, 0xFF ends the list
        inc     a
        ret     z
        push    iy
        pop     de
        ldi                     ; BlitWidth
        ldi                     ; BlitHeight
        ldi                     ; BlitSource
        ldi
        ldi
        ldi                     ; BlitMode
        ldi                     ; BlitX, BlitX/BlitY high bits, BlitY
        ldi
        ldi
        ld      (de), a         ; BlitStart: draws now
        jp      (ix)
overlay_runner_end:
