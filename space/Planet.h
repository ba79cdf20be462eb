#ifndef TALVOK_PLANET_H
#define TALVOK_PLANET_H

#include <cstddef>
#include <string>

#include "GameBase.h"
#include "Model.h"

// Room for one path of a planet file; a line is at most PLANET_LINE_SIZE - 2
// characters, so any path it holds fits.
const int PLANET_PATH_SIZE = 256;
// Line buffer of the planet file reader (with the line break and the
// terminator). Longer lines are skipped whole.
const int PLANET_LINE_SIZE = 255;
// Planet files are a few lines; anything larger is not one.
const long PLANET_FILE_MAX = 64 * 1024;

// Fixed texture and model names of the planet's built-in layers.
#define PLANET_CLOUD_MODEL "Models/planet.obj"
#define PLANET_RING_MODEL "Models/planetRing.obj"
#define PLANET_EARTH_TEXTURE "Planets/earth.bmp"
#define PLANET_EARTH_CLOUD_LAYER "Planets/cloud_mask.bmp"
#define PLANET_EARTH_CLOUD_MASK "Planets/cloud_mask2.bmp"

// What a planet definition file (".planet") names, before anything is
// loaded. Reading it needs nothing but the text, so it runs headless and
// under the fuzzer; Planet::LoadData turns it into models and textures.
// Empty strings name nothing.
class PlanetFile {
public:
	char planetModel[PLANET_PATH_SIZE];	// "planetModel:" surface model
	char cloudMask[PLANET_PATH_SIZE];	// "cloudMask:" texture of the added cloud pass
	char cloudLayer[PLANET_PATH_SIZE];	// "cloudLayer:" texture of the multiplied cloud pass
	char planetTexture[PLANET_PATH_SIZE];	// "planetTexture:" surface texture
	char ringTexture[PLANET_PATH_SIZE];	// "ringTexture:" ring texture
	float hazeColor[3];	// "hazeColor:" red, green, blue
	bool hasClouds;		// a cloudLayer line was read
	bool hasRing;		// a ringTexture line was read
	bool hasHaze;		// a hazeColor line was read

	PlanetFile();
	void clear();
	// Reads the key lines of a planet file held in memory (any bytes).
	// The first key found in a line decides it; a line whose value does not
	// parse, or that is longer than the reader's line buffer, is skipped.
	void parse(const char* text, size_t size);
	// Reads a planet file; false, leaving the defaults, when it cannot be
	// opened or is larger than PLANET_FILE_MAX.
	bool read(const char* path);
	// A bare model path: an earth-like planet with the earth textures and
	// clouds.
	void setEarthLike(const char* modelPath);
};

// One model file's geometry as planets draw it, shared by every planet
// that names that file: the model, compiled once, and its bare-geometry
// list. Held by count; the last planet to let go frees it.
struct PlanetShape {
	Model model;
	unsigned int list = 0;	// the triangles without materials, 0 until built
	bool built = false;	// model and list compiled (needs the GL context)
	int holders = 0;
	std::string path;	// the cache's key
};

// A textured sphere with optional clouds, ring and haze: scenery of a space
// level's sky and of the mission map. The level owns its planets in its
// planet list.
class Planet : public GameBase {
public:
	// The three models are shared with the other planets of the same
	// model file (never null: an empty, unloaded model when there is none).
	Model* planetModel;	// surface model
	Model* cloudModel;	// cloud shell, loaded only for clouds
	Model* ringModel;	// ring, loaded with the ring texture
	// Textures come from the shared model textures: one holder's share each.
	unsigned int* cloudLayer;	// first cloud pass (multiplied); null when none
	unsigned int* cloudMask;	// second cloud pass (added)
	unsigned int* ringTexture;
	Vector rotForce;	// degrees added to rotation per update
	float orbitSpeed;	// orbit angle step per mission-map frame (radians)
	float orbitRadius;	// distance from the sun in the orbit plane
	float orbitAngle;	// radians about the sun, sin on x, cos on z
	bool hasClouds;		// draw the two cloud passes
	bool hasRing;		// draw the ring
	char planetPath[PLANET_PATH_SIZE];	// path given to Load
	Planet* next;		// level's planet list
	unsigned int* planetTexture;	// surface texture
	float hazeColor[4];	// haze colour; alpha unused
	float hazeMatrix[16];	// haze sprite placement facing the origin (column-major)
	bool hasHaze;		// draw the haze in the sky pass
	unsigned int shapeLists[3];	// surface, cloud and ring geometry without materials (the shapes' lists)
	PlanetShape* shapes[3];		// what the three models come from; null when not loaded

	Planet();
	~Planet();
	Planet(const Planet&) = delete;
	Planet& operator=(const Planet&) = delete;

	// LoadData, then Build. Needs the GL context.
	void Load(const char* path);
	// Reads the planet: a path with ".obj" is a bare earth-like model,
	// anything else a planet file. Loads models and textures through the
	// model texture hooks without compiling anything, and sets the box
	// from the surface model. A missing file or texture leaves that layer
	// empty.
	void LoadData(const char* path);
	// Applies a definition: loads what it names (after freeing what an
	// earlier load left).
	void loadDefinition(const PlanetFile& def);
	// Compiles the geometry lists (PlanetDraw.cpp).
	void Build();
	// Draws surface, clouds and ring at pos (PlanetDraw.cpp). bareProgram,
	// when not 0, draws the layers that are bare geometry under the plain
	// material (the sun alone lighting them); the current program is bound
	// again after.
	void Draw(unsigned int bareProgram = 0);
	// One tick of spin.
	void Update();

	// The level's placement of a new planet: position (pos and homePos),
	// spin, scale, orbit step, the orbit about the sun and the haze matrix.
	void place(Vector position, Vector spin, Vector planetScale, float orbitStep, Vector sunPos);
	// orbitAngle and orbitRadius of the current position about the sun, in
	// the x-z plane the orbits are drawn in, so the first orbit step does
	// not move the planet.
	void setOrbit(Vector sunPos);
	// One mission-map step: orbitAngle += orbitSpeed and pos onto the orbit
	// (x and z; y kept).
	void advanceOrbit(Vector sunPos);
	// The haze sprite's matrix: a look-at from the origin towards pos with
	// up (0, 1, 0), transposed into a placement at pos. Computed here rather
	// than read back from GL; stays finite for a planet at the origin or
	// straight above or below it.
	void calculateHazeMatrix();
	// Releases the four textures and models (left as after construction).
	void freeResources();

	// Planets holding shapes now, and the shapes held (for tests).
	static int sharedShapeCount();

	// The level's path of a planet name: its base name (after the last
	// "/" and then the last "\") under "Models/" when the name contains
	// ".obj", else under "Planets/". Cut to size.
	static void pathFromName(const char* name, char* out, size_t size);
};

#endif
