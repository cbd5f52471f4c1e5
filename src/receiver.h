// (being written)
#ifndef TEVO_RECEIVER_H
#define TEVO_RECEIVER_H
#endif
