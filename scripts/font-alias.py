#!/usr/bin/python3
# font-alias.py SOURCE.ttf FAMILY OUT.ttf: writes SOURCE's glyphs under the family name FAMILY, with a font
# revision above any other face of that name, so that a request for FAMILY draws SOURCE's glyphs.
import sys
from fontTools.ttLib import TTFont

source, family, out = sys.argv[1:4]
font = TTFont(source)
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = family
    elif record.nameID == 3:
        record.string = family + " drawn as " + str(record)
    elif record.nameID == 6:
        record.string = family.replace(" ", "")
font["head"].fontRevision = 100.0
font.save(out)
