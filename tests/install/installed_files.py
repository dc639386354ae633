"""What an installation of the program holds, and the checks on its files."""

import argparse
import configparser
import re
import struct
import xml.etree.ElementTree as ElementTree
from pathlib import Path

APP_ID = "ru.tsifrokrut.Tsifrokrut"
CYRILLIC = re.compile("[А-Яа-яЁё]")

# Every file the installation holds, under the prefix, with its mode; the
# modules' folder comes from the build (module_files).
FILES = {
    "bin/tsifrokrut": 0o755,
    "share/tsifrokrut/muz.mp3": 0o644,
    "share/tsifrokrut/class_server.sql": 0o644,
    f"share/applications/{APP_ID}.desktop": 0o644,
    f"share/applications/{APP_ID}.Progress.desktop": 0o644,
    f"share/applications/{APP_ID}.Practice.desktop": 0o644,
    f"share/applications/{APP_ID}.Class.desktop": 0o644,
    f"share/metainfo/{APP_ID}.metainfo.xml": 0o644,
    f"share/icons/hicolor/64x64/apps/{APP_ID}.png": 0o644,
    f"share/icons/hicolor/256x256/apps/{APP_ID}.png": 0o644,
    "share/doc/tsifrokrut/copyright": 0o644,
    "share/doc/tsifrokrut/class-server-setup.md": 0o644,
}

# Each desktop entry: its file name, its Name and the arguments after the
# program in Exec.
DESKTOP_ENTRIES = [
    (f"{APP_ID}.desktop", "Цифрокрут", ["--own-folder"]),
    (f"{APP_ID}.Progress.desktop", "Цифрокрут — успехи", ["--progress"]),
    (f"{APP_ID}.Practice.desktop", "Цифрокрут — трудные примеры", ["--practice", "--own-folder"]),
    (f"{APP_ID}.Class.desktop", "Цифрокрут — класс", ["--class"]),
]

# Each icon, the picture it is made from and its size in pixels.
ICONS = {
    f"share/icons/hicolor/64x64/apps/{APP_ID}.png": ("assets/icon.png", 64),
    f"share/icons/hicolor/256x256/apps/{APP_ID}.png": ("assets/icon-256.png", 256),
}

# Where the program looks for its default music, from its own folder.
MUSIC_BESIDE_PROGRAM = "../share/tsifrokrut/muz.mp3"

# The default music outlasts the longest drill, five minutes, and the box
# that says the time is up; one channel, and small enough to ship.
MUSIC_SECONDS_AT_LEAST = 5 * 60 + 10
MUSIC_BYTES_AT_MOST = 3 * 1024 * 1024

# MPEG-1 Layer III: kbit/s by bit rate index, samples a second by rate index.
MP3_BIT_RATES = [None, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, None]
MP3_SAMPLE_RATES = [44100, 48000, 32000, None]
MP3_SAMPLES_PER_FRAME = 1152
MP3_MONO = 3

# The program's modules: the sound-and-journal one, loaded at the
# first Start, and the progress view's.
MODULE_NAME = "libtsifrokrut-sound-journal.so"
MODULE_NAMES = (MODULE_NAME, "libtsifrokrut-progress.so")


def module_path(module_dir: str, name: str = MODULE_NAME) -> str:
    """A module under the prefix, in the library folder the build was
    configured with (lib/tsifrokrut unless the prefix was /usr)."""
    return f"{module_dir}/{name}"


def all_files(module_dir: str) -> dict[str, int]:
    return {**FILES, **{module_path(module_dir, name): 0o644 for name in MODULE_NAMES}}


def png_size(path: Path) -> tuple[int, int]:
    data = path.read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError(f"{path} is no PNG picture")
    return struct.unpack(">II", data[16:24])


def mp3_sound(path: Path) -> tuple[float, set[int]]:
    """How many seconds of sound an MPEG-1 Layer III file holds, counted
    frame by frame, and the channel modes of its frames."""
    data = path.read_bytes()
    at = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        at = 10 + (size[0] << 21 | size[1] << 14 | size[2] << 7 | size[3])
    seconds = 0.0
    modes = set()
    while at + 4 <= len(data):
        header = int.from_bytes(data[at:at + 4], "big")
        version, layer = header >> 19 & 3, header >> 17 & 3
        bit_rate = MP3_BIT_RATES[header >> 12 & 15]
        sample_rate = MP3_SAMPLE_RATES[header >> 10 & 3]
        if header >> 21 != 0x7FF or version != 3 or layer != 1 or not bit_rate or not sample_rate:
            if data[at:at + 3] == b"TAG" and len(data) - at == 128:
                break  # an ID3v1 tag ends the file
            raise ValueError(f"{path}: no MPEG-1 Layer III frame at byte {at}")
        seconds += MP3_SAMPLES_PER_FRAME / sample_rate
        modes.add(header >> 6 & 3)
        at += 144000 * bit_rate // sample_rate + (header >> 9 & 1)
    return seconds, modes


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
    parser.add_argument("--module", type=Path, required=True,
                        help="the built sound-and-journal module, with the progress module beside it")
    parser.add_argument("--module-dir", required=True, help="the modules' folder under the prefix")
    add_more(parser)
    arguments, rest = parser.parse_known_args()
    for name, value in vars(arguments).items():
        if isinstance(value, Path):
            setattr(arguments, name, value.resolve())
    return arguments, rest
