/* What bank 1 of the helpers-choice test program divides; the quotient goes to 0xE000 of the
 * battery RAM. Shared with the test that checks it. */
#ifndef SELECT_VALUES_H
#define SELECT_VALUES_H

#define SELECT_DIVIDEND 1234567L
#define SELECT_DIVISOR (-89L)

#endif
