#!/usr/bin/python3
"""The campaign: the mission map, its ten missions and the credits.

Usage: gen_missions.py [data dir]   (default: data/ at the repo root)

Writes "Levels/missionMap.mission" (ten nodes in the map's plane, their
edges, a star at the sun position and the planets that circle it), the ten
mission levels "Levels/MissionN.txt" and "Levels/credits.txt", all in the
game's level writer layout (see gen_levels.py).  The voice lines the
missions name (commander briefings and radio triggers) are rendered by
gen_voices.py from the texts in MISSIONS, so a line's words live in one
place.

The story: raiders in stolen Service fighters strike the Talvok supply
lane, fed with flight plans by a traitor on the station.  The carrier's
pilots clear the lane, break the raiders' nest, survive a siege, board the
raiders' fuel tender and blow her up from within, and bring down the frigate
the traitor fled in.  His
logs lead past the outer buoys to the Xel, who paid him for the lane's
secrets; the Service's heavy fighters go out after them, and the last
mission carries the fight into the Xel hive itself.

Play order and difficulty: nodes 1 to 6 in the Aphex fighter, then 8, 9
and 10 in the heavier Eris (the game gives nodes 7 to 10 "Ships/erisblue.ship"),
and node 7, the finale, last.  A fresh game opens nodes 1 and 2; winning a
node opens its neighbours.

Each mission starts with the player in the hangar of the level's first
ship, a Service capital ship (the game's spawn point 0).  Trigger voice
indexes run from 0 without gaps in file order.  The first trigger of a
countdown mission is its blast zone (the game destroys what is left in it
when the clock runs out).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

# Allegiances, AI codes and routines of the level records.
NEUTRAL, HOSTILE, ALIEN, SERVICE, PIRATE = -1, 0, 1, 2, 3
AI_NONE, AI_ON, AI_DORMANT = 0, 1, 2
STANDARD, STANDARD_ALT, PERSISTENT, CLOSE_GUARD, ESCORT = 0, 1, 2, 3, 4

# Trigger conditions and actions.
IN_RANGE, KEY_ITEM, NO_ENEMIES, NO_ENEMIES_NEAR, BOMB_ARMED = 0, 1, 2, 3, 5
NO_ACTION, END_MISSION, ATTACK_NEAR, ALL_WANDER, LAUNCH_PARKED, START_COUNTDOWN = 0, 1, 2, 3, 4, 5

# Objectives.
OBJ_NONE, OBJ_DESTROY_AI, OBJ_DESTROY_ALL = 0, 1, 2

# Skies.
RED, PURPLE, GREEN = 0, 1, 2

# Radio voices (espeak-ng voice names; see gen_voices.py).
HALE = "en-gb+m4"       # Commander Hale, the carrier's captain
VESSA = "en-us+f3"      # flight control
WING = "en-gb+m1"       # wing leader Ruiz
SCOUT = "en-us+m7"      # the Icarus' scout officer

N, S, E, W = (0.0, 0.0, 1.0), (0.0, 0.0, -1.0), (1.0, 0.0, 0.0), (-1.0, 0.0, 0.0)


def ship(file, pos, fwd=N, alleg=SERVICE, ai=AI_NONE, routine=STANDARD, spin=(0.0, 0.0, 0.0)):
    return dict(file=file, pos=pos, fwd=fwd, alleg=alleg, ai=ai, routine=routine, spin=spin)


def wing(file, centre, count, fwd, alleg, ai=AI_ON, routine=STANDARD, spacing=70.0):
    """count ships side by side across their heading, centred on centre."""
    fx, _, fz = fwd
    sx, sz = -fz, fx
    out = []
    for i in range(count):
        k = (i - (count - 1) / 2.0) * spacing
        y = 15.0 * ((i % 2) * 2 - 1) if count > 1 else 0.0
        out.append(ship(file, (centre[0] + sx * k, centre[1] + y, centre[2] + sz * k), fwd, alleg, ai, routine))
    return out


def trig(pos, rng, speaker, text, action=NO_ACTION, condition=IN_RANGE, wait=0):
    return dict(pos=pos, range=rng, speaker=speaker, text=text, action=action, condition=condition, wait=wait)


# Every mission: the node it sits on, its name on the map, sky, objective,
# the commander's spoken briefing, the typed briefing, ships, planets,
# nebula and triggers.  Ships face along +z from the carrier unless given.
MISSIONS = [
    dict(
        node=1, name="First Light", sky=PURPLE, objective=OBJ_DESTROY_AI,
        commander="Pilot, this is Hale. Three raider interceptors are shadowing the carrier. "
                  "Launch, find them and shoot them down before they call in their friends.",
        briefing=[
            "MISSION 1 - FIRST LIGHT",
            "",
            "Three raider interceptors have been shadowing the",
            "Talvok-1 since the last convoy. They sit out of gun",
            "range and count our fighters.",
            "",
            "Launch with Ruiz and Chen, fly north along the lane",
            "and shoot all three down before they report back.",
            "",
            "Interceptors are quick but thin skinned. Stay on",
            "their tails and keep your wingmen close.",
            "",
            "OBJECTIVE - destroy the three raiders.",
        ],
        ships=[ship("Talvok1.ship", (0.0, 0.0, 0.0))]
        + wing("Fighter1.ship", (0.0, 20.0, 320.0), 2, N, SERVICE, AI_ON, STANDARD, 90.0)
        + wing("cobraInterceptor", (150.0, 40.0, 1900.0), 3, S, PIRATE),
        planets=[("earth", (900.0, -500.0, 2600.0), (0.0, 0.03, 0.0), 2.4),
                 ("mars", (-1500.0, 300.0, 900.0), (0.0, 0.04, 0.0), 1.0)],
        nebula=(90, 420.0, 500.0, 180.0, (600.0, 300.0, 2400.0), (0.06, 0.03, 0.10), 0.05),
        triggers=[
            trig((0.0, 0.0, 700.0), 350.0, WING, "Ruiz here. I have them, three bogeys dead ahead. Follow me in."),
            trig((150.0, 40.0, 1900.0), 900.0, VESSA, "They have seen you. Weapons free, weapons free!", ATTACK_NEAR),
        ],
    ),
    dict(
        node=2, name="Lane Sweep", sky=RED, objective=OBJ_NONE,
        commander="The frigate Icarus leads a grain convoy to the station. "
                  "Fly the lane ahead of her, clear both ambush points, and report in at the station.",
        briefing=[
            "MISSION 2 - LANE SWEEP",
            "",
            "The frigate Icarus leads a grain convoy to Talvok",
            "station. Raiders have been hitting convoys at two",
            "points along the lane, always where the plans said",
            "the convoy would be.",
            "",
            "Fly the lane ahead of the Icarus. Clear the first",
            "ambush point at the marker buoy, then the second in",
            "the rocks beyond it. Her escorts stay with her.",
            "",
            "When the lane is clear, report in at the station.",
            "",
            "OBJECTIVE - clear the lane and reach the station.",
        ],
        ships=[ship("Talvok1.ship", (0.0, 0.0, 0.0)),
               ship("icarus.ship", (350.0, 40.0, 500.0)),
               ship("spacestation.ship", (-300.0, 0.0, 5200.0), S, spin=(0.0, 0.0, 0.00004))]
        + wing("erisblue.ship", (350.0, 160.0, 700.0), 2, N, SERVICE, AI_ON, ESCORT, 80.0)
        + wing("erispirate.ship", (250.0, 0.0, 2300.0), 2, S, HOSTILE, AI_ON, STANDARD)
        + wing("cobraInterceptor", (-450.0, 60.0, 3900.0), 3, E, HOSTILE, AI_ON, STANDARD)
        + [ship("asteroid.ship", (-700.0, 20.0, 3700.0), alleg=NEUTRAL, spin=(0.0001, 0.0002, 0.0)),
           ship("asteroid2.ship", (-600.0, -90.0, 4100.0), alleg=NEUTRAL, spin=(0.0002, 0.0, 0.0001)),
           ship("asteroid.ship", (-250.0, 120.0, 4000.0), alleg=NEUTRAL, spin=(0.0, 0.0002, 0.0002))],
        planets=[("venus", (-1800.0, -300.0, 3000.0), (0.0, 0.01, 0.0), 2.0),
                 ("mercury", (1200.0, 500.0, 4200.0), (0.0, 0.01, 0.0), 0.8)],
        nebula=(100, 400.0, 600.0, 200.0, (-800.0, 200.0, 3600.0), (0.10, 0.04, 0.03), 0.05),
        triggers=[
            trig((250.0, 0.0, 1800.0), 900.0, VESSA, "Marker buoy ahead. Two Eris fighters in raider paint. Take them.",
                 ATTACK_NEAR),
            trig((-450.0, 60.0, 3600.0), 900.0, WING, "More of them coming out of the rocks, three o'clock low!",
                 ATTACK_NEAR),
            trig((-300.0, 0.0, 5200.0), 900.0, HALE, "Lane is clear. The convoy is coming through. Well flown, pilot.",
                 END_MISSION, NO_ENEMIES),
        ],
    ),
    dict(
        node=3, name="Rock Hounds", sky=GREEN, objective=OBJ_DESTROY_AI, radar=2500,
        commander="We traced the raiders to the Kessel asteroid field. "
                  "There are fighters parked in the rocks. Go in and wake them up. Leave nothing flying.",
        briefing=[
            "MISSION 3 - ROCK HOUNDS",
            "",
            "We traced the raiders' fuel runs to the Kessel",
            "asteroid field. A patrol pair guards the edge, and",
            "more fighters sit powered down among the rocks,",
            "invisible to our scans until they light up.",
            "",
            "Take out the patrol, then fly into the field. The",
            "parked wing will launch when you get close. Be",
            "ready for it.",
            "",
            "OBJECTIVE - destroy every raider in the field.",
        ],
        ships=[ship("Talvok1.ship", (0.0, 0.0, 0.0))]
        + wing("Fighter1.ship", (0.0, 20.0, 320.0), 2, N, SERVICE, AI_ON, STANDARD, 90.0)
        + wing("erispirate.ship", (-200.0, 0.0, 1800.0), 2, S, PIRATE)
        + wing("cobraInterceptor", (400.0, -60.0, 4700.0), 3, W, PIRATE, AI_DORMANT)
        + [ship("asteroidcol.ship", (700.0, -200.0, 4900.0), W, NEUTRAL)]
        + [ship(("asteroid.ship", "asteroid2.ship", "icecrys1.ship")[i % 3],
                (200.0 + 170.0 * ((i * 7) % 5) - 350.0, -150.0 + 60.0 * ((i * 3) % 5), 3900.0 + 140.0 * i),
                alleg=NEUTRAL, spin=(0.0001 * (i % 3), 0.0002, 0.0001 * ((i + 1) % 2)))
           for i in range(8)],
        planets=[("jupiter", (2200.0, 600.0, 4500.0), (0.0, 0.05, 0.0), 3.6),
                 ("pluto", (-900.0, -400.0, 2000.0), (0.0, 0.01, 0.0), 0.6)],
        nebula=(110, 380.0, 500.0, 160.0, (500.0, -100.0, 4400.0), (0.03, 0.09, 0.05), 0.05),
        triggers=[
            trig((-200.0, 0.0, 1500.0), 700.0, WING, "Patrol pair at the edge of the field. Engage!", ATTACK_NEAR),
            trig((350.0, -60.0, 4200.0), 800.0, VESSA,
                 "Power signatures in the rocks! They are launching, three interceptors!", LAUNCH_PARKED),
        ],
    ),
    dict(
        node=4, name="Station Siege", sky=RED, objective=OBJ_DESTROY_AI, radar=2500,
        commander="Talvok station is under attack. A raider wing is already on the guns, and more are coming. "
                  "Launch now and hold them off the station.",
        briefing=[
            "MISSION 4 - STATION SIEGE",
            "",
            "Our strike on the field hurt them, and they want",
            "payback. A raider wing is hitting Talvok station",
            "right now. The station's guns are holding, barely.",
            "",
            "The carrier is moving in. Launch as soon as the bay",
            "opens and get between the raiders and the station.",
            "",
            "A second wave is waiting behind the station's moon.",
            "Once the first wave breaks, it will come in.",
            "",
            "OBJECTIVE - defend the station, destroy both waves.",
        ],
        ships=[ship("Talvok1.ship", (0.0, 0.0, 0.0)),
               ship("spacestation.ship", (200.0, 0.0, 1800.0), S, spin=(0.0, 0.0, 0.00004))]
        + wing("Fighter1.ship", (120.0, 30.0, 900.0), 2, N, SERVICE, AI_ON, STANDARD, 90.0)
        + wing("erispirate.ship", (200.0, 80.0, 2400.0), 3, S, HOSTILE, AI_ON, PERSISTENT)
        + wing("cobraInterceptor", (1600.0, -100.0, 5000.0), 3, W, HOSTILE, AI_DORMANT, PERSISTENT),
        planets=[("mars", (1400.0, -200.0, 3600.0), (0.0, 0.04, 0.0), 1.2),
                 ("saturn", (-2200.0, 700.0, 2500.0), (0.0, 0.02, 0.0), 3.2)],
        nebula=(100, 400.0, 500.0, 180.0, (-600.0, 300.0, 2200.0), (0.09, 0.03, 0.03), 0.05),
        triggers=[
            trig((200.0, 0.0, 1800.0), 1200.0, VESSA, "Station control here. They are on our guns, get them off us!",
                 ATTACK_NEAR),
            trig((200.0, 0.0, 1800.0), 1500.0, HALE, "First wave is down. Second wave inbound from the moon. Here they come.",
                 LAUNCH_PARKED, NO_ENEMIES),
        ],
    ),
    dict(
        node=5, name="Reactor Run", sky=GREEN, objective=OBJ_DESTROY_ALL,
        commander="The raiders fuel up from the Corvina, a tender they stole from our yards. She is moored at the old "
                  "mining depot. Guns will not sink her. Dock in her bay, get aboard, and blow her fuel line.",
        briefing=[
            "MISSION 5 - REACTOR RUN",
            "",
            "The raiders fuel their fighters from the Corvina, a",
            "Service tender they stole two years ago. She lies",
            "moored by the old mining depot, under guard.",
            "",
            "Her armour shrugs off fighter guns. Clear the guard,",
            "dock in her bay (Shift), leave your fighter (Tab)",
            "and fight past her boarding drones to the fuel line",
            "junction by the hangar's rear door. Arm the charge",
            "there (Shift).",
            "",
            "Then run. You have fifteen seconds to get back in",
            "your fighter, undock and clear her bay. Her reserve",
            "will launch when the alarm goes.",
            "",
            "OBJECTIVE - blow up the Corvina, destroy every",
            "raider.",
        ],
        ships=[ship("Talvok1.ship", (0.0, 0.0, 0.0)),
               ship("corvina.ship", (0.0, -100.0, 3000.0), S, PIRATE),
               ship("asteroidcol.ship", (-600.0, -150.0, 3400.0), S, NEUTRAL)]
        + wing("Fighter1.ship", (0.0, 20.0, 320.0), 2, N, SERVICE, AI_ON, STANDARD, 90.0)
        + wing("erispirate.ship", (300.0, 50.0, 2900.0), 2, W, HOSTILE, AI_ON, CLOSE_GUARD)
        + [ship("cobraInterceptor", (-250.0, -40.0, 3150.0), E, HOSTILE, AI_ON, CLOSE_GUARD)]
        + wing("cobraInterceptor", (-600.0, 100.0, 3500.0), 2, S, HOSTILE, AI_DORMANT, PERSISTENT)
        + [ship("asteroid2.ship", (-200.0, 80.0, 2700.0), alleg=NEUTRAL, spin=(0.0002, 0.0, 0.0001)),
           ship("icecrys2.ship", (250.0, -180.0, 3250.0), alleg=NEUTRAL, spin=(0.0, 0.0002, 0.0))],
        planets=[("neptune", (-1600.0, 500.0, 4200.0), (0.0, 0.02, 0.0), 2.0),
                 ("uranus", (1800.0, -600.0, 1200.0), (0.0, 0.02, 0.0), 1.6)],
        nebula=(90, 380.0, 500.0, 160.0, (0.0, 0.0, 3300.0), (0.04, 0.08, 0.06), 0.05),
        triggers=[
            trig((0.0, -50.0, 2100.0), 1000.0, VESSA, "Tender guards are scrambling. Clear them before you dock.",
                 ATTACK_NEAR),
            trig((0.0, -100.0, 3200.0), 800.0, HALE, "Guard is down. Her bay is open, pilot. Dock, and get aboard.",
                 NO_ACTION, NO_ENEMIES),
            # Armed aboard: the reserve behind the depot rock scrambles.
            trig((0.0, -100.0, 3000.0), 1000.0, HALE, "Charge armed. Fifteen seconds! Back to your fighter and "
                 "out of that bay. Her reserve is launching!", LAUNCH_PARKED, BOMB_ARMED),
        ],
    ),
    dict(
        node=6, name="Turncoat", sky=PURPLE, objective=OBJ_DESTROY_ALL,
        commander="We know who sold us. Dock officer Maren fled in the stolen frigate Kestrel, and she let boarders "
                  "into our hangar on her way out. Her datapad is still on the bridge. Get it, then bring that frigate down.",
        briefing=[
            "MISSION 6 - TURNCOAT",
            "",
            "The leak is found. Dock officer Maren sold our flight",
            "plans to the raiders for two years. When the tender",
            "blew she ran in the old frigate Kestrel, and she let",
            "raider boarders into our hangar on her way out.",
            "",
            "Her datapad is still on the bridge, with the codes of",
            "her hidden escort. Leave your fighter (Tab), fight",
            "through the hangar, up the stairs and along the upper",
            "deck, and pick it up. Then back to the bay and launch.",
            "",
            "Clear the escort, then work on the frigate. Use your",
            "missiles on the big ship.",
            "",
            "OBJECTIVE - find the datapad, destroy the Kestrel",
            "and her escort.",
        ],
        ships=[ship("Talvok1.ship", (0.0, 0.0, 0.0)),
               ship("icarus.ship", (600.0, 0.0, 3200.0), E, PIRATE)]
        + wing("Fighter1.ship", (0.0, 20.0, 320.0), 2, N, SERVICE, AI_ON, STANDARD, 90.0)
        + wing("erispirate.ship", (600.0, 150.0, 2700.0), 3, S, PIRATE, AI_DORMANT, STANDARD),
        planets=[("saturn", (-2500.0, 400.0, 4500.0), (0.0, 0.02, 0.0), 3.4),
                 ("pluto", (1500.0, -500.0, 2000.0), (0.0, 0.01, 0.0), 0.7)],
        nebula=(120, 420.0, 600.0, 200.0, (1200.0, 200.0, 3600.0), (0.07, 0.03, 0.10), 0.05),
        triggers=[
            trig((600.0, 0.0, 2000.0), 900.0, WING, "There is the Kestrel. Escort breaking towards us!", ATTACK_NEAR),
            trig((600.0, 0.0, 3200.0), 700.0, SCOUT, "Her shields are flickering. Keep hitting her!"),
            # Found aboard the carrier: the escort shows on the scopes.
            trig((0.0, 0.0, 0.0), 800.0, HALE, "That is Maren's datapad. We have her escort's codes, they are on "
                 "the scope now. Get to your fighter and launch!", LAUNCH_PARKED, KEY_ITEM),
        ],
    ),
    dict(
        node=7, name="The Hive", sky=GREEN, objective=OBJ_DESTROY_ALL, radar=2500,
        commander="This is it, pilots. The hive is awake and its guards are in the air. "
                  "Break through, bring the hive down, and come home. Hale out.",
        briefing=[
            "MISSION 7 - THE HIVE",
            "",
            "The Xel hive has stopped growing. Our scouts say it",
            "is ready to spawn a swarm big enough to take the",
            "station, the carrier and the colonies with it.",
            "",
            "The Talvok-1 takes the whole wing in. Break through",
            "the guard fighters, then pour everything you have",
            "into the hive itself. When you reach it, it will wake",
            "the warriors it keeps in its shadow. Kill them too.",
            "",
            "Every pilot we have is flying tonight. Make it count.",
            "",
            "OBJECTIVE - destroy the hive and every Xel craft.",
        ],
        ships=[ship("Talvok1.ship", (0.0, 0.0, 0.0)),
               ship("aliensat.ship", (0.0, 200.0, 3400.0), S, ALIEN, spin=(0.0, 0.0002, 0.0))]
        + wing("erisblue.ship", (0.0, 20.0, 320.0), 3, N, SERVICE, AI_ON, STANDARD, 90.0)
        + wing("alien.ship", (0.0, 150.0, 2600.0), 5, S, ALIEN, AI_ON, PERSISTENT)
        + wing("alien2.ship", (0.0, 250.0, 5300.0), 2, S, ALIEN, AI_DORMANT, PERSISTENT, 140.0),
        planets=[("jupiter", (-2600.0, 900.0, 5200.0), (0.0, 0.05, 0.0), 4.0),
                 ("venus", (1800.0, -800.0, 1600.0), (0.0, 0.01, 0.0), 1.6)],
        nebula=(130, 450.0, 700.0, 220.0, (0.0, 300.0, 3800.0), (0.04, 0.10, 0.06), 0.05),
        triggers=[
            trig((0.0, 150.0, 2000.0), 900.0, WING, "Xel guards coming out to meet us. Everyone pick a target!",
                 ATTACK_NEAR),
            trig((0.0, 200.0, 3400.0), 900.0, SCOUT, "The hive is opening. Warriors coming out, two of them!",
                 LAUNCH_PARKED, NO_ENEMIES),
            trig((0.0, 200.0, 3400.0), 700.0, HALE, "Only the hive is left. Hit it with everything!",
                 NO_ACTION, NO_ENEMIES),
        ],
    ),
    dict(
        node=8, name="Outer Buoys", sky=PURPLE, objective=OBJ_DESTROY_AI, radar=2500,
        commander="Maren's logs name a buyer past the outer buoys, and the buoys have gone silent. "
                  "Take the new Eris fighters out there and find out why.",
        briefing=[
            "MISSION 8 - OUTER BUOYS",
            "",
            "The Kestrel's logs name Maren's buyer. It was not a",
            "raider boss. It was the Xel, the thing the deep",
            "buoys have been watching grow past the outer planets.",
            "",
            "The buoys have gone quiet. You fly the heavy Eris",
            "from now on, with more armour and the same guns.",
            "Take a pair out to buoy nine and see what waits.",
            "",
            "If it shoots at you, shoot back.",
            "",
            "OBJECTIVE - destroy every Xel craft at the buoys.",
        ],
        ships=[ship("spacestation.ship", (0.0, 0.0, 0.0), spin=(0.0, 0.0, 0.00004))]
        + wing("erisblue.ship", (0.0, 20.0, 400.0), 2, N, SERVICE, AI_ON, STANDARD, 90.0)
        + wing("alien.ship", (-300.0, 100.0, 2500.0), 3, S, ALIEN, AI_ON, STANDARD)
        + wing("alien.ship", (1500.0, -100.0, 5200.0), 2, W, ALIEN, AI_DORMANT, STANDARD),
        planets=[("neptune", (-1500.0, 600.0, 3800.0), (0.0, 0.02, 0.0), 2.2),
                 ("uranus", (1700.0, 300.0, 2600.0), (0.0, 0.02, 0.0), 1.8)],
        nebula=(100, 420.0, 600.0, 180.0, (-200.0, 0.0, 3000.0), (0.06, 0.04, 0.11), 0.05),
        triggers=[
            trig((-300.0, 100.0, 1800.0), 800.0, SCOUT, "Buoy nine is dead. Contacts, three of them. They are not ours!",
                 ATTACK_NEAR),
            trig((0.0, 0.0, 2600.0), 1200.0, VESSA, "Two more behind the buoy. They were waiting for you!",
                 LAUNCH_PARKED, NO_ENEMIES),
        ],
    ),
    dict(
        node=9, name="Cold Light", sky=RED, objective=OBJ_DESTROY_AI,
        commander="The Xel followed you home. A strike group is heading for the carrier. "
                  "Launch and keep them off the Talvok until every one of them is gone.",
        briefing=[
            "MISSION 9 - COLD LIGHT",
            "",
            "The Xel followed our pilots home. A strike group of",
            "fighters and warriors is closing on the Talvok-1.",
            "",
            "The carrier cannot outrun them and her guns cannot",
            "track their fighters. You and the wing are all that",
            "stands between the Xel and a thousand crew.",
            "",
            "Meet them before they reach the carrier. The",
            "warriors hit hard, so stay off their noses.",
            "",
            "OBJECTIVE - defend the carrier, destroy the strikers.",
        ],
        ships=[ship("Talvok1.ship", (0.0, 0.0, 0.0))]
        + wing("erisblue.ship", (0.0, 30.0, 400.0), 3, N, SERVICE, AI_ON, STANDARD, 90.0)
        + wing("alien.ship", (0.0, 50.0, 2600.0), 4, S, ALIEN, AI_ON, PERSISTENT)
        + wing("alien2.ship", (200.0, -50.0, 3100.0), 3, S, ALIEN, AI_ON, PERSISTENT, 120.0),
        planets=[("earth", (-1900.0, -400.0, 2600.0), (0.0, 0.03, 0.0), 2.2),
                 ("mercury", (1300.0, 400.0, 3800.0), (0.0, 0.01, 0.0), 0.8)],
        nebula=(110, 420.0, 600.0, 200.0, (600.0, 100.0, 2800.0), (0.10, 0.05, 0.03), 0.05),
        triggers=[
            trig((0.0, 0.0, 1400.0), 1100.0, HALE, "All fighters, engage! Keep them off my carrier!", ATTACK_NEAR),
            trig((200.0, -50.0, 3100.0), 1500.0, WING, "Warriors in the second line. Watch their guns!", ATTACK_NEAR),
        ],
    ),
    dict(
        node=10, name="Burning Bridges", sky=GREEN, objective=OBJ_DESTROY_ALL, radar=2500,
        commander="The last raiders have thrown in with the Xel. Their fortified colony rock guards the way to the hive. "
                  "Destroy the colony and everything that flies from it.",
        briefing=[
            "MISSION 10 - BURNING BRIDGES",
            "",
            "What is left of the raiders has thrown in with the",
            "Xel. They hold a fortified colony rock on the only",
            "safe route to the hive, and Xel fighters fly with",
            "them.",
            "",
            "The colony must go before the carrier can pass. Clear",
            "its fighters, then take the rock apart. A reserve of",
            "raider fighters is parked on the far side; expect it",
            "once the first defenders fall.",
            "",
            "OBJECTIVE - destroy the colony and all its defenders.",
        ],
        ships=[ship("Talvok1.ship", (0.0, 0.0, 0.0)),
               ship("asteroidcol.ship", (-300.0, -100.0, 3400.0), E, PIRATE)]
        + wing("erisblue.ship", (0.0, 20.0, 400.0), 3, N, SERVICE, AI_ON, STANDARD, 90.0)
        + wing("erispirate.ship", (-300.0, 100.0, 2600.0), 3, S, HOSTILE, AI_ON, STANDARD)
        + wing("alien.ship", (200.0, 0.0, 2800.0), 2, S, HOSTILE, AI_ON, STANDARD)
        + wing("cobraInterceptor", (-400.0, 0.0, 5600.0), 3, S, HOSTILE, AI_DORMANT, PERSISTENT),
        planets=[("saturn", (2400.0, 500.0, 4600.0), (0.0, 0.02, 0.0), 3.0),
                 ("mars", (-1800.0, -500.0, 2000.0), (0.0, 0.04, 0.0), 1.1)],
        nebula=(120, 400.0, 600.0, 200.0, (-300.0, 0.0, 3600.0), (0.04, 0.09, 0.05), 0.05),
        triggers=[
            trig((-100.0, 50.0, 2000.0), 900.0, WING, "Raiders and Xel flying together. Break and engage!",
                 ATTACK_NEAR),
            trig((-300.0, -100.0, 3400.0), 1500.0, SCOUT, "The reserve is launching from behind the rock!",
                 LAUNCH_PARKED, NO_ENEMIES),
        ],
    ),
]

# The map: node id, position in the map's plane (y = 0), mission index.
NODES = [
    (1, (350.0, -700.0)),
    (2, (900.0, -300.0)),
    (3, (-300.0, -200.0)),
    (4, (450.0, 300.0)),
    (5, (-800.0, 350.0)),
    (6, (-100.0, 900.0)),
    (7, (1300.0, 2300.0)),
    (8, (-700.0, 1400.0)),
    (9, (100.0, 1900.0)),
    (10, (900.0, 1500.0)),
]
EDGES = [(1, 2), (1, 3), (2, 4), (3, 4), (3, 5), (4, 6), (5, 6), (6, 8), (8, 9), (9, 10), (10, 7)]
OPEN_AT_START = (1, 2)

# Map planets: a star at the sun position first (the map puts its sun on
# the first planet), then planets on circular orbits (radians per frame).
MAP_SUN = (0.0, 0.0, 0.0)
MAP_PLANETS = [
    ("star", MAP_SUN, (0.0, 0.05, 0.0), 5.0, 0.0),
    ("mercury", (0.0, 0.0, 420.0), (0.0, 0.01, 0.0), 0.8, 0.0009),
    ("venus", (-640.0, 0.0, -520.0), (0.0, 0.01, 0.0), 1.4, 0.0007),
    ("earth", (1000.0, 0.0, 550.0), (0.0, 0.03, 0.0), 1.6, 0.0005),
    ("mars", (-1100.0, 0.0, 900.0), (0.0, 0.04, 0.0), 1.1, 0.0004),
    ("jupiter", (1500.0, 0.0, -1300.0), (0.0, 0.05, 0.0), 3.2, 0.0003),
    ("saturn", (-2100.0, 0.0, 1500.0), (0.0, 0.02, 0.0), 2.8, 0.00022),
    ("neptune", (300.0, 0.0, 3000.0), (0.0, 0.02, 0.0), 1.8, 0.00015),
]

CREDITS = [
    "TALVOK-1",
    "",
    "The Xel hive is gone, and the lane is open.",
    "The convoys are running again.",
    "",
    "",
    "A game made in the open by its own small crew",
    "",
    "DESIGN AND PROGRAMMING",
    "The Talvok-1 development team",
    "",
    "SHIPS, PLANETS AND SKIES",
    "Built in code by the content scripts",
    "",
    "MUSIC AND SOUND",
    "Synthesised by the content scripts",
    "",
    "VOICES",
    "Commander Hale, Vessa, Ruiz and the scout",
    "spoken by espeak-ng",
    "",
    "BUILT WITH",
    "wxWidgets, OpenGL, GLEW, OpenAL Soft,",
    "Ogg Vorbis, GoogleTest and Debian",
    "",
    "",
    "Thank you for flying with the Service.",
]


def f(x):
    return "%f" % (x + 0.0)


def mission_path(m):
    return "Levels/Mission%d.txt" % m["node"]


def commander_voice(m):
    return "Sounds/commander_m%02d.ogg" % m["node"]


def trigger_voice(m, i):
    return "Sounds/m%02d_trigger%d.ogg" % (m["node"], i)


def voice_lines():
    """(path, text, voice) of every line the campaign names."""
    out = []
    for m in MISSIONS:
        out.append((commander_voice(m), m["commander"], HALE))
        for i, t in enumerate(m["triggers"]):
            out.append((trigger_voice(m, i), t["text"], t["speaker"]))
    return out


def side_of(fwd):
    return (-fwd[2], 0.0, fwd[0])


def ship_line(s):
    fwd = s["fwd"]
    vals = tuple(s["pos"]) + tuple(s["spin"]) + tuple(fwd) + (0.0, 1.0, 0.0) + side_of(fwd)
    return "Ships/%s\t" % s["file"] + "\t".join(f(v) for v in vals) + "\t%d\t%d\t%d" % (s["ai"], s["routine"], s["alleg"])


def briefing_block(text):
    assert len(text) <= 30, text[0]
    for t in text:
        # The reader takes a line with a key word for that key; keep the
        # lines plain and short enough for the briefing screen.
        assert len(t) <= 54 and ":" not in t, t
    return ["Briefing:"] + text + [""] * (30 - len(text))


def level_text(ships, planets, objective, nodes=(), edges=(), nebula=None, triggers=(), sky=PURPLE, voice=None,
               briefing=(), global_range=4000, sun=(12.0, 9.0, -13.0), with_sun=1):
    """A level in the writer's section order; ships after the first in
    file-name order, as the loader leaves them."""
    lines = ["Ships:"]
    if ships:
        lines.append(ship_line(ships[0]))
        for s in sorted(ships[1:], key=lambda s: ("Ships/" + s["file"]).encode()):
            lines.append(ship_line(s))
    lines.append("Billboards:")
    lines.append("Planets:")
    for name, pos, spin, scale, orbit in planets:
        lines.append("Planets/%s.planet\t" % name + "\t".join(f(v) for v in tuple(pos) + tuple(spin) +
                                                               (scale, scale, scale, orbit)))
    lines.append("sunPosition: %s\t%s\t%s" % tuple(f(v) for v in sun))
    lines.append("missionObjective: %d" % objective)
    for pos, file, locked, name in nodes:
        lines.append("node: " + "\t".join(f(v) for v in pos) + "\t%s\t%d\t%s" % (file, locked, name))
    lines.append("Lights:")
    lines += ["edge: %d\t%d" % e for e in edges]
    if nebula:
        count, size, rxz, ry, pos, colour, alpha = nebula
        lines.append("Nebulae: %d\t" % count + "\t".join(f(v) for v in (size, rxz, ry) + tuple(pos) + tuple(colour) +
                                                          (alpha,)))
    for i, (t, voice_file) in enumerate(triggers):
        lines.append("Trigger: " + "\t".join(f(v) for v in t["pos"]) + "\t%d\t%s\t%s\t%d\t%d\t%d" %
                     (i, f(t["range"]), voice_file, t["action"], t["condition"], t["wait"]))
    lines.append("skyScape: %d" % sky)
    lines.append("useSun: %d" % with_sun)
    lines.append("globalRange: %d" % global_range)
    if voice:
        lines.append("commanderVoice: %s" % voice)
    lines += briefing_block(list(briefing))
    return "\n".join(lines) + "\n"


def mission_level(m):
    assert m["ships"][0]["alleg"] == SERVICE and m["ships"][0]["file"] in ("Talvok1.ship", "spacestation.ship")
    triggers = [(t, trigger_voice(m, i)) for i, t in enumerate(m["triggers"])]
    return level_text(m["ships"], [(p[0], p[1], p[2], p[3], 0.0) for p in m["planets"]], m["objective"],
                      nebula=m["nebula"], triggers=triggers, sky=m["sky"], voice=commander_voice(m),
                      briefing=m["briefing"], global_range=m.get("radar", 4000))


def map_level():
    by_node = {m["node"]: m for m in MISSIONS}
    nodes = []
    for node_id, (x, z) in NODES:
        m = by_node[node_id]
        nodes.append(((x, 0.0, z), mission_path(m), 0 if node_id in OPEN_AT_START else 1, m["name"]))
    assert [n for n, _ in NODES] == list(range(1, 11))
    degree = {}
    pos = dict(NODES)
    edges = []
    for a, b in EDGES:
        degree[a] = degree.get(a, 0) + 1
        degree[b] = degree.get(b, 0) + 1
        # Written from the end with the larger z, as the level writer does;
        # equal z would be neither drawn nor written.
        assert pos[a][1] != pos[b][1], (a, b)
        edges.append((a, b) if pos[a][1] > pos[b][1] else (b, a))
    assert max(degree.values()) <= 3, degree
    briefing = ["THE TALVOK SYSTEM", "", "Fly to a lit node and click it to launch its mission."]
    return level_text([], MAP_PLANETS, OBJ_NONE, nodes=nodes, edges=edges,
                      nebula=(80, 500.0, 1800.0, 120.0, (0.0, -200.0, 800.0), (0.05, 0.03, 0.09), 0.04),
                      sky=PURPLE, briefing=briefing, global_range=4000, sun=MAP_SUN)


def credits_level():
    # The credits scroll the briefing over the background; the level needs
    # no ships of its own.
    return level_text([], [], OBJ_NONE, sky=PURPLE, briefing=CREDITS, with_sun=0)


def main():
    root = common.data_dir()
    outputs = [("Levels/missionMap.mission", map_level()), ("Levels/credits.txt", credits_level())]
    outputs += [(mission_path(m), mission_level(m)) for m in MISSIONS]
    for rel, text in outputs:
        with open(common.out_path(root, rel), "w", newline="\n") as out:
            out.write(text)


if __name__ == "__main__":
    main()
