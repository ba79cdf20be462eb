// The wire codec: frames encoded and decoded per second, the relay the
// server makes of a state, and whole frames drained from a TCP stream.
#include <benchmark/benchmark.h>

#include <cstring>

#include "NetFrame.h"
#include "NetRecords.h"
#include "NetStream.h"

namespace {

PilotState pilotWithSync() {
	PilotState s;
	s.playerId = 5;
	s.netTick = 1000;
	s.ship.pos = Vector(100, 200, 300);
	s.ship.forward = Vector(0, 0, 1);
	s.ship.upAxis = Vector(0, 1, 0);
	s.ship.sideAxis = Vector(1, 0, 0);
	s.ship.hasCharge = 1;
	s.ship.charge = 0.5f;
	s.syncId = 12;
	s.sync = s.ship;
	s.keys[0] = 1;
	return s;
}

// Encodes r every iteration, a tick later each time.
template <class Record>
void encodeEach(benchmark::State& state, Record& r) {
	NetFrame f;
	for (auto _ : state) {
		r.netTick++;
		r.Write(f);
		benchmark::DoNotOptimize(f.bytes);
	}
	state.SetItemsProcessed(state.iterations());
}

// Decodes f into r every iteration with read, one of r's readers.
template <class Record>
void decodeEach(benchmark::State& state, Record& r, bool (Record::*read)(const NetFrame&), const NetFrame& f) {
	for (auto _ : state) {
		bool ok = (r.*read)(f);
		benchmark::DoNotOptimize(ok);
	}
	state.SetItemsProcessed(state.iterations());
}

void BM_EncodePilotState(benchmark::State& state) {
	PilotState s = pilotWithSync();
	encodeEach(state, s);
}
BENCHMARK(BM_EncodePilotState);

void BM_DecodePilotRelay(benchmark::State& state) {
	NetFrame f, relay;
	pilotWithSync().Write(f);
	netRelayState(f, 2000, relay);
	PilotState s;
	for (auto _ : state) {
		bool ok = s.ReadRelay(relay);
		benchmark::DoNotOptimize(ok);
		benchmark::DoNotOptimize(s);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodePilotRelay);

void BM_EncodeBodyState(benchmark::State& state) {
	BodyState b;
	b.playerId = 2;
	b.pos = Vector(1, 2, 3);
	encodeEach(state, b);
}
BENCHMARK(BM_EncodeBodyState);

void BM_DecodeBodyRelay(benchmark::State& state) {
	BodyState b;
	b.playerId = 2;
	NetFrame f;
	b.WriteRelay(f);
	decodeEach(state, b, &BodyState::ReadRelay, f);
}
BENCHMARK(BM_DecodeBodyRelay);

void BM_DecodePlayerInfo(benchmark::State& state) {
	PlayerInfo p;
	p.slot = 3;
	strcpy(p.name, "Somebody");
	NetFrame f;
	p.Write(f);
	decodeEach(state, p, &PlayerInfo::Read, f);
}
BENCHMARK(BM_DecodePlayerInfo);

void BM_DecodeShipList(benchmark::State& state) {
	ShipList l;
	l.count = 2;
	NetFrame f;
	l.Write(f);
	decodeEach(state, l, &ShipList::Read, f);
}
BENCHMARK(BM_DecodeShipList);

// What the server does per relayed state: shift it behind its tick.
void BM_RelayState(benchmark::State& state) {
	NetFrame f, relay;
	pilotWithSync().Write(f);
	int tick = 0;
	for (auto _ : state) {
		netRelayState(f, tick++, relay);
		benchmark::DoNotOptimize(relay.bytes);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RelayState);

// 16 frames arriving in odd-sized TCP chunks, drained and decoded.
void BM_ReceiveAndDecodeStream(benchmark::State& state) {
	const int frames = 16;
	unsigned char stream[frames * NET_FRAME_SIZE];
	NetFrame f, relay;
	pilotWithSync().Write(f);
	netRelayState(f, 7, relay);
	for (int i = 0; i < frames; i++) memcpy(stream + i * NET_FRAME_SIZE, relay.bytes, NET_FRAME_SIZE);
	NetReceiveBuffer buf(8);
	PilotState s;
	for (auto _ : state) {
		int at = 0;
		while (at < (int)sizeof(stream)) {
			int n = (int)sizeof(stream) - at < 1448 ? (int)sizeof(stream) - at : 1448;
			at += buf.feed(stream + at, n);
			NetFrame g;
			while (buf.next(g)) benchmark::DoNotOptimize(s.ReadRelay(g));
		}
	}
	state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_ReceiveAndDecodeStream);

}  // namespace

BENCHMARK_MAIN();
