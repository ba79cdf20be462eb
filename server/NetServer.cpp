// Sockets and the epoll loop: accepting, reading whole frames, queueing
// and finishing writes, dropping connections.
#include "NetServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

static bool setNonBlocking(int fd) {
	int flags = fcntl(fd, F_GETFL, 0);
	return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

ServerShip::ServerShip()
	: id(-1), type(0), allegiance(-1), forward(0, 0, 1), upAxis(0, 1, 0), sideAxis(1, 0, 0), hull(1000),
	  shield(1000), shipState(SERVER_SHIP_FLYING), dockSide(0), carrierId(-1), ownerSlot(-1), destroyed(0),
	  respawnAt(0), isCarrier(0), destroyedAt(0) {}

ServerArea::ServerArea() : index(0), shipCount(0), nextShipId(100) {
	well = {0.0f, 0.0f, 0.02f, 0};
}

ServerShip* ServerArea::findShip(int id) {
	for (int i = 0; i < shipCount; i++)
		if (ships[i].id == id) return &ships[i];
	return nullptr;
}

// Ids run 100 + area, stepping by SERVER_ID_STEP, and wrap below the
// int16 limit; the search goes on from the last id given, so a freed id
// comes back as late as possible and a live one never.
int ServerArea::freeShipId() {
	int first = SERVER_ID_LOW + index;
	int count = (SERVER_ID_HIGH - first) / SERVER_ID_STEP;
	int at = nextShipId;
	for (int tries = 0; tries < count; tries++) {
		if (at < first || at >= first + count * SERVER_ID_STEP || (at - first) % SERVER_ID_STEP != 0) at = first;
		int id = at;
		at += SERVER_ID_STEP;
		if (!findShip(id)) {
			nextShipId = at;
			return id;
		}
	}
	return -1;
}

ServerShip* ServerArea::addShip(int type, int allegiance, const Vector& pos) {
	if (shipCount >= SERVER_AREA_SHIPS) return nullptr;
	int id = freeShipId();
	if (id < 0) return nullptr;
	ServerShip& s = ships[shipCount++];
	s = ServerShip();
	s.id = id;
	s.type = type;
	s.allegiance = allegiance;
	s.pos = pos;
	return &s;
}

void ServerArea::removeShip(int id) {
	for (int i = 0; i < shipCount; i++) {
		if (ships[i].id == id) {
			ships[i] = ships[shipCount - 1];
			shipCount--;
			return;
		}
	}
}

int ServerArea::carrierId() const {
	for (int i = 0; i < shipCount; i++)
		if (ships[i].isCarrier && !ships[i].destroyed) return ships[i].id;
	return -1;
}

ServerClient::ServerClient(int afd, int aslot)
	: fd(afd), slot(aslot), state(CLIENT_VERSION), in(64), out(SERVER_SEND_FRAMES), kills(0), launches(0),
	  shipType(SERVER_SHIP_FIGHTER), allegiance(2), area(-1), pendingArea(-1), shipId(-1), boardShipId(-1),
	  piloting(1), wellsAnswers(0), pendingAcks(0), chosenShip(-1), bytesIn(0), bytesOut(0), framesIn(0),
	  framesOut(0), enteredAt(0), shutAt(0), connectedAt(0), stateSince(0), partialSince(0), lastProgress(0),
	  tokens(SERVER_BURST_FRAMES), chatTokens(SERVER_CHAT_BURST), killTokens(SERVER_KILL_BURST), tokensAt(0),
	  framesDropped(0), unsentBytes(-1), broken(0), watched(-1), rng(0x9E3779B9u ^ (unsigned)aslot), hostileLeft(0), hostileUntil(0), staged(nullptr), stagedUsed(0), stagedStart(0) {
	snprintf(name, sizeof(name), "Player%d", aslot);
}

ServerClient::~ServerClient() {
	delete[] staged;
}

NetServer::NetServer()
	: listenFd(-1), epollFd(-1), port(0), linkCount(0), relayLog(nullptr), verbose(0), carrierStart(0), tickMs(30), respawnMs(5000),
	  hostile(0), hostileFrames(0), hostileSeconds(0.0), hostileSeed(1), bindAddress(INADDR_LOOPBACK), testClockMs(0), stopping(0), relayed(0),
	  respawnCount(0) {
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) clients[i] = nullptr;
	startMs = nowMs();
	setupWorld();
}

