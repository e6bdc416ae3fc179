/* Program ROM bank 1: the attract screen's pages. Upper case; '{' '|' '}' '~' are the
 * arrows up, down, left, right. */
#include "bank1_text.h"

/* Holds four pages in the order of the PAGE_ constants, so moving a page here means changing its
   index too. BANK1_TEXTS reads this structure at 8000, where it must be the first thing in the
   bank, starting with the four mark bytes, which have no closing zero. A title or line takes a
   field of 48 bytes: C fills the rest with zeros, so 47 characters is the limit for a terminated
   string, and "" keeps a row empty. */
const Bank1Texts Bank1 = {
    {'T', 'X', 'T', '1'},
    {
        {"HOW TO PLAY",
         {
             "TAKE PAIRS OF MATCHING TILES OFF THE BOARD.",
             "TWO TILES MATCH WHEN A PATH OF AT MOST THREE",
             "STRAIGHT LINES JOINS THEM WITHOUT CROSSING",
             "ANOTHER TILE. THE PATH MAY RUN AROUND THE",
             "OUTSIDE OF THE BOARD.",
             "",
             "CLEAR ALL 136 TILES BEFORE THE TIME RUNS OUT.",
         }},
        {"CONTROLS",
         {
             "3 OR 4  MOVE {      E  MOVE |",
             "W       MOVE }      R  MOVE ~",
             "T OR Y  PICK A TILE Q  HINT",
             "1       START",
             "",
             "M + C   CREDIT IN   M + B  PAY OUT",
             "ESC     LEAVE THE GAME",
         }},
        {"CONTROLS",
         {
             "POINT AT A TILE AND CLICK TO PICK IT.",
             "CLICK A SECOND TILE OF THE SAME KIND",
             "TO TAKE THE PAIR OFF THE BOARD.",
             "CLICK HINT FOR A PAIR THAT FITS.",
             "",
             "M + C   CREDIT IN   M + B  PAY OUT",
             "ESC     LEAVE THE GAME",
         }},
        {"SCORING",
         {
             "EVERY PAIR              10 POINTS",
             "PAIRS IN QUICK SUCCESSION  +5 EACH",
             "TIME LEFT WHEN CLEARED  10 A SECOND",
             "",
             "A HINT COSTS TEN SECONDS.",
             "WHEN NO PAIR IS LEFT THE TILES ARE",
             "SHUFFLED FOR YOU, FREE OF CHARGE.",
         }},
    },
};
