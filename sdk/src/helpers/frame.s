; The frame set-up of --opt-code-size.

        .module kova_frame
        .include "helpers.inc"

        .area   _CODE

; The frame set-up SDCC calls at a function's start under --opt-code-size, in place of
; "push ix; ld ix, #0; add ix, sp": the caller's IX saved where the return address was, IX and
; SP pointing at it. Keeps A, BC, DE, HL and IY: they may hold the function's arguments.
___sdcc_enter_ix::
        ex      (sp), ix
        push    ix
        ld      ix, #2
        add     ix, sp
        ret