NetServer::~NetServer() {
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		if (clients[i]) {
			close(clients[i]->fd);
			delete clients[i];
		}
	}
	if (listenFd >= 0) close(listenFd);
	if (epollFd >= 0) close(epollFd);
	if (relayLog) fclose(relayLog);
}

long long NetServer::nowMs() const {
	if (testClockMs) return testClockMs;
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

int NetServer::serverTick() const {
	return (int)((nowMs() - startMs) / (tickMs > 0 ? tickMs : 30));
}

bool NetServer::listenOn(int aport) {
	listenFd = socket(AF_INET, SOCK_STREAM, 0);
	if (listenFd < 0) return false;
	int one = 1;
	setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
	sockaddr_in addr;
	memset(&addr, 0, sizeof(addr));
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(bindAddress);
	addr.sin_port = htons((unsigned short)aport);
	if (bind(listenFd, (sockaddr*)&addr, sizeof(addr)) != 0 || listen(listenFd, SERVER_BACKLOG) != 0 ||
		!setNonBlocking(listenFd)) {
		close(listenFd);
		listenFd = -1;
		return false;
	}
	socklen_t len = sizeof(addr);
	getsockname(listenFd, (sockaddr*)&addr, &len);
	port = ntohs(addr.sin_port);
	return true;
}

void NetServer::run() {
	while (!stopping) {
		if (!step(100)) break;
	}
}

const unsigned LISTEN_TAG = 0xFFFFFFFFu;	// the epoll tag of the listening socket; clients carry their slot

// Level-triggered epoll: the wait costs the same for 1 ready socket as for
// 16, and the interest of a client changes only when its budget runs out or
// its queue fills, so a round of steady play makes one wait call.
bool NetServer::step(int timeoutMs) {
	if (epollFd < 0) {
		epollFd = epoll_create1(EPOLL_CLOEXEC);
		if (epollFd < 0) return false;
		if (listenFd >= 0) {
			epoll_event ev = {};
			ev.events = EPOLLIN;
			ev.data.u32 = LISTEN_TAG;
			if (epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &ev) != 0) return false;
		}
	}
	ServerClient* who[SERVER_MAX_CLIENTS];	// the clients waited for, by slot
	int budget[SERVER_MAX_CLIENTS];
	bool readable[SERVER_MAX_CLIENTS];
	long long now = nowMs();
	bool busy = false;	// a hostile connection has bytes staged, or whole frames wait: come back soon
	bool throttled = false;	// a client is out of budget: look again once it has some
	int watching = 0;
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* c = clients[i];
		who[i] = c;
		readable[i] = false;
		budget[i] = 0;
		if (!c) continue;
		int b = readBudget(c, now);
		// A client out of budget is not read: its bytes wait in its socket,
		// and TCP slows the sender down.
		int events = (b > 0 ? (int)EPOLLIN : 0) | (c->out.empty() ? 0 : (int)EPOLLOUT);
		if (events != c->watched) {
			epoll_event ev = {};
			ev.events = (unsigned)events;
			ev.data.u32 = (unsigned)i;
			if (epoll_ctl(epollFd, c->watched < 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, c->fd, &ev) == 0) c->watched = events;
		}
		budget[i] = b;
		watching++;
		if (c->state == CLIENT_HOSTILE) busy = true;
		if (b > 0 && c->in.pendingBytes() >= NET_FRAME_SIZE) busy = true;
		if (b == 0) throttled = true;
	}
	if (busy) timeoutMs = 0;
	if (throttled && timeoutMs > 10) timeoutMs = 10;
	if (respawnCount > 0 && timeoutMs > 50) timeoutMs = 50;
	if (watching > 0 && timeoutMs > 250) timeoutMs = 250;	// time-outs are checked every round
	epoll_event events[1 + SERVER_MAX_CLIENTS];
	int r = epoll_wait(epollFd, events, 1 + SERVER_MAX_CLIENTS, timeoutMs);
	if (r < 0 && errno != EINTR) return false;
	bool accepting = false;
	for (int k = 0; k < r; k++) {
		unsigned tag = events[k].data.u32;
		if (tag == LISTEN_TAG) accepting = true;
		else if (tag < (unsigned)SERVER_MAX_CLIENTS && (events[k].events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
			readable[tag] = true;
	}
	if (accepting) acceptClients();
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		// A handler may drop (and free) only the client it serves, so the
		// clients taken before the wait stay valid for the later slots.
		// What the round's reads caused goes out after them, one write per
		// receiver: a round is at most SERVER_ROUND_FRAMES per client, so
		// no burst waits behind another's, and a flooder's frames and an
		// honest state share the write instead of costing two.
		ServerClient* c = who[i];
		if (c && budget[i] > 0 && (readable[i] || c->in.pendingBytes() >= NET_FRAME_SIZE)) readClient(c, budget[i]);
	}
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* c = clients[i];
		if (c && c->state == CLIENT_HOSTILE) hostilePump(c);
	}
	flushAll();
	checkClients();
	timers();
	if (relayLog) fflush(relayLog);
	return true;
}

