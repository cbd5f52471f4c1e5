// (being written)
#ifndef TEVO_HBSOLVER_H
#define TEVO_HBSOLVER_H
#endif
