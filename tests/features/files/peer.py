#!/usr/bin/python3
# Peer side of the GIF tests, with Pillow and ImageMagick:
#   peer.py make DIR        writes the fixture pictures into DIR and lists them in DIR/list.txt
#   peer.py decode GIF OUT  decodes GIF with Pillow into OUT (see decode())
import os
import random
import struct
import subprocess
import sys

from PIL import Image


def pattern(w, h, colours, seed):
    rnd = random.Random(seed)
    data = bytearray()
    for y in range(h):
        for x in range(w):
            # runs and noise, so both short and long strings occur
            if (x // 5 + y // 3) % 3 == 0:
                data.append(rnd.randrange(colours))
            else:
                data.append((x * 7 + y * 3) % colours)
    return bytes(data)


def p_image(w, h, bits, seed):
    colours = 1 << bits
    im = Image.frombytes("P", (w, h), pattern(w, h, colours, seed))
    pal = []
    for k in range(colours):
        pal += [(k * 37 + 11) % 256, (k * 91 + 7) % 256, (k * 53 + 200) % 256]
    im.putpalette(pal)
    return im


def magick(out, *args):
    subprocess.run(["convert", *args, out], check=True)


def with_plain_text(src, dst):
    # A plain-text extension (and a comment) before the first image descriptor.
    data = open(src, "rb").read()
    pos = data.index(b",", 13 + 3 * (2 << (data[10] & 7)) if data[10] & 0x80 else 13)
    ext = b"!\x01\x0c" + struct.pack("<4H4B", 0, 0, 8, 8, 8, 8, 1, 0) + b"\x05hello\x00"
    ext += b"!\xfe\x03abc\x02de\x00"
    ext += b"!\x99\x02xy\x01z\x00"  # an unknown label with two sub-blocks
    open(dst, "wb").write(data[:pos] + ext + data[pos:])
    # GIF89a since it carries extensions
    b = bytearray(open(dst, "rb").read())
    b[3:6] = b"89a"
    open(dst, "wb").write(bytes(b))


def make(d):
    os.makedirs(d, exist_ok=True)
    names = []

    def add(name):
        names.append(name)
        return os.path.join(d, name)

    for bits in range(1, 9):
        # ImageMagick sizes the LZW codes to the colours used: 2^bits of them here
        png = os.path.join(d, "_bits.png")
        p_image(29, 17, bits, bits).save(png)
        magick(add("im_bits%d.gif" % bits), png)
        p_image(31, 19, bits, 10 + bits).save(png)
        magick(add("im_bits%d_il.gif" % bits), png, "-interlace", "GIF")
        os.remove(png)
    p_image(29, 17, 5, 1).save(add("pil_bits5.gif"), interlace=False)
    p_image(31, 19, 6, 2).save(add("pil_bits6_il.gif"), interlace=True)
    p_image(1, 1, 1, 3).save(add("pil_1x1.gif"), optimize=False)
    p_image(600, 450, 8, 5).save(add("pil_large.gif"), optimize=False, interlace=False)
    # Pillow interlaces only pictures of 16 rows or more
    for rows in (2, 3, 5, 7):
        magick(add("im_il_%drows.gif" % rows), "-size", "13x%d" % rows, "plasma:fractal", "-seed",
               str(rows), "-colors", "6", "-interlace", "GIF")
    p_image(20, 10, 4, 8).save(add("pil_comment.gif"), optimize=False, comment=b"made for a test")
    p_image(20, 10, 4, 9).save(add("pil_gce.gif"), optimize=False, transparency=3, duration=40,
                               loop=0)
    with_plain_text(os.path.join(d, "pil_bits5.gif"), add("pil_plaintext.gif"))

    magick(add("im_gradient87.gif"), "-size", "40x30", "gradient:red-blue", "-colors", "16",
           "+dither", "-define", "gif:version=87a")
    magick(add("im_plasma.gif"), "-size", "64x48", "plasma:fractal", "-seed", "4", "-colors",
           "200", "+dither")
    magick(add("im_plasma_il.gif"), "-size", "64x48", "plasma:fractal", "-seed", "5", "-colors",
           "64", "-interlace", "GIF")
    magick(add("im_comment.gif"), "-size", "24x12", "xc:green", "-fill", "yellow", "-draw",
           "rectangle 3,2 10,9", "-set", "comment", "a comment")
    # an image narrower and lower than its logical screen
    magick(add("im_narrow.gif"), "-size", "20x12", "gradient:white-black", "-colors", "8",
           "-repage", "40x30+5+4")
    # several images, each with its own colour table
    a = os.path.join(d, "_a.gif")
    b = os.path.join(d, "_b.gif")
    magick(a, "-size", "30x20", "gradient:yellow-purple", "-colors", "32")
    magick(b, "-size", "30x20", "gradient:cyan-black", "-colors", "16")
    subprocess.run(["convert", a, b, add("im_frames.gif")], check=True)
    os.remove(a)
    os.remove(b)
    with open(os.path.join(d, "list.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


def decode(path, out):
    """OUT: a text line "screen_w screen_h left top w h frames", then, for one frame,
    the image's w*h palette indices and Pillow's 768-byte palette; for several frames,
    the final picture as screen_w*screen_h RGB triples."""
    im = Image.open(path)
    frames = getattr(im, "n_frames", 1)
    sw, sh = im.size
    left, top, right, bottom = im.tile[0][1] if im.tile else (0, 0, sw, sh)
    with open(out, "wb") as f:
        f.write(b"%d %d %d %d %d %d %d\n" % (sw, sh, left, top, right - left, bottom - top, frames))
        if frames == 1:
            im.load()
            region = im.crop((left, top, right, bottom))
            f.write(region.tobytes())
            pal = im.getpalette() or []
            f.write(bytes(pal[:768]) + bytes(768 - len(pal[:768])))
        else:
            im.seek(frames - 1)
            f.write(im.convert("RGB").tobytes())


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        decode(sys.argv[2], sys.argv[3])
