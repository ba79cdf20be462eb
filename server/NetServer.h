#ifndef TALVOK_NETSERVER_H
#define TALVOK_NETSERVER_H

#include <cstdio>

#include "NetFrame.h"
#include "NetRecords.h"
#include "NetStream.h"

// The project's own multiplayer test server: one process, one thread, an
// epoll loop over non-blocking sockets. It plays the server's side of the
// wire protocol for the game's client; see server/README.md for the
// behaviour chosen where the client leaves it open.

const int SERVER_MAX_CLIENTS = NET_SLOTS;	// one participant per slot
const int SERVER_AREA_COUNT = 4;
const int SERVER_AREA_SHIPS = 48;			// ships an area can hold
const int SERVER_ID_STEP = 20;				// ids left free after a ship for the ships it carries
const int SERVER_SEND_FRAMES = 4096;		// per-client send queue (1 MB): seconds of play, never one burst
const int SERVER_LINGER_MS = 5000;			// a closing peer's time to read the rest and close, without progress
const int SERVER_LINGER_ROUNDS = 10;		// a closing peer that keeps talking is closed after this many lingers
const int SERVER_BACKLOG = 1024;			// pending connections: a connect flood stalls nobody

// Fair service: what one client may take of the server.
const int SERVER_ROUND_FRAMES = 8;			// frames handled per client per round of the loop
const int SERVER_DISCARD_FRAMES = 64;		// frames read and dropped per round from a closing connection
const int SERVER_RATE_FRAMES = 120;			// frames per second a client may send, sustained
const int SERVER_BURST_FRAMES = 240;		// and at once
const int SERVER_CHAT_PER_S = 2;			// chat lines per second, sustained
const int SERVER_CHAT_BURST = 10;			// and at once; more are dropped
const int SERVER_KILLS_PER_MIN = 30;		// kill credits per reporter and minute
const int SERVER_KILL_BURST = 5;

// Time-outs: slots go to players who talk.
const int SERVER_VERSION_MS = 5000;			// the version answer after connecting
const int SERVER_CHARACTER_MS = 120000;		// a launch from the character page (a person chooses)
const int SERVER_LAUNCH_MS = 30000;			// the launch answers (automatic, but after a level load)
const int SERVER_PARTIAL_MS = 5000;			// the rest of a frame once its first bytes came
const int SERVER_STALL_MS = 10000;			// a receiver with frames queued that takes none (a level load is slow)
const int SERVER_ID_LOW = 100;				// ship ids: 100 + area, stepping by SERVER_ID_STEP
const int SERVER_ID_HIGH = 32000;			// below 32767 (int16 on the wire)

// Ship kinds used by the areas (the client's ship-type table).
enum {
	SERVER_SHIP_CARRIER = 0,				// has a hangar deck to walk on
	SERVER_SHIP_FIGHTER = 2,
	SERVER_SHIP_ALIEN_SAT = 7,
	SERVER_SHIP_STATION_MP = 8,
	SERVER_SHIP_ASTEROID = 12,
	SERVER_SHIP_ASTEROID2 = 13,
	SERVER_SHIP_TYPES = 17					// 0..16 valid
};

enum {
	SERVER_SHIP_FLYING = 0,
	SERVER_SHIP_DOCKED = 2
};

// Where a connection stands.
enum {
	CLIENT_VERSION = 0,		// version asked, not answered
	CLIENT_CHARACTER,		// on the character page
	CLIENT_WELLS,			// launched: well map sent, answers awaited
	CLIENT_SHIP_LIST,		// ship lists sent, answers awaited
	CLIENT_PLAYING,			// placed in an area
	CLIENT_HOSTILE,			// hostile mode: only rubbish goes out
	CLIENT_CLOSING			// flush what is queued, end the sending side, close once the peer has
};

