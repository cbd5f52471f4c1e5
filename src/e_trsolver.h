// (being written)
#ifndef TEVO_E_TRSOLVER_H
#define TEVO_E_TRSOLVER_H
#endif
