#ifndef TALVOK_MODELIMPORT_H
#define TALVOK_MODELIMPORT_H

#include <cstddef>
#include <string>
#include <vector>

// Turns what a modeller exports into the OBJ/MTL dialect the model loader
// reads: triangles only, every corner "v/t/n" with the texture coordinate
// and normal it needs made up when missing (a planar projection, the face
// normal), negative indices resolved, object, group and smoothing lines and
// comments dropped, faces before any material given a default one.
// Headless and GL-free; the interior's import writes the results.

const char* const IMPORT_DEFAULT_MATERIAL = "imported_default";

struct ObjConversion {
	std::string obj;		// the converted OBJ text
	std::string mtllib;		// the source's "mtllib" name, as written; empty when none
	int faces;			// triangles written
	int droppedFaces;		// faces with a missing or out-of-range vertex
	bool usesDefault;		// some face uses IMPORT_DEFAULT_MATERIAL
	ObjConversion() : faces(0), droppedFaces(0), usesDefault(false) {}
};

// mtlName: the name the converted OBJ's "mtllib" line gives (the copy's
// material file), or null to write none. Faces of a material that is not
// in known (all of them when known is null) take the default material.
void convertObj(const char* text, size_t len, const char* mtlName, const std::vector<std::string>* known,
                ObjConversion* out);
// The source's "mtllib" name (empty when none).
std::string objMaterialLibrary(const char* text, size_t len);
// The "newmtl" names of an MTL text.
std::vector<std::string> mtlMaterialNames(const char* text, size_t len);

struct MtlConversion {
	std::string mtl;				// the converted MTL text
	std::vector<std::string> textureSources;	// texture names as the source writes them
	std::vector<std::string> textureNames;		// their copies' names (file names only)
};

// Texture lines ("map_Kd" and the like) are rewritten to name the file
// alone, which the import copies next to the model; lines whose source
// name is in drop are left out (a texture that is not there); a default
// material is appended when the OBJ needs one. text may be null (no MTL).
void convertMtl(const char* text, size_t len, bool addDefault, const std::vector<std::string>* drop,
                MtlConversion* out);

// The file name part of a path (after the last '/' or '\'), made safe for
// a file of Models/ and a line of the model list: blanks and control
// characters become '_'. False when nothing usable is left ("", ".", "..")
// or it does not fit size.
bool importFileName(const char* path, char* out, size_t size);

// name with its last extension replaced by ext (".mtl"); a name without
// one gets ext appended. False when it does not fit.
bool replaceExtension(const char* name, const char* ext, char* out, size_t size);

#endif
