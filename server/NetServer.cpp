// Sockets and the poll() loop: accepting, reading whole frames, queueing
// and finishing writes, dropping connections.
#include "NetServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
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

ServerShip* ServerArea::addShip(int type, int allegiance, const Vector& pos) {
	if (shipCount >= SERVER_AREA_SHIPS) return nullptr;
	ServerShip& s = ships[shipCount++];
	s = ServerShip();
	s.id = nextShipId;
	// Ids stay below 32767 (int16 on the wire); the range is wide enough
	// for any run of this server since freed ids are not reused within it.
	nextShipId += SERVER_ID_STEP;
	if (nextShipId > 32000) nextShipId = 100 + index;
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
	  framesOut(0), enteredAt(0), shutAt(0), rng(0x9E3779B9u ^ (unsigned)aslot), hostileLeft(0), hostileUntil(0), staged(nullptr), stagedUsed(0), stagedStart(0) {
	snprintf(name, sizeof(name), "Player%d", aslot);
}

ServerClient::~ServerClient() {
	delete[] staged;
}

NetServer::NetServer()
	: listenFd(-1), port(0), linkCount(0), relayLog(nullptr), verbose(0), tickMs(30), respawnMs(5000),
	  hostile(0), hostileFrames(0), hostileSeconds(0.0), hostileSeed(1), stopping(0), relayed(0),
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
	if (relayLog) fclose(relayLog);
}

long long NetServer::nowMs() const {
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
	addr.sin_addr.s_addr = htonl(INADDR_ANY);
	addr.sin_port = htons((unsigned short)aport);
	if (bind(listenFd, (sockaddr*)&addr, sizeof(addr)) != 0 || listen(listenFd, 32) != 0 ||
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

bool NetServer::step(int timeoutMs) {
	pollfd fds[1 + SERVER_MAX_CLIENTS];
	ServerClient* who[1 + SERVER_MAX_CLIENTS];
	int slotOf[1 + SERVER_MAX_CLIENTS];
	int n = 0;
	fds[n].fd = listenFd;
	fds[n].events = POLLIN;
	fds[n].revents = 0;
	slotOf[n] = -1;
	who[n++] = nullptr;
	bool busy = false;	// a hostile connection has bytes staged: come back soon
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* c = clients[i];
		if (!c) continue;
		fds[n].fd = c->fd;
		fds[n].events = POLLIN | (c->out.empty() ? 0 : POLLOUT);
		fds[n].revents = 0;
		slotOf[n] = i;
		who[n++] = c;
		if (c->state == CLIENT_HOSTILE) busy = true;
	}
	if (busy && timeoutMs > 1) timeoutMs = 1;
	if (respawnCount > 0 && timeoutMs > 50) timeoutMs = 50;
	int r = poll(fds, n, timeoutMs);
	if (r < 0 && errno != EINTR) return false;
	if (r > 0) {
		if (fds[0].revents & POLLIN) acceptClients();
		for (int i = 1; i < n; i++) {
			// A handler may drop (and free) only the client it serves, so
			// compare pointers by the slot taken before the call.
			ServerClient* c = who[i];
			int slot = slotOf[i];
			if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) readClient(c);
			if (clients[slot] != c) continue;
			if (fds[i].revents & POLLOUT) writeClient(c);
		}
	}
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* c = clients[i];
		if (!c) continue;
		if (c->state == CLIENT_HOSTILE) hostilePump(c);
		c = clients[i];
		if (c && !c->out.empty()) writeClient(c);
		c = clients[i];
		if (c && c->state == CLIENT_CLOSING && c->out.empty()) {
			// Closing a socket with unread input resets the connection, and
			// the peer's system throws away what it had not read yet: end
			// only the sending side and close once the peer has, reading
			// and dropping what it still sends.
			if (c->shutAt == 0) {
				shutdown(c->fd, SHUT_WR);
				c->shutAt = nowMs();
			} else if (nowMs() - c->shutAt > SERVER_LINGER_MS) {
				dropClient(c, "closed by server");
			}
		}
	}
	timers();
	if (relayLog) fflush(relayLog);
	return true;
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
		int slot = -1;
		for (int i = 0; i < SERVER_MAX_CLIENTS && slot < 0; i++)
			if (!clients[i]) slot = i;
		if (slot < 0) {
			// Full: the refusal fits any socket buffer, so one write does.
			NetFrame busy;
			NetSmall::WriteKind(busy, NET_SERVER_BUSY);
			ssize_t w = ::send(fd, busy.bytes, NET_FRAME_SIZE, MSG_NOSIGNAL);
			(void)w;
			close(fd);
			if (verbose) fprintf(stderr, "server: busy, refused a connection\n");
			continue;
		}
		ServerClient* c = new ServerClient(fd, slot);
		clients[slot] = c;
		if (verbose) fprintf(stderr, "server: slot %d connected\n", slot);
		if (hostile) hostileStart(c);
		else onConnect(c);
	}
}

void NetServer::readClient(ServerClient* c) {
	int slot = c->slot;
	for (;;) {
		int room = c->in.space();
		ssize_t got = recv(c->fd, c->in.writePtr(), room, 0);
		if (got == 0) {
			dropClient(c, c->state == CLIENT_CLOSING ? "closed by server" : "connection closed");
			return;
		}
		if (got < 0) {
			if (errno == EINTR) continue;
			if (errno == EAGAIN || errno == EWOULDBLOCK) return;
			dropClient(c, "read error");
			return;
		}
		c->in.commit((int)got);
		c->bytesIn += got;
		NetFrame f;
		while (c->in.next(f)) {
			c->framesIn++;
			if (c->state == CLIENT_HOSTILE || c->state == CLIENT_CLOSING) continue;
			handleFrame(c, f);
			if (clients[slot] != c) return;	// dropped by the handler
		}
		if (got < room) return;
	}
}

void NetServer::writeClient(ServerClient* c) {
	while (!c->out.empty()) {
		ssize_t w = ::send(c->fd, c->out.pending(), c->out.pendingBytes(), MSG_NOSIGNAL);
		if (w < 0) {
			if (errno == EINTR) continue;
			if (errno == EAGAIN || errno == EWOULDBLOCK) return;
			dropClient(c, "write error");
			return;
		}
		c->out.consumed((int)w);
		c->bytesOut += w;
	}
}

void NetServer::send(ServerClient* c, const NetFrame& f) {
	if (!c || c->state == CLIENT_CLOSING) return;
	if (f.kind() == NET_SHIP_LIST) c->pendingAcks++;
	if (!c->out.push(f)) {
		// A peer that stopped reading for SERVER_SEND_FRAMES frames is gone.
		c->out.reset();
		closeAfterFlush(c);
		return;
	}
	c->framesOut++;
}

void NetServer::relay(ServerClient* from, ServerClient* to, const NetFrame& f) {
	send(to, f);
	relayed++;
	if (relayLog) fprintf(relayLog, "%d %d %d\n", from->slot, to->slot, f.kind());
}

void NetServer::closeAfterFlush(ServerClient* c) {
	leaveArea(c);
	c->state = CLIENT_CLOSING;
}

void NetServer::dropClient(ServerClient* c, const char* why) {
	if (verbose)
		fprintf(stderr, "server: slot %d dropped (%s): in %lld frames, out %lld frames\n", c->slot, why,
			c->framesIn, c->framesOut);
	int slot = c->slot;
	leaveArea(c);	// also a ship still being placed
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
