// Planet loading, spin, orbit and placement. Headless: textures go through
// the model texture hooks and the geometry lists are built in
// PlanetDraw.cpp.
#include "Planet.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

// Deletes the geometry lists (PlanetDraw.cpp); only called when one exists.
void planetDeleteLists(unsigned int* lists, int count);

namespace {

// Texture mode of the image loader: trilinear with mipmaps.
const int PLANET_TEXTURE_MODE = 1;

unsigned int* loadTexture(const char* path) {
	if (!path[0] || !modelTextureLoader) return nullptr;
	return modelTextureLoader(path, PLANET_TEXTURE_MODE);
}

void releaseTexture(unsigned int*& handle) {
	if (handle && modelTextureRelease) modelTextureRelease(handle);
	handle = nullptr;
}

// Shapes by model path. Never destroyed, so planets freed during exit still
// find it.
std::unordered_map<std::string, PlanetShape*>& shapeCache() {
	static auto* cache = new std::unordered_map<std::string, PlanetShape*>();
	return *cache;
}

// Stands in for a model a planet does not have.
Model* noModel() {
	static Model* empty = new Model();
	return empty;
}

PlanetShape* acquireShape(const char* path) {
	auto& cache = shapeCache();
	auto it = cache.find(path);
	if (it != cache.end()) {
		it->second->holders++;
		return it->second;
	}
	PlanetShape* shape = new PlanetShape();
	shape->path = path;
	shape->model.LoadData(path);
	shape->holders = 1;
	cache[shape->path] = shape;
	return shape;
}

void releaseShape(PlanetShape*& shape) {
	if (!shape) return;
	if (--shape->holders <= 0) {
		shapeCache().erase(shape->path);
		if (shape->list) planetDeleteLists(&shape->list, 1);
		delete shape;
	}
	shape = nullptr;
}

}  // namespace

int Planet::sharedShapeCount() { return (int)shapeCache().size(); }

Planet::Planet()
	: planetModel(noModel()), cloudModel(noModel()), ringModel(noModel()), cloudLayer(nullptr), cloudMask(nullptr), ringTexture(nullptr), orbitSpeed(0.0f), orbitRadius(0.0f),
	  orbitAngle(0.0f), hasClouds(false), hasRing(false), next(nullptr), planetTexture(nullptr), hasHaze(false) {
	planetPath[0] = 0;
	hazeColor[0] = 0.3f;
	hazeColor[1] = 0.3f;
	hazeColor[2] = 1.0f;
	hazeColor[3] = 1.0f;
	for (int i = 0; i < 16; i++) hazeMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
	shapeLists[0] = shapeLists[1] = shapeLists[2] = 0;
	shapes[0] = shapes[1] = shapes[2] = nullptr;
}

Planet::~Planet() {
	// This planet's share of its textures and shapes.
	freeResources();
}

void Planet::freeResources() {
	releaseTexture(planetTexture);
	releaseTexture(cloudLayer);
	releaseTexture(cloudMask);
	releaseTexture(ringTexture);
	shapeLists[0] = shapeLists[1] = shapeLists[2] = 0;
	for (int i = 2; i >= 0; i--) releaseShape(shapes[i]);
	planetModel = cloudModel = ringModel = noModel();
	hasClouds = hasRing = hasHaze = false;
}

void Planet::Load(const char* path) {
	LoadData(path);
	Build();
}

void Planet::LoadData(const char* path) {
	snprintf(planetPath, sizeof(planetPath), "%s", path ? path : "");
	PlanetFile def;
	if (strstr(planetPath, ".obj"))
		def.setEarthLike(planetPath);
	else
		def.read(planetPath);
	loadDefinition(def);
}

