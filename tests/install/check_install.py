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

    def test_icons_named_after_the_application_at_their_sizes(self):
        for icon, (picture, size) in installed.ICONS.items():
            with self.subTest(icon=icon):
                self.assertEqual(installed.png_size(self.prefix / icon), (size, size))
                self.assertTrue(filecmp.cmp(self.prefix / icon, ARGS.source_dir / picture, shallow=False))

    def test_desktop_entries_pass_their_validator(self):
        for file, _, _ in installed.DESKTOP_ENTRIES:
            with self.subTest(entry=file):
                run = subprocess.run(["desktop-file-validate", self.prefix / "share/applications" / file],
                                     capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertEqual(run.stdout + run.stderr, "", "no warnings and no hints either")

    def test_desktop_entries_start_the_installed_program_in_russian(self):
        for file, name, arguments in installed.DESKTOP_ENTRIES:
            with self.subTest(entry=file):
                entry = installed.desktop_entry(self.prefix / "share/applications" / file)
                self.assertEqual(entry["Type"], "Application")
                self.assertEqual(entry["Name"], name)
                for key in ("Name", "GenericName", "Comment"):
                    self.assertRegex(entry[key], installed.CYRILLIC, key)
                self.assertLessEqual({"Education", "Math"}, set(filter(None, entry["Categories"].split(";"))))
                self.assertEqual(entry["Icon"], installed.APP_ID)
                self.assertEqual(entry["Terminal"], "false")
                command, *rest = shlex.split(entry["Exec"])
                self.assertTrue((self.prefix / "bin" / command).is_file(), f"{command} is installed in bin")
                self.assertEqual(rest, arguments)

    def test_copyright_names_the_gpl_version_3_or_later(self):
        copyright = (self.prefix / "share/doc/tsifrokrut/copyright").read_text(encoding="utf-8")
        self.assertRegex(copyright, r"(?m)^Format: https://www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/$")
        self.assertRegex(copyright, r"(?m)^Files: \*\nCopyright: .+\nLicense: GPL-3\.0\+$")
        self.assertIn("either version 3 of the License, or\n (at your option) any later version.", copyright)
        self.assertIn("/usr/share/common-licenses/GPL-3", copyright)
        licence_text = (ARGS.source_dir / "COPYING").read_text(encoding="utf-8")
        self.assertTrue(licence_text.lstrip().startswith("GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007"))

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
        self.assertEqual(component.findtext("project_license"), "GPL-3.0-or-later")
        self.assertEqual([launchable.text for launchable in component.findall("launchable")],
                         [file for file, _, _ in installed.DESKTOP_ENTRIES])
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
