#!/usr/bin/python3
"""The web page's font: FONT cut down to the characters that the game's texts
draw, which COMMAND prints one text a line, written to OUT_FONT and, as a
C++ array the game links, to OUT_CPP. Fails when FONT lacks a character of
the texts, which the page would draw as an empty box.

Usage: web-font.py FONT OUT_FONT OUT_CPP COMMAND...
"""
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main():
    font_file, out_font, out_cpp, *command = sys.argv[1:]
    texts = subprocess.run(command, check=True, capture_output=True, text=True, encoding="utf-8").stdout
    characters = sorted(set(texts.replace("\n", "")))
    if not characters:
        sys.exit(f"web-font: {' '.join(command)} printed no texts")

    options = subset.Options()
    # Hinting, kerning and every layout feature stay: the page draws the same
    # pixels as the desktop's full font.
    options.layout_features = ["*"]
    options.hinting = True
    options.notdef_outline = True
    # The font keeps its own date, whatever the build's: a build that made it
    # at another commit ships the same bytes.
    font = TTFont(font_file, recalcTimestamp=False)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=[ord(c) for c in characters])
    cutter.subset(font)
    font.save(out_font)

    mapped = TTFont(out_font).getBestCmap()
    missing = [c for c in characters if ord(c) not in mapped]
    if missing:
        shown = ", ".join(f"U+{ord(c):04X} {c!r}" for c in missing)
        sys.exit(f"web-font: {font_file} has no glyph for {shown}, which the game's texts draw")

    data = open(out_font, "rb").read()
    rows = ",\n".join(",".join(str(b) for b in data[at : at + 32]) for at in range(0, len(data), 32))
    with open(out_cpp, "w", encoding="utf-8") as out:
        out.write("// Written by scripts/web-font.py: the game's font, cut down to the characters\n")
        out.write("// of its texts: " + "".join(characters).replace("\\", "\\\\") + "\n")
        out.write('#include "system/built_in_font.hpp"\n\n')
        out.write(f"namespace {{\nconst unsigned char bytes[] = {{\n{rows}}};\n}}\n\n")
        out.write("std::span<const unsigned char> built_in_font() { return bytes; }\n")


main()
