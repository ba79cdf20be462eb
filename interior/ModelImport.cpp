/*
 * Turns Wavefront OBJ and MTL text into a fixed layout. convertObj fans each face into triangles
 * whose corners all carry a position, a texture coordinate and a normal, making up planar
 * coordinates and face normals where a corner lacks them. It writes usemtl only for names listed
 * in known, and uses IMPORT_DEFAULT_MATERIAL otherwise. convertMtl copies material text but
 * rewrites each texture map line to a bare file name from importFileName, collecting the source
 * and new names. objMaterialLibrary and mtlMaterialNames let a caller find and read the MTL first,
 * so its names can be passed to convertObj as known.
 */
#include "ModelImport.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Vector.h"

namespace {

// One line at a time out of a buffer that need not be terminated.
class Lines {
public:
	// A null buffer reads as empty: p points at the literal and end equals p, so next returns
	// false at once.
	Lines(const char* t, size_t n) : p(t ? t : ""), end(t ? t + n : p) {}
	bool next(std::string& line) {
		if (p >= end) return false;
		const char* e = (const char*)memchr(p, '\n', (size_t)(end - p));
		const char* stop = e ? e : end;
		line.assign(p, (size_t)(stop - p));
		while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
		// A last line without '\n' is still returned once; p then equals end.
		p = e ? e + 1 : end;
		return true;
	}

private:
	const char* p;
	const char* end;
};

std::vector<std::string> words(const std::string& line) {
	std::vector<std::string> out;
	size_t i = 0;
	while (i < line.size()) {
		while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
		size_t j = i;
		while (j < line.size() && line[j] != ' ' && line[j] != '\t') j++;
		if (j > i) out.push_back(line.substr(i, j - i));
		i = j;
	}
	return out;
}

float number(const std::vector<std::string>& w, size_t i) {
	if (i >= w.size()) return 0.0f;
	double v = strtod(w[i].c_str(), nullptr);
	// NaN, infinities and magnitudes above 1e30 read as 0, as does a word strtod cannot read, so
	// later arithmetic and printing get finite values.
	if (!std::isfinite(v) || fabs(v) > 1e30) return 0.0f;
	return (float)v;
}

// A 1-based index from a corner field; negative counts back from the end
// of what has been read so far. 0 when absent or out of range.
int resolve(const char* s, size_t len, int count) {
	if (len == 0) return 0;
	char buf[24];
	// Fields of 24 or more characters are rejected rather than cut.
	if (len >= sizeof(buf)) return 0;
	memcpy(buf, s, len);
	buf[len] = 0;
	char* e = nullptr;
	long v = strtol(buf, &e, 10);
	// Trailing text such as "3x" makes the field invalid, not 3.
	if (!e || *e) return 0;
	// With 5 values read so far, -1 gives 5 + 1 - 1 = 5, the last one; -6 gives 0 and is rejected
	// below.
	if (v < 0) v = count + 1 + v;
	if (v < 1 || v > count) return 0;
	return (int)v;
}

bool isNumber(const std::string& s) {
	char* e = nullptr;
	strtod(s.c_str(), &e);
	// True only when the whole word parses, so "-s" is an option word and "-0.5" a value.
	return !s.empty() && e && *e == 0;
}

struct Corner {
	int v, t, n;	// 1-based; 0 when the corner lacks it
};

struct Triangle {
	Corner c[3];
	int material;	// index into the material names, -1 the default
};

void appendf(std::string& s, const char* fmt, float a, float b, float c) {
	char buf[128];
	snprintf(buf, sizeof(buf), fmt, a, b, c);
	s += buf;
}

}  // namespace

std::string objMaterialLibrary(const char* text, size_t len) {
	Lines lines(text, len);
	std::string line;
	while (lines.next(line)) {
		std::vector<std::string> w = words(line);
		if (w.size() < 2 || w[0] != "mtllib") continue;
		// The rest of the line: a material file name may hold blanks.
		size_t at = line.find("mtllib") + 6;
		while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) at++;
		return line.substr(at);
	}
	return std::string();
}

std::vector<std::string> mtlMaterialNames(const char* text, size_t len) {
	std::vector<std::string> names;
	Lines lines(text, len);
	std::string line;
	while (lines.next(line)) {
		std::vector<std::string> w = words(line);
		// Only the first word after newmtl is kept, so a name holding blanks is stored cut.
		if (w.size() >= 2 && w[0] == "newmtl") names.push_back(w[1]);
	}
	return names;
}

