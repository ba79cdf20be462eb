// "Add Platform"'s conversion under libFuzzer. Input: the OBJ text,
// optionally followed by a NUL byte and the MTL text, as a modeller (or
// anyone) may hand them over. Checks that every texture the converted MTL
// names is a plain file name (no folder, nothing that climbs out of
// Models/), and that the game's reader takes every face the conversion
// wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Model.h"
#include "ModelImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	const char* text = (const char*)data;
	const char* nul = (const char*)memchr(text, 0, size);
	size_t objLen = nul ? (size_t)(nul - text) : size;
	const char* mtl = nul ? nul + 1 : nullptr;
	size_t mtlLen = nul ? size - objLen - 1 : 0;

	std::vector<std::string> known = mtlMaterialNames(mtl, mtlLen);
	ObjConversion obj;
	convertObj(text, objLen, "copy.mtl", mtl ? &known : nullptr, &obj);
	MtlConversion out;
	convertMtl(mtl, mtlLen, obj.usesDefault, nullptr, &out);
	for (const std::string& n : out.textureNames) {
		if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos ||
		    n.find('\\') != std::string::npos)
			abort();
		for (char c : n)
			if ((unsigned char)c <= ' ') abort();
	}

	Model m;
	m.LoadFromText(obj.obj.data(), obj.obj.size(), out.mtl.data(), out.mtl.size(), "", nullptr, nullptr, nullptr,
	               nullptr);
	if (m.numFaces != obj.faces) abort();
	return 0;
}
