// Load on the test server: 16 simulated clients in one area each send a
// pilot state at the game's 30 ms tick (then every 10 ms, the headroom,
// and at the tick again with one client flooding as fast as the server
// takes its frames); the program prints the frames per second through the
// server, the server's CPU use and the delay from a state's send to its
// relay's receipt (median and 99th percentile, the flooder's own excluded)
// on loopback. --server-cpu pins the server to one core.
//   bench_server_load [--seconds S] [--clients N] [--server PATH] [--server-cpu N]
#include <algorithm>
#include <sched.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tests/unit/server_client.h"

using namespace simnet;

namespace {

// utime + stime of a process, in clock ticks.
long long cpuTicks(pid_t pid) {
	char path[64];
	snprintf(path, sizeof(path), "/proc/%d/stat", (int)pid);
	FILE* f = fopen(path, "r");
	if (!f) return -1;
	char buf[1024];
	size_t n = fread(buf, 1, sizeof(buf) - 1, f);
	fclose(f);
	buf[n] = 0;
	const char* p = strrchr(buf, ')');	// the name may hold spaces
	if (!p) return -1;
	long long utime = 0, stime = 0;
	// fields after the name: state(3) ... utime(14) stime(15)
	int field = 2;
	for (const char* q = p + 1; *q; q++) {
		if (*q == ' ') {
			field++;
			if (field == 14) utime = atoll(q + 1);
			if (field == 15) {
				stime = atoll(q + 1);
				break;
			}
		}
	}
	return utime + stime;
}

struct Result {
	double seconds;
	long long framesIn;		// states the clients sent
	long long framesOut;	// relays they received
	double cpuPercent;
	double medianMs;
	double p99Ms;
	double maxMs;
	double upBytesPerClient;	// per second
	double downBytesPerClient;
};

const int SEQ_WINDOW = 4096;

// floodIndex: the client that sends as fast as the server reads it, and
// drains what it gets; -1 none.
Result runPhase(ServerProcess& server, std::vector<std::unique_ptr<SimClient>>& clients, int periodUs,
	double seconds, int floodIndex) {
	int n = (int)clients.size();
	std::vector<std::vector<long long>> sentAt(NET_SLOTS, std::vector<long long>(SEQ_WINDOW, 0));
	std::vector<long long> nextSend(n);
	std::vector<int> seq(n, 0);
	std::vector<double> delays;
	delays.reserve((size_t)(seconds * 1e6 / periodUs) * n * n + 1024);
	long long start = nowUs();
	for (int i = 0; i < n; i++) nextSend[i] = start + (long long)periodUs * i / n;	// staggered
	for (auto& c : clients) {
		c->seen.clear();
		c->bytesIn = c->bytesOut = 0;
	}
	long long cpu0 = cpuTicks(server.pid);
	long long end = start + (long long)(seconds * 1e6);
	long long framesIn = 0, framesOut = 0;
	std::vector<pollfd> fds(n);
	NetFrame f;
	// The flooder's stream: states back to back, written as far as the
	// socket takes them.
	std::vector<unsigned char> floodBytes;
	if (floodIndex >= 0) {
		for (int k = 0; k < 64; k++) {
			PilotState s = clients[floodIndex]->pilotState(k);
			s.Write(f);
			floodBytes.insert(floodBytes.end(), f.bytes, f.bytes + NET_FRAME_SIZE);
		}
	}
	size_t floodAt = 0;
	long long floodSent = 0;
	int floodSlot = floodIndex >= 0 ? clients[floodIndex]->slot : -1;
	while (nowUs() < end) {
		long long now = nowUs();
		long long soonest = end;
		if (floodIndex >= 0) {
			SimClient& c = *clients[floodIndex];
			ssize_t w = ::send(c.fd, floodBytes.data() + floodAt, floodBytes.size() - floodAt, MSG_DONTWAIT | MSG_NOSIGNAL);
			if (w > 0) {
				floodAt = (floodAt + (size_t)w) % floodBytes.size();
				floodSent += w;
			}
			soonest = now + 1000;
		}
		for (int i = 0; i < n; i++) {
			if (i == floodIndex) continue;
			if (now >= nextSend[i]) {
				SimClient& c = *clients[i];
				PilotState s = c.pilotState(seq[i]);
				s.Write(f);
				sentAt[c.slot][seq[i] % SEQ_WINDOW] = nowUs();
				c.send(f);
				seq[i]++;
				framesIn++;
				nextSend[i] += periodUs;
			}
			soonest = std::min(soonest, nextSend[i]);
		}
		for (int i = 0; i < n; i++) fds[i] = {clients[i]->fd, POLLIN, 0};
		long long waitUs = soonest - nowUs();
		int timeout = waitUs > 0 ? (int)(waitUs / 1000) : 0;
		if (poll(fds.data(), n, timeout) <= 0) continue;
		long long got = nowUs();
		for (int i = 0; i < n; i++) {
			if (!(fds[i].revents & POLLIN)) continue;
			SimClient& c = *clients[i];
			ssize_t r = recv(c.fd, c.in.writePtr(), c.in.space(), 0);
			if (r <= 0) continue;
			c.bytesIn += r;
			c.in.commit((int)r);
			while (c.in.next(f)) {
				if (f.kind() != NET_PILOT_RELAY) continue;
				int from, tick;
				if (!f.getInt(5, from) || !f.getInt(9, tick) || from < 0 || from >= NET_SLOTS) continue;
				if (from == floodSlot) continue;
				long long t0 = sentAt[from][tick % SEQ_WINDOW];
				if (t0 > 0) delays.push_back((got - t0) / 1000.0);
				framesOut++;
			}
		}
	}
	// Let the last relays arrive before counting CPU.
	long long cpu1 = cpuTicks(server.pid);
	double elapsed = (nowUs() - start) / 1e6;
	Result res;
	res.seconds = elapsed;
	res.framesIn = framesIn + floodSent / NET_FRAME_SIZE;
	res.framesOut = framesOut;
	res.cpuPercent = 100.0 * (cpu1 - cpu0) / (double)sysconf(_SC_CLK_TCK) / elapsed;
	std::sort(delays.begin(), delays.end());
	res.medianMs = delays.empty() ? 0 : delays[delays.size() / 2];
	res.p99Ms = delays.empty() ? 0 : delays[(size_t)(delays.size() * 0.99)];
	res.maxMs = delays.empty() ? 0 : delays.back();
	long long up = 0, down = 0;
	for (auto& c : clients) {
		up += c->bytesOut;
		down += c->bytesIn;
	}
	res.upBytesPerClient = up / (double)n / elapsed;
	res.downBytesPerClient = down / (double)n / elapsed;
	return res;
}

std::string defaultServer(const char* argv0) {
	char self[4096];
	ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (n <= 0) return "talvok_server";
	self[n] = 0;
	std::string dir(self);
	dir = dir.substr(0, dir.rfind('/'));
	return dir + "/../server/talvok_server";
}

}  // namespace