void convertObj(const char* text, size_t len, const char* mtlName, const std::vector<std::string>* known,
                ObjConversion* out) {
	if (!out) return;
	*out = ObjConversion();
	out->mtllib = objMaterialLibrary(text, len);
	std::vector<Vector> v, vt, vn;
	std::vector<Triangle> tris;
	std::vector<std::string> materials;
	int current = -1;
	Lines lines(text, len);
	std::string line;
	while (lines.next(line)) {
		std::vector<std::string> w = words(line);
		if (w.empty() || w[0][0] == '#') continue;
		const std::string& k = w[0];
		if (k == "v") {
			v.push_back(Vector(number(w, 1), number(w, 2), number(w, 3)));
		} else if (k == "vt") {
			vt.push_back(Vector(number(w, 1), number(w, 2), 0));
		} else if (k == "vn") {
			vn.push_back(Vector(number(w, 1), number(w, 2), number(w, 3)));
		} else if (k == "usemtl" && w.size() > 1) {
			current = -1;
			bool defined = false;
			// A usemtl name is used only if known lists it; otherwise, or with known null, the
			// following faces take the default (-1). materials holds each used name once, in
			// first-use order.
			for (size_t i = 0; known && i < known->size() && !defined; i++) defined = (*known)[i] == w[1];
			for (size_t i = 0; defined && i < materials.size(); i++)
				if (materials[i] == w[1]) current = (int)i;
			if (defined && current < 0) {
				materials.push_back(w[1]);
				current = (int)materials.size() - 1;
			}
		} else if (k == "f") {
			std::vector<Corner> poly;
			// A face needs three corners; a corner whose position does not resolve drops the whole
			// face. Texture and normal indices that fail stay 0 and are made up later.
			bool ok = w.size() >= 4;
			for (size_t i = 1; i < w.size() && ok; i++) {
				const std::string& f = w[i];
				size_t s1 = f.find('/');
				size_t s2 = s1 == std::string::npos ? std::string::npos : f.find('/', s1 + 1);
				Corner c;
				c.v = resolve(f.c_str(), s1 == std::string::npos ? f.size() : s1, (int)v.size());
				c.t = c.n = 0;
				if (s1 != std::string::npos) {
					size_t tEnd = s2 == std::string::npos ? f.size() : s2;
					c.t = resolve(f.c_str() + s1 + 1, tEnd - s1 - 1, (int)vt.size());
					if (s2 != std::string::npos) c.n = resolve(f.c_str() + s2 + 1, f.size() - s2 - 1, (int)vn.size());
				}
				ok = c.v != 0;
				poly.push_back(c);
			}
			if (!ok) {
				out->droppedFaces++;
				continue;
			}
			// A fan: the loader keeps three corners a face.
			for (size_t i = 1; i + 1 < poly.size(); i++) {
				Triangle t;
				t.c[0] = poly[0];
				t.c[1] = poly[i];
				t.c[2] = poly[i + 1];
				t.material = current;
				tris.push_back(t);
			}
		}
		// o, g, s, l, p and anything else: not read by the game.
	}

	// Made-up coordinates and normals go after the source's own, so every
	// index a face names is read before the face.
	std::vector<Vector> extraT, extraN;
	for (Triangle& t : tris) {
		Vector a = v[t.c[0].v - 1], b = v[t.c[1].v - 1], c = v[t.c[2].v - 1];
		// n serves as the face normal; a zero-length result, as from a degenerate triangle,
		// becomes (0, 1, 0).
		Vector n = a.cross(b - a, c - a);
		float m = n.magnitude();
		n = m > 0.0f ? n / m : Vector(0, 1, 0);
		// axis is the normal's largest component and u, w the other two, so coordinates project
		// onto the plane the face most nearly faces: normal (0, 0.9, 0.1) gives axis 1 and uses x
		// and z.
		int axis = fabsf(n.x) > fabsf(n.y) ? (fabsf(n.x) > fabsf(n.z) ? 0 : 2) : (fabsf(n.y) > fabsf(n.z) ? 1 : 2);
		int u = axis == 0 ? 2 : 0, w = axis == 1 ? 2 : 1;
		bool needN = false;
		for (int i = 0; i < 3; i++) {
			if (t.c[i].t == 0) {
				Vector p = v[t.c[i].v - 1];
				// Planar mapping: one texture repeat per 4 units.
				extraT.push_back(Vector(p[u] * 0.25f, p[w] * 0.25f, 0));
				// Indices run 1-based over vt and then extraT, matching the write order below:
				// with 10 source coordinates the first made-up one is 11.
				t.c[i].t = (int)(vt.size() + extraT.size());
			}
			if (t.c[i].n == 0) needN = true;
		}
		if (needN) {
			// One normal per triangle, shared only by its corners that lack their own.
			extraN.push_back(n);
			int index = (int)(vn.size() + extraN.size());
			for (int i = 0; i < 3; i++)
				if (t.c[i].n == 0) t.c[i].n = index;
		}
	}

	std::string& o = out->obj;
	o.reserve(v.size() * 32 + tris.size() * 40 + 64);
	if (mtlName) {
		o += "mtllib ";
		o += mtlName;
		o += "\n";
	}
	for (const Vector& p : v) appendf(o, "v %.6g %.6g %.6g\n", p.x, p.y, p.z);
	for (const Vector& p : vt) appendf(o, "vt %.6g %.6g %.6g\n", p.x, p.y, 0.0f);
	for (const Vector& p : extraT) appendf(o, "vt %.6g %.6g %.6g\n", p.x, p.y, 0.0f);
	for (const Vector& p : vn) appendf(o, "vn %.6g %.6g %.6g\n", p.x, p.y, p.z);
	for (const Vector& p : extraN) appendf(o, "vn %.6g %.6g %.6g\n", p.x, p.y, p.z);
	// -2 matches no material, so the first triangle always writes a usemtl, even for the default.
	int written = -2;
	for (const Triangle& t : tris) {
		if (t.material != written) {
			o += "usemtl ";
			o += t.material < 0 ? IMPORT_DEFAULT_MATERIAL : materials[(size_t)t.material];
			o += "\n";
			if (t.material < 0) out->usesDefault = true;
			written = t.material;
		}
		char buf[128];
		snprintf(buf, sizeof(buf), "f %d/%d/%d %d/%d/%d %d/%d/%d\n", t.c[0].v, t.c[0].t, t.c[0].n, t.c[1].v, t.c[1].t,
		         t.c[1].n, t.c[2].v, t.c[2].t, t.c[2].n);
		o += buf;
	}
	// Counts triangles written, not source faces.
	out->faces = (int)tris.size();
}

