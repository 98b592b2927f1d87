#!/usr/bin/env python3
"""Writes the block font of the label tests: blocks.fnt and blocks.png, and
particle.png, an 8 x 8 white square. Glyphs are solid white rectangles on a
transparent page, so that drawn text can be found pixel by pixel."""
import struct
import zlib

# id: (x, y, width, height, xoffset, yoffset, xadvance) on a 32 x 16 page.
GLYPHS = {
    ord('A'): (0, 0, 8, 10, 0, 1, 10),
    ord('B'): (10, 0, 4, 10, 0, 1, 6),
    ord('C'): (16, 0, 8, 5, 0, 6, 10),   # the lower half of a line
    ord(' '): (0, 0, 0, 0, 0, 0, 4),
}
KERNINGS = [(ord('B'), ord('A'), 2)]


def png(width, height, opaque):
    rows = b''
    for y in range(height):
        rows += b'\0' + b''.join(b'\xff\xff\xff\xff' if opaque(x, y) else b'\0\0\0\0' for x in range(width))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def inside(x, y):
    return any(gx <= x < gx + w and gy <= y < gy + h for gx, gy, w, h, *_ in GLYPHS.values())


with open('blocks.png', 'wb') as f:
    f.write(png(32, 16, inside))
with open('particle.png', 'wb') as f:
    f.write(png(8, 8, lambda x, y: True))
with open('blocks.fnt', 'w') as f:
    f.write('info face="Blocks" size=12 bold=0 italic=0 charset="" unicode=1 padding=0,0,0,0 spacing=0,0\n')
    f.write('common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1 packed=0\n')
    f.write('page id=0 file="blocks.png"\n')
    f.write('chars count=%d\n' % len(GLYPHS))
    for gid, (x, y, w, h, xo, yo, xa) in sorted(GLYPHS.items()):
        f.write('char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n'
                % (gid, x, y, w, h, xo, yo, xa))
    f.write('kernings count=%d\n' % len(KERNINGS))
    for first, second, amount in KERNINGS:
        f.write('kerning first=%d second=%d amount=%d\n' % (first, second, amount))
