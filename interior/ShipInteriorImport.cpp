// "Add Platform": a modeller's OBJ, its MTL and textures copied into
// Models/ in the dialect the model loader reads, then a platform of it.
#include "ShipInterior.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Model.h"
#include "ModelImport.h"

namespace {

const size_t importMaxBytes = 64u * 1024u * 1024u;

bool readWhole(const std::string& path, std::string* out) {
	FILE* f = fopen(path.c_str(), "rb");
	if (!f) return false;
	out->clear();
	char buf[65536];
	size_t n;
	bool ok = true;
	while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
		if (out->size() + n > importMaxBytes) {
			ok = false;
			break;
		}
		out->append(buf, n);
	}
	if (ferror(f)) ok = false;
	fclose(f);
	return ok;
}

bool isFile(const std::string& path) {
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Through a temporary file and a rename: a failed write leaves what was
// there before.
bool writeWhole(const std::string& path, const std::string& data) {
	std::string tmp = path + ".tmp";
	FILE* f = fopen(tmp.c_str(), "wb");
	if (!f) return false;
	bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
	if (fclose(f) != 0) ok = false;
	if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false;
	if (!ok) remove(tmp.c_str());
	return ok;
}

// A file of Models/ may take data when it is not there or holds it already.
bool freeFor(const std::string& path, const std::string& data) {
	std::string have;
	if (!isFile(path)) return true;
	return readWhole(path, &have) && have == data;
}

// The folder part of path with its separator ("" for a bare name).
std::string folderOf(const char* path) {
	const char* s = strrchr(path, '/');
	const char* b = strrchr(path, '\\');
	if (b && (!s || b > s)) s = b;
	return s ? std::string(path, (size_t)(s - path + 1)) : std::string();
}

char importMessage[320];

bool fail(const char** why, const char* text, const char* name = nullptr) {
	snprintf(importMessage, sizeof(importMessage), text, name ? name : "");
	if (why) *why = importMessage;
	return false;
}

}  // namespace

// Converts and writes the model's files; base is the copy's file name,
// which moves to a free "name_2.obj" ... when Models/ already holds a
// different file of that name.
static bool importModelFiles(const char* path, char* base, size_t baseSize, const char** why) {
	std::string objText;
	if (!readWhole(path, &objText)) return fail(why, "The model file cannot be read");
	std::string dir = folderOf(path);

	std::string mtlText;
	std::string lib = objMaterialLibrary(objText.data(), objText.size());
	char guess[255];
	const char* file = path + dir.size();
	bool haveMtl = (!lib.empty() && readWhole(dir + lib, &mtlText)) ||
	               (replaceExtension(file, ".mtl", guess, sizeof(guess)) && readWhole(dir + guess, &mtlText));
	std::vector<std::string> known;
	if (haveMtl) known = mtlMaterialNames(mtlText.data(), mtlText.size());

	// Textures that are not there are left out of the copy's materials.
	MtlConversion mtl;
	convertMtl(haveMtl ? mtlText.data() : nullptr, mtlText.size(), false, nullptr, &mtl);
	std::vector<std::string> missing, sourcePaths;
	for (size_t i = 0; i < mtl.textureSources.size(); i++) {
		std::string a = dir + mtl.textureSources[i], b = dir + mtl.textureNames[i];
		if (isFile(a)) sourcePaths.push_back(a);
		else if (isFile(b)) sourcePaths.push_back(b);
		else missing.push_back(mtl.textureSources[i]);
	}

	for (int attempt = 1; attempt < 100; attempt++) {
		char name[INTERIOR_NAME_SIZE], mtlName[INTERIOR_NAME_SIZE];
		if (attempt == 1) {
			snprintf(name, sizeof(name), "%s", base);
		} else {
			char stem[INTERIOR_NAME_SIZE];
			if (!replaceExtension(base, "", stem, sizeof(stem))) return fail(why, "The model's file name is too long");
			const char* ext = base + strlen(stem);
			if (snprintf(name, sizeof(name), "%s_%d%s", stem, attempt, ext) >= (int)baseSize)
				return fail(why, "The model's file name is too long");
		}
		if (!replaceExtension(name, ".mtl", mtlName, sizeof(mtlName))) return fail(why, "The model's file name is too long");
		ObjConversion obj;
		convertObj(objText.data(), objText.size(), mtlName, haveMtl ? &known : nullptr, &obj);
		if (obj.faces == 0) return fail(why, "Not a model: no faces the game can draw");
		MtlConversion out;
		convertMtl(haveMtl ? mtlText.data() : nullptr, mtlText.size(), obj.usesDefault, &missing, &out);
		std::string objPath = std::string("Models/") + name, mtlPath = std::string("Models/") + mtlName;
		if (!freeFor(objPath, obj.obj) || !freeFor(mtlPath, out.mtl)) continue;

		for (size_t i = 0, s = 0; i < mtl.textureSources.size(); i++) {
			bool gone = false;
			for (const std::string& m : missing) gone = gone || m == mtl.textureSources[i];
			if (gone) continue;
			std::string data, to = std::string("Models/") + mtl.textureNames[i];
			const std::string& from = sourcePaths[s++];
			// A texture of the game's own of that name stays as it is.
			if (readWhole(from, &data) && freeFor(to, data) && !writeWhole(to, data))
				return fail(why, "The texture %s could not be written to Models/", mtl.textureNames[i].c_str());
		}
		if (!writeWhole(mtlPath, out.mtl) || !writeWhole(objPath, obj.obj))
			return fail(why, "The model could not be written to Models/");
		snprintf(base, baseSize, "%s", name);
		if (!haveMtl) fail(why, "No material file: the model gets a plain material");
		else if (!missing.empty()) fail(why, "Texture %s not found: its material is left plain", missing[0].c_str());
		return true;
	}
	return fail(why, "Models/ holds other files of this model's name");
}

bool ShipInterior::LoadPlatform(const char* path, const char** why) {
	if (why) *why = nullptr;
	if (!path || !path[0]) return fail(why, "No model chosen");
	char base[INTERIOR_NAME_SIZE - 8];
	if (!importFileName(path, base, sizeof(base))) return fail(why, "The model's file name cannot be used");
	if (!strstr(path, "Models/") && !strstr(path, "Models\\")) {
		if (!importModelFiles(path, base, sizeof(base), why)) return false;
	}
	char name[INTERIOR_NAME_SIZE];
	snprintf(name, sizeof(name), "Models/%s", base);
	int match = -1;
	for (int i = 0; i < modelCount; i++)
		if (levelModelNames[i] && strstr(name, levelModelNames[i])) match = i;
	if (match >= 0) {
		AddPlatform(match + 1, Vector(1, 1, 1), Vector(0, 0, 0));
		return false;
	}
	// A full table takes no more models.
	if (modelCount >= INTERIOR_MODEL_SLOTS) return fail(why, "The level holds no more models");
	Model* m = new Model();
	m->Load(name, panelScreenTextures[0], panelScreenTextures[1], panelScreenTextures[2], panelTexture);
	if (m->numFaces == 0) {
		delete m;
		return fail(why, "%s has no faces the game can draw", name);
	}
	levelModels[modelCount] = m;
	levelModelNames[modelCount] = new char[INTERIOR_NAME_SIZE];
	snprintf(levelModelNames[modelCount], INTERIOR_NAME_SIZE, "%s", name);
	modelCount++;
	AddPlatform(modelCount, Vector(1, 1, 1), Vector(0, 0, 0));
	return true;
}