void NetServer::flushAll() {
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* c = clients[i];
		if (c && !c->broken && !c->out.empty()) writeClient(c);
	}
}

// Whatever ends a connection without a frame to act on: a failed write,
// a time-out, a closing peer that has its frames or has lingered enough.
void NetServer::checkClients() {
	long long now = nowMs();
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* c = clients[i];
		if (!c) continue;
		if (c->broken) {
			dropClient(c, "write error");
			continue;
		}
		const char* why = timedOut(c, now);
		if (why) {
			dropClient(c, why);
			continue;
		}
		if (c->state == CLIENT_CLOSING && c->out.empty()) {
			// Closing a socket with unread input resets the connection, and
			// the peer's system throws away what it had not read yet: end
			// only the sending side and close once the peer has, reading
			// and dropping what it still sends.
			// The peer gets its time as long as it takes bytes: a slow
			// reader still working through its backlog keeps answering,
			// and a close before it is done would reset the connection.
			int unsent = 0;
			if (ioctl(c->fd, SIOCOUTQ, &unsent) == 0 && unsent != c->unsentBytes) {
				c->unsentBytes = unsent;
				c->lastProgress = now;
			}
			// The hostile mode's client under test may stall for long
			// between reads (it rebuilds its level again and again).
			long long lingerMs = hostile ? 12 * SERVER_LINGER_MS : SERVER_LINGER_MS;
			if (c->shutAt == 0) {
				shutdown(c->fd, SHUT_WR);
				c->shutAt = now;
			} else if ((now - c->shutAt > lingerMs && now - c->lastProgress > lingerMs) ||
			           now - c->shutAt > SERVER_LINGER_ROUNDS * lingerMs) {
				dropClient(c, "closed by server");
			}
		}
	}
}

const char* NetServer::timedOut(ServerClient* c, long long now) {
	// The hostile mode's client under test may stall for long (it rebuilds
	// its level again and again): it is given the time it takes.
	if (!hostile && !c->out.empty() && now - c->lastProgress > SERVER_STALL_MS) return "not reading";
	if (c->state == CLIENT_HOSTILE || c->state == CLIENT_CLOSING) return nullptr;
	if (c->partialSince && now - c->partialSince > SERVER_PARTIAL_MS) return "partial frame held too long";
	long long in = now - c->stateSince;
	switch (c->state) {
	case CLIENT_VERSION: return in > SERVER_VERSION_MS ? "no version answer" : nullptr;
	case CLIENT_CHARACTER: return in > SERVER_CHARACTER_MS ? "no launch" : nullptr;
	case CLIENT_WELLS:
	case CLIENT_SHIP_LIST: return in > SERVER_LAUNCH_MS ? "launch not answered" : nullptr;
	default: return nullptr;
	}
}

