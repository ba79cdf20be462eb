#ifndef TALVOK_NETSTREAM_H
#define TALVOK_NETSTREAM_H

#include "NetFrame.h"

// TCP delivers bytes, not frames: a read may hold part of a frame or many
// frames. The receive buffer collects the chunks and hands out whole frames
// in order; the send queue keeps what a non-blocking write did not take and
// finishes it later. Neither owns a socket, so both run headless.

// Whole frames out of arbitrary chunks. Storage is fixed at construction;
// feeding and draining allocate nothing.
class NetReceiveBuffer {
public:
	unsigned char* data;		// capacity bytes, owned
	int capacity;				// a whole number of frames
	int start;					// first unread byte
	int used;					// unread bytes from start

	explicit NetReceiveBuffer(int frames = 64);
	~NetReceiveBuffer();
	NetReceiveBuffer(const NetReceiveBuffer&) = delete;
	NetReceiveBuffer& operator=(const NetReceiveBuffer&) = delete;

	// Room for the next read: at least one byte while not full of whole
	// frames. Read straight into writePtr(), then commit the count.
	int space();
	unsigned char* writePtr();
	void commit(int n);
	// Copies as much of the chunk as fits; returns the bytes taken.
	int feed(const void* chunk, int n);
	// The next whole frame, if one is complete.
	bool next(NetFrame& out);
	int pendingBytes() const { return used; }
	void reset() { start = used = 0; }
};

// Outgoing bytes a non-blocking write has not taken yet.
class NetSendQueue {
public:
	unsigned char* data;		// capacity bytes, owned
	int capacity;
	int start;					// first unsent byte
	int used;					// unsent bytes from start

	explicit NetSendQueue(int frames = 128);
	~NetSendQueue();
	NetSendQueue(const NetSendQueue&) = delete;
	NetSendQueue& operator=(const NetSendQueue&) = delete;

	// Queues a whole frame; false (nothing queued) when it does not fit, which
	// a caller treats as a peer that stopped reading.
	bool push(const NetFrame& f);
	bool pushBytes(const void* src, int n);
	// The unsent bytes in one piece, to hand to write().
	const unsigned char* pending() const { return data + start; }
	int pendingBytes() const { return used; }
	// write() took n of the pending bytes.
	void consumed(int n);
	bool empty() const { return used == 0; }
	void reset() { start = used = 0; }
};

#endif
