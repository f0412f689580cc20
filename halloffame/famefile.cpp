#include "famefile.h"