void convertMtl(const char* text, size_t len, bool addDefault, const std::vector<std::string>* drop,
                MtlConversion* out) {
	if (!out) return;
	*out = MtlConversion();
	Lines lines(text, len);
	std::string line;
	while (lines.next(line)) {
		std::vector<std::string> w = words(line);
		if (w.empty() || w[0][0] == '#') continue;
		const std::string& k = w[0];
		if (k.compare(0, 4, "map_") == 0 || k == "bump" || k == "disp" || k == "decal" || k == "refl") {
			// Options ("-s 2 2") first; the rest of the line names the file,
			// blanks and all.
			size_t i = 1;
			// For "map_Kd -s 2 2 my tex.png" the option and its numbers are skipped and the file
			// is "my tex.png"; the inner loop stops one word short so a numeric last word stays
			// the file name.
			while (i < w.size() && w[i][0] == '-' && !isNumber(w[i])) {
				i++;
				while (i + 1 < w.size() && isNumber(w[i])) i++;
			}
			if (i >= w.size()) continue;
			std::string src = w[i];
			// Words are rejoined with single spaces, so tabs or runs of blanks in a file name are
			// not kept.
			for (size_t j = i + 1; j < w.size(); j++) src += " " + w[j];
			bool dropped = false;
			// A dropped texture line is left out of the output entirely, as is one whose name
			// importFileName rejects.
			for (size_t d = 0; drop && d < drop->size() && !dropped; d++) dropped = (*drop)[d] == src;
			if (dropped) continue;
			char name[255];
			if (!importFileName(src.c_str(), name, sizeof(name))) continue;
			std::string rewritten;
			for (size_t j = 0; j < i; j++) rewritten += w[j] + " ";
			rewritten += name;
			out->mtl += rewritten + "\n";
			out->textureSources.push_back(src);
			out->textureNames.push_back(name);
			continue;
		}
		// Other lines are copied as read, without their CR.
		out->mtl += line + "\n";
	}
	if (addDefault) {
		out->mtl += "newmtl ";
		out->mtl += IMPORT_DEFAULT_MATERIAL;
		out->mtl += "\nKa 0.2 0.2 0.2\nKd 0.8 0.8 0.8\nKs 0 0 0\n";
	}
}

bool importFileName(const char* path, char* out, size_t size) {
	if (!out || size == 0) return false;
	out[0] = 0;
	if (!path) return false;
	// Both separators are cut: "dir/sub\\a b.png" gives "a_b.png".
	const char* s = strrchr(path, '/');
	s = s ? s + 1 : path;
	const char* b = strrchr(s, '\\');
	if (b) s = b + 1;
	size_t n = strlen(s);
	// Empty, "." or "..", or too long for out with its terminator, gives false and an empty out.
	if (n == 0 || n >= size || strcmp(s, ".") == 0 || strcmp(s, "..") == 0) {
		out[0] = 0;
		return false;
	}
	for (size_t i = 0; i < n; i++) {
		unsigned char c = (unsigned char)s[i];
		// Blanks, control bytes and DEL become '_'; bytes above 127 pass unchanged.
		out[i] = (c <= ' ' || c == 127) ? '_' : (char)c;
	}
	out[n] = 0;
	return true;
}

bool replaceExtension(const char* name, const char* ext, char* out, size_t size) {
	if (!name || !ext || !out || size == 0) return false;
	const char* dot = strrchr(name, '.');
	const char* sep = strrchr(name, '/');
	// A dot of a folder name is not the file's extension.
	if (dot && sep && dot < sep) dot = nullptr;
	size_t keep = dot ? (size_t)(dot - name) : strlen(name);
	int n = snprintf(out, size, "%.*s%s", (int)keep, name, ext);
	// A result cut by size is cleared rather than returned partly.
	if (n < 0 || (size_t)n >= size) {
		out[0] = 0;
		return false;
	}
	return true;
}
