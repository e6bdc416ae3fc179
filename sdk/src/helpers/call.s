; Calls through function pointers.

        .module kova_call
        .include "helpers.inc"

        .area   _CODE

; Calls through a function pointer for the compiler: the target is in HL or in IY.
___sdcc_call_hl::
        jp      (hl)
___sdcc_call_iy::
        jp      (iy)
