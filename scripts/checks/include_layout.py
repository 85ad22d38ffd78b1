#!/usr/bin/env python3
"""Fails on a folder include cycle among apps/desktop/src folders that is not in the known list,
on a lib including a lib that the libraries' graph does not put below it, and on a GLib, GTK,
WebKit or libsoup header included outside the code allowed to see them.

Usage: include_layout.py <source root> [--print]
"""
import re
import sys
from pathlib import Path

# Folder cycles that were there before this check (pairs of folders that include each other, and
# the folders on any cycle); each one left is listed so that no new one can join them unnoticed.
# Remove a line when its cycle is broken.
KNOWN_CYCLES_FILE = "scripts/checks/known_folder_cycles.txt"

# Only these may include the toolkit and its libraries: the platform's Linux body (with its tests
# and test peer), the desktop shell, and the test host (a libsoup server built only for tests).
TOOLKIT_HEADER = re.compile(r'#\s*include\s*<(glib|gio|gobject|gtk|gdk|webkit|jsc|libsoup)[-/.a-z0-9_]*')
# The shell's smoke programs drive a real window, and the test support serves stub buses.
TOOLKIT_ALLOWED = ("libs/platform/", "apps/desktop/src/shell/", "apps/desktop/tools/test_host/",
                   "apps/desktop/shell_smoke/", "testing/")
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h", ".cc"}

# The libraries' dependency graph as DESIGN.md ("Layout") writes it: each lib with the libs it is
# built on. A lib may include these and everything below them. A new edge is a design change:
# write it in DESIGN.md first, then here.
LIB_GRAPH = {
    "core": set(),
    "ops": {"core"},
    "platform": {"core"},
    "metadata": {"core"},
    "archive": {"ops"},
    "transfer": {"ops"},
    "power": {"ops"},
    "media": {"power"},
    "search": {"metadata"},
    "preview": {"media", "metadata", "archive"},
}
LIB_INCLUDE = re.compile(r'#\s*include\s*[<"]tervane/([a-z_0-9]+)/')
LOCAL_INCLUDE = re.compile(r'#\s*include\s*"([a-z_0-9]+)/')


def folder_graph(src: Path):
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    edges = {f: set() for f in folders}
    for path in src.rglob("*"):
        if path.suffix not in SOURCE_SUFFIXES:
            continue
        parts = path.relative_to(src).parts
        if len(parts) < 2:
            continue
        own = parts[0]
        for target in LOCAL_INCLUDE.findall(path.read_text(errors="replace")):
            if target in folders and target != own:
                edges[own].add(target)
    return edges


def mutual_pairs(edges):
    """Folder pairs that include each other, the shortest cycles."""
    return sorted(f"{a} <-> {b}" for a in edges for b in edges[a] if a < b and a in edges[b])


def folders_on_cycles(edges):
    """Folders inside a strongly connected component of more than one folder (Tarjan)."""
    index, low, stack, on_stack, found, counter = {}, {}, [], set(), set(), [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in edges[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.update(component)

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sorted(found)


def below(lib):
    """The libs that `lib` is built on, directly or through another."""
    found, todo = set(), list(LIB_GRAPH[lib])
    while todo:
        other = todo.pop()
        if other not in found:
            found.add(other)
            todo.extend(LIB_GRAPH[other])
    return found


def lib_edge_faults(root: Path):
    """Includes of a lib's own code (include/, src/) that the graph does not allow. Its tests and
    benchmarks may wire in a lib as the program does (media's read orientations back through the
    metadata reader)."""
    faults = [f"libs/{p.name}: not in the graph" for p in sorted((root / "libs").iterdir())
              if p.is_dir() and p.name not in LIB_GRAPH]
    for lib in sorted(LIB_GRAPH):
        allowed = below(lib) | {lib}
        own = [path for part in ("include", "src") for path in sorted((root / "libs" / lib / part).rglob("*"))]
        for path in own:
            if path.suffix not in SOURCE_SUFFIXES:
                continue
            for target in sorted(set(LIB_INCLUDE.findall(path.read_text(errors="replace")))):
                if target in LIB_GRAPH and target not in allowed:
                    rel = path.relative_to(root).as_posix()
                    faults.append(f"{rel}: {lib} -> {target}")
    return faults


def toolkit_leaks(root: Path):
    leaks = []
    for base in ("apps", "libs", "testing"):
        for path in (root / base).rglob("*"):
            if path.suffix not in SOURCE_SUFFIXES or "node_modules" in path.parts:
                continue
            rel = path.relative_to(root).as_posix()
            if rel.startswith(TOOLKIT_ALLOWED):
                continue
            for line in path.read_text(errors="replace").splitlines():
                if TOOLKIT_HEADER.search(line):
                    leaks.append(f"{rel}: {line.strip()}")
    return leaks


def main():
    root = Path(sys.argv[1]).resolve()
    edges = folder_graph(root / "apps/desktop/src")
    pairs = mutual_pairs(edges)
    on_cycles = folders_on_cycles(edges)
    lines = pairs + [f"on a cycle: {f}" for f in on_cycles]
    known_path = root / KNOWN_CYCLES_FILE
    known = {l.strip() for l in known_path.read_text().splitlines() if l.strip() and not l.startswith("#")}
    if "--print" in sys.argv:
        print(f"{len(pairs)} folder pairs include each other; {len(on_cycles)} folders lie on a cycle")
        for line in lines:
            print("  " + line)
    failed = False
    for line in lines:
        if line not in known:
            print(f"new folder include cycle: {line}")
            failed = True
    for fault in lib_edge_faults(root):
        print(f"lib edge outside the libraries' graph (DESIGN.md, Layout; LIB_GRAPH here): {fault}")
        failed = True
    for leak in toolkit_leaks(root):
        print(f"toolkit header outside libs/platform and the shell: {leak}")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