// Token buckets, refilled by the time passed: frames of any kind, chat
// lines, kill credits.
void NetServer::refill(ServerClient* c, long long now) {
	if (c->tokensAt == 0 || now < c->tokensAt) c->tokensAt = now;
	double s = (now - c->tokensAt) / 1000.0;
	c->tokensAt = now;
	c->tokens += s * SERVER_RATE_FRAMES;
	if (c->tokens > SERVER_BURST_FRAMES) c->tokens = SERVER_BURST_FRAMES;
	c->chatTokens += s * SERVER_CHAT_PER_S;
	if (c->chatTokens > SERVER_CHAT_BURST) c->chatTokens = SERVER_CHAT_BURST;
	c->killTokens += s * SERVER_KILLS_PER_MIN / 60.0;
	if (c->killTokens > SERVER_KILL_BURST) c->killTokens = SERVER_KILL_BURST;
}

int NetServer::readBudget(ServerClient* c, long long now) {
	refill(c, now);
	// What a closing or hostile-mode connection sends is read and dropped,
	// at no one's cost; left unread, it would turn the close into a reset
	// that throws away what the peer had not read yet.
	if (c->state == CLIENT_HOSTILE || c->state == CLIENT_CLOSING) return SERVER_DISCARD_FRAMES;
	int b = (int)c->tokens;
	return b < SERVER_ROUND_FRAMES ? b : SERVER_ROUND_FRAMES;
}

void NetServer::acceptClients() {
	for (;;) {
		sockaddr_in addr;
		socklen_t len = sizeof(addr);
		int fd = accept(listenFd, (sockaddr*)&addr, &len);
		if (fd < 0) return;
		setNonBlocking(fd);
		int one = 1;
		setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
		ServerClient* c = admit(fd);
		if (!c) {
			// Full: the refusal fits any socket buffer, so one write does.
			NetFrame busy;
			NetSmall::WriteKind(busy, NET_SERVER_BUSY);
			ssize_t w = ::send(fd, busy.bytes, NET_FRAME_SIZE, MSG_NOSIGNAL);
			(void)w;
			close(fd);
			if (verbose) fprintf(stderr, "server: busy, refused a connection\n");
			continue;
		}
		if (verbose) fprintf(stderr, "server: slot %d connected\n", c->slot);
		if (hostile) hostileStart(c);
		else onConnect(c);
	}
}

// The lowest free slot; every connection starts its clocks and budgets here.
ServerClient* NetServer::admit(int fd) {
	int slot = -1;
	for (int i = 0; i < SERVER_MAX_CLIENTS && slot < 0; i++)
		if (!clients[i]) slot = i;
	if (slot < 0) return nullptr;
	ServerClient* c = new ServerClient(fd, slot);
	long long now = nowMs();
	c->connectedAt = c->stateSince = c->lastProgress = c->tokensAt = now;
	clients[slot] = c;
	return c;
}

