# The pictures the import tests open, made by Pillow and ImageMagick into the folder
# given: one 120 x 90 source (a magenta block at the top left over smooth gradients, so
# that a turned or mirrored picture shows) in every format, its turned, transparent,
# grey, 16-bit, paletted and colour-profiled forms, damaged files, and Pillow's own
# area-averaged resizes to compare with.
import io
import struct
import subprocess
import sys
import zlib

from PIL import Image

d = sys.argv[1]
w, h = 120, 90


def colour(x, y):
    if x < 30 and y < 30:
        return (255, 0, 255)
    return (x * 255 // (w - 1), y * 255 // (h - 1), 60 + (x + y) // 3)


src = Image.new('RGB', (w, h))
src.putdata([colour(x, y) for y in range(h) for x in range(w)])
src.save(d + '/source.png')
src.save(d + '/photo.png')
src.save(d + '/photo.jpg', quality=95, subsampling=0)
src.save(d + '/photo.webp', lossless=True)
src.save(d + '/photo.tif')
src.save(d + '/photo.bmp')
subprocess.run(['convert', d + '/source.png', '-depth', '16', 'PNG48:' + d + '/deep.png'], check=True)
src.convert('L').save(d + '/grey.png')

# Stored on its side, with the tag that turns it upright.
exif = Image.Exif()
exif[0x0112] = 6
src.transpose(Image.Transpose.ROTATE_90).save(d + '/turned.jpg', quality=95, subsampling=0,
                                              exif=exif.tobytes())

# The left half transparent, in colour and in grey; 16-bit with alpha by ImageMagick.
rgba = src.convert('RGBA')
px = rgba.load()
for y in range(h):
    for x in range(w // 2):
        px[x, y] = (0, 0, 0, 0)
rgba.save(d + '/alpha.png')
rgba.convert('LA').save(d + '/greyalpha.png')
subprocess.run(['convert', d + '/alpha.png', '-depth', '16', 'PNG64:' + d + '/alpha16.png'],
               check=True)

# Five colours in vertical stripes of 24 pixels, as a palette picture.
stripes = [(10, 20, 30), (250, 240, 230), (200, 0, 0), (0, 160, 0), (30, 60, 250)]
pal = Image.new('P', (w, h))
pal.putpalette([c for s in stripes for c in s] + [0] * (768 - 15))
pal.putdata([x // 24 for y in range(h) for x in range(w)])
pal.save(d + '/palette.png')

# Stored with red and green exchanged, under a profile that exchanges them back.
swapped = Image.merge('RGB', (src.getchannel('G'), src.getchannel('R'), src.getchannel('B')))
profile = '/usr/share/color/icc/colord/SwappedRedAndGreen.icc'
try:
    swapped.save(d + '/profiled.png', icc_profile=open(profile, 'rb').read())
except OSError:
    pass

# A GIF larger than the chart (700 x 500), of four colours.
big = Image.new('P', (700, 500))
big.putpalette([0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255] + [0] * (768 - 12))
big.putdata([(x // 175) for y in range(500) for x in range(700)])
big.save(d + '/big.gif')

# Damaged: a JPEG cut in its data, a PNG cut after its header and one in its data,
# bytes of no format.
jpeg = open(d + '/photo.jpg', 'rb').read()
open(d + '/cut.jpg', 'wb').write(jpeg[:len(jpeg) * 6 // 10])
png = open(d + '/photo.png', 'rb').read()
open(d + '/cut.png', 'wb').write(png[:60])
open(d + '/cutdata.png', 'wb').write(png[:len(png) * 2 // 3])
open(d + '/notes.jpg', 'wb').write(b'Shopping list: thread, needles, a hoop.\n' * 4)


# Headers claiming 65535 x 65535 pixels (65500 for JPEG), with hardly any data behind them.
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


open(d + '/huge.png', 'wb').write(b'\x89PNG\r\n\x1a\n' +
                                  chunk(b'IHDR', struct.pack('>IIBBBBB', 65535, 65535, 8, 2, 0, 0, 0)) +
                                  chunk(b'IDAT', zlib.compress(b'\0' * 64)) + chunk(b'IEND', b''))
open(d + '/huge.bmp', 'wb').write(b'BM' + struct.pack('<IHHI', 54 + 16, 0, 0, 54) +
                                  struct.pack('<IiiHHIIiiII', 40, 65535, 65535, 1, 24, 0, 0, 2835,
                                              2835, 0, 0) + b'\0' * 16)
open(d + '/huge.gif', 'wb').write(b'GIF89a' + struct.pack('<HH', 65535, 65535) + b'\x80\0\0' +
                                  b'\0\0\0\xff\xff\xff' + b',' + struct.pack('<HHHH', 0, 0, 65535, 65535) +
                                  b'\0\x02\x02\x4c\x01\0;')
tif = io.BytesIO()
Image.new('RGB', (4, 4)).save(tif, 'TIFF')
t = bytearray(tif.getvalue())
# The width and height tags (256, 257) of the first directory made 65535.
ifd = struct.unpack('<I', t[4:8])[0]
for k in range(struct.unpack('<H', t[ifd:ifd + 2])[0]):
    e = ifd + 2 + 12 * k
    tag, kind = struct.unpack('<HH', t[e:e + 4])
    if tag in (256, 257):
        if kind == 3:
            t[e + 8:e + 10] = struct.pack('<H', 65535)
        else:
            t[e + 8:e + 12] = struct.pack('<I', 65535)
open(d + '/huge.tif', 'wb').write(bytes(t))
j = bytearray(jpeg)
sof = j.find(b'\xff\xc0')
j[sof + 5:sof + 9] = struct.pack('>HH', 65500, 65500)  # the most JPEG allows
open(d + '/huge.jpg', 'wb').write(bytes(j[:2000]))

# Black and white pixels in a checker: half the light of white, 188 in sRGB, not 128.
checker = Image.new('L', (40, 30))
checker.putdata([255 * ((x + y) % 2) for y in range(30) for x in range(40)])
checker.save(d + '/checker.png')

# Pillow's own area averages: the source at 40 x 30 and at 60 x 45, grey and with alpha.
src.resize((40, 30), Image.Resampling.BOX).save(d + '/box40.png')
src.resize((60, 45), Image.Resampling.BOX).save(d + '/box60.png')
src.convert('L').resize((40, 30), Image.Resampling.BOX).convert('RGB').save(d + '/grey40.png')
