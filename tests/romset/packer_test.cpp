#include "romset_fixture.h"
