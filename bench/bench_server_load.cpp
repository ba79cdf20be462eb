// Load on the test server: 16 simulated clients in one area each send a
// pilot state at the game's 30 ms tick (then every 10 ms, the headroom,
// and at the tick again with one client flooding as fast as the server
// takes its frames); the program prints the frames per second through the
// server, the server's CPU use and the delay from a state's send to its
// relay's receipt (median and 99th percentile, the flooder's own excluded)
// on loopback. --server-cpu pins the server to one core.
// Before the server, the same clients and traffic go through a floor: the
// least a relay costs on this machine (each state read once and written to
// every other client with one send apiece, nothing else), so the server's
// CPU can be given as a ratio to it as well as in % of a core. --server may
// be given more than once (say, a build before a change and after) and
// --repeat runs everything again in turns, ending with the medians.
//   bench_server_load [--seconds S] [--clients N] [--server PATH]... [--server-cpu N] [--repeat K]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <fcntl.h>
#include <sched.h>
#include <sys/epoll.h>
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
Result runPhase(pid_t serverPid, std::vector<std::unique_ptr<SimClient>>& clients, int periodUs,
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
	long long cpu0 = cpuTicks(serverPid);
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
	long long cpu1 = cpuTicks(serverPid);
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


// The floor relay's loop, in a child process: accepts `count` clients, then
// relays until they have all gone, one read per ready client and one send
// per receiver per wakeup. No budgets, queue limits, time-outs or
// game: what is left is the kernel's share, which no relay avoids.
void floorLoop(int listenFd, int count) {
	std::vector<int> fds;
	while ((int)fds.size() < count) {
		int fd = accept(listenFd, nullptr, nullptr);
		if (fd < 0) _exit(1);
		int one = 1;
		setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
		fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
		fds.push_back(fd);
	}
	close(listenFd);
	int ep = epoll_create1(0);
	std::vector<std::unique_ptr<NetReceiveBuffer>> in;
	std::vector<std::unique_ptr<NetSendQueue>> out;
	for (int i = 0; i < count; i++) {
		epoll_event ev = {};
		ev.events = EPOLLIN;
		ev.data.u32 = (unsigned)i;
		epoll_ctl(ep, EPOLL_CTL_ADD, fds[i], &ev);
		in.emplace_back(new NetReceiveBuffer(64));
		out.emplace_back(new NetSendQueue(4096));
	}
	int open = count;
	NetFrame f, relay;
	while (open > 0) {
		epoll_event ev[NET_SLOTS];
		int n = epoll_wait(ep, ev, NET_SLOTS, -1);
		for (int k = 0; k < n; k++) {
			int i = (int)ev[k].data.u32;
			if (fds[i] < 0) continue;
			ssize_t r = recv(fds[i], in[i]->writePtr(), in[i]->space(), 0);
			if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) {
				close(fds[i]);
				fds[i] = -1;
				open--;
				continue;
			}
			if (r > 0) in[i]->commit((int)r);
			while (in[i]->next(f)) {
				f.putInt(1, i);
				netRelayState(f, 0, relay);
				for (int j = 0; j < count; j++)
					if (j != i && fds[j] >= 0) out[j]->push(relay);
			}
		}
		for (int j = 0; j < count; j++) {
			if (fds[j] < 0 || out[j]->empty()) continue;
			ssize_t w = ::send(fds[j], out[j]->pending(), out[j]->pendingBytes(), MSG_NOSIGNAL);
			if (w > 0) out[j]->consumed((int)w);
		}
	}
	_exit(0);
}

// Starts the floor relay on a free loopback port.
pid_t startFloor(int count, int& port) {
	int lfd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in a;
	memset(&a, 0, sizeof(a));
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t len = sizeof(a);
	if (lfd < 0 || bind(lfd, (sockaddr*)&a, sizeof(a)) != 0 || listen(lfd, NET_SLOTS) != 0 ||
		getsockname(lfd, (sockaddr*)&a, &len) != 0) {
		if (lfd >= 0) close(lfd);
		return -1;
	}
	port = ntohs(a.sin_port);
	fflush(stdout);
	pid_t pid = fork();
	if (pid == 0) floorLoop(lfd, count);
	close(lfd);
	return pid;
}

