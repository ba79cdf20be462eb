// The main window's side of the multiplayer connection: the toolkit's TCP
// socket, the 100 ms network timer, the watchdog that ends a connection
// attempt or a halted wait for the server that takes too long, and the
// connect and disconnect commands. The frames themselves are NetLink's.
#include "GameTemplate.h"

#include "Game.h"
#include "Globals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

// Port of the game server; "host:port" in the address field overrides it.
static const int NET_SERVER_PORT = 3000;
// The address the keyword "qzt_server" stands for: the local machine, where
// the project's own test server runs.
static const char* const defaultServerAddress = "127.0.0.1";
// The socket is polled this often while connected: the toolkit queues
// socket events for its idle time, and a main loop that is busy drawing
// (software GL, a slow machine) may not go idle for seconds.
static const int POLL_MS = 20;

// The address text actually used and the port: the keyword replaced, a
// ":port" suffix taken off.
static void serverAddress(const char* typed, char* host, size_t hostSize, int* port) {
	char text[256];
	snprintf(text, sizeof(text), "%s", typed ? typed : "");
	if (strstr(text, "qzt_server")) snprintf(text, sizeof(text), "%s", defaultServerAddress);
	*port = NET_SERVER_PORT;
	char* colon = strrchr(text, ':');
	if (colon) {
		int p = 0;
		if (sscanf(colon + 1, "%d", &p) == 1 && p > 0 && p < 65536) *port = p;
		*colon = 0;
	}
	snprintf(host, hostSize, "%s", text);
}

// Where a non-blocking connection attempt stands, asked of the socket
// itself: 1 connected, -1 refused or failed, 0 still going.
static int connectState(wxSocketClient* s) {
	int fd = (int)s->GetSocket();
	if (fd < 0) return -1;
	pollfd p;
	p.fd = fd;
	p.events = POLLOUT;
	p.revents = 0;
	if (poll(&p, 1, 0) <= 0) return 0;
	int err = 0;
	socklen_t len = sizeof(err);
	if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return -1;
	return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) ? -1 : 1;
}

static long long nowMs() { return wxGetLocalTimeMillis().GetValue(); }

void MyFrame::ServerConnect() {
	game.SaveSettings();
	game.loadMultiplayerProgress();
	if (connected) return;
	const char* name = game.menu.getMenuVal("Player Name");
	if (name) snprintf(game.player.name, sizeof(game.player.name), "%s", name);

	char host[256];
	int port = NET_SERVER_PORT;
	serverAddress(game.menu.getMenuVal("IP Address"), host, sizeof(host), &port);

	mkdir("cfg", 0777);
	if (FILE* f = fopen("cfg/ipHistory.txt", "w")) {
		fprintf(f, "playerName: %s\n", game.player.name);
		if (port == NET_SERVER_PORT) fprintf(f, "ipAddress: %s\n", host);
		else fprintf(f, "ipAddress: %s:%d\n", host, port);
		fclose(f);
	}

	reset();
	linkOpen = false;
	wxIPV4address addr;
	if (!host[0] || !addr.Hostname(host) || !addr.Service((unsigned short)port)) {
		game.menu.connectFail();
		return;
	}
	socket = new wxSocketClient(wxSOCKET_NOWAIT);
	socket->SetEventHandler(*this, ID_SOCKET);
	socket->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_OUTPUT_FLAG | wxSOCKET_CONNECTION_FLAG | wxSOCKET_LOST_FLAG);
	socket->Notify(true);
	socket->SetTimeout(60);
	// Returns at once: the result comes as a connection or a loss event,
	// and the window keeps running meanwhile ("Connecting..." animates).
	socket->Connect(addr, false);
	if (trace) fprintf(stderr, "net: connecting to %s port %d\n", host, port);
	game.setSocket(socket);
	connected = true;
	connectStartMs = nowMs();
	modeInitStartMs = 0;
	waitTimer.Start(POLL_MS);
}

void MyFrame::NetworkPush(const char* text, int kind) {
	if (!socket) return;
	NetFrame frame;
	netEncodeText(kind, text, frame);
	send(frame);
}

void MyFrame::OnSocketEvent(wxSocketEvent& event) {
	if (!socket || event.GetSocket() != socket) return;	// an event of a socket already closed
	if (event.GetSocketEvent() == wxSOCKET_LOST) {
		if (trace) fprintf(stderr, "net: socket lost (%s)\n", linkOpen ? "connected" : "connecting");
		endConnection(linkOpen ? NET_END_LOST : NET_END_FAILED);
		return;
	}
	pollSocket();
}

