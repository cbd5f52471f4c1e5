// (being written)
#ifndef TEVO_SPSOLVER_H
#define TEVO_SPSOLVER_H
#endif
