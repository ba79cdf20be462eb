#!/usr/bin/env python3
"""Writes editor/EditorIcons.h: the editor tool bars' nine 16-pixel icons
as XPM arrays, drawn here as character art with one shared palette so the
set stays consistent (dark outlines, one accent colour per kind of tool)."""
import os
import sys

PALETTE = {
    '.': 'None',
    'k': '#1B1F27',   # outline
    'w': '#F2F4F7',   # highlight
    'g': '#8C96A5',   # steel
    'd': '#4F5866',   # dark steel
    'b': '#3D8FE0',   # blue accent (tools)
    'c': '#9FD3FF',   # light blue
    'o': '#F0A020',   # orange (guns, flame core)
    'r': '#D8452E',   # red (flame edge)
    'y': '#FFE35A',   # yellow (light)
    'n': '#A06A32',   # wood (crate)
    'm': '#6B4420',   # dark wood
    't': '#4FB35A',   # green (texture)
}

ICONS = {
    'platform_xpm': [
        "................",
        "..kkkkkkkkkkkk..",
        "..knnnnnnnnnnk..",
        "..knmmmmmmmmnk..",
        "..knmnnnnnnmnk..",
        "..knmmnnnnmmnk..",
        "..knmnmnnmnmnk..",
        "..knmnnmmnnmnk..",
        "..knmnnmmnnmnk..",
        "..knmnmnnmnmnk..",
        "..knmmnnnnmmnk..",
        "..knmnnnnnnmnk..",
        "..knmmmmmmmmnk..",
        "..kkkkkkkkkkkk..",
        "................",
    ],
    'move_xpm': [
        ".......kk.......",
        "......kbbk......",
        ".....kbbbbk.....",
        ".......bb.......",
        "..k....bb....k..",
        ".kb....bb....bk.",
        "kbbbbbbbbbbbbbbk",
        "kbbbbbbbbbbbbbbk",
        ".kb....bb....bk.",
        "..k....bb....k..",
        ".......bb.......",
        ".....kbbbbk.....",
        "......kbbk......",
        ".......kk.......",
        "................",
    ],
    'scale_xpm': [
        "................",
        ".........kkkkkk.",
        ".........kbbbbk.",
        "..........kbbbk.",
        ".........kbbbbk.",
        "kkkkkkk.kbbbkbk.",
        "kbbbbbkkbbbk.k..",
        "kbbbbbbbbbk.....",
        "kbbbbbbbbk......",
        "kbbbbbbbk.......",
        "kbbbbbbbk.......",
        "kbbbbbbbk.......",
        "kkkkkkkkk.......",
        "................",
        "................",
    ],
    't_scale_xpm': [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kttwwttwwttwwk.",
        ".kttwwttwwttwwk.",
        ".kwwttwwttwwttk.",
        ".kwwttwwttwwttk.",
        ".kttwwttwwttwwk.",
        ".kttwwttwwttwwk.",
        ".kwwttwwttwwttk.",
        ".kwwttwwttwwttk.",
        ".kttwwttwwttwwk.",
        ".kttwwttwwttwwk.",
        ".kkkkkkkkkkkkkk.",
        "................",
        "................",
    ],
    'rotate_xpm': [
        "................",
        ".....kkkkkk.....",
        "...kkbbbbbbkk...",
        "..kbbkkkkkkbbk..",
        ".kbbk......kbbk.",
        ".kbk........kbk.",
        "kbbk.........k..",
        "kbk.............",
        "kbk.......kkkkkk",
        "kbbk.......kbbk.",
        ".kbk......kbbk..",
        ".kbbk....kbbbk..",
        "..kbbkkkkbbkbk..",
        "...kkbbbbbk.kk..",
        ".....kkkkk......",
    ],
    'dock_xpm': [
        "................",
        "kkkkkkkkkkkkkkkk",
        "kddddddddddddddk",
        "kdggggggggggggdk",
        "kdg..........gdk",
        "kdg...kkk....gdk",
        "kdg..kcccck..gdk",
        "kdg.kcbbbbck.gdk",
        "kdg..kcccck..gdk",
        "kdg...kkk....gdk",
        "kdg..........gdk",
        "kdggggggggggggdk",
        "kddddddddddddddk",
        "kkkkkkkkkkkkkkkk",
        "................",
    ],
    'gun_xpm': [
        "................",
        "................",
        "................",
        "......kkkkkkkkkk",
        ".....kgggggggwwk",
        "..kkkkdddddddddk",
        ".kgggggkkkkkkkkk",
        "kgwwwggk....o...",
        "kgggggdk...oyo..",
        "kddddddk....o...",
        ".kkkkdk.........",
        "....kdk.........",
        "....kdk.........",
        "....kkk.........",
        "................",
    ],
    'exhaust_xpm': [
        "................",
        ".kkkk...........",
        ".kggkkk.....r...",
        ".kgwggkk...rr...",
        ".kgggggk..rorr..",
        ".kgggggkkroyorr.",
        ".kgggggkroyyyor.",
        ".kgggggkroyyyor.",
        ".kgggggkkroyorr.",
        ".kgggggk..rorr..",
        ".kddddkk...rr...",
        ".kddkkk.....r...",
        ".kkkk...........",
        "................",
        "................",
    ],
    'light_xpm': [
        "......kkkk......",
        "....kkyyyykk....",
        "...kyywwyyyyk...",
        "..kyywwyyyyyyk..",
        "..kywwyyyyyyyk..",
        "..kyyyyyyyyyyk..",
        "..kyyyyyyyyyyk..",
        "...kyyyyyyyyk...",
        "....kyyyyyyk....",
        ".....kyyyyk.....",
        ".....kggggk.....",
        ".....kddddk.....",
        ".....kggggk.....",
        ".....kddddk.....",
        "......kkkk......",
        "................",
    ],
}

SIZES = {name: (16, 16 if name == 'light_xpm' else 15) for name in ICONS}


def xpm(name, rows):
    w, h = SIZES[name]
    if len(rows) != h or any(len(r) != w for r in rows):
        raise SystemExit('%s: expected %dx%d' % (name, w, h))
    used = sorted({c for r in rows for c in r})
    out = ['static const char* const %s[] = {' % name,
           '\t"%d %d %d 1",' % (w, h, len(used))]
    out += ['\t"%s c %s",' % (c, PALETTE[c]) for c in used]
    out += ['\t"%s",' % r for r in rows]
    out[-1] = out[-1].rstrip(',')
    out.append('};')
    return '\n'.join(out)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = sys.argv[1] if len(sys.argv) > 1 and sys.argv[1].endswith(".h") else os.path.join(root, "editor", "EditorIcons.h")
    parts = ['// Generated by tools/content/editor_icons.py: do not edit.',
             '// The editor tool bars\' icons (XPM).',
             '#ifndef TALVOK_EDITORICONS_H', '#define TALVOK_EDITORICONS_H', '']
    for name in ICONS:
        parts.append(xpm(name, ICONS[name]))
        parts.append('')
    parts.append('#endif')
    with open(path, 'w') as f:
        f.write('\n'.join(parts) + '\n')


if __name__ == '__main__':
    main()
