#!/usr/bin/env python3
"""Writes the installation benchmark's input tree: the same bytes, names and
dates on every machine and every Python 3 version.

    make-corpus.py OUT_DIR [--scale F] [--seed N]

The mix is what a desktop product ships: many small text-like files
(sources, headers, markup, settings; they deflate about 3:1), fewer
binary-like files that do not compress (images, archives, signed
programs), a few medium files half of each, and a handful of large ones
(a database, media, a program with resources). Folders nest up to five
levels. With the default scale: 2,430 files in 149 folders, 334 MB.

--scale multiplies every file's size (not the number of files), so a quick
trial run can use --scale 0.1. OUT_DIR is replaced.
"""
import argparse
import hashlib
import os
import shutil
import sys

# Every file gets this date, so that packages built from the tree are the
# same bytes each time (the builder stores dates).
FIXED_TIME = 1767225600  # 2026-01-01 00:00:00 UTC

MASK64 = (1 << 64) - 1


class Rng:
    """splitmix64: small, fast enough, and defined here rather than by the
    Python version's random module."""

    def __init__(self, seed):
        self.state = seed & MASK64

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK64
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def log_uniform(self, lo, hi):
        """An integer between lo and hi whose logarithm is uniform: many
        small values, a few large ones, as in real products."""
        import math
        u = (self.next() >> 11) / float(1 << 53)
        return int(math.exp(math.log(lo) + u * (math.log(hi) - math.log(lo))))


WORDS = (
    "the of and to in is for on with as by at from that this are be or an it not "
    "install setup folder file value key registry window button text page program "
    "component version update release product package volume block stream buffer "
    "return if else while for int char void const static struct class public "
    "private namespace include define std string vector size_t uint32_t nullptr "
    "HRESULT DWORD LPCSTR HANDLE BOOL TRUE FALSE NULL GetLastError CreateFileA "
    "width height left top right bottom colour font style caption hint enabled "
    "0 1 2 16 32 255 1024 0x7F 0xFFFF 3.14 true false none auto default"
).split()
PUNCT = [" ", " ", " ", " ", " ", ", ", ". ", "; ", "(", ") ", " = ", "\r\n", "\r\n", "\r\n    ", " {\r\n", "}\r\n"]


def text_pool(rng, size):
    """Word salad with code-like punctuation; deflates about 3:1."""
    parts = []
    total = 0
    while total < size:
        w = WORDS[rng.below(len(WORDS))] + PUNCT[rng.below(len(PUNCT))]
        parts.append(w)
        total += len(w)
    return "".join(parts).encode("ascii")[:size]


def noise(label, size):
    """Bytes that do not compress, derived from a label."""
    return hashlib.shake_256(label.encode("utf-8")).digest(size)


class Writer:
    def __init__(self, root, rng, scale):
        self.root = root
        self.rng = rng
        self.scale = scale
        self.pool = text_pool(rng, 4 << 20)
        self.files = 0
        self.bytes = 0
        self.by_kind = {}

    def text(self, label, size):
        # A header that names the file, then slices of the pool at varied
        # places: no two files are alike, yet each deflates like text.
        out = [("// %s\r\n" % label).encode("utf-8")]
        have = len(out[0])
        while have < size:
            n = min(size - have, 1024 + self.rng.below(15 * 1024))
            start = self.rng.below(len(self.pool) - n)
            out.append(self.pool[start:start + n])
            have += n
        return b"".join(out)[:size]

    def mixed(self, label, size):
        # Alternating runs of text and noise, as in programs with resources.
        out = []
        have = 0
        k = 0
        while have < size:
            n = min(size - have, 64 * 1024)
            out.append(self.text(label, n) if k % 2 == 0 else noise("%s#%d" % (label, k), n))
            have += n
            k += 1
        return b"".join(out)

    def write(self, rel, kind, size):
        size = max(1, int(size * self.scale))
        if kind == "text":
            data = self.text(rel, size)
        elif kind == "binary":
            data = noise(rel, size)
        else:
            data = self.mixed(rel, size)
        path = os.path.join(self.root, rel)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (FIXED_TIME, FIXED_TIME))
        self.files += 1
        self.bytes += len(data)
        count, total = self.by_kind.get(kind, (0, 0))
        self.by_kind[kind] = (count + 1, total + len(data))


TEXT_EXT = [".h", ".cpp", ".txt", ".xml", ".ini", ".html", ".js", ".css", ".md", ".json"]
BIN_EXT = [".dll", ".png", ".bin", ".dat", ".jpg", ".cab", ".ocx", ".ttf"]
TOP = ["Bin", "Lib", "Data", "Docs", "Samples", "Resources"]


def make_folders(rng):
    """A tree of folder paths (relative, '/'-separated), parents before
    children, up to five levels deep."""
    folders = []

    def grow(path, depth):
        folders.append(path)
        if depth == 5:
            return
        children = rng.below(4) if depth > 1 else 2 + rng.below(3)
        for i in range(children):
            grow("%s/%s%d" % (path, ["sub", "part", "set", "lang", "mod"][depth - 1], i), depth + 1)

    for top in TOP:
        grow(top, 1)
    return folders


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out")
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--seed", type=int, default=20260101)
    args = ap.parse_args()

    rng = Rng(args.seed)
    if os.path.exists(args.out):
        shutil.rmtree(args.out)
    os.makedirs(args.out)
    w = Writer(args.out, rng, args.scale)

    folders = make_folders(rng)
    for f in folders:
        os.makedirs(os.path.join(args.out, f))

    # A third of the files gather in a few busy folders, as in real
    # products; the rest spread over all folders.
    busy = [folders[rng.below(len(folders))] for _ in range(6)]

    def place(name):
        if rng.below(3) == 0:
            return "%s/%s" % (busy[rng.below(len(busy))], name)
        return "%s/%s" % (folders[rng.below(len(folders))], name)

    # Top-level files of the application folder.
    for name, kind, size in [("Product.exe", "mixed", 3_500_000), ("Readme.txt", "text", 12_000),
                             ("Licence.txt", "text", 9_000), ("Product.chm", "mixed", 1_800_000)]:
        w.write(name, kind, size)

    for i in range(1900):
        w.write(place("file%04d%s" % (i, TEXT_EXT[rng.below(len(TEXT_EXT))])), "text",
                rng.log_uniform(300, 90_000))
    for i in range(480):
        w.write(place("blob%04d%s" % (i, BIN_EXT[rng.below(len(BIN_EXT))])), "binary",
                rng.log_uniform(2_000, 1_000_000))
    for i in range(40):
        w.write(place("part%02d.pak" % i), "mixed", rng.log_uniform(1_000_000, 4_000_000))
    for name, kind, size in [("Data/catalogue.db", "text", 30_000_000), ("Data/journal.log", "text", 18_000_000),
                             ("Resources/intro.avi", "binary", 34_000_000), ("Resources/music.ogg", "binary", 16_000_000),
                             ("Bin/engine.dll", "mixed", 22_000_000), ("Lib/runtime.dll", "mixed", 12_000_000)]:
        w.write(name, kind, size)

    for root, dirs, _ in os.walk(args.out, topdown=False):
        for d in dirs:
            os.utime(os.path.join(root, d), (FIXED_TIME, FIXED_TIME))

    print("corpus %s: %d files, %d folders, %d bytes" % (args.out, w.files, len(folders), w.bytes))
    for kind in sorted(w.by_kind):
        count, total = w.by_kind[kind]
        print("  %-6s %5d files %12d bytes" % (kind, count, total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