class ServerShip {
public:
	int id;
	int type;					// 0..16
	int allegiance;
	Vector pos;
	Vector forward;
	Vector upAxis;
	Vector sideAxis;
	int hull;
	int shield;
	int shipState;
	int dockSide;
	Vector dockOffset;
	int carrierId;				// -1 none
	int ownerSlot;				// participant flying it, -1 for the area's own ships
	int destroyed;				// reported destroyed, awaiting respawn
	long long respawnAt;		// ms of the respawn, when destroyed
	int isCarrier;				// respawn point of the area
	long long destroyedAt;		// ms of the destruction

	ServerShip();
};

class ServerArea {
public:
	int index;
	WellRecord well;
	AreaSetup setup;
	ServerShip ships[SERVER_AREA_SHIPS];
	int shipCount;
	int nextShipId;				// where the search for a free id starts

	ServerArea();
	ServerShip* findShip(int id);
	// A ship with an id no live ship of the area holds (nor the ids its
	// carried ships take); null when the area is full.
	ServerShip* addShip(int type, int allegiance, const Vector& pos);
	int freeShipId();
	void removeShip(int id);
	int carrierId() const;		// first carrier, -1 none
};

class ServerClient {
public:
	int fd;
	int slot;					// 0..15
	int state;					// CLIENT_*
	NetReceiveBuffer in;
	NetSendQueue out;
	char name[NET_NAME_MAX];
	int kills;
	int launches;				// NET_CHARACTER frames received
	int shipType;				// from the NET_WELLS answer
	int allegiance;
	int area;					// area index, -1 none
	int pendingArea;			// area to enter once the answers are in
	int shipId;					// own ship in the area, -1 none
	int boardShipId;			// ship the body is in, -1 its own
	int piloting;
	int wellsAnswers;			// NET_WELLS answers still expected
	int pendingAcks;			// ship lists sent and not yet answered, any kind
	int chosenShip;				// NET_SHIP_CHOICE, -1 none
	long long bytesIn;
	long long bytesOut;
	long long framesIn;
	long long framesOut;
	long long enteredAt;		// ms of the latest placement
	long long shutAt;			// ms the sending side was ended when closing, 0 not yet
	long long connectedAt;		// ms of the accept
	long long stateSince;		// ms the current state began
	long long partialSince;		// ms the first bytes of an unfinished frame came, 0 none
	long long lastProgress;		// ms of the last write that took bytes, or of the queue's last empty moment
	double tokens;				// frames the client may still send now (the rate budget)
	double chatTokens;
	double killTokens;
	long long tokensAt;			// ms of the last refill
	long long framesDropped;	// state relays dropped on a full queue
	int unsentBytes;			// closing: bytes the peer has not taken yet, -1 not known
	int broken;					// a write failed: dropped at the end of the round
	int watched;				// events the loop waits for on fd, -1 not registered yet
	unsigned int rng;			// hostile mode's random state
	// hostile mode
	long long hostileLeft;		// frames still to send
	long long hostileUntil;		// ms at which to stop, 0 none
	unsigned char* staged;		// generated bytes not yet queued
	int stagedUsed;
	int stagedStart;

	ServerClient(int fd, int slot);
	~ServerClient();
};

// Names and chat as relayed: control characters dropped, bytes that are
// not UTF-8 replaced by '?'. Always terminated within outSize.
void serverCleanText(const char* in, char* out, int outSize);

class NetServer {
public:
	int listenFd;
	int epollFd;				// made by the first round, -1 before
	int port;					// actual port once listening
	ServerClient* clients[SERVER_MAX_CLIENTS];
	ServerArea areas[SERVER_AREA_COUNT];
	WellLink links[8];
	int linkCount;
	FILE* relayLog;				// one line per relayed frame, null none
	int verbose;
	int carrierStart;			// participants start docked in their area's carrier
	int tickMs;					// length of a server tick
	long long startMs;
	long long respawnMs;		// delay of ship and body respawns
	int hostile;
	long long hostileFrames;	// per connection, 0 none
	double hostileSeconds;		// per connection, 0 none
	unsigned int hostileSeed;
	unsigned int bindAddress;	// IPv4, host order; loopback by default
	long long testClockMs;		// tests set the clock; 0 the monotonic clock
	volatile int stopping;
	long long relayed;			// frames relayed so far

