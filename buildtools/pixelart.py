#!/usr/bin/env python3
"""pixelart.py: turns a picture drawn as text into a Windows .ico, .cur or .bmp file.

Usage:  pixelart.py SOURCE OUTPUT
The output format follows OUTPUT's extension (.ico, .cur or .bmp). Standard library only.

Source format (one statement per line; blank lines and lines starting with '#' are ignored
outside the rows of an image):

    cpp N               characters per pixel, default 1 (2 allows more than 90 colours)
    color KEY #RRGGBB   palette entry; KEY is exactly cpp non-blank characters
    color KEY none      transparent pixel (.ico/.cur only: set in the AND mask)
    color KEY invert    inverts the screen (.ico/.cur only: AND mask set, colour white)
    bits N              colour depth of the following images:
                          .bmp  1, 4, 8 (palette) or 24 (true colour)
                          .ico/.cur  1, 4, 8 (palette) or 32 (with alpha)
    hotspot X Y         hotspot of the following image (.cur only; default 0 0)
    image W H           starts an image; the next H non-blank lines are its rows, each
                        exactly W * cpp characters (a '#' there is a pixel, not a comment)

`color`, `bits` and `hotspot` may appear anywhere before the image they apply to; colours are
shared by all images of the file. A palette image's colour table holds the colours in the order
they were declared, padded with black to 2^bits entries, so a key colour keeps a known index.
none and invert take no entry of their own; the mask needs black (under none) and white (under
invert), which are added after the declared colours when missing. A 1-bit image takes only black
(index 0) and white (index 1). An .ico or .cur file may hold several images (for example 32x32
and 16x16); a .bmp file holds exactly one.

Example, a 4x2 cursor with its hotspot at the top left:
    color . none
    color K #000000
    color W #FFFFFF
    bits 1
    hotspot 0 0
    image 4 2
    KW..
    KKW.
"""

import os
import struct
import sys

NONE = 'none'
INVERT = 'invert'
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)


class ArtError(Exception):
    pass


class Image:
    def __init__(self, width, height, bits, hotspot):
        self.width = width
        self.height = height
        self.bits = bits
        self.hotspot = hotspot
        self.rows = []  # top row first; each a list of palette keys


class Picture:
    def __init__(self):
        self.cpp = 1
        self.colors = {}   # key -> (r, g, b) or NONE or INVERT
        self.order = []    # keys in declaration order
        self.images = []


def Parse(text, name):
    pic = Picture()
    bits = None
    hotspot = (0, 0)
    current = None
    for number, raw in enumerate(text.splitlines(), 1):
        where = '%s:%d' % (name, number)
        line = raw.strip()
        if current is not None and len(current.rows) < current.height:
            if not line:
                continue
            if len(line) != current.width * pic.cpp:
                raise ArtError('%s: row has %d characters, want %d'
                               % (where, len(line), current.width * pic.cpp))
            row = [line[i:i + pic.cpp] for i in range(0, len(line), pic.cpp)]
            for key in row:
                if key not in pic.colors:
                    raise ArtError('%s: undefined colour %r' % (where, key))
            current.rows.append(row)
            continue
        if not line or line.startswith('#'):
            continue
        words = line.split()
        word = words[0]
        try:
            if word == 'cpp' and len(words) == 2:
                if pic.colors:
                    raise ArtError('%s: cpp must come before the colours' % where)
                pic.cpp = int(words[1])
                if pic.cpp < 1:
                    raise ArtError('%s: cpp must be at least 1' % where)
            elif word == 'color' and len(words) == 3:
                key, value = words[1], words[2].lower()
                if len(key) != pic.cpp:
                    raise ArtError('%s: colour key %r is not %d characters' % (where, key, pic.cpp))
                if key in pic.colors:
                    raise ArtError('%s: colour %r defined twice' % (where, key))
                if value in (NONE, INVERT):
                    pic.colors[key] = value
                else:
                    hexa = value.lstrip('#')
                    if len(hexa) != 6:
                        raise ArtError('%s: colour must be #RRGGBB, none or invert' % where)
                    pic.colors[key] = tuple(int(hexa[i:i + 2], 16) for i in (0, 2, 4))
                pic.order.append(key)
            elif word == 'bits' and len(words) == 2:
                bits = int(words[1])
            elif word == 'hotspot' and len(words) == 3:
                hotspot = (int(words[1]), int(words[2]))
            elif word == 'image' and len(words) == 3:
                if bits is None:
                    raise ArtError('%s: bits must be given before the first image' % where)
                width, height = int(words[1]), int(words[2])
                if width < 1 or height < 1:
                    raise ArtError('%s: empty image' % where)
                current = Image(width, height, bits, hotspot)
                pic.images.append(current)
            else:
                raise ArtError('%s: cannot read %r' % (where, line))
        except ValueError:
            raise ArtError('%s: bad number in %r' % (where, line))
    if current is not None and len(current.rows) < current.height:
        raise ArtError('%s: image ends after %d of %d rows' % (name, len(current.rows), current.height))
    if not pic.images:
        raise ArtError('%s: no image' % name)
    return pic


def Palette(pic, image, with_invert=False, with_none=False):
    """Colour table of a palette image: the declared colours in order, plus the ones a mask needs."""
    colors = []
    for key in pic.order:
        value = pic.colors[key]
        if value not in (NONE, INVERT) and value not in colors:
            colors.append(value)
    if with_invert and WHITE not in colors:
        colors.append(WHITE)
    # Screen = (screen AND mask) XOR colour: a transparent pixel must carry black.
    if with_none and BLACK not in colors:
        colors.append(BLACK)
    if image.bits == 1:
        # Monochrome cursors and masks are read as raw bits: 0 black, 1 white.
        if any(value not in (BLACK, WHITE) for value in colors):
            raise ArtError('1-bit images take only black and white')
        colors = [BLACK, WHITE]
    if len(colors) > (1 << image.bits):
        raise ArtError('%d colours do not fit %d bits' % (len(colors), image.bits))
    colors += [(0, 0, 0)] * ((1 << image.bits) - len(colors))
    return colors


