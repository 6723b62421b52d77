#!/usr/bin/env python3
"""The layer rules catch what they are for: scripts/check-layers on small trees with planted wrong
includes, and the configure on a small project whose libraries link in a cycle or upwards."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(REPO, "scripts", "check-layers")

TABLE = """\
# bottom first
platform/base
src/low
src/left src/right
src/games/*
src/top

tests/low = src/low
"""


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text))


def tree(root, extra=None):
    """A clean tree: every include points down; `extra` adds or replaces files."""
    files = {
        "layers.txt": TABLE,
        "platform/base/Base.h": "#pragma once\n",
        "src/low/Low.h": '#pragma once\n#include "base/Base.h"\n',
        "src/low/Low.cpp": '#include "low/Low.h"\n#include <vector>\n',
        "src/left/Left.cpp": '#include "low/Low.h"\n',
        "src/right/Right.h": '#pragma once\n#include "base/Base.h"\n',
        "src/games/Alpha/Alpha.cpp": '#include "left/Left.h"\n#include "games/Alpha/Alpha.h"\n',
        "src/games/Alpha/Alpha.h": "#pragma once\n",
        "src/games/Beta/Beta.h": "#pragma once\n",
        "src/top/Main.cpp": '#include "games/Beta/Beta.h"\n#include "right/Right.h"\n',
        "tests/low/LowTest.cpp": '#include "low/Low.h"\n#include "Fixture.h"\n',
    }
    files.update(extra or {})
    for rel, text in files.items():
        write(root, rel, text)


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            tree(root)
            code, out = run_check(root)
            self.assertEqual(code, 0, out)

    def test_planted_wrong_includes_are_named_with_file_and_line(self):
        cases = [
            ("a lower library includes a higher one", "src/low/Low.cpp",
             '#include "low/Low.h"\n#include "top/Main.h"\n', "src/low/Low.cpp:2", '"top/Main.h"', "a higher layer"),
            ("a sibling includes its sibling", "src/left/Left.cpp",
             '#include "right/Right.h"\n', "src/left/Left.cpp:1", '"right/Right.h"', "a sibling"),
            ("angle brackets count too", "src/right/Right.h",
             "#pragma once\n#include <left/Left.h>\n", "src/right/Right.h:2", '"left/Left.h"', "a sibling"),
            ("one machine includes another", "src/games/Alpha/Alpha.cpp",
             '#include "games/Beta/Beta.h"\n', "src/games/Alpha/Alpha.cpp:1", '"games/Beta/Beta.h"', "a sibling"),
            ("a test sees a library above the one it stands on", "tests/low/LowTest.cpp",
             '#include "left/Left.h"\n', "tests/low/LowTest.cpp:1", '"left/Left.h"', "a higher layer"),
        ]
        for what, rel, text, where, include, kind in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                tree(root, {rel: text})
                code, out = run_check(root)
                self.assertEqual(code, 1, out)
                line = next((l for l in out.splitlines() if l.startswith(where + ":")), None)
                self.assertIsNotNone(line, out)
                self.assertIn(include, line)
                self.assertIn(kind, line)

    def test_folders_the_table_does_not_know_fail(self):
        with tempfile.TemporaryDirectory() as root:
            tree(root, {"src/stray/Stray.cpp": "\n", "tests/stray/StrayTest.cpp": "\n"})
            code, out = run_check(root)
            self.assertEqual(code, 1, out)
            self.assertIn("src/stray: a library folder that layers.txt does not list", out)
            self.assertIn("tests/stray: layers.txt names no library", out)


CMAKE_PROJECT = """\
cmake_minimum_required(VERSION 3.25)
project(LayerProbe LANGUAGES CXX)
include({repo}/cmake/Project.cmake)
add_subdirectory(src/low)
add_subdirectory(src/high)
slot_check_layers()
"""


@unittest.skipUnless(os.environ.get("SLOT_CMAKE"), "SLOT_CMAKE names the cmake to configure with")
class ConfigureLayers(unittest.TestCase):
    def configure(self, low_deps, high_deps):
        with tempfile.TemporaryDirectory() as root:
            write(root, "layers.txt", "src/low\nsrc/high\n")
            write(root, "CMakeLists.txt", CMAKE_PROJECT.format(repo=REPO))
            write(root, "src/low/low.cpp", "int low() { return 1; }\n")
            write(root, "src/high/high.cpp", "int high() { return 2; }\n")
            write(root, "src/low/CMakeLists.txt", f"slot_library(low SOURCES low.cpp DEPS {low_deps})\n")
            write(root, "src/high/CMakeLists.txt", f"slot_library(high SOURCES high.cpp DEPS {high_deps})\n")
            done = subprocess.run([os.environ["SLOT_CMAKE"], "-S", root, "-B", os.path.join(root, "build")],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout + done.stderr

    def test_links_down_the_table_configure(self):
        code, out = self.configure("", "low")
        self.assertEqual(code, 0, out)

    def test_an_upward_link_fails_the_configure(self):
        code, out = self.configure("high", "")
        self.assertNotEqual(code, 0, out)
        self.assertIn("low (src/low) links high (src/high), which is not below it", out)

    def test_a_cycle_fails_the_configure(self):
        code, out = self.configure("high", "low")
        self.assertNotEqual(code, 0, out)
        self.assertIn("the libraries link in a cycle", out)


if __name__ == "__main__":
    unittest.main()
