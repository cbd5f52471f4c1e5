#include "math/fspecial.h"
