#!/usr/bin/env python3
"""Writes the atlas of the media model tests: atlas_ID5.png with four frames
of distinct sizes and colours, its sprite sheet atlas_ID5.plist naming the
frames after sprite models 11 to 14, and two stand-alone effect images of
distinct sizes (effect4.png 4 x 4, effect2.png 2 x 2)."""
import struct
import zlib

# sprite id: (x, y, width, height, rgba)
FRAMES = {
    11: (0, 0, 16, 16, (255, 0, 0, 255)),
    12: (16, 0, 8, 16, (0, 255, 0, 255)),
    13: (24, 0, 16, 8, (0, 0, 255, 255)),
    14: (40, 0, 4, 4, (255, 255, 255, 255)),
}


def png(width, height, colour_at):
    rows = b''
    for y in range(height):
        rows += b'\0' + b''.join(bytes(colour_at(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def atlas_colour(x, y):
    for fx, fy, w, h, rgba in FRAMES.values():
        if fx <= x < fx + w and fy <= y < fy + h:
            return rgba
    return (0, 0, 0, 0)


with open('atlas_ID5.png', 'wb') as f:
    f.write(png(48, 16, atlas_colour))
with open('effect4.png', 'wb') as f:
    f.write(png(4, 4, lambda x, y: (255, 255, 0, 255)))
with open('effect2.png', 'wb') as f:
    f.write(png(2, 2, lambda x, y: (0, 255, 255, 255)))

with open('atlas_ID5.plist', 'w') as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n    <key>frames</key>\n    <dict>\n')
    for sprite, (x, y, w, h, _) in FRAMES.items():
        f.write(f'        <key>KZModelSprite_ID{sprite}</key>\n        <dict>\n')
        f.write(f'            <key>frame</key><string>{{{{{x},{y}}},{{{w},{h}}}}}</string>\n')
        f.write('            <key>offset</key><string>{0,0}</string>\n')
        f.write('            <key>rotated</key><false/>\n')
        f.write(f'            <key>sourceColorRect</key><string>{{{{0,0}},{{{w},{h}}}}}</string>\n')
        f.write(f'            <key>sourceSize</key><string>{{{w},{h}}}</string>\n')
        f.write('        </dict>\n')
    f.write('    </dict>\n    <key>metadata</key>\n    <dict>\n')
    f.write('        <key>format</key><integer>2</integer>\n')
    f.write('        <key>textureFileName</key><string>atlas_ID5.png</string>\n')
    f.write('    </dict>\n</dict>\n</plist>\n')
