#!/usr/bin/env python3
"""The layer check.

Reads <build>/layers.txt, which the build writes (cmake/layers.cmake): every
target of src/ and tools/ with its sources, the targets it links and its
include folders, and the headers and links of the Qt modules. Then reads the
#include lines of those sources and reports each include or link that breaks
the layers:

  - a target includes a header of ours only when it holds it or links, itself
    or through what it links, a target that holds it; every header of ours
    that is included is held by some target;
  - platform/ uses nothing of ours but platform/, shell/ nothing but platform/
    and shell/, a feature folder (and a tool) nothing of app/;
  - a target entered as NO_WIDGETS links no Qt Widgets, itself or through
    what it links; such a program, once built, needs no libQt6Widgets
    (readelf -d);
  - a source includes Qt headers only of the Qt modules its target links;
  - no target reaches src/ as a whole through its include folders, and every
    target of src/ and tools/ is entered;
  - each folder under src/ says in its README.md, on a line that begins with
    "Uses:", the other folders of src/ it uses ("platform/, shell/"; a line
    that names none says the folder uses nothing of ours): a folder that
    includes a header of, or links a target of, a folder its line leaves out
    is reported, and so is a folder named there that it does not use.

Prints one line for each fault and exits with 1 when there is any.
Usage: check_layers.py <build>/layers.txt
"""

import os
import re
import shutil
import subprocess
import sys

# The layer of a folder under src/: a folder may use its own layer and those
# below it. Folders not named here are features; tools/ counts as one.
LAYERS = {"platform": 0, "shell": 1, "app": 3}
FEATURE = 2
LAYER_NAMES = {0: "platform", 1: "shell", 2: "a feature", 3: "app"}

WIDGETS = "Qt6::Widgets"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = (".cpp", ".h")


class Target:
    def __init__(self, name):
        self.name = name
        self.type = ""
        self.no_widgets = False
        self.dir = ""
        self.sources = []
        self.links = []
        self.includes = []
        self.file = ""


def read_layers(path):
    """The targets, the Qt modules and the targets never entered, as the build listed them."""
    root = None
    targets, qt, unentered = {}, {}, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            head, _, rest = line.partition(" ")
            if head == "root":
                root = rest
            elif head == "target":
                targets[rest] = Target(rest)
            elif head == "qt":
                qt[rest] = {"includes": [], "links": []}
            elif head == "unentered":
                unentered.append(rest)
            else:
                what, _, value = rest.partition(" ")
                values = [v for v in value.split(";") if v]
                if head in targets:
                    t = targets[head]
                    if what == "type":
                        t.type = value
                    elif what == "nowidgets":
                        t.no_widgets = value.upper() in ("TRUE", "ON", "1", "YES")
                    elif what == "dir":
                        t.dir = value
                    elif what == "sources":
                        t.sources = [os.path.normpath(os.path.join(t.dir, v)) for v in values]
                    elif what == "links":
                        t.links = values
                    elif what == "includes":
                        t.includes = [os.path.normpath(v) for v in values]
                    elif what == "file":
                        t.file = value
                elif head in qt:
                    qt[head][what] = values
    if root is None:
        raise ValueError(f"{path}: no root line")
    return os.path.normpath(root), targets, qt, unentered


def closure(name, targets, qt):
    """Every target and Qt module that `name` links, itself or through what it links."""
    seen = set()
    todo = list(targets[name].links)
    while todo:
        lib = todo.pop()
        if lib in seen:
            continue
        seen.add(lib)
        if lib in targets:
            todo.extend(targets[lib].links)
        elif lib in qt:
            todo.extend(qt[lib]["links"])
    return seen


def qt_modules_of_headers(qt):
    """For each Qt module: its own include folder (the one named after it, "QtGui")."""
    folders = {}
    for module, facts in qt.items():
        short = "Qt" + module.split("::", 1)[1]
        for d in facts["includes"]:
            if os.path.basename(os.path.normpath(d)) == short:
                folders[module] = os.path.normpath(d)
    return folders


def qt_module_of(header, folders):
    """The Qt module a <header> belongs to, or None when it is no Qt header we know."""
    first, _, rest = header.partition("/")
    for module, folder in folders.items():
        if rest and first == os.path.basename(folder):
            return module
        if not rest and os.path.isfile(os.path.join(folder, header)):
            return module
    return None


def layer_of(path, root):
    """The layer of a file of ours, and the folder that decides it."""
    rel = os.path.relpath(path, root).split(os.sep)
    if rel[0] == "src" and len(rel) > 2:
        return LAYERS.get(rel[1], FEATURE), rel[1]
    return FEATURE, rel[0]


def needed_libraries(program):
    """The shared libraries a built program asks for (readelf -d), or None where that cannot be told."""
    readelf = shutil.which("readelf")
    if not readelf or not os.path.isfile(program):
        return None
    out = subprocess.run([readelf, "-d", program], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out.stdout)


USES_LINE = re.compile(r"^\s*Uses:(.*)$", re.MULTILINE)
USED_FOLDER = re.compile(r"(?<![\w/])([a-z][a-z0-9_]*)/")


