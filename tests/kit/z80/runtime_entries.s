; Fixed entries into the SDK's runtime for its test: one jump every three bytes from 0x0100.
        .module runtime_entries
        .area   _CODE
        jp      __mulint                ; 0x0100
        jp      __divuint               ; 0x0103
        jp      __moduint               ; 0x0106
        jp      __divsint               ; 0x0109
        jp      __modsint               ; 0x010C
        jp      __divuchar              ; 0x010F
        jp      __moduchar              ; 0x0112
        jp      __divschar              ; 0x0115
        jp      __modschar              ; 0x0118
        jp      __mulschar              ; 0x011B
        jp      __muluchar              ; 0x011E
        jp      __muluschar             ; 0x0121
        jp      __mulsuchar             ; 0x0124
        jp      ___muluint2ulong         ; 0x0127
        jp      ___mulsint2slong         ; 0x012A
        jp      __mullong               ; 0x012D
        jp      __divulong              ; 0x0130
        jp      __modulong              ; 0x0133
        jp      __divslong              ; 0x0136
        jp      __modslong              ; 0x0139
        jp      __mullonglong           ; 0x013C
        jp      __divulonglong          ; 0x013F
        jp      __modulonglong          ; 0x0142
        jp      __divslonglong          ; 0x0145
        jp      __modslonglong          ; 0x0148
        jp      ___sdcc_call_hl         ; 0x014B
        jp      ___sdcc_call_iy         ; 0x014E
        jp      ___sdcc_enter_ix        ; 0x0151