int main(int argc, char** argv) {
	double seconds = 10.0;
	int count = NET_SLOTS;
	int serverCpu = -1;
	std::string exe = defaultServer(argv[0]);
	for (int i = 1; i < argc; i++) {
		if (!strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = atof(argv[++i]);
		else if (!strcmp(argv[i], "--clients") && i + 1 < argc) count = atoi(argv[++i]);
		else if (!strcmp(argv[i], "--server") && i + 1 < argc) exe = argv[++i];
		else if (!strcmp(argv[i], "--server-cpu") && i + 1 < argc) serverCpu = atoi(argv[++i]);
		else {
			fprintf(stderr, "usage: bench_server_load [--seconds S] [--clients N] [--server PATH] [--server-cpu N]\n");
			return 2;
		}
	}
	if (seconds <= 0) seconds = 10.0;
	if (count < 2 || count > NET_SLOTS) count = NET_SLOTS;
	ServerProcess server;
	if (!server.start(exe.c_str(), {}, false)) {
		fprintf(stderr, "bench_server_load: cannot start %s\n", exe.c_str());
		return 1;
	}
	if (serverCpu >= 0) {
		cpu_set_t set;
		CPU_ZERO(&set);
		CPU_SET(serverCpu, &set);
		if (sched_setaffinity(server.pid, sizeof(set), &set) != 0) {
			fprintf(stderr, "bench_server_load: cannot pin the server to core %d\n", serverCpu);
			return 1;
		}
	}
	std::vector<std::unique_ptr<SimClient>> clients;
	for (int i = 0; i < count; i++) {
		clients.emplace_back(new SimClient);
		char name[32];
		snprintf(name, sizeof(name), "Load%d", i);
		if (!clients.back()->join(server.port, name)) {
			fprintf(stderr, "bench_server_load: client %d could not join\n", i);
			server.stop();
			return 1;
		}
	}
	printf("%d clients in one area, loopback, %.0f s per phase, server on %s\n", count, seconds,
		serverCpu >= 0 ? "one core" : "any core");
	printf("%-16s %10s %12s %8s %10s %10s %10s %12s %12s\n", "period", "states/s", "relays/s", "cpu%",
		"median ms", "p99 ms", "max ms", "up B/s/cl", "down B/s/cl");
	struct Phase { int periodUs; int flood; };
	// The flood comes last: what it left in the server's socket is read at
	// the flooder's allowance for a while after.
	// 10 ms is the headroom under the per-client allowance (120 frames a second).
	const Phase phases[] = {{30000, -1}, {10000, -1}, {30000, 0}};
	for (const Phase& ph : phases) {
		int period = ph.periodUs;
		Result r = runPhase(server, clients, period, seconds, ph.flood);
		printf("%7.1f ms%-7s %10.0f %12.0f %8.2f %10.3f %10.3f %10.3f %12.0f %12.0f\n", period / 1000.0,
			ph.flood >= 0 ? " +flood" : "",
			r.framesIn / r.seconds, r.framesOut / r.seconds, r.cpuPercent, r.medianMs, r.p99Ms, r.maxMs,
			r.upBytesPerClient, r.downBytesPerClient);
		fflush(stdout);
	}
	server.stop();
	return 0;
}
