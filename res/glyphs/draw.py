#!/usr/bin/env python3
"""Draws the setup window's small pictures as 8-bit Windows bitmaps.

Each picture is a 16 x 16 grid of characters below; a character is one
colour of the palette. The bitmaps are committed beside this script; run it
again after changing a picture:  python3 draw.py
"""
import struct

PALETTE = {
    '.': (255, 0, 255),    # transparent in the image lists (the mask colour)
    '-': (192, 192, 192),  # button face: the glyph's background, mapped to the system's
    'k': (0, 0, 0),
    'd': (64, 64, 64),
    'g': (128, 128, 128),  # button shadow in a glyph
    's': (192, 192, 192),
    'l': (223, 223, 223),  # 3-D light in a glyph
    'w': (255, 255, 255),
    'y': (255, 216, 80),   # folder
    'o': (214, 160, 32),   # folder's shade
    'Y': (255, 240, 160),  # open folder's inside
    'b': (40, 96, 200),    # blue
    'B': (120, 170, 240),  # light blue
    'G': (0, 150, 40),     # tick
    'h': (140, 200, 140),  # tick's edge
    'r': (210, 20, 20),    # cross
    'R': (240, 140, 140),  # cross's edge
    'n': (150, 100, 50),   # box brown
    'N': (200, 150, 90),   # box light
    'e': (112, 112, 112),  # grey tick
    'c': (0, 170, 0),      # green light
}

PRINTER = """
----------------
----kkkkkkkk----
----kwwwwwwk----
----kwddddwk----
----kwwwwwwk----
----kwddddwk----
--kkkkkkkkkkkk--
-kllllllllllllk-
-klsssssssscsgk-
-klssssssssssgk-
-kggggggggggggk-
-kkkkkkkkkkkkkk-
--kwwwwwwwwwwk--
--kwddddddddwk--
--kwwwwwwwwwwk--
--kkkkkkkkkkkk--
"""

COMPONENTS = [
# 0 component: a closed box
"""
................
.....kkkkkk.....
...kkNNNNNNkk...
.kkNNNNNNNNNNkk.
kNNNNNNNNNNNNNNk
knnNNNNNNNNNNddk
knnnnNNNNNNdddkk
knnnnnnNNddddddk
knnnnnnnddddddk.
knnnnnnnddddddk.
knnnnnnnddddddk.
knnnnnnnddddddk.
.kknnnnnddddkk..
...kknnnddkk....
.....kkkkk......
................
""",
# 1 closed folder
"""
................
................
.kkkkk..........
kyyyyyk.........
kyyyyyykkkkkkkk.
kyyyyyyyyyyyyyok
kyyyyyyyyyyyyyok
kyyyyyyyyyyyyyok
kyyyyyyyyyyyyyok
kyyyyyyyyyyyyyok
kyyyyyyyyyyyyyok
kyyyyyyyyyyyyyok
kyyyyyyyyyyyyyok
kooooooooooooook
.kkkkkkkkkkkkkk.
................
""",
# 2 open folder
"""
................
................
.kkkkk..........
kYYYYYk.........
kYYYYYYkkkkkkk..
kYYYYYYYYYYYYYk.
kYYYkkkkkkkkkkkk
kYYkyyyyyyyyyyyk
kYkyyyyyyyyyyyok
kYkyyyyyyyyyyyok
kkyyyyyyyyyyyok.
kkyyyyyyyyyyyok.
kyyyyyyyyyyyyok.
koooooooooooook.
.kkkkkkkkkkkkk..
................
""",
# 3 file
"""
................
..kkkkkkkkk.....
..kwwwwwwwkk....
..kwwwwwwwkwk...
..kwggggwwkkkk..
..kwwwwwwwwwwk..
..kwggggggggwk..
..kwwwwwwwwwwk..
..kwggggggggwk..
..kwwwwwwwwwwk..
..kwggggggggwk..
..kwwwwwwwwwwk..
..kwggggggwwwk..
..kwwwwwwwwwwk..
..kkkkkkkkkkkk..
................
""",
# 4 shortcut: a file with the shell's arrow
"""
................
..kkkkkkkkk.....
..kwwwwwwwkk....
..kwwwwwwwkwk...
..kwggggwwkkkk..
..kwwwwwwwwwwk..
..kwggggggggwk..
kkkkkkkkwwwwwk..
kwwwwwwkggggwk..
kwwkkkwkwwwwwk..
kwwwkkwkggggwk..
kwwkwkwkwwwwwk..
kwkwwwwkggwwwk..
kwwwwwwkwwwwwk..
kkkkkkkkkkkkkk..
................
""",
# 5 internet shortcut: a globe
"""
................
.....kkkkkk.....
...kkBBbbBBkk...
..kBBbbBBbbBBk..
.kBbbBBBBBBbbBk.
.kbbBBBbbBBBbbk.
kBbBBBbBBbBBBbBk
kbbbbbbbbbbbbbbk
kBbBBBbBBbBBBbBk
kBbBBBbBBbBBBbBk
kbbbbbbbbbbbbbbk
.kbBBBbBBbBBBbk.
.kBbbBBbbBBbbBk.
..kBBbbBBbbBBk..
...kkBBbbBBkk...
.....kkkkkk.....
""",
]

