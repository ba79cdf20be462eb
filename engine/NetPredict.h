#ifndef TALVOK_NETPREDICT_H
#define TALVOK_NETPREDICT_H

// Most ticks a relayed ship or body state is predicted forward (1.8 s). The
// age comes from the network: a stale or forged tick must not cost
// millions of steps, and a state that old is mostly guesswork anyway.
const int NET_MAX_PREDICT_TICKS = 60;

#endif
