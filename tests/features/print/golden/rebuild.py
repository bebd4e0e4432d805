#!/usr/bin/python3
# golden-rebuild: works out, from the printing rules alone, the bytes a PCL printer gets
# for the tiny job of job_test.cpp (TinyJobMatchesTheGolden) and writes them as a hex
# dump with one escape sequence, control byte or data row per line.
#
#   /usr/bin/python3 tests/features/print/golden/rebuild.py build/run/prtgif.dta > tests/features/print/golden/tiny-job.txt
#
# Read the diff before committing a rebuilt file: every change must follow from a change
# of the rules below. Nothing here runs the program.
#
# The job: a chart of 2 x 1 stitches, black (floss 310) then salmon (3713), one stitch
# each, 3 strands on 10-count fabric (850 stitches a skein: one skein each). Printer:
# 1 bit a dot, paper 1.5 x 11 inches, 75 dpi chosen, rows per inch = dpi, header line
# left empty. So: 1.0 inch x 75 = 75 dots a row, 75 / 12 = 6 squares a strip, 10 bytes a
# row; one strip of the 2 squares; 10.5 in x 75 = 787 rows, (787 / 11 - 1) x 11 = 770 rows
# a page, so the 11 rows of the chart fit and the key follows under it.
import sys
from PIL import Image

ESC = 0x1B
K = 6           # square positions of a row
N = 2           # squares of the strip
BYTES = 10      # (1 + 11 x 6 = 67 dots, in a row of 75 dots) -> 75 / 8 + 1

glyph_file = Image.open(sys.argv[1])
ink = tuple(glyph_file.getpalette()[3:6])   # colour 1 is ink, 0 paper
glyphs = {0: [[0] * 10 for _ in range(10)]}
# Image k of the glyph file is glyph k + 1; a glyph row is 10 dots, leftmost first.
# (Pillow gives the first image as colour indices, the later ones as RGB.)
for k in range(glyph_file.n_frames):
    glyph_file.seek(k)
    frame = glyph_file.convert('RGB')
    glyphs[k + 1] = [[1 if frame.getpixel((x, y)) == ink else 0 for x in range(10)]
                     for y in range(10)]


def text_glyph(ch):
    return ord(ch) - 32


def dot_row(cells, r, space, dash, beyond):
    """cells: the glyph of each of the K positions (None: an empty pattern)."""
    dots = [space]
    for k in range(1, K + 1):
        g = cells[k - 1]
        dots += [0] * 10 if g is None else glyphs[g][r]
        if k < N and k % 10 == 0:
            dots.append(dash)
        elif k <= N:
            dots.append(space)
        else:
            dots.append(beyond)
    return dots


def full_line(space, dash, beyond):
    dots = [space]
    for k in range(1, K + 1):
        dots += [1] * 10 if k <= N else [0] * 10
        dots.append(space if k <= N else beyond)
    return dots


def pack(dots):
    out = [0] * BYTES
    for i, d in enumerate(dots):
        if d:
            out[i // 8] |= 0x80 >> (i % 8)
    return out


tokens = [[ESC, ord('E')], [ESC] + list(b'*t75R')]
rows = []
header = "Strip 1, page 1" + "   " + " " * 25
for r in range(10):                                   # page header
    rows.append(dot_row([text_glyph(header[k]) for k in range(K)], r, 0, 0, 0))
rows.append([0] * (1 + 11 * K))                       # line under the header
rows.append(full_line(1, 1, 0))                       # grid line
for r in range(10):                                   # the row of squares: symbols 1, 2
    rows.append(dot_row([1, 2, None, None, None, None], r, 1, 1 if r >= 5 else 0, 0))
rows.append(full_line(1, 1, 0))                       # closing grid line
for r in range(10):                                   # blank band
    rows.append([0] * (1 + 11 * K))
for symbol, number in ((1, "310"), (2, "3713")):      # key lines, cut at 6 squares
    line = [symbol, 0] + [text_glyph(c) for c in number] + [0] * 4
    for r in range(10):
        rows.append(dot_row(line[:K], r, 0, 0, 0))
for dots in rows:
    tokens.append([ESC] + list(b'*b10W'))
    tokens.append(pack(dots))
tokens.append([12])                                   # end of the strip
tokens.append([ESC] + list(b'*rB'))                   # end of graphics
tokens.append([ESC, ord('E')])                        # reset
print("# tiny job: 2 x 1 chart, PCL at 75 dpi on 1.5 inch paper; made by rebuild.py")
for t in tokens:
    print(' '.join('%02x' % b for b in t))
