#!/usr/bin/env python3
"""Checks that every layer of the tree includes only itself and what lies below it.

Usage: layers.py SOURCE_DIR

Reads the #include lines of the C and C++ files below SOURCE_DIR and prints one line per include
that reaches a layer above its own, or a module beside its own in the same layer; exits 1 when
there is any (or when a source folder belongs to no layer, or a source of a module with subsystem
folders lies outside them), 0 otherwise. Tests, tools/, bench/ and fuzz/ may include anything.
The layers and the subsystem folders are the ones DESIGN.md describes.
"""
import os
import re
import sys

# Bottom first. A module may include itself and the modules of the layers below its own.
LAYERS = [
    ["platform/core"],
    ["platform/root", "platform/sync", "platform/ini"],
    ["platform/fs", "platform/registry"],
    ["platform/proc"],
    ["platform/net"],
    ["platform/devices", "platform/ui"],
    ["platform/shell", "platform/fw"],  # the shell's viewer programs are windows of ui
    ["sectorbridge", "extract", "alerts"],
    ["engine"],  # the engine library reads sectors through the sector bridge
    ["scanner", "monitor", "guard", "distrib", "setup"],
]
FREE = {"tools", "bench", "fuzz"}  # fixture builders, benchmarks and fuzz targets
# Modules whose sources live in subsystem folders, never loose at the module's top.
SUBSYSTEMS = {
    "scanner": ["app", "options", "run", "walk", "archive", "report", "dialogs", "scheduler", "library",
                "resources"],
}
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp|inc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')

RANK = {module: rank for rank, layer in enumerate(LAYERS) for module in layer}
TOPS = {module.split("/")[0] for module in RANK} | FREE


def module_of(path):
    """The module a path of the tree belongs to ("platform/fs", "engine", ...), or None."""
    parts = path.split("/")
    if parts[0] == "platform":
        return "/".join(parts[:2]) if len(parts) > 2 else None
    return parts[0] if parts[0] in TOPS else None


def sources(root):
    for folder, subfolders, files in os.walk(root):
        # Build trees and hidden folders are not sources.
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".")
                               and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if SOURCE.search(name):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def problems(root):
    for path in sources(root):
        parts = path.split("/")
        if parts[0] in FREE or "tests" in parts[:-1]:
            continue
        own = module_of(path)
        if own not in RANK:
            yield f"{path}: its folder belongs to no layer"
            continue
        if own in SUBSYSTEMS and (len(parts) < 3 or parts[1] not in SUBSYSTEMS[own]):
            yield f"{path}: {own} keeps its sources in its subsystem folders ({', '.join(SUBSYSTEMS[own])})"
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = module_of(match.group(1))
                if target is None or target == own:
                    continue
                if target not in RANK:
                    yield f"{path}:{number}: includes {match.group(1)}, which no layer may use"
                elif RANK[target] >= RANK[own]:
                    where = "above" if RANK[target] > RANK[own] else "beside"
                    yield f"{path}:{number}: {own} includes {match.group(1)} from {target}, {where} it"


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    found = list(problems(argv[1]))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