CHECKS = [
# 0 empty
"\n" + ("................\n" * 16),
# 1 empty box
"""
................
................
.ggggggggggggg..
.gkkkkkkkkkkkl..
.gkwwwwwwwwwsl..
.gkwwwwwwwwwsl..
.gkwwwwwwwwwsl..
.gkwwwwwwwwwsl..
.gkwwwwwwwwwsl..
.gkwwwwwwwwwsl..
.gkwwwwwwwwwsl..
.gkwwwwwwwwwsl..
.gkwwwwwwwwwsl..
.gkssssssssssl..
.glllllllllllw..
................
""",
# 2 box with a green tick
"""
................
................
.ggggggggggggg..
.gkkkkkkkkkkkl..
.gkwwwwwwwwwsl..
.gkwwwwwwwwGsl..
.gkwwwwwwwGGsl..
.gkGwwwwwGGGsl..
.gkGGwwwGGGwsl..
.gkGGGwGGGwwsl..
.gkwGGGGGwwwsl..
.gkwwGGGwwwwsl..
.gkwwwGwwwwwsl..
.gkssssssssssl..
.glllllllllllw..
................
""",
# 3 grey empty box
"""
................
................
.ggggggggggggg..
.gggggggggggggl.
.ggsssssssssggl.
.ggsssssssssggl.
.ggsssssssssggl.
.ggsssssssssggl.
.ggsssssssssggl.
.ggsssssssssggl.
.ggsssssssssggl.
.ggsssssssssggl.
.ggsssssssssggl.
.gggggggggggggl.
.gllllllllllllw.
................
""",
# 4 grey box with a grey tick
"""
................
................
.ggggggggggggg..
.gggggggggggggl.
.ggsssssssssggl.
.ggssssssssegsl.
.ggssssssseeggl.
.ggessssseeesgl.
.ggeessseeesggl.
.ggeeeseeessggl.
.ggseeeeessssgl.
.ggsseeessssggl.
.ggssseessssggl.
.gggggggggggggl.
.gllllllllllllw.
................
""",
# 5 box with a red cross
"""
................
................
.ggggggggggggg..
.gkkkkkkkkkkkl..
.gkwwwwwwwwwsl..
.gkwrrwwwrrwsl..
.gkwrrrwrrrwsl..
.gkwwrrrrrwwsl..
.gkwwwrrrwwwsl..
.gkwwrrrrrwwsl..
.gkwrrrwrrrwsl..
.gkwrrwwwrrwsl..
.gkwwwwwwwwwsl..
.gkssssssssssl..
.glllllllllllw..
................
""",
]


def rows(art):
    lines = [line for line in art.split("\n") if line != ""]
    assert len(lines) == 16, f"{len(lines)} rows"
    for line in lines:
        assert len(line) == 16, f"row {line!r} has {len(line)} pixels"
    return lines


def write_bitmap(path, pictures):
    grids = [rows(p) for p in pictures]
    width, height = 16 * len(grids), 16
    colours = list(PALETTE.values())
    index = {ch: colours.index(rgb) for ch, rgb in PALETTE.items()}
    stride = (width + 3) // 4 * 4
    pixels = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up
        line = bytearray()
        for grid in grids:
            line += bytes(index[ch] for ch in grid[y])
        pixels += line + bytes(stride - width)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)
    palette += bytes(4 * (256 - len(colours)))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 3780, 3780, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + pixels)


write_bitmap("printer.bmp", [PRINTER])
write_bitmap("components.bmp", COMPONENTS)
write_bitmap("check.bmp", CHECKS)