bool pin(pid_t pid, int cpu) {
	if (cpu < 0) return true;
	cpu_set_t set;
	CPU_ZERO(&set);
	CPU_SET(cpu, &set);
	return sched_setaffinity(pid, sizeof(set), &set) == 0;
}

struct Phase { int periodUs; int flood; };
// The flood comes last: what it left in the server's socket is read at
// the flooder's allowance for a while after.
// 10 ms is the headroom under the per-client allowance (120 frames a second).
const Phase PHASES[] = {{30000, -1}, {10000, -1}, {30000, 0}};
const int PHASE_COUNT = 3;

void printHeader() {
	printf("%-24s %-16s %10s %12s %8s %8s %10s %10s %10s %12s %12s\n", "relay", "period", "states/s", "relays/s",
		"cpu%", "x floor", "median ms", "p99 ms", "max ms", "up B/s/cl", "down B/s/cl");
}

void printRow(const std::string& label, const Phase& ph, const Result& r, double floorCpu) {
	char ratio[32] = "-";
	if (floorCpu > 0) snprintf(ratio, sizeof(ratio), "%.2f", r.cpuPercent / floorCpu);
	printf("%-24s %7.1f ms%-7s %10.0f %12.0f %8.2f %8s %10.3f %10.3f %10.3f %12.0f %12.0f\n", label.c_str(),
		ph.periodUs / 1000.0, ph.flood >= 0 ? " +flood" : "", r.framesIn / r.seconds, r.framesOut / r.seconds,
		r.cpuPercent, ratio, r.medianMs, r.p99Ms, r.maxMs, r.upBytesPerClient, r.downBytesPerClient);
	fflush(stdout);
}

double median(std::vector<double> v) {
	if (v.empty()) return 0;
	std::sort(v.begin(), v.end());
	return v[v.size() / 2];
}

// One run of a relay through its phases: the floor (exe empty) skips the
// flood, which it would relay unbounded.
bool runTarget(const std::string& exe, int count, int serverCpu, double seconds, std::vector<Result>& out) {
	ServerProcess server;
	pid_t pid = -1;
	int port = 0;
	if (exe.empty()) {
		pid = startFloor(count, port);
	} else if (server.start(exe.c_str(), {}, false)) {
		pid = server.pid;
		port = server.port;
	}
	if (pid <= 0) {
		fprintf(stderr, "bench_server_load: cannot start %s\n", exe.empty() ? "the floor relay" : exe.c_str());
		return false;
	}
	bool ok = pin(pid, serverCpu);
	if (!ok) fprintf(stderr, "bench_server_load: cannot pin to core %d\n", serverCpu);
	std::vector<std::unique_ptr<SimClient>> clients;
	for (int i = 0; ok && i < count; i++) {
		clients.emplace_back(new SimClient);
		SimClient& c = *clients.back();
		char name[32];
		snprintf(name, sizeof(name), "Load%d", i);
		if (exe.empty()) {
			ok = c.connectTo(port);
			c.slot = i;	// the floor numbers clients in the order they connect
		} else {
			ok = c.join(port, name);
		}
		if (!ok) fprintf(stderr, "bench_server_load: client %d could not join\n", i);
	}
	for (int p = 0; ok && p < PHASE_COUNT; p++) {
		if (exe.empty() && PHASES[p].flood >= 0) continue;
		out.push_back(runPhase(pid, clients, PHASES[p].periodUs, seconds, PHASES[p].flood));
	}
	clients.clear();
	if (exe.empty()) {
		int status;
		kill(pid, SIGTERM);
		waitpid(pid, &status, 0);
	}
	return ok;
}

}  // namespace

