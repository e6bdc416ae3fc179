/*
 * Holds the board's input bytes, starting with no key down.
 */
#include "input/input.h"

InputLatchBytes InputLatches;
