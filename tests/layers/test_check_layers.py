#!/usr/bin/env python3
"""The layer check on small made-up trees: a tree that keeps its layers passes,
and each kind of break is reported, naming the file and what it reached."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402


def clean_tree():
    """Files (path: text) and targets (name: facts) of a tree that keeps its layers."""
    files = {
        "src/platform/files.h": "#pragma once\n#include <QString>\n",
        "src/platform/files.cpp": '#include "platform/files.h"\n#include <QFile>\n',
        "src/shell/settings.h": '#pragma once\n#include "platform/files.h"\n',
        "src/shell/settings.cpp": '#include "shell/settings.h"\n',
        "src/shell/window.h": "#pragma once\n#include <QWidget>\n",
        "src/shell/window.cpp": '#include "window.h"\n',
        "src/lookup/search.h": "#pragma once\n",
        "src/lookup/search.cpp": '#include "lookup/search.h"\n#include "shell/settings.h"\n#include <QImage>\n',
        "src/lookup/soka.h": '#pragma once\n#include "lookup/search.h"\n#include "shell/window.h"\n',
        "src/lookup/soka.cpp": '#include "soka.h"\n#include "soka.moc"\n',
        "src/app/main.cpp": '#include "lookup/soka.h"\n#include <QApplication>\n',
"src/platform/README.md": "# platform\nFiles.\nUses: no other folder.\n",
        "src/shell/README.md": "# shell\nSettings and windows.\nUses: platform/.\n",
        "src/lookup/README.md": "# lookup\nThe search and its window.\nUses: shell/ (settings and windows).\n",
        "src/app/README.md": "# app\nThe program.\nUses: lookup/.\n",
        "tools/gen/main.cpp": '#include "platform/files.h"\n#include "helper.h"\n',
        "tools/gen/helper.h": "#pragma once\n#include <xcb/xcb.h>\n",
        "qt/QtCore/QString": "", "qt/QtCore/QFile": "",
        "qt/QtGui/QImage": "",
        "qt/QtWidgets/QWidget": "", "qt/QtWidgets/QApplication": "",
        "qt/QtPrintSupport/QPrinter": "",
    }
    targets = {
        "qorplatform": ("src/platform", True, ["files.cpp", "files.h"], ["Qt6::Core"]),
        "qorshellcore": ("src/shell", True, ["settings.cpp", "settings.h"], ["qorplatform", "Qt6::Core"]),
        "qorshell": ("src/shell", False, ["window.cpp", "window.h"], ["qorshellcore", "Qt6::Widgets"]),
        "qorlookup": ("src/lookup", True, ["search.cpp", "search.h"], ["qorshellcore", "Qt6::Gui"]),
        "qorlookupui": ("src/lookup", False, ["soka.cpp", "soka.h"], ["qorlookup", "qorshell"]),
        "Qorlexikon": ("src/app", False, ["main.cpp"], ["qorlookupui"]),
        "gen": ("tools", True, ["gen/main.cpp", "gen/helper.h"], ["qorplatform"]),
    }
    return files, targets


def write_tree(base, files, targets, qt_links=None, extra_lines=()):
    for path, text in files.items():
        full = os.path.join(base, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    lines = [f"root {base}"]
    for name, (folder, no_widgets, sources, links) in targets.items():
        lines += [f"target {name}",
                  f"{name} type STATIC_LIBRARY",
                  f"{name} nowidgets {'TRUE' if no_widgets else 'FALSE'}",
                  f"{name} dir {base}/{folder}",
                  f"{name} sources {';'.join(sources)}",
                  f"{name} links {';'.join(links)}",
                  f"{name} includes {base}/build/include/{name};{base}/build/{name}_autogen/include"]
    qt_links = qt_links or {"Core": [], "Gui": ["Qt6::Core"], "Widgets": ["Qt6::Gui"],
                            "PrintSupport": ["Qt6::Widgets"]}
    for module, links in qt_links.items():
        lines += [f"qt Qt6::{module}",
                  f"Qt6::{module} includes {base}/qt/Qt{module};{base}/qt",
                  f"Qt6::{module} links {';'.join(links)}"]
    lines += list(extra_lines)
    path = os.path.join(base, "layers.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return path


class TestCheckLayers(unittest.TestCase):
    def faults(self, files, targets, **kw):
        with tempfile.TemporaryDirectory() as base:
            faults, _ = check_layers.check(write_tree(base, files, targets, **kw))
            return faults

    def test_a_tree_that_keeps_its_layers_passes(self):
        files, targets = clean_tree()
        self.assertEqual(self.faults(files, targets), [])

    def test_each_break_is_reported(self):
        def include(path, line):
            def change(files, targets):
                files[path] += line + "\n"
            return change

        def link(name, lib):
            return lambda files, targets: targets[name][3].append(lib)

        def add_header(path, holder):
            def change(files, targets):
                files[path] = "#pragma once\n"
                if holder:
                    targets[holder][2].append(os.path.relpath(path, targets[holder][0]))
            return change

        def both(*changes):
            def change(files, targets):
                for c in changes:
                    c(files, targets)
            return change

        # name, change to the clean tree, the words the fault's report holds
        cases = [
            ("a header of a target not linked",
             include("src/lookup/search.cpp", '#include "shell/window.h"'),
             ["qorlookup:", "src/lookup/search.cpp", "shell/window.h of qorshell", "does not link"]),
            ("a sibling header of a target not linked, by its bare name",
             include("src/lookup/search.cpp", '#include "soka.h"'),
             ["qorlookup:", "soka.h of qorlookupui", "does not link"]),
            ("a header that no target holds",
             both(add_header("src/lookup/loose.h", None), include("src/lookup/search.cpp", '#include "lookup/loose.h"')),
             ["qorlookup:", "lookup/loose.h, which no target holds"]),
            ("platform uses the shell",
             include("src/platform/files.cpp", '#include "shell/settings.h"'),
             ["qorplatform:", "shell/settings.h", "platform/ is platform, below shell"]),
            ("a feature uses app/",
             both(add_header("src/app/intents.h", "Qorlexikon"), include("src/lookup/soka.cpp", '#include "app/intents.h"')),
             ["qorlookupui:", "app/intents.h", "lookup/ is a feature, below app"]),
            ("a tool uses app/",
             both(add_header("src/app/intents.h", "Qorlexikon"), include("tools/gen/main.cpp", '#include "app/intents.h"')),
             ["gen:", "app/intents.h", "below app"]),
            ("the shell links a feature",
             link("qorshell", "qorlookup"),
             ["qorshell: links qorlookup of lookup/", "shell/ is shell, below a feature"]),
            ("a logic target links Widgets through another Qt module",
             link("qorlookup", "Qt6::PrintSupport"),
             ["qorlookup:", "links Qt Widgets"]),
            ("a tool links Widgets through a target of ours",
             link("gen", "qorshell"),
             ["gen:", "links Qt Widgets"]),
            ("a Qt header of a module not linked",
             include("src/platform/files.cpp", "#include <QImage>"),
             ["qorplatform:", "<QImage> of Qt6::Gui", "does not link"]),
            ("a folder uses one its README leaves out",
             include("src/lookup/search.cpp", '#include "platform/files.h"'),
             ["lookup/ uses platform/", "src/lookup/search.cpp includes platform/files.h",
              "Uses line of src/lookup/README.md does not name it"]),
            ("a folder links a target of one its README leaves out",
             link("Qorlexikon", "qorshell"),
             ["app/ uses shell/", "Qorlexikon links qorshell", "src/app/README.md does not name it"]),
            ("a README names a folder that is not used",
             lambda files, targets: files.update({"src/app/README.md": "Uses: lookup/, shell/.\n"}),
             ["src/app/README.md", "names shell/, which app/ does not use"]),
            ("a README names a folder that does not exist",
             lambda files, targets: files.update({"src/app/README.md": "Uses: lookup/, lokup/.\n"}),
             ["src/app/README.md", "names lokup/, which is no folder of src/"]),
            ("a README without a Uses line",
             lambda files, targets: files.update({"src/shell/README.md": "# shell\nUses platform/.\n"}),
             ["src/shell/README.md: no line \"Uses:\""]),
            ("a Qt header named by its module folder",
             include("src/shell/settings.cpp", "#include <QtWidgets/QWidget>"),
             ["qorshellcore:", "<QtWidgets/QWidget> of Qt6::Widgets"]),
        ]
        for name, change, words in cases:
            with self.subTest(name):
                files, targets = clean_tree()
                change(files, targets)
                faults = self.faults(files, targets)
                self.assertTrue([f for f in faults if all(w in f for w in words)],
                                f"no fault reports {words}; reported: {faults}")

    def test_include_folders_into_the_sources_are_reported(self):
        files, targets = clean_tree()
        with tempfile.TemporaryDirectory() as base:
            path = write_tree(base, files, targets)
            with open(path, encoding="utf-8") as f:
                text = f.read().replace(f"qorlookup includes {base}/build/include/qorlookup",
                                        f"qorlookup includes {base}/src/lookup/..;{base}/build/include/qorlookup")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            faults, _ = check_layers.check(path)
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("qorlookup: its include folders reach src", faults[0])

    def test_a_target_never_entered_is_reported(self):
        files, targets = clean_tree()
        faults = self.faults(files, targets, extra_lines=["unentered qorsecret"])
        self.assertEqual(faults, ["qorsecret: a target of src/ or tools/ that is not entered with qor_layer()"])

    def test_a_built_tool_that_needs_widgets_is_reported(self):
        files, targets = clean_tree()
        with tempfile.TemporaryDirectory() as base:
            path = write_tree(base, files, targets, extra_lines=[f"gen file {sys.executable}"])
            seen = check_layers.needed_libraries
            try:
                check_layers.needed_libraries = lambda program: ["libQt6Widgets.so.6", "libQt6Core.so.6"]
                faults, _ = check_layers.check(path)
            finally:
                check_layers.needed_libraries = seen
        self.assertEqual(faults, ["gen: the built program needs libQt6Widgets.so.6, but is a program without widgets"])

    def test_the_libraries_a_program_needs_are_read(self):
        needed = check_layers.needed_libraries(os.path.realpath(sys.executable))
        self.assertIsNotNone(needed, "readelf (binutils, which the compiler needs too) could not read Python")
        self.assertTrue(any(lib.startswith("libc.so") for lib in needed), needed)

    def test_a_missing_source_is_reported(self):
        files, targets = clean_tree()
        targets["qorlookup"][2].append("gone.cpp")
        self.assertEqual(self.faults(files, targets), ["qorlookup: src/lookup/gone.cpp is missing"])


if __name__ == "__main__":
    unittest.main()
