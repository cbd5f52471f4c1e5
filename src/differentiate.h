// (being written)
#ifndef TEVO_DIFFERENTIATE_H
#define TEVO_DIFFERENTIATE_H
#endif
