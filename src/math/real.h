#ifndef TEVO_MATH_REAL_H
#define TEVO_MATH_REAL_H
#endif
