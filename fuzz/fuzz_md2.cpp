// MD2 reader under libFuzzer. Input: a whole MD2 file. Loads it in both
// normal modes and, when it loads, walks every animation through times
// around and past its loop, finds the weapon triangle and reads triangles
// inside and outside the range; none of it needs a GL context.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "MD2_Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static MD2Model model;	// reused: each load must release the last one
	for (int mode = 1; mode <= 2; mode++) {
		if (!model.LoadFromBytes(data, size, "fuzz.md2", mode)) continue;
		int hand = model.findFrontVertex();
		for (int a = 0; a < model.GetNumAnims() && a < 8; a++) {
			model.SetAnim((unsigned short)a);
			for (float t : {0.0f, 0.1f, 0.2f, 0.37f, 1.5f, 13.3f, -0.7f, 1.0e9f, NAN, INFINITY})
				model.SetTime(t);
			model.Update(0.05f);
		}
		volatile float sink = 0;
		for (int i : {hand, -1, 0, model.getTriangleCount() - 1, model.getTriangleCount(), 1 << 30})
			sink = sink + model.getTriangle(i).x;
		(void)sink;
	}
	return 0;
}
