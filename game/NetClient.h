#ifndef TALVOK_NETCLIENT_H
#define TALVOK_NETCLIENT_H

#include "NetFrame.h"
#include "NetStream.h"

// The client side of the multiplayer connection, apart from the toolkit:
// whole frames are collected from the bytes the socket delivers and
// dispatched on their kind, and outgoing frames are queued until the socket
// has taken every byte. The main window derives from NetLink and supplies
// the socket, the timers and the cursor; the tests derive a recorder and
// feed it byte streams.

class Game;

// How long the client waits for the server: a connection attempt, and the
// server's next area while play is halted (MODE_INIT).
const int NET_CONNECT_TIMEOUT_MS = 20000;
const int NET_WAIT_TIMEOUT_MS = 30000;

// The message line's word when an open connection is lost.
#define NET_LOST_MESSAGE "Connection to the server lost"

// Reasons for NetLink::endConnection.
enum { NET_END_LOST = 0, NET_END_FAILED = 1, NET_END_WRONG_VERSION = 2, NET_END_BUSY = 3, NET_END_DROPPED = 4 };

// One connection. `connected` and `pendingPlayerId` are the main window's
// own flags, kept here so the headless dispatcher can work on them.
class NetLink {
public:
	bool connected;				// a connection is attempted and not lost
	int pendingPlayerId;		// local player id when the latest ship list came
	bool linkOpen;				// bytes can go out (the socket is connected)
	Game* netGame;				// the game the frames act on
	NetReceiveBuffer input;		// received, not yet dispatched
	NetSendQueue output;		// queued, not yet written
	bool dispatching;			// inside receive: a nested delivery only queues
	int framesDispatched;		// counters for the tests
	int framesDropped;			// failed their checks, or of a kind the client ignores
	int framesSent;
	int framesLost;				// the output queue was full
	bool trace;					// TALVOK_NET_TRACE set: a line on stderr per server frame

	NetLink();
	virtual ~NetLink();

	// Bytes from the socket: every whole frame is dispatched in order, a
	// partial one waits for the rest.
	void receive(const unsigned char* bytes, int count);
	// One whole frame from the server.
	void dispatch(const NetFrame& frame);
	void traceFrame(const NetFrame& frame, bool handled);
	// Queues one frame and writes what the socket takes.
	void send(const NetFrame& frame);
	void flush();
	// Forgets queued bytes in both directions (a new connection).
	void reset();
	// The connection has ended: lost, refused, timed out or dropped. Flags
	// cleared, remote players removed, the multiplayer progress saved, and
	// a halted wait for the server (MODE_INIT) left for the menu.
	void endConnection(int reason);
	// Leaves a halted wait for the server: the free-play level and the menu.
	void returnToMenu();

	// The toolkit's side. The defaults do nothing (headless).
	virtual int writeBytes(const unsigned char* bytes, int count) { return count; }	// bytes taken, -1 error
	virtual bool inputWaiting() { return false; }
	virtual void stopCanvasTimer() {}
	virtual void startCanvasTimer() {}
	virtual void startNetworkTimer() {}
	virtual void stopNetworkTimer() {}
	virtual void closeSocket() {}
	virtual void blankCursor() {}
	virtual void arrowCursor() {}
	virtual void loadFreePlay();	// the level behind the menu
};

#endif
