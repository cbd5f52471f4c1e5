// (being written)
#ifndef TEVO_EVALUATE_VECTORS_H
#define TEVO_EVALUATE_VECTORS_H
#endif
