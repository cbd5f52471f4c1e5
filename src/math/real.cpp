#include "math/real.h"
