// talvok_server: the multiplayer test server.
//   talvok_server [--port N] [--bind ADDR] [--log FILE] [--tick-ms N] [--respawn-ms N] [--verbose]
//                 [--hostile [--frames N] [--seconds S] [--seed N]]
// --port 0 picks a free port; --bind 0.0.0.0 serves the LAN (default: the
// loopback only). The first line on standard output is
// "listening on port N" once connections are accepted.
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "NetServer.h"

static NetServer* running = nullptr;

static void onSignal(int) {
	if (running) running->stopping = 1;
}

static void usage() {
	fprintf(stderr,
		"usage: talvok_server [--port N] [--bind ADDR] [--log FILE] [--tick-ms N] [--respawn-ms N] [--verbose]\n"
		"                     [--carrier]\n"
		"                     [--hostile [--frames N] [--seconds S] [--seed N]]\n");
}

// Whole-string number parse; false on anything else.
static bool number(const char* s, long long& out) {
	if (!s || !*s) return false;
	char* end = nullptr;
	out = strtoll(s, &end, 10);
	return *end == 0;
}

int main(int argc, char** argv) {
	static NetServer server;
	int port = NET_PORT;
	const char* logPath = nullptr;
	in_addr bind;
	for (int i = 1; i < argc; i++) {
		const char* a = argv[i];
		const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
		long long n = 0;
		if (!strcmp(a, "--port") && number(v, n) && n >= 0 && n < 65536) { port = (int)n; i++; }
		else if (!strcmp(a, "--log") && v) { logPath = v; i++; }
		else if (!strcmp(a, "--bind") && v && inet_pton(AF_INET, v, &bind) == 1) { server.bindAddress = ntohl(bind.s_addr); i++; }
		else if (!strcmp(a, "--tick-ms") && number(v, n) && n > 0 && n < 100000) { server.tickMs = (int)n; i++; }
		else if (!strcmp(a, "--respawn-ms") && number(v, n) && n >= 0) { server.respawnMs = n; i++; }
		else if (!strcmp(a, "--hostile")) server.hostile = 1;
		else if (!strcmp(a, "--frames") && number(v, n) && n > 0) { server.hostileFrames = n; i++; }
		else if (!strcmp(a, "--seconds") && v && atof(v) > 0.0) { server.hostileSeconds = atof(v); i++; }
		else if (!strcmp(a, "--seed") && number(v, n)) { server.hostileSeed = (unsigned int)n; i++; }
		else if (!strcmp(a, "--verbose")) server.verbose = 1;
		else if (!strcmp(a, "--carrier")) server.useCarriers();
		else {
			usage();
			return 2;
		}
	}
	if (logPath) {
		server.relayLog = fopen(logPath, "w");
		if (!server.relayLog) {
			fprintf(stderr, "talvok_server: cannot write %s\n", logPath);
			return 1;
		}
	}
	signal(SIGPIPE, SIG_IGN);
	running = &server;
	signal(SIGINT, onSignal);
	signal(SIGTERM, onSignal);
	if (!server.listenOn(port)) {
		char addr[INET_ADDRSTRLEN];
		in_addr a;
		a.s_addr = htonl(server.bindAddress);
		fprintf(stderr, "talvok_server: cannot listen on %s port %d\n", inet_ntop(AF_INET, &a, addr, sizeof(addr)), port);
		return 1;
	}
	printf("listening on port %d\n", server.port);
	fflush(stdout);
	server.run();
	return 0;
}