int main(int argc, char** argv) {
	double seconds = 10.0;
	int count = NET_SLOTS;
	int serverCpu = -1;
	int repeat = 1;
	std::vector<std::string> servers;
	for (int i = 1; i < argc; i++) {
		if (!strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = atof(argv[++i]);
		else if (!strcmp(argv[i], "--clients") && i + 1 < argc) count = atoi(argv[++i]);
		else if (!strcmp(argv[i], "--server") && i + 1 < argc) servers.push_back(argv[++i]);
		else if (!strcmp(argv[i], "--server-cpu") && i + 1 < argc) serverCpu = atoi(argv[++i]);
		else if (!strcmp(argv[i], "--repeat") && i + 1 < argc) repeat = atoi(argv[++i]);
		else {
			fprintf(stderr,
				"usage: bench_server_load [--seconds S] [--clients N] [--server PATH]... [--server-cpu N] [--repeat K]\n");
			return 2;
		}
	}
	if (seconds <= 0) seconds = 10.0;
	if (count < 2 || count > NET_SLOTS) count = NET_SLOTS;
	if (repeat < 1) repeat = 1;
	if (servers.empty()) servers.push_back(defaultServer(argv[0]));
	// Target 0 is the floor; results[target][run][phase].
	std::vector<std::string> targets = {""};
	targets.insert(targets.end(), servers.begin(), servers.end());
	std::vector<std::vector<std::vector<Result>>> results(targets.size());
	printf("%d clients in one area, loopback, %.0f s per phase, relay on %s\n", count, seconds,
		serverCpu >= 0 ? "one core" : "any core");
	printHeader();
	for (int run = 0; run < repeat; run++) {
		for (size_t t = 0; t < targets.size(); t++) {
			std::vector<Result> r;
			if (!runTarget(targets[t], count, serverCpu, seconds, r)) return 1;
			results[t].push_back(r);
			int k = 0;
			for (int p = 0; p < PHASE_COUNT; p++) {
				if (t == 0 && PHASES[p].flood >= 0) continue;
				double floorCpu = PHASES[p].flood < 0 ? results[0][run][k].cpuPercent : results[0][run][0].cpuPercent;
				printRow(t == 0 ? "floor" : targets[t], PHASES[p], r[k], floorCpu);
				k++;
			}
		}
	}
	if (repeat > 1) {
		printf("medians of %d runs\n", repeat);
		printHeader();
		for (size_t t = 0; t < targets.size(); t++) {
			int k = 0;
			for (int p = 0; p < PHASE_COUNT; p++) {
				if (t == 0 && PHASES[p].flood >= 0) continue;
				auto med = [&](double (*get)(const Result&)) {
					std::vector<double> v;
					for (const auto& run : results[t]) v.push_back(get(run[k]));
					return median(v);
				};
				Result m;
				m.seconds = med([](const Result& r) { return r.seconds; });
				m.framesIn = (long long)med([](const Result& r) { return (double)r.framesIn; });
				m.framesOut = (long long)med([](const Result& r) { return (double)r.framesOut; });
				m.cpuPercent = med([](const Result& r) { return r.cpuPercent; });
				m.medianMs = med([](const Result& r) { return r.medianMs; });
				m.p99Ms = med([](const Result& r) { return r.p99Ms; });
				m.maxMs = med([](const Result& r) { return r.maxMs; });
				m.upBytesPerClient = med([](const Result& r) { return r.upBytesPerClient; });
				m.downBytesPerClient = med([](const Result& r) { return r.downBytesPerClient; });
				// The floor of the same phase (the flood's is the 30 ms one).
				int fk = PHASES[p].flood < 0 ? k : 0;
				std::vector<double> fc;
				for (const auto& run : results[0]) fc.push_back(run[fk].cpuPercent);
				printRow(t == 0 ? "floor" : targets[t], PHASES[p], m, median(fc));
				k++;
			}
		}
	}
	return 0;
}
