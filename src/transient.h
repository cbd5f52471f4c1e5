// (being written)
#ifndef TEVO_TRANSIENT_H
#define TEVO_TRANSIENT_H
#endif
