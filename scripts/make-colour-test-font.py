#!/usr/bin/env python3
# Writes tests/fonts/TavoColourTest.ttf: a face of one layered colour glyph, "A",
# a red square with a smaller blue square over its upper right part (two layers of a
# colour table and a palette), for the tests of colour glyphs. Needs fontTools
# (python3-fonttools: run it with the system python3).
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.colorLib.builder import buildCOLR, buildCPAL


def square(left, bottom, right, top):
    pen = TTGlyphPen(None)
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    return pen.glyph()


def main(path):
    names = [".notdef", "A", "red", "blue"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({ord("A"): "A"})
    glyphs = {".notdef": square(0, 0, 500, 700), "A": square(0, 0, 800, 800), "red": square(0, 0, 800, 800),
              "blue": square(400, 400, 800, 800)}
    builder.setupGlyf(glyphs)
    # Each glyph's left side bearing is where its outline starts.
    builder.setupHorizontalMetrics({name: (1000, glyphs[name].xMin) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Tavo Colour Test", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.font["COLR"] = buildCOLR({"A": [("red", 0), ("blue", 1)]}, version=0)
    builder.font["CPAL"] = buildCPAL([[(1.0, 0.0, 0.0, 1.0), (0.0, 0.0, 1.0, 1.0)]])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    builder.save(path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/fonts/TavoColourTest.ttf")
