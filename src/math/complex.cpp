#include "math/complex.h"
