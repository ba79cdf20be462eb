// A simulated game client for driving the test server: a blocking TCP
// socket, the game's receive buffer and codec, and helpers that play the
// client's side of the handshake, the launch and the ship-list answers.
// Shared by the server tests and the load program.
#ifndef TALVOK_TESTS_SERVER_CLIENT_H
#define TALVOK_TESTS_SERVER_CLIENT_H

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "NetFrame.h"
#include "child_exec.h"
#include "NetRecords.h"
#include "NetStream.h"

namespace simnet {

inline long long nowMs() {
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

inline long long nowUs() {
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

// The server binary as a child process on a free loopback port.
class ServerProcess {
public:
	pid_t pid = -1;
	int port = 0;
	bool cleanExit = true;		// the last stop found it running and it ended with status 0
	std::string logPath;

	~ServerProcess() { stop(); }

	// Starts the server with the given extra arguments and waits for its
	// "listening on port N" line. False when it does not come up.
	bool start(const char* exe, const std::vector<std::string>& extra, bool withLog = true) {
		if (withLog) {
			char tmpl[] = "/tmp/talvok_relay_XXXXXX";
			int fd = mkstemp(tmpl);
			if (fd < 0) return false;
			close(fd);
			logPath = tmpl;
		}
		int out[2];
		if (pipe(out) != 0) return false;
		pid = fork();
		if (pid < 0) return false;
		if (pid == 0) {
			dup2(out[1], 1);
			close(out[0]);
			close(out[1]);
			std::vector<std::string> args = {exe, "--port", "0", "--respawn-ms", "200"};
			if (withLog) {
				args.push_back("--log");
				args.push_back(logPath);
			}
			for (const std::string& a : extra) args.push_back(a);
			testexec::execBuilt(args);
			_exit(127);
		}
		close(out[1]);
		char line[128];
		int n = 0;
		long long until = nowMs() + 20000;
		while (n < (int)sizeof(line) - 1 && nowMs() < until) {
			pollfd p = {out[0], POLLIN, 0};
			if (poll(&p, 1, 200) <= 0) continue;
			ssize_t r = read(out[0], line + n, 1);
			if (r <= 0) break;
			if (line[n] == '\n') break;
			n++;
		}
		line[n] = 0;
		close(out[0]);
		return sscanf(line, "listening on port %d", &port) == 1;
	}

	// Ends the server with SIGTERM. A server that had died by itself (a
	// crash, a sanitizer report) or did not exit with status 0 clears
	// cleanExit.
	void stop() {
		if (pid > 0) {
			int status = 0;
			bool wasRunning = waitpid(pid, &status, WNOHANG) == 0;
			if (wasRunning) {
				kill(pid, SIGTERM);
				waitpid(pid, &status, 0);
			}
			cleanExit = wasRunning && WIFEXITED(status) && WEXITSTATUS(status) == 0;
			pid = -1;
		}
		if (!logPath.empty()) unlink(logPath.c_str());
		logPath.clear();
	}

	// Waits until the relay log holds the line "from to kind".
	bool waitForRelay(int from, int to, int kind, int timeoutMs = 10000) {
		char want[64];
		snprintf(want, sizeof(want), "%d %d %d", from, to, kind);
		long long until = nowMs() + timeoutMs;
		while (nowMs() < until) {
			FILE* f = fopen(logPath.c_str(), "r");
			if (f) {
				char line[64];
				while (fgets(line, sizeof(line), f)) {
					line[strcspn(line, "\n")] = 0;
					if (!strcmp(line, want)) {
						fclose(f);
						return true;
					}
				}
				fclose(f);
			}
			pollfd none = {-1, 0, 0};
			poll(&none, 0, 20);
		}
		return false;
	}
};

class SimClient {
public:
	int fd = -1;
	NetReceiveBuffer in{64};
	std::vector<NetFrame> seen;	// every frame received, in order
	size_t cursor = 0;			// frames before this were consumed by a wait
	int slot = -1;
	int shipId = -1;
	int area = -1;
	bool closed = false;
	long long bytesIn = 0;
	long long bytesOut = 0;
	std::string name;

	~SimClient() { disconnect(); }

	bool connectTo(int port) {
		fd = socket(AF_INET, SOCK_STREAM, 0);
		if (fd < 0) return false;
		sockaddr_in a;
		memset(&a, 0, sizeof(a));
		a.sin_family = AF_INET;
		a.sin_port = htons((unsigned short)port);
		a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		if (::connect(fd, (sockaddr*)&a, sizeof(a)) != 0) return false;
		int one = 1;
		setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
		return true;
	}

	void disconnect() {
		if (fd >= 0) close(fd);
		fd = -1;
	}

	bool send(const NetFrame& f) {
		int done = 0;
		while (done < NET_FRAME_SIZE) {
			ssize_t w = ::send(fd, f.bytes + done, NET_FRAME_SIZE - done, MSG_NOSIGNAL);
			if (w <= 0) return false;
			done += (int)w;
		}
		bytesOut += NET_FRAME_SIZE;
		return true;
	}

	// Reads what is there (waiting up to timeoutMs for the first byte) and
	// stores the whole frames. False once the server closed.
	bool pump(int timeoutMs) {
		if (closed) return false;
		pollfd p = {fd, POLLIN, 0};
		if (poll(&p, 1, timeoutMs) <= 0) return true;
		ssize_t r = recv(fd, in.writePtr(), in.space(), 0);
		if (r <= 0) {
			closed = true;
			return false;
		}
		bytesIn += r;
		in.commit((int)r);
		NetFrame f;
		while (in.next(f)) seen.push_back(f);
		return true;
	}

	// The next unconsumed frame of the kind that passes the test; frames
	// skipped over stay for later waits.
	template <class Pred>
	bool waitFor(int kind, NetFrame& out, Pred pred, int timeoutMs = 10000) {
		long long until = nowMs() + timeoutMs;
		for (;;) {
			for (size_t i = cursor; i < seen.size(); i++) {
				if (seen[i].kind() == kind && pred(seen[i])) {
					out = seen[i];
					seen.erase(seen.begin() + i);
					return true;
				}
			}
			if (closed) return false;
			long long left = until - nowMs();
			if (left <= 0) return false;
			pump((int)(left < 50 ? left : 50));
		}
	}

	bool waitFor(int kind, NetFrame& out, int timeoutMs = 10000) {
		return waitFor(kind, out, [](const NetFrame&) { return true; }, timeoutMs);
	}

	// The next frame of any kind.
	bool waitAny(NetFrame& out, int timeoutMs = 10000) {
		long long until = nowMs() + timeoutMs;
		while (seen.empty() && !closed && nowMs() < until) pump(50);
		if (seen.empty()) return false;
		out = seen.front();
		seen.erase(seen.begin());
		return true;
	}

	bool waitClosed(int timeoutMs = 10000) {
		long long until = nowMs() + timeoutMs;
		while (!closed && nowMs() < until) pump(50);
		return closed;
	}

	void forget() { seen.clear(); }

	// Connect, answer the version, launch a character and answer until the
	// server places this client in an area.
	bool join(int port, const char* playerName, int shipType = 2, int allegiance = 2) {
		name = playerName;
		return toCharacterPage(port) && launch() && launchAnswers(shipType, allegiance);
	}

	// Connect and answer the version, up to the character page.
	bool toCharacterPage(int port) {
		if (!connectTo(port)) return false;
		NetFrame f, a;
		if (!waitFor(NET_VERSION, f)) return false;
		netVersionAnswer(f, a);
		send(a);
		return waitFor(NET_CHARACTER, f);
	}

	// Launch the character chosen on the character page.
	bool launch() {
		NetFrame a;
		netEncodeText(NET_CHARACTER, "", a);
		return send(a);
	}

	// The answers of a launch: both NET_WELLS frames, then the area.
	bool launchAnswers(int shipType, int allegiance) {
		NetFrame f, a;
		for (int i = 0; i < 2; i++) {
			if (!waitFor(NET_WELLS, f)) return false;
			netWellsAnswer(f, shipType, allegiance, a);
			send(a);
		}
		slot = -1;
		return placeAnswers();
	}

	// Answers ship lists until the own NET_PLAYER_INFO arrives.
	bool placeAnswers() {
		long long until = nowMs() + 10000;
		int offered = -1;
		while (nowMs() < until) {
			for (size_t i = cursor; i < seen.size(); i++) {
				NetFrame f = seen[i];
				if (f.kind() == NET_SHIP_LIST) {
					seen.erase(seen.begin() + i--);
					ShipList l;
					if (!l.Read(f)) return false;
					ShipListAck ack;
					if (offered < 0 && l.slot >= 0) {
						offered = l.slot;
						ack.slot = l.slot;
						snprintf(ack.name, sizeof(ack.name), "%s", name.c_str());
					}
					ack.count = l.count;
					for (int k = 0; k < l.count; k++) {
						ack.entries[k] = {l.records[k].shipId, l.records[k].shipId, 0, l.records[k].currentHull,
							l.records[k].currentShield};
					}
					NetFrame a;
					ack.Write(a);
					send(a);
				} else if (f.kind() == NET_PLAYER_INFO) {
					PlayerInfo p;
					if (p.Read(f) && offered >= 0 && p.slot == offered) {
						seen.erase(seen.begin() + i);
						slot = offered;
						shipId = p.shipId;
						area = p.area.wellIndex;
						return true;
					}
				}
			}
			if (!pump(50)) return false;
		}
		return false;
	}

	PilotState pilotState(int tick) const {
		PilotState s;
		s.playerId = slot;
		s.netTick = tick;
		s.ship.pos = Vector(10.0f * slot, 0.0f, (float)tick);
		s.ship.forward = Vector(0, 0, 1);
		s.ship.upAxis = Vector(0, 1, 0);
		s.ship.sideAxis = Vector(1, 0, 0);
		s.ship.currentHull = 1000;
		s.keys[0] = 1;
		s.keys[13] = 1;
		return s;
	}
};

}  // namespace simnet

#endif
