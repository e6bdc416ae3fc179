/* Bank 1's long division, through the fixed ROM's helper. */
#include "select.h"

static const volatile int32_t dividend = SELECT_DIVIDEND;

void Divide(void) {
  select_quotient = dividend / SELECT_DIVISOR;
}