	// Player respawns waiting for their time.
	struct PendingRespawn { int slot; int killer; long long at; int area; };
	PendingRespawn respawns[64];
	int respawnCount;

	NetServer();
	~NetServer();

	bool listenOn(int port);	// 0 picks a free port, on bindAddress
	void run();					// until stopping is set
	bool step(int timeoutMs);	// one round of the loop; false on a fatal error

	long long nowMs() const;
	int serverTick() const;

	// connections (NetServer.cpp)
	void acceptClients();
	ServerClient* admit(int fd);	// a slot for a new connection, null when full
	void flushAll();			// writes what each client's socket takes now
	void refill(ServerClient* c, long long now);
	int readBudget(ServerClient* c, long long now);	// frames it may send this round
	const char* timedOut(ServerClient* c, long long now);	// the reason, null while within its limits
	void checkClients();		// time-outs, broken and finished connections
	void readClient(ServerClient* c, int budget);
	void writeClient(ServerClient* c);
	void dropClient(ServerClient* c, const char* why);
	void send(ServerClient* c, const NetFrame& f);
	void relay(ServerClient* from, ServerClient* to, const NetFrame& f);
	void closeAfterFlush(ServerClient* c);

	// the game's side (ServerGame.cpp)
	void setupWorld();
	void useCarriers();		// the stations become carriers that participants start docked in
	void onConnect(ServerClient* c);
	void handleFrame(ServerClient* c, const NetFrame& f);
	void onVersion(ServerClient* c, const NetFrame& f);
	void onCharacter(ServerClient* c);
	void onWellsAnswer(ServerClient* c, const NetFrame& f);
	void onShipListAck(ServerClient* c, const NetFrame& f);
	void onState(ServerClient* c, const NetFrame& f);
	void onPiloting(ServerClient* c, const NetFrame& f);
	void onChat(ServerClient* c, const NetFrame& f);
	void onDock(ServerClient* c, const NetFrame& f);
	void onBoard(ServerClient* c, const NetFrame& f);
	void onShipDestroyed(ServerClient* c, const NetFrame& f);
	void onPlayerKilled(ServerClient* c, const NetFrame& f);
	void onWellJump(ServerClient* c, int wellIndex, bool fromServer);
	void onShipChoice(ServerClient* c, const NetFrame& f);
	void sendWells(ServerClient* c);
	void enterArea(ServerClient* c, int area);
	void sendShipLists(ServerClient* c, ServerArea& a);
	void finishPlacement(ServerClient* c);
	void leaveArea(ServerClient* c);
	void playerInfo(ServerClient* about, bool withArea, NetFrame& f);
	void sendText(ServerClient* c, int kind, const char* text);
	void timers();				// respawns
	// The ship a participant's body is in: the boarded one, else its own.
	static int aboard(const ServerClient* c);
	// Relays f to everyone else in the area whose body is in that ship.
	void tellCrew(ServerClient* from, int area, int shipId, const NetFrame& f);
	ServerClient* participant(int slot, int area);	// playing in the area, else null
	bool takeKillToken(ServerClient* c);
	void uniqueName(ServerClient* c, const char* wanted);
	bool wellsLinked(int a, int b) const;

	// hostile mode (ServerHostile.cpp)
	void hostileStart(ServerClient* c);
	void hostilePump(ServerClient* c);
	void hostileFrame(ServerClient* c, NetFrame& f);
	void respawnShip(ServerArea& a, ServerShip& s);
	void shipRecord(const ServerShip& s, ServerClient* to, ShipListRecord& r);
	int homeArea(int allegiance) const;
};

#endif
