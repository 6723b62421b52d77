#!/usr/bin/env python3
"""scripts/setup run by a user without root and without sudo, with a package missing."""

import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SETUP = ROOT / "scripts" / "setup"
MISSING = "no-such-package-for-setup-test"


class SetupWithoutSudo(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="setup-test-"))
        self.addCleanup(shutil.rmtree, self.dir)
        text = SETUP.read_text()
        self.assertIn("  tzdata\n)", text)
        (self.dir / "setup").write_text(text.replace("  tzdata\n)", f"  tzdata {MISSING}\n)"))
        # A PATH of the tools the script uses, with an id that answers a user's number and no sudo.
        self.bin = self.dir / "bin"
        self.bin.mkdir()
        for tool in ("bash", "dpkg-query", "cat"):
            found = shutil.which(tool)
            self.assertIsNotNone(found, tool)
            os.symlink(found, self.bin / tool)
        (self.bin / "id").write_text("#!/bin/sh\necho 1000\n")
        (self.bin / "id").chmod(0o755)

    def run_setup(self):
        return subprocess.run([str(self.bin / "bash"), str(self.dir / "setup")], capture_output=True, text=True,
                              env={"PATH": str(self.bin)}, timeout=30)

    def test_says_what_is_missing_and_what_it_needs(self):
        r = self.run_setup()
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn(MISSING, r.stderr)
        self.assertIn("needs root or sudo", r.stderr)
        self.assertNotIn("command not found", r.stderr)

    def test_lists_the_zone_data(self):
        self.assertIn("tzdata", SETUP.read_text().split(")")[0])


if __name__ == "__main__":
    unittest.main()