// What the socket holds now, up to POLL_MAX_READS reads (a frame split
// across reads waits in the link for its rest), and the queued output. A
// peer that sends as fast as this reads would otherwise keep the window
// from ever being drawn; the rest waits for the next input event or poll.
// A read that fails for another reason than an empty socket means the
// peer is gone.
void MyFrame::pollSocket() {
	if (!socket) return;
	if (!linkOpen) {
		int state = connectState(socket);
		if (state == 0) return;
		if (state < 0) {
			if (trace) fprintf(stderr, "net: connection refused\n");
			endConnection(NET_END_FAILED);
			return;
		}
		linkOpen = true;
		if (trace) fprintf(stderr, "net: connected\n");
	}
	unsigned char bytes[NET_FRAME_SIZE * 8];
	const int POLL_MAX_READS = 32;
	for (int reads = 0; socket && reads < POLL_MAX_READS; reads++) {
		socket->Read(bytes, sizeof(bytes));
		int n = (int)socket->LastReadCount();
		if (n > 0) {
			receive(bytes, n);
			continue;
		}
		if (socket->Error() && socket->LastError() != wxSOCKET_WOULDBLOCK) {
			if (trace)
				fprintf(stderr, "net: read failed (%d, errno %d, connected %d)\n", (int)socket->LastError(), errno,
				        (int)socket->IsConnected());
			endConnection(NET_END_LOST);
			return;
		}
		if (!socket->IsConnected()) {
			endConnection(NET_END_LOST);
			return;
		}
		break;
	}
	if (socket) flush();
}

void MyFrame::OnNetworkTimer(wxTimerEvent& event) {
	if (!socket || !linkOpen) return;
	// Server frames come first: no state goes out ahead of them.
	if (inputWaiting()) return;
	game.sendFull();
}

// Every POLL_MS while connected: the socket is polled, and a connection
// attempt and a halted wait for the server (MODE_INIT, canvas stopped)
// each have a time limit.
void MyFrame::OnWaitTimer(wxTimerEvent& event) {
	if (!connected) {
		waitTimer.Stop();
		return;
	}
	pollSocket();
	if (!connected) return;
	if (!linkOpen) {
		if (nowMs() - connectStartMs >= NET_CONNECT_TIMEOUT_MS) endConnection(NET_END_FAILED);
		return;
	}
	if (gameMode != MODE_INIT) {
		modeInitStartMs = 0;
		return;
	}
	if (modeInitStartMs == 0) modeInitStartMs = nowMs();
	if (nowMs() - modeInitStartMs >= NET_WAIT_TIMEOUT_MS) {
		if (trace) fprintf(stderr, "net: no area from the server within %d s\n", NET_WAIT_TIMEOUT_MS / 1000);
		game.PrintMessage("The server did not answer.");
		endConnection(NET_END_LOST);
	}
}

int MyFrame::writeBytes(const unsigned char* bytes, int count) {
	if (!socket) return -1;
	socket->Write(bytes, count);
	if (socket->Error() && socket->LastError() != wxSOCKET_WOULDBLOCK) return -1;
	return (int)socket->LastWriteCount();
}

bool MyFrame::inputWaiting() { return socket && socket->IsData(); }

void MyFrame::stopCanvasTimer() {
	if (canvas) canvas->mainTimer.Stop();
}

void MyFrame::startCanvasTimer() {
	if (canvas) canvas->startTicking();
}

void MyFrame::startNetworkTimer() { networkTimer.Start(100); }

void MyFrame::stopNetworkTimer() { networkTimer.Stop(); }

void MyFrame::closeSocket() {
	waitTimer.Stop();
	if (socket) {
		socket->Notify(false);
		socket->Close();
		socket->Destroy();	// deferred by the toolkit: safe inside its own event
		socket = nullptr;
	}
	game.socket = nullptr;
}

void MyFrame::blankCursor() {
	if (canvas) canvas->setCursorShape(false);
}

void MyFrame::arrowCursor() {
	if (canvas) canvas->setCursorShape(true);
}

void MyFrame::disconnect() {
	game.missionState = 0;
	game.playStarted = false;
	endConnection(NET_END_DROPPED);
	game.loadMission("Levels/Intro.txt");
	game.menu.switchToMenu(PAGE_MAIN);
}