void Planet::loadDefinition(const PlanetFile& def) {
	freeResources();
	if (def.planetModel[0]) {
		shapes[0] = acquireShape(def.planetModel);
		planetModel = &shapes[0]->model;
	}
	planetTexture = loadTexture(def.planetTexture);
	cloudMask = loadTexture(def.cloudMask);
	if (def.hasClouds) {
		cloudLayer = loadTexture(def.cloudLayer);
		shapes[1] = acquireShape(PLANET_CLOUD_MODEL);
		cloudModel = &shapes[1]->model;
		hasClouds = true;
	}
	if (def.hasRing) {
		ringTexture = loadTexture(def.ringTexture);
		shapes[2] = acquireShape(PLANET_RING_MODEL);
		ringModel = &shapes[2]->model;
		hasRing = true;
	}
	if (def.hasHaze) {
		hazeColor[0] = def.hazeColor[0];
		hazeColor[1] = def.hazeColor[1];
		hazeColor[2] = def.hazeColor[2];
		hasHaze = true;
	}
	bbMin = Vector(-1, -1, -1);
	bbMax = Vector(1, 1, 1);
	planetModel->vertexBounds(bbMin, bbMax);
}

void Planet::Update() {
	rotation += rotForce;
}

void Planet::place(Vector position, Vector spin, Vector planetScale, float orbitStep, Vector sunPos) {
	setPos(position);
	rotForce = spin;
	scale = planetScale;
	orbitSpeed = orbitStep;
	setOrbit(sunPos);
	calculateHazeMatrix();
}

void Planet::setOrbit(Vector sunPos) {
	float dx = pos.x - sunPos.x;
	float dz = pos.z - sunPos.z;
	orbitAngle = atan2f(dx, dz);
	orbitRadius = sqrtf(dx * dx + dz * dz);
	if (!std::isfinite(orbitAngle)) orbitAngle = 0.0f;
	if (!std::isfinite(orbitRadius)) orbitRadius = 0.0f;
}

void Planet::advanceOrbit(Vector sunPos) {
	orbitAngle += orbitSpeed;
	// Keep the angle small so its sine stays precise over long sessions.
	const float twoPi = 6.28318531f;
	if (orbitAngle > twoPi || orbitAngle < -twoPi) orbitAngle = fmodf(orbitAngle, twoPi);
	pos.x = sunPos.x + sinf(orbitAngle) * orbitRadius;
	pos.z = sunPos.z + cosf(orbitAngle) * orbitRadius;
}

void Planet::calculateHazeMatrix() {
	// gluLookAt(0,0,0, pos, up (0,1,0)): forward f, side s = f x up, up
	// u = s x f; the view rows are s, u, -f, and their transpose turns the
	// sprite's x-y plane to face the origin.
	Vector f = pos;
	f.normalize();
	if (f.magnitude() == 0.0f) f = Vector(0, 0, -1);	// a planet at the origin faces down -z
	Vector up(0, 1, 0);
	Vector s = f.cross(f, up);
	if (s.magnitude() < 1e-6f) s = f.cross(f, Vector(0, 0, 1));	// straight above or below
	s.normalize();
	Vector u = s.cross(s, f);
	hazeMatrix[0] = s.x; hazeMatrix[1] = s.y; hazeMatrix[2] = s.z; hazeMatrix[3] = 0.0f;
	hazeMatrix[4] = u.x; hazeMatrix[5] = u.y; hazeMatrix[6] = u.z; hazeMatrix[7] = 0.0f;
	hazeMatrix[8] = -f.x; hazeMatrix[9] = -f.y; hazeMatrix[10] = -f.z; hazeMatrix[11] = 0.0f;
	hazeMatrix[12] = pos.x; hazeMatrix[13] = pos.y; hazeMatrix[14] = pos.z; hazeMatrix[15] = 1.0f;
}

void Planet::pathFromName(const char* name, char* out, size_t size) {
	if (!out || size == 0) return;
	if (!name) name = "";
	const char* base = name;
	const char* slash = strrchr(base, '/');
	if (slash) base = slash + 1;
	const char* backslash = strrchr(base, '\\');
	if (backslash) base = backslash + 1;
	const char* dir = strstr(name, ".obj") ? "Models/" : "Planets/";
	snprintf(out, size, "%s%s", dir, base);
}
