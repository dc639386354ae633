#!/usr/bin/env python3
"""Builds the Debian package with CPack from the built program and checks its
control data and its files: the libraries it links, the plug-ins it loads to
play its music and a font with Cyrillic letters must all come with it."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import installed_files as installed

ARGS = None


def run(*command, **options) -> str:
    return subprocess.run(command, check=True, capture_output=True, text=True, timeout=120, **options).stdout


def owner_packages(paths: list[str]) -> dict[str, str]:
    """The installed Debian package that holds each of `paths`, asked of dpkg
    at once under every name a path may be known by (the /usr merge)."""
    names = {}
    for path in paths:
        real = os.path.realpath(path)
        for name in (path, real, re.sub("^/usr", "", real)):
            names.setdefault(name, path)
    found = subprocess.run(["dpkg-query", "-S", *names], capture_output=True, text=True, timeout=120)
    owners = {}
    for line in found.stdout.splitlines():
        package, name = line.split(": ", 1)
        if name in names:
            owners.setdefault(names[name], package.split(",")[0].split(":")[0].strip())
    missing = set(paths) - owners.keys()
    if missing:
        raise LookupError(f"no package holds {sorted(missing)}")
    return owners


def relations(field: str) -> list[list[str]]:
    """A Depends field as groups of alternative package names."""
    return [[re.sub(r"[\s(:].*", "", alternative.strip()) for alternative in group.split("|")]
            for group in field.split(",") if group.strip()]


def installed_depends(package: str) -> set[str]:
    field = run("dpkg-query", "-W", "-f", "${Depends}", package)
    return {group[0] for group in relations(field)}


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="tsifrokrut-package-")
        out = Path(cls.scratch.name)
        run("cpack", "--config", ARGS.build_dir / "CPackConfig.cmake", "-B", out, cwd=out)
        packages = list(out.glob("*.deb"))
        assert len(packages) == 1, packages
        cls.deb = packages[0]
        cls.depends = relations(cls.field("Depends"))
        cls.required = {group[0] for group in cls.depends if len(group) == 1}

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    @classmethod
    def field(cls, name: str) -> str:
        return run("dpkg-deb", "-f", cls.deb, name).strip()

    def test_control_data(self):
        self.assertEqual(self.field("Package"), "tsifrokrut")
        self.assertEqual(self.field("Version"), ARGS.version)
        self.assertEqual(self.field("Architecture"), run("dpkg", "--print-architecture").strip())
        self.assertEqual(self.field("Section"), "education")
        self.assertRegex(self.field("Maintainer"), r"<[^>]+@[^>]+>$")
        self.assertRegex(self.field("Description"), "Цифрокрут")
        self.assertEqual(self.deb.name, f"tsifrokrut_{ARGS.version}_{self.field('Architecture')}.deb")

    def test_depends_on_the_package_of_every_library_the_program_and_its_modules_link(self):
        for binary in (ARGS.program, *(ARGS.module.parent / name for name in installed.MODULE_NAMES)):
            needed = re.findall(r"NEEDED\s+(\S+)", run("objdump", "-p", binary))
            resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", run("ldd", binary), re.M))
            owners = owner_packages([resolved[library] for library in needed])
            for library in needed:
                with self.subTest(binary=binary.name, library=library):
                    self.assertIn(owners[resolved[library]], self.required)

    def test_the_program_links_only_what_a_widgets_program_does(self):
        program = re.findall(r"NEEDED\s+(\S+)", run("objdump", "-p", ARGS.program))
        for heavy in ("libQt6Multimedia.so.6", "libQt6Sql.so.6", "libQt6Charts.so.6", "libQt6PrintSupport.so.6"):
            self.assertNotIn(heavy, program)
        needed = re.findall(r"NEEDED\s+(\S+)", run("objdump", "-p", ARGS.module))
        self.assertIn("libQt6Multimedia.so.6", needed)
        self.assertIn("libQt6Sql.so.6", needed)

    def test_depends_on_every_plugin_that_playing_the_music_loads(self):
        # What is installed with the package: its Depends and what they need.
        installed_with = set(self.required)
        for package in self.required:
            installed_with |= installed_depends(package)
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(ARGS.source_dir / "assets/muz.mp3", folder)
            environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            plugins = run(ARGS.plugins, cwd=folder, env=environment).split()
        # The sound-and-journal module comes in the package itself.
        own = [plugin for plugin in plugins if plugin.endswith("/" + installed.MODULE_NAME)]
        self.assertEqual(len(own), 1, plugins)
        plugins.remove(own[0])
        self.assertTrue(any("/gstreamer-1.0/" in plugin for plugin in plugins), plugins)
        self.assertTrue(any("/qt6/plugins/multimedia/" in plugin for plugin in plugins), plugins)
        owners = owner_packages(plugins)
        for plugin in plugins:
            with self.subTest(plugin=plugin):
                self.assertIn(owners[plugin], installed_with)
        for gstreamer in ("gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good"):
            self.assertIn(gstreamer, self.required)

    def test_depends_on_window_plugins_and_a_cyrillic_font(self):
        self.assertIn("qt6-qpa-plugins", self.required)
        cyrillic_fonts = [font.rstrip(":") for font in run("fc-list", ":lang=ru", "file").split()]
        font_packages = set(owner_packages(cyrillic_fonts).values())
        groups = [group for group in self.depends if set(group) <= font_packages]
        self.assertTrue(groups, f"no dependency is a Cyrillic font: {self.depends}")

    def test_the_files_are_the_installation_under_usr(self):
        listing = run("dpkg-deb", "--contents", self.deb)
        files = {}
        for line in listing.splitlines():
            mode, owner, *_, path = line.split()
            if mode.startswith("-"):
                self.assertEqual(owner, "root/root", path)
                files[path] = mode
        expected = {f"./usr/{path}": "-" + "".join("rwx"[i % 3] if mode & (0o400 >> i) else "-" for i in range(9))
                    for path, mode in installed.all_files(ARGS.module_dir).items()}
        self.assertEqual(files, expected)

    def test_the_program_and_its_modules_are_stripped(self):
        with tempfile.TemporaryDirectory() as unpacked:
            run("dpkg-deb", "--extract", self.deb, unpacked)
            self.assertRegex(run("file", "-b", Path(unpacked) / "usr/bin/tsifrokrut"), r"\bstripped")
            self.assertNotRegex(run("file", "-b", Path(unpacked) / "usr/bin/tsifrokrut"), "not stripped")
            for name in installed.MODULE_NAMES:
                module = Path(unpacked) / "usr" / installed.module_path(ARGS.module_dir, name)
                self.assertRegex(run("file", "-b", module), r"\bstripped")
                self.assertNotRegex(run("file", "-b", module), "not stripped")


def add_package_arguments(parser):
    parser.add_argument("--plugins", type=Path, required=True, help="the program that lists the loaded plug-ins")
    parser.add_argument("--version", required=True)


def main():
    global ARGS
    ARGS, rest = installed.parse_build_arguments(__doc__, add_package_arguments)
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    os.environ.setdefault("LC_ALL", "C.UTF-8")
    main()