def PackRows(image, pixel_of):
    """Bottom-up rows, each padded to 4 bytes; pixel_of(key) gives a colour index or (r, g, b)."""
    out = bytearray()
    for row in reversed(image.rows):
        line = bytearray()
        if image.bits in (24, 32):
            for key in row:
                value = pixel_of(key)
                line += bytes((value[2], value[1], value[0]))
                if image.bits == 32:
                    line.append(value[3])
        else:
            per_byte = 8 // image.bits
            for start in range(0, len(row), per_byte):
                byte = 0
                for i in range(per_byte):
                    index = pixel_of(row[start + i]) if start + i < len(row) else 0
                    byte |= index << (8 - image.bits * (i + 1))
                line.append(byte)
        line += bytes(-len(line) % 4)
        out += line
    return bytes(out)


def InfoHeader(width, height, bits, image_size, colors_used):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, image_size,
                       0, 0, colors_used, 0)


def ColorTable(colors):
    return b''.join(bytes((b, g, r, 0)) for r, g, b in colors)


def IconImage(pic, image):
    """One image of an .ico/.cur: header with doubled height, colours, XOR bits, AND mask."""
    if image.bits not in (1, 4, 8, 32):
        raise ArtError('icons and cursors take 1, 4, 8 or 32 bits, not %d' % image.bits)
    used = set(pic.colors[key] for row in image.rows for key in row)
    if image.bits == 32:
        colors = []

        def xor_of(key):
            value = pic.colors[key]
            if value == NONE:
                return (0, 0, 0, 0)
            if value == INVERT:
                return WHITE + (255,)
            return value + (255,)
    else:
        colors = Palette(pic, image, INVERT in used, NONE in used)

        def xor_of(key):
            value = pic.colors[key]
            if value == NONE:
                return colors.index(BLACK)
            return colors.index(WHITE if value == INVERT else value)

    xor_bits = PackRows(image, xor_of)
    mask = Image(image.width, image.height, 1, image.hotspot)
    mask.rows = image.rows
    and_bits = PackRows(mask, lambda key: 1 if pic.colors[key] in (NONE, INVERT) else 0)
    header = InfoHeader(image.width, image.height * 2, image.bits,
                        len(xor_bits) + len(and_bits), 0)
    return header + ColorTable(colors) + xor_bits + and_bits, len(colors)


def IconFile(pic, is_cursor):
    if any(image.width > 256 or image.height > 256 for image in pic.images):
        raise ArtError('icons and cursors are at most 256 pixels wide and high')
    blobs = [IconImage(pic, image) for image in pic.images]
    out = struct.pack('<HHH', 0, 2 if is_cursor else 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for image, (blob, color_count) in zip(pic.images, blobs):
        if is_cursor:
            x, y = image.hotspot
            if not (0 <= x < image.width and 0 <= y < image.height):
                raise ArtError('hotspot %d %d lies outside the image' % (x, y))
            planes, bits = x, y
        else:
            planes, bits = 1, image.bits
        out += struct.pack('<BBBBHHII', image.width % 256, image.height % 256,
                           color_count if color_count < 256 else 0, 0,
                           planes, bits, len(blob), offset)
        offset += len(blob)
    return out + b''.join(blob for blob, _ in blobs)


def BitmapFile(pic):
    if len(pic.images) != 1:
        raise ArtError('a .bmp holds exactly one image, not %d' % len(pic.images))
    image = pic.images[0]
    if image.bits not in (1, 4, 8, 24):
        raise ArtError('bitmaps take 1, 4, 8 or 24 bits, not %d' % image.bits)
    for row in image.rows:
        for key in row:
            if pic.colors[key] in (NONE, INVERT):
                raise ArtError('a .bmp has no mask: use a key colour instead of %s'
                               % pic.colors[key])
    if image.bits == 24:
        colors = []
        pixels = PackRows(image, lambda key: pic.colors[key])
    else:
        colors = Palette(pic, image)
        pixels = PackRows(image, lambda key: colors.index(pic.colors[key]))
    header = InfoHeader(image.width, image.height, image.bits, len(pixels), len(colors))
    offset = 14 + len(header) + 4 * len(colors)
    return (struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
            + header + ColorTable(colors) + pixels)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write('usage: pixelart.py SOURCE OUTPUT(.ico|.cur|.bmp)\n')
        return 2
    source, output = argv[1], argv[2]
    kind = output.rsplit('.', 1)[-1].lower()
    try:
        with open(source, encoding='utf-8') as f:
            pic = Parse(f.read(), source)
        if kind in ('ico', 'cur'):
            data = IconFile(pic, kind == 'cur')
        elif kind == 'bmp':
            data = BitmapFile(pic)
        else:
            raise ArtError('unknown output type .%s' % kind)
    except (ArtError, OSError) as error:
        sys.stderr.write('pixelart: %s\n' % error)
        return 1
    # Written beside the target and renamed, so a failed run never leaves a half file that
    # a build would take as up to date.
    partial = output + '.part'
    try:
        with open(partial, 'wb') as f:
            f.write(data)
        os.replace(partial, output)
    except OSError as error:
        sys.stderr.write('pixelart: %s\n' % error)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