// At most `budget` frames are handled; what the client sent beyond them
// stays in its socket for later rounds.
void NetServer::readClient(ServerClient* c, int budget) {
	int slot = c->slot;
	long long now = nowMs();
	bool completed = false;
	bool drained = false;	// a read took less than asked: the socket is empty, asking again only says so
	for (;;) {
		NetFrame f;
		while (budget > 0 && c->in.next(f)) {
			budget--;
			c->framesIn++;
			completed = true;
			// A closing peer that still sends is still working through
			// what it was sent: once the whole rest sits in its system's
			// buffer the send queue no longer shows its reading.
			if (c->state == CLIENT_CLOSING) c->lastProgress = now;
			if (c->state == CLIENT_HOSTILE || c->state == CLIENT_CLOSING) continue;
			c->tokens -= 1.0;
			handleFrame(c, f);
			if (clients[slot] != c) return;	// dropped by the handler
		}
		if (budget == 0 || drained) break;
		int want = budget * NET_FRAME_SIZE - c->in.pendingBytes();
		int room = c->in.space();
		if (want > room) want = room;
		if (want <= 0) break;
		ssize_t got = recv(c->fd, c->in.writePtr(), want, 0);
		if (got == 0) {
			dropClient(c, c->state == CLIENT_CLOSING ? "closed by server" : "connection closed");
			return;
		}
		if (got < 0) {
			if (errno == EINTR) continue;
			if (errno == EAGAIN || errno == EWOULDBLOCK) break;
			dropClient(c, "read error");
			return;
		}
		c->in.commit((int)got);
		c->bytesIn += got;
		drained = got < want;
	}
	// An unfinished frame starts its clock with its first bytes, and again
	// whenever a frame completes: progress, however slow, is what counts.
	if (c->in.pendingBytes() % NET_FRAME_SIZE != 0) {
		if (c->partialSince == 0 || completed) c->partialSince = now;
	} else {
		c->partialSince = 0;
	}
}

void NetServer::writeClient(ServerClient* c) {
	while (!c->out.empty()) {
		ssize_t w = ::send(c->fd, c->out.pending(), c->out.pendingBytes(), MSG_NOSIGNAL);
		if (w < 0) {
			if (errno == EINTR) continue;
			if (errno == EAGAIN || errno == EWOULDBLOCK) return;
			c->broken = 1;	// dropped at the end of the round, where no caller holds it
			c->out.reset();
			return;
		}
		c->out.consumed((int)w);
		c->bytesOut += w;
		c->lastProgress = nowMs();
	}
}

void NetServer::send(ServerClient* c, const NetFrame& f) {
	if (!c || c->state == CLIENT_CLOSING) return;
	if (c->out.empty()) c->lastProgress = nowMs();	// its stall clock starts now
	if (!c->out.push(f)) {
		// Seconds of play queued: a state relay is dropped (the next one
		// supersedes it); anything else would leave the client's picture
		// wrong, so the client goes, after what is queued.
		if (f.kind() == NET_PILOT_RELAY || f.kind() == NET_BODY_RELAY) {
			c->framesDropped++;
			return;
		}
		closeAfterFlush(c);
		return;
	}
	if (f.kind() == NET_SHIP_LIST) c->pendingAcks++;
	c->framesOut++;
}

void NetServer::relay(ServerClient* from, ServerClient* to, const NetFrame& f) {
	send(to, f);
	relayed++;
	if (relayLog) fprintf(relayLog, "%d %d %d\n", from->slot, to->slot, f.kind());
}

void NetServer::closeAfterFlush(ServerClient* c) {
	if (c->state == CLIENT_CLOSING) return;
	leaveArea(c);
	c->state = CLIENT_CLOSING;
	c->stateSince = nowMs();
}

void NetServer::dropClient(ServerClient* c, const char* why) {
	if (verbose)
		fprintf(stderr, "server: slot %d dropped (%s): in %lld frames, out %lld frames\n", c->slot, why,
			c->framesIn, c->framesOut);
	int slot = c->slot;
	leaveArea(c);	// also a ship still being placed
	if (c->state == CLIENT_CLOSING) {
		// Unread input would turn the close into a reset: drop it first.
		unsigned char sink[4096];
		for (int i = 0; i < 64 && recv(c->fd, sink, sizeof(sink), MSG_DONTWAIT) > 0; i++) {}
	}
	close(c->fd);
	clients[slot] = nullptr;
	// Everyone still here forgets the participant.
	if (c->launches > 0 && c->state != CLIENT_HOSTILE) {
		for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
			ServerClient* o = clients[i];
			if (!o || o->state == CLIENT_HOSTILE || o->state == CLIENT_CLOSING) continue;
			NetFrame f;
			NetSmall::WritePlayerLeft(f, slot);
			send(o, f);
		}
	}
	for (int i = 0; i < respawnCount; i++) {
		if (respawns[i].slot == slot) respawns[i--] = respawns[--respawnCount];
	}
	delete c;
}