def declared_uses(folder_dir):
    """The folders that a folder's README.md names on its "Uses:" line (a set), or None when it has none."""
    readme = os.path.join(folder_dir, "README.md")
    if not os.path.isfile(readme):
        return None
    with open(readme, encoding="utf-8", errors="replace") as f:
        found = USES_LINE.search(f.read())
    if not found:
        return None
    return set(USED_FOLDER.findall(found.group(1)))


def includes_of(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def check(layers_path):
    root, targets, qt, unentered = read_layers(layers_path)
    src = os.path.join(root, "src")
    src_folders = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))} if os.path.isdir(src) else set()
    qt_folders = qt_modules_of_headers(qt)
    faults = []

    def shown(path):
        return os.path.relpath(path, root)

    def ours(path):
        return any(path.startswith(os.path.join(root, area) + os.sep) for area in ("src", "tools"))

    holders = {}
    for t in targets.values():
        for s in t.sources:
            holders.setdefault(s, set()).add(t.name)

    # What each folder of src/ uses of the others: (folder, used) -> the first evidence.
    used = {}

    def note_use(own_folder, other_folder, evidence):
        if own_folder in src_folders and other_folder in src_folders and own_folder != other_folder:
            used.setdefault((own_folder, other_folder), evidence)

    for name in unentered:
        faults.append(f"{name}: a target of src/ or tools/ that is not entered with qor_layer()")

    for name in sorted(targets):
        t = targets[name]
        linked = closure(name, targets, qt)
        own_layer, own_folder = layer_of(os.path.join(t.dir, "x"), root)

        for d in t.includes:
            if d == src or d.startswith(src + os.sep) or d == root:
                faults.append(f"{name}: its include folders reach {shown(d)} (headers come through their own targets)")

        if t.no_widgets and WIDGETS in linked:
            faults.append(f"{name}: links Qt Widgets, but is a target without widgets")
        if t.no_widgets and t.file:
            needed = needed_libraries(t.file) or []
            for lib in needed:
                if lib.startswith("libQt6Widgets"):
                    faults.append(f"{name}: the built program needs {lib}, but is a program without widgets")

        for lib in t.links:
            if lib in targets:
                lib_layer, lib_folder = layer_of(os.path.join(targets[lib].dir, "x"), root)
                note_use(own_folder, lib_folder, f"{name} links {lib}")
                if lib_layer > own_layer:
                    faults.append(f"{name}: links {lib} of {lib_folder}/, "
                                  f"but {own_folder}/ is {LAYER_NAMES[own_layer]}, below {LAYER_NAMES[lib_layer]}")

        for source in t.sources:
            if not source.endswith(SOURCE_SUFFIXES) or not ours(source):
                continue  # what the build made (moc), or outside the project
            if not os.path.isfile(source):
                faults.append(f"{name}: {shown(source)} is missing")
                continue
            for bracket, header in includes_of(source):
                if header.endswith(".moc") or header.startswith("moc_"):
                    continue
                first = header.split("/", 1)[0]
                if "/" in header and first in src_folders:
                    path = os.path.normpath(os.path.join(src, header))
                elif bracket == '"' and os.path.isfile(os.path.join(os.path.dirname(source), header)):
                    path = os.path.normpath(os.path.join(os.path.dirname(source), header))
                else:
                    module = qt_module_of(header, qt_folders) if bracket == "<" else None
                    if module and module not in linked:
                        faults.append(f"{name}: {shown(source)} includes <{header}> of {module}, "
                                      f"which it does not link")
                    continue
                owners = holders.get(path, set())
                if not owners:
                    faults.append(f"{name}: {shown(source)} includes {header}, which no target holds "
                                  f"(list it among a target's sources)")
                    continue
                if name not in owners and not owners & linked:
                    faults.append(f"{name}: {shown(source)} includes {header} of {', '.join(sorted(owners))}, "
                                  f"which it does not link")
                inc_layer, inc_folder = layer_of(path, root)
                note_use(own_folder, inc_folder, f"{shown(source)} includes {header}")
                if inc_layer > own_layer:
                    faults.append(f"{name}: {shown(source)} includes {header}, "
                                  f"but {own_folder}/ is {LAYER_NAMES[own_layer]}, below {LAYER_NAMES[inc_layer]}")
    folders_with_targets = sorted({layer_of(os.path.join(t.dir, "x"), root)[1] for t in targets.values()}
                                  & src_folders)
    for folder in folders_with_targets:
        declared = declared_uses(os.path.join(src, folder))
        if declared is None:
            faults.append(f"src/{folder}/README.md: no line \"Uses:\" that names the folders {folder}/ uses")
            continue
        for (own, other), evidence in sorted(used.items()):
            if own == folder and other not in declared:
                faults.append(f"{folder}/ uses {other}/ ({evidence}), "
                              f"but the Uses line of src/{folder}/README.md does not name it")
        for other in sorted(declared - {other for (own, other) in used if own == folder}):
            if other in src_folders and other != folder:
                faults.append(f"src/{folder}/README.md: its Uses line names {other}/, which {folder}/ does not use")
            elif other not in src_folders:
                faults.append(f"src/{folder}/README.md: its Uses line names {other}/, which is no folder of src/")
    return faults, targets


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    faults, targets = check(argv[1])
    for fault in faults:
        print(fault)
    if not targets:
        print("no targets listed: nothing was checked")
        return 1
    if faults:
        print(f"{len(faults)} faults in the layers")
        return 1
    print(f"layers kept: {len(targets)} targets checked")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
