; Fixed entries into the SDK's runtime for its test: one jump every three bytes from 0x0100.
        .module runtime_entries
        .area   _CODE
        jp      __mulint        ; 0x0100
        jp      __divuint       ; 0x0103
        jp      __moduint       ; 0x0106
        jp      __divsint       ; 0x0109
        jp      __modsint       ; 0x010C
        jp      __divuchar      ; 0x010F
        jp      __moduchar      ; 0x0112
        jp      __divschar      ; 0x0115
        jp      __modschar      ; 0x0118
