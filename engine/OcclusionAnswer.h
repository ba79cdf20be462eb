// Reading an occlusion query without stalling: the answer of a query issued
// a frame ago is taken only once the renderer has it. Waiting for it would
// make the game thread sit until the rasteriser finished everything drawn
// before the query, in the middle of the next frame.
#ifndef TALVOK_OCCLUSIONANSWER_H
#define TALVOK_OCCLUSIONANSWER_H

// The samples counted by query; false, leaving samples alone, while the
// answer is not in (the caller counts the object as visible meanwhile).
bool occlusionAnswer(unsigned int query, unsigned int* samples);

#endif
