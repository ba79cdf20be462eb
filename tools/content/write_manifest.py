#!/usr/bin/python3
"""Writes MANIFEST.txt: one "<kind>\t<path>" line per asset under the data dir.

Usage: write_manifest.py [data dir]
Paths are relative to the data dir with "/" separators, sorted bytewise.
Skipped: MANIFEST.txt itself, what the game writes at run time (the cfg/
tree, the interior's model list) and hidden files (.keep markers of empty
folders).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

KINDS = {
    ".png": "image", ".bmp": "image", ".jpg": "image", ".jpeg": "image",
    ".ogg": "ogg",
    ".glf": "font",
    ".glsl": "shader",
    ".obj": "model",
    ".mtl": "mtl",
    ".md2": "md2",
}
# Font files the game names without an extension.
EXTENSIONLESS_FONTS = {"Textures/whiterabbit"}


def kind_of(rel):
    if rel in EXTENSIONLESS_FONTS:
        return "font"
    return KINDS.get(os.path.splitext(rel)[1].lower(), "text")


def main():
    root = common.data_dir()
    entries = []
    for dirpath, dirnames, names in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == "cfg" or rel_dir.startswith("cfg" + os.sep):
            dirnames[:] = []
            continue
        dirnames[:] = [d for d in dirnames if not d.startswith(".")]
        for name in names:
            if name.startswith("."):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
            if rel in ("MANIFEST.txt", "Levels/platformList.txt"):
                continue
            entries.append(rel)
    entries.sort(key=lambda s: s.encode("utf-8"))
    with open(os.path.join(root, "MANIFEST.txt"), "w", encoding="utf-8", newline="\n") as f:
        for rel in entries:
            f.write("%s\t%s\n" % (kind_of(rel), rel))
    print("manifest: %d entries" % len(entries))


if __name__ == "__main__":
    main()
