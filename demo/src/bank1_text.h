/* The attract screen's pages of text, kept in program ROM bank 1 (image offset 0x10000,
 * seen at 8000 while KovaBankSelect is 1). bank1_text.c is linked on its own at 8000. */
#ifndef DEMO_BANK1_TEXT_H
#define DEMO_BANK1_TEXT_H

#define TEXT_LINE_LENGTH 48
#define TEXT_PAGE_LINES 7

#define PAGE_RULES 0
#define PAGE_KEYS 1
#define PAGE_MOUSE 2
#define PAGE_SCORING 3
#define TEXT_PAGES 4

typedef struct {
  char title[TEXT_LINE_LENGTH];
  char lines[TEXT_PAGE_LINES][TEXT_LINE_LENGTH];
} TextPage;

typedef struct {
  char mark[4]; /* "TXT1": the bank is there */
  TextPage pages[TEXT_PAGES];
} Bank1Texts;

#define BANK1_TEXTS ((const Bank1Texts*)0x8000)

#endif
