// (being written)
#ifndef TEVO_EVALUATE_MATH_H
#define TEVO_EVALUATE_MATH_H
#endif
