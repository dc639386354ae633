"""What an installation of the program holds, and the checks on its files."""

import argparse
import configparser
import re
import struct
import xml.etree.ElementTree as ElementTree
from pathlib import Path

APP_ID = "ru.tsifrokrut.Tsifrokrut"
CYRILLIC = re.compile("[А-Яа-яЁё]")

# Every file the installation holds, under the prefix, with its mode.
FILES = {
    "bin/tsifrokrut": 0o755,
    "share/tsifrokrut/muz.mp3": 0o644,
    "share/tsifrokrut/class_server.sql": 0o644,
    f"share/applications/{APP_ID}.desktop": 0o644,
    f"share/applications/{APP_ID}.Progress.desktop": 0o644,
    f"share/metainfo/{APP_ID}.metainfo.xml": 0o644,
    f"share/icons/hicolor/64x64/apps/{APP_ID}.png": 0o644,
    f"share/icons/hicolor/256x256/apps/{APP_ID}.png": 0o644,
    "share/doc/tsifrokrut/copyright": 0o644,
}

# Each desktop entry: its file name, its Name and the arguments after the
# program in Exec.
DESKTOP_ENTRIES = [
    (f"{APP_ID}.desktop", "Цифрокрут", []),
    (f"{APP_ID}.Progress.desktop", "Цифрокрут — успехи", ["--progress"]),
]

# Each icon, the picture it is made from and its size in pixels.
ICONS = {
    f"share/icons/hicolor/64x64/apps/{APP_ID}.png": ("assets/icon.png", 64),
    f"share/icons/hicolor/256x256/apps/{APP_ID}.png": ("assets/icon-256.png", 256),
}

# Where the program looks for its default music, from its own folder.
MUSIC_BESIDE_PROGRAM = "../share/tsifrokrut/muz.mp3"


def png_size(path: Path) -> tuple[int, int]:
    data = path.read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError(f"{path} is no PNG picture")
    return struct.unpack(">II", data[16:24])


def desktop_entry(path: Path) -> configparser.SectionProxy:
    parser = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser["Desktop Entry"]


def metainfo(path: Path) -> ElementTree.Element:
    return ElementTree.parse(path).getroot()


def parse_build_arguments(description, add_more=lambda parser: None):
    """The build's folders and program from the command line, as absolute
    paths, and whatever is left for unittest."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--build-dir", type=Path, required=True)
    parser.add_argument("--source-dir", type=Path, required=True)
    parser.add_argument("--program", type=Path, required=True, help="the built program")
    add_more(parser)
    arguments, rest = parser.parse_known_args()
    for name, value in vars(arguments).items():
        if isinstance(value, Path):
            setattr(arguments, name, value.resolve())
    return arguments, rest
