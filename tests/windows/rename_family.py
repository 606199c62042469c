"""Writes a copy of a font file whose family is called something else.

Usage: rename_family.py FROM TO FAMILY

Every name the face goes by (family, full name, PostScript name, typographic
family) becomes FAMILY, so a font registry finds it by that name only; the
glyphs stay as they are.
"""
import sys

from fontTools.ttLib import TTFont

source, target, family = sys.argv[1:4]
font = TTFont(source)
names = font["name"]
renamed = {1: family, 2: "Regular", 4: family, 6: family.replace(" ", ""), 16: family, 17: "Regular"}
names.names = [record for record in names.names if record.nameID not in renamed]
for name_id, text in renamed.items():
    names.setName(text, name_id, 3, 1, 0x409)  # Windows, Unicode, English
    names.setName(text, name_id, 1, 0, 0)  # Macintosh, Roman, English
font.save(target)
