#!/usr/bin/env python3
"""Writes the scale benchmark's tree of many small files: the same bytes and
names on every machine and every Python 3 version.

    make-many.py OUT_DIR FOLDERS FILES

FILES text files of 600 B to 9 KB (about 4.9 KB on average; deflate about
2.5:1) spread over FOLDERS folders in turn. OUT_DIR is replaced.
"""
import os
import shutil
import sys

MASK64 = (1 << 64) - 1
FIXED_TIME = 1767225600  # 2026-01-01 00:00:00 UTC


class Rng:
    """xorshift64*: the same numbers on every Python."""

    def __init__(self, seed):
        self.state = seed or 1

    def next(self):
        x = self.state
        x ^= (x >> 12)
        x ^= (x << 25) & MASK64
        x ^= (x >> 27)
        self.state = x
        return (x * 0x2545F4914F6CDD1D) & MASK64

    def below(self, n):
        return self.next() % n


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    out, folders, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    shutil.rmtree(out, ignore_errors=True)
    rng = Rng(7)
    letters = "abcdefghijklmnopqrstuvwxyz"
    words = ["".join(letters[rng.below(26)] for _ in range(2 + rng.below(8))) for _ in range(2000)]
    for f in range(folders):
        os.makedirs(os.path.join(out, "d%03d" % f))
    for i in range(files):
        size = 600 + (i * 7919) % 8400
        parts, length = [], 0
        while length < size:
            w = words[rng.below(len(words))]
            parts.append(w)
            length += len(w) + 1
        path = os.path.join(out, "d%03d" % (i % folders), "f%05d.txt" % i)
        with open(path, "w") as fh:
            fh.write(" ".join(parts)[:size])
        os.utime(path, (FIXED_TIME, FIXED_TIME))


if __name__ == "__main__":
    main()
