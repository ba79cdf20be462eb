// A client placed in an area the way the server places it, for the client
// tests, the client benchmark and the dispatch fuzzer alike.
#ifndef TALVOK_TEST_NET_AREA_H
#define TALVOK_TEST_NET_AREA_H

#include <cstdio>

#include "NetClient.h"
#include "NetRecords.h"
#include "Ship.h"

namespace netarea {

// A fighter (ship type 2, Ships/Fighter1.ship) of the ship list, level,
// nose along +z, hull and shield full, not docked.
inline ShipListRecord fighter(int id, Vector pos, int netDriven) {
	ShipListRecord r;
	r.shipId = id;
	r.shipType = 2;
	r.allegiance = ALLEGIANCE_SERVICE;
	r.adopt = 1;
	r.pos = pos;
	r.forward = Vector(0, 0, 1);
	r.upAxis = Vector(0, 1, 0);
	r.sideAxis = Vector(-1, 0, 0);
	r.netDriven = netDriven;
	r.currentHull = 100;
	r.currentShield = 100;
	r.carrierId = -1;
	return r;
}

inline void feed(NetLink& link, const NetFrame& f) { link.receive(f.bytes, NET_FRAME_SIZE); }

// The server's road into an area: the ship list (the own fighter, id 1 at
// the origin, and another participant's, id 2, driven from the net), then
// the own announcement (slot 0, named ownName) and the other's (slot 1).
inline void enter(NetLink& link, const char* ownName) {
	ShipList list;
	list.count = 2;
	list.slot = 0;
	list.records[0] = fighter(1, Vector(0, 0, 0), 0);
	list.records[1] = fighter(2, Vector(100, 0, 0), 1);
	NetFrame f;
	list.Write(f);
	feed(link, f);
	PlayerInfo in;
	in.slot = 0;
	in.shipId = 1;
	in.hasShip = 1;
	snprintf(in.name, sizeof(in.name), "%s", ownName);
	in.Write(f);
	feed(link, f);
	in.slot = 1;
	in.shipId = 2;
	snprintf(in.name, sizeof(in.name), "Other");
	in.Write(f);
	feed(link, f);
}

}  // namespace netarea

#endif
