#!/usr/bin/env python3
"""Writes a harbex-build project that installs a whole tree into one
application folder, its subfolders nested as they are on disk.

    harbex-project.py TREE APP_FOLDER > project.toml

TREE is written as an absolute path, so the project may live anywhere.
APP_FOLDER is the Windows path of the application folder (C:\\bench\\harbex).
"""
import os
import sys


def toml_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def emit_folder(out, header, path, depth):
    indent = "  " * (depth - 1)
    entries = sorted(os.listdir(path))
    if any(os.path.isfile(os.path.join(path, e)) for e in entries):
        out.append(indent + "files = [%s]" % toml_string(path + "/*"))
    for e in entries:
        sub = os.path.join(path, e)
        if os.path.isdir(sub):
            child = header + ".folders"
            out.append("")
            out.append(indent + "  [[%s]]" % child)
            out.append(indent + "  name = %s" % toml_string(e))
            emit_folder(out, child, sub, depth + 1)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    tree = os.path.abspath(sys.argv[1])
    out = [
        "[package]",
        "level = 9",
        "",
        "[product]",
        'name = "Install Benchmark"',
        'publisher = "Harbex"',
        'version = "1.0"',
        "release_date = 2026-01-01",
        "",
        "[folders]",
        "app = %s" % toml_string(sys.argv[2]),
        "",
        "[[components]]",
        'name = "Everything"',
        "selectable = false",
        "",
        "[[components.folders]]",
        'path = "%APPFOLDER%"',
    ]
    emit_folder(out, "components.folders", tree, 1)
    print("\n".join(out))


if __name__ == "__main__":
    main()
