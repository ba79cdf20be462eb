/*
 * Keeps two fixed byte arrays, each with a start offset and an unread count. The receive buffer
 * takes socket bytes at start+used and gives them back from start as whole frames. The send queue
 * takes outgoing bytes and drops what write() reports as sent. Both slide unread bytes back to
 * offset zero only when the tail runs short, and both rewind to zero once empty.
 */
#include "NetStream.h"

#include <cstring>

NetReceiveBuffer::NetReceiveBuffer(int frames) : start(0), used(0) {
	if (frames < 1) frames = 1;
	capacity = frames * NET_FRAME_SIZE;
	data = new unsigned char[capacity];
}

NetReceiveBuffer::~NetReceiveBuffer() {
	delete[] data;
}

int NetReceiveBuffer::space() {
	// Move the partial frame left so the whole tail is free; after a drain
	// that is fewer than 250 bytes.
	if (start > 0 && start + used > capacity - NET_FRAME_SIZE) {
		memmove(data, data + start, used);
		start = 0;
	}
	return capacity - (start + used);
}

unsigned char* NetReceiveBuffer::writePtr() {
	return data + start + used;
}

void NetReceiveBuffer::commit(int n) {
	if (n <= 0) return;
	int room = capacity - (start + used);
	if (n > room) n = room;
	used += n;
}

int NetReceiveBuffer::feed(const void* chunk, int n) {
	const unsigned char* src = (const unsigned char*)chunk;
	int taken = 0;
	while (taken < n) {
		int room = space();
		// Room is zero only when unread bytes fill the whole array; the caller then sees taken < n
		// and keeps the rest.
		if (room <= 0) break;
		int k = n - taken < room ? n - taken : room;
		memcpy(writePtr(), src + taken, k);
		commit(k);
		taken += k;
	}
	return taken;
}

bool NetReceiveBuffer::next(NetFrame& out) {
	if (used < NET_FRAME_SIZE) return false;
	memcpy(out.bytes, data + start, NET_FRAME_SIZE);
	start += NET_FRAME_SIZE;
	used -= NET_FRAME_SIZE;
	if (used == 0) start = 0;
	return true;
}

NetSendQueue::NetSendQueue(int frames) : start(0), used(0) {
	if (frames < 1) frames = 1;
	capacity = frames * NET_FRAME_SIZE;
	data = new unsigned char[capacity];
}

NetSendQueue::~NetSendQueue() {
	delete[] data;
}

bool NetSendQueue::push(const NetFrame& f) {
	return pushBytes(f.bytes, NET_FRAME_SIZE);
}

bool NetSendQueue::pushBytes(const void* src, int n) {
	// Checked against all free bytes, including the gap before start, so the slide below always
	// makes room. For example, capacity 100, start 60, used 30 and n 20 give 110 > 100: the 30
	// bytes move to 0 and the frame lands at 30.
	if (n < 0 || n > capacity - used) return false;
	if (start + used + n > capacity) {
		memmove(data, data + start, used);
		start = 0;
	}
	memcpy(data + start + used, src, n);
	used += n;
	return true;
}

void NetSendQueue::consumed(int n) {
	if (n <= 0) return;
	if (n > used) n = used;
	start += n;
	used -= n;
	if (used == 0) start = 0;
}
