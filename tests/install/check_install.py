#!/usr/bin/env python3
"""Installs the built program into a scratch prefix and checks every file it
puts there, with the desktop's own validators."""

import filecmp
import os
import shlex
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import installed_files as installed

ARGS = None


class Installation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="tsifrokrut-install-")
        cls.prefix = Path(cls.scratch.name) / "prefix"
        subprocess.run(["cmake", "--install", ARGS.build_dir, "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        cls.entry_path = cls.prefix / f"share/applications/{installed.APP_ID}.desktop"
        cls.metainfo_path = cls.prefix / f"share/metainfo/{installed.APP_ID}.metainfo.xml"

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_every_file_in_its_place_and_nothing_else(self):
        found = {str(path.relative_to(self.prefix)): path.stat().st_mode & 0o777
                 for path in self.prefix.rglob("*") if path.is_file()}
        self.assertEqual(found, installed.FILES)

    def test_the_program_is_the_one_built(self):
        self.assertTrue(filecmp.cmp(self.prefix / "bin/tsifrokrut", ARGS.program, shallow=False))

    def test_the_default_music_lies_where_the_program_looks(self):
        music = (self.prefix / "bin" / installed.MUSIC_BESIDE_PROGRAM).resolve()
        self.assertTrue(filecmp.cmp(music, ARGS.source_dir / "assets/muz.mp3", shallow=False))

    def test_the_default_music_lasts_the_longest_drill_in_one_channel(self):
        music = self.prefix / "share/tsifrokrut/muz.mp3"
        seconds, modes = installed.mp3_sound(music)
        self.assertGreaterEqual(seconds, installed.MUSIC_SECONDS_AT_LEAST)
        self.assertEqual(modes, {installed.MP3_MONO})
        self.assertLessEqual(music.stat().st_size, installed.MUSIC_BYTES_AT_MOST)
        print(f"\n  default music: {seconds:.1f} s, mono, {music.stat().st_size} bytes", file=sys.stderr)

    def test_icons_named_after_the_application_at_their_sizes(self):
        for icon, (picture, size) in installed.ICONS.items():
            with self.subTest(icon=icon):
                self.assertEqual(installed.png_size(self.prefix / icon), (size, size))
                self.assertTrue(filecmp.cmp(self.prefix / icon, ARGS.source_dir / picture, shallow=False))

    def test_desktop_entry_passes_its_validator(self):
        run = subprocess.run(["desktop-file-validate", self.entry_path],
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout + run.stderr, "", "no warnings and no hints either")

    def test_desktop_entry_starts_the_installed_program_in_russian(self):
        entry = installed.desktop_entry(self.entry_path)
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Name"], "Цифрокрут")
        for key in ("Name", "GenericName", "Comment"):
            self.assertRegex(entry[key], installed.CYRILLIC, key)
        self.assertLessEqual({"Education", "Math"}, set(filter(None, entry["Categories"].split(";"))))
        self.assertEqual(entry["Icon"], installed.APP_ID)
        self.assertEqual(entry["Terminal"], "false")
        command = shlex.split(entry["Exec"])[0]
        self.assertTrue((self.prefix / "bin" / command).is_file(), f"{command} is installed in bin")

    def test_metainfo_passes_its_validator(self):
        run = subprocess.run(["appstreamcli", "validate", "--no-net", "--no-color", self.metainfo_path],
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertNotRegex(run.stdout, r"(?m)^[EW]:", "no errors and no warnings")

    def test_metainfo_describes_the_installed_program_in_russian(self):
        component = installed.metainfo(self.metainfo_path)
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), installed.APP_ID)
        self.assertEqual(component.findtext("name"), "Цифрокрут")
        self.assertRegex(component.findtext("summary"), installed.CYRILLIC)
        self.assertRegex("".join(component.find("description").itertext()), installed.CYRILLIC)
        self.assertEqual(component.findtext("launchable"), self.entry_path.name)
        self.assertEqual(component.findtext("provides/binary"), "tsifrokrut")
        self.assertLessEqual({"Education", "Math"},
                             {category.text for category in component.findall("categories/category")})


def main():
    global ARGS
    ARGS, rest = installed.parse_build_arguments(__doc__)
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    os.environ.setdefault("LC_ALL", "C.UTF-8")
    main()
