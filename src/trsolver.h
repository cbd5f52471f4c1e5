// (being written)
#ifndef TEVO_TRSOLVER_H
#define TEVO_TRSOLVER_H
#endif
