#include "library_small.h"
