#!/usr/bin/env python3
"""Writes the sample game into sample/: the model files as the authoring tool
writes them, an atlas, a font, a sound, the launch image and the window icon.
Only the standard library is used and the output is the same on every run.

    python3 scripts/make_sample.py [output folder, default: sample]

The game: a launch screen, then the main menu (teal background, yellow
title, a green "Settings" button bound to the S key, a magenta fullscreen and
a purple windowed switch at the same place, a red exit button), and a
settings screen (brown background, white panel, an orange "Back" button bound
to the B key). The colours and places are listed in COLOURS and the screen
tables below; the end-to-end tests read them back as pixels."""
import os
import struct
import sys
import wave
import zlib

# Model ids. Every model of the game has its own.
SETTINGS = 1
START_NODE, MENU_NODE, SETTINGS_NODE = 10, 11, 12
LAUNCH_SCREEN, MENU_SCREEN, SETTINGS_SCREEN = 20, 21, 22
ATLAS, FONT, CLICK_SOUND = 70, 80, 90
LAST_ID = 99

# Authoring-tool key codes (upper-case character codes).
KEY_S, KEY_B = 83, 66

# Flat colours (r, g, b) of every picture.
COLOURS = {
    'launch': (24, 24, 96),
    'launch_mark': (230, 230, 230),
    'menu_background': (0, 128, 128),
    'title': (255, 200, 0),
    'settings_button': (0, 200, 0),
    'settings_button_pressed': (0, 96, 0),
    'fullscreen_button': (200, 0, 200),
    'windowed_button': (120, 0, 160),
    'exit_button': (200, 0, 0),
    'settings_background': (128, 64, 0),
    'panel': (255, 255, 255),
    'back_button': (255, 128, 0),
}

# Sprite id, container id, picture, frame size. Backgrounds are drawn at half
# the design size and scaled by 2.
SPRITES = [
    (50, 60, 'menu_background', (568, 320)),
    (51, 61, 'title', (600, 120)),
    (52, 62, 'settings_button', (300, 100)),
    (53, 63, 'settings_button_pressed', (300, 100)),
    (54, 64, 'fullscreen_button', (200, 80)),
    (55, 65, 'windowed_button', (200, 80)),
    (56, 66, 'exit_button', (200, 80)),
    (57, 67, 'settings_background', (568, 320)),
    (58, 68, 'panel', (400, 200)),
    (59, 69, 'back_button', (240, 90)),
]
ATLAS_SIZE = (1024, 1024)
ATLAS_PADDING = 2


def container_of(picture):
    return next(c for _, c, p, _ in SPRITES if p == picture)


# Placed objects: id, class, name, picture, centre in design points
# (landscape, 1136 x 640), scale, depth, and for buttons the action key,
# the keyboard key and the pressed picture. Every centre lies in the middle
# band of the design (30 % to 70 % of each side), which the visible screen
# edges never shift.
MENU_CHILDREN = [
    dict(id=30, cls='KZModelObjectImage', name='Background', picture='menu_background', pos=(568, 320),
         scale=(2, 2), z=0),
    dict(id=31, cls='KZModelObjectImage', name='Title', picture='title', pos=(568, 440), z=1),
    dict(id=32, cls='KZModelObjectButton', name='Settings', picture='settings_button', pos=(568, 310), z=2,
         action='kNoAction', key=KEY_S, pressed='settings_button_pressed', click=CLICK_SOUND),
    dict(id=33, cls='KZModelObjectButton', name='Fullscreen', picture='fullscreen_button', pos=(448, 210), z=2,
         action='kFullscreen'),
    dict(id=34, cls='KZModelObjectButton', name='Windowed', picture='windowed_button', pos=(448, 210), z=2,
         action='kWindowed'),
    dict(id=35, cls='KZModelObjectButton', name='Exit', picture='exit_button', pos=(688, 210), z=2,
         action='kExitButton'),
]
SETTINGS_CHILDREN = [
    dict(id=40, cls='KZModelObjectImage', name='Background', picture='settings_background', pos=(568, 320),
         scale=(2, 2), z=0),
    dict(id=41, cls='KZModelObjectImage', name='Panel', picture='panel', pos=(568, 380), z=1),
    dict(id=42, cls='KZModelObjectButton', name='Back', picture='back_button', pos=(568, 210), z=2,
         action='kBackButton', key=KEY_B),
]


# ---------------------------------------------------------------------------
# Property lists


def escape(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def plist_value(value, depth):
    pad = '\t' * depth
    if isinstance(value, dict):
        if not value:
            return pad + '<dict/>\n'
        out = pad + '<dict>\n'
        for key, item in value.items():
            out += pad + '\t<key>' + escape(key) + '</key>\n' + plist_value(item, depth + 1)
        return out + pad + '</dict>\n'
    if isinstance(value, list):
        if not value:
            return pad + '<array/>\n'
        return pad + '<array>\n' + ''.join(plist_value(item, depth + 1) for item in value) + pad + '</array>\n'
    if value is True:
        return pad + '<true/>\n'
    if value is False:
        return pad + '<false/>\n'
    if isinstance(value, int):
        return pad + '<integer>%d</integer>\n' % value
    return pad + '<string>' + escape(value) + '</string>\n'


def plist(root):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n' + plist_value(root, 0) + '</plist>\n')


# ---------------------------------------------------------------------------
# Attribute entries, as each attribute type writes its sub-dictionary


def base(hidden):
    return {'visible': '0'} if hidden else {}


def string_attr(value, hidden=False):
    return dict(base(hidden), value=value)


def enum_attr(selected, hidden=False):
    return dict(base(hidden), selectedStringValue=selected)


def key_attr(code):
    return {'value': '%d' % code}


def float_attr(value, default, hidden=False):
    entry = base(hidden)
    if value != default:
        entry['value'] = '%f' % value
    return entry


def bool_attr(value, default, hidden=False):
    entry = base(hidden)
    if value != default:
        entry['value'] = '1' if value else '0'
    return entry


def point_text(x, y, form='%.3f'):
    return '{' + form % x + ',' + form % y + '}'


def point_attr(x, y, hidden=False):
    return dict(base(hidden), value=point_text(x, y))


def colour_attr(r, g, b, a):
    return {'r': '%f' % r, 'g': '%f' % g, 'b': '%f' % b, 'a': '%f' % a}


def link(model_id, signed=True):
    return {'value': '%d' % model_id if signed else '%u' % model_id}


def record(model_id, class_name, attributes, plain=()):
    """An attributes record: id, class name, the attribute entries that hold a
    key (a later entry of the same name replaces an earlier one in place),
    then the class's plain keys."""
    entry = {'id': '%u' % model_id, 'className': class_name}
    for name, value in attributes:
        if value:
            entry[name] = value
    for name, value in plain:
        entry[name] = value
    return entry


def connections(model_id, links=(), plain=()):
    entry = {'id': '%u' % model_id}
    for name, value in links:
        entry[name] = value
    for name, value in plain:
        entry[name] = value
    return entry


# ---------------------------------------------------------------------------
# Models


def general_settings():
    attributes = [
        ('Name', string_attr('')),
        ('Version Number', string_attr('1.0')),
        ('Application Name', string_attr('KZ Sample')),
        ('Comments', string_attr('The sample game of the player.')),
        ('Reset text', string_attr('PLEASE NOTE:  You are about to reset all your game progress and start '
                                   'completely over.  Are you sure you want to do that?')),
        ('Build Date', string_attr('', hidden=True)),
        ('Game Preset', string_attr('Default')),
        ('Move Speed', point_attr(0, 0)),
        ('Jump', point_attr(0, 5)),
        ('Character Friction', point_attr(0.8, 1)),
        ('Gravity', point_attr(0, -50)),
        ('Bounce Force', point_attr(0, 0)),
        ('Move Up Key', key_attr(16777235)),
        ('Move Down Key', key_attr(16777237)),
        ('Move Left Key', key_attr(16777234)),
        ('Move Right Key', key_attr(16777236)),
        ('Motor CW Key', key_attr(88)),
        ('Motor CCW Key', key_attr(90)),
        ('Rotate Left Key', key_attr(44)),
        ('Rotate Right Key', key_attr(46)),
        ('Shoot Key', key_attr(32)),
        ('Jump Key', key_attr(74)),
    ]
    plain = [
        ('lastIdNumber', '%u' % LAST_ID),
        ('platformSpecificValues', {}),
        ('scoreType', 'Distance'),
        ('shareScreen', 'Game Field Screen'),
        ('objectFrameEdgeState_0', '0'),
        ('objectFrameEdgeState_1', '0'),
        ('objectFrameEdgeState_2', '0'),
        ('objectFrameEdgeState_3', '0'),
        ('objectFrameRect', '{{0.0000,0.0000},{1.0000,1.0000}}'),
        ('_vzVersion', '2.0.0'),
        ('orientation', 'KZPScreenOrientationLandscape'),
        ('screenAdjustment', '0'),
    ]
    return record(SETTINGS, 'KZModelGeneralSettings', attributes, plain), connections(SETTINGS)


def port(target, target_port='Load'):
    return {'connectedModelId': '%d' % target, 'attributeName': target_port, 'isAction': 'true'}


def node(model_id, class_name, name, position, screen, ports, attribute_count):
    attributes = [('Name', string_attr(name)), ('Position', point_attr(*position))]
    links = [(port_name, port(target)) for port_name, target in ports]
    plain = [('modelId', '%d' % screen), ('attributesCount', '%d' % attribute_count)]
    return record(model_id, class_name, attributes), connections(model_id, links, plain)


def screen(model_id, name, key, children):
    attributes = [
        ('Name', string_attr(name)),
        ('Ad Interstitial', enum_attr('kNoAds')),
        ('Ad Banner', enum_attr('kNoAds')),
        ('Background Scene', enum_attr('kNoBackground', hidden=True)),
    ]
    plain = [('key', key), ('openFrames', '10'), ('idleFrames', '40'), ('closeFrames', '10')]
    links = [('children', ['%d' % child['id'] for child in children])]
    return record(model_id, 'KZModelScreen', attributes, plain), connections(model_id, plain=links)


def placed_object(child):
    """The entries of the placed-object base: the Transform group writes
    nothing of its own, Hidden and Locked are hidden in the tool."""
    scale = child.get('scale', (1, 1))
    return [
        ('Name', string_attr(child['name'])),
        ('Position', point_attr(*child['pos'])),
        ('Scale', point_attr(*scale)),
        ('Hidden', bool_attr(False, False, hidden=True)),
        ('Locked', bool_attr(False, False, hidden=True)),
    ]


def image(child):
    attributes = placed_object(child)
    links = [('Image', link(container_of(child['picture'])))]
    return (record(child['id'], child['cls'], attributes, [('zDepth', '%d' % child['z'])]),
            connections(child['id'], links))


def button(child):
    attributes = placed_object(child) + [
        ('Action', enum_attr(child['action'])),
        ('Back To', enum_attr('', hidden=True)),
        ('Back To World', enum_attr('', hidden=True)),
        ('Keyboard Key', key_attr(child.get('key', -1))),
        ('Touch Emulation', float_attr(0, 0, hidden=True)),
    ]
    links = [('Image', link(container_of(child['picture'])))]
    if 'pressed' in child:
        links.append(('Image Selected', link(container_of(child['pressed']))))
    if 'click' in child:
        links.append(('Click Sound', link(child['click'], signed=False)))
    return (record(child['id'], child['cls'], attributes, [('zDepth', '%d' % child['z'])]),
            connections(child['id'], links))


def pack(sizes, width, height, padding):
    """The tool's atlas layout: tallest first (ties: greater id first), each
    into the first free leaf of a binary split tree that fits it plus the
    padding. Returns {id: (x, y)} with y down from the top."""
    root = [0, 0, width, height, None, None]

    def insert(node, w, h):
        if node[4] is not None:
            return insert(node[4], w, h) or insert(node[5], w, h)
        left, top, right, bottom = node[:4]
        if w > right - left or h > bottom - top:
            return None
        node[4] = [left + w, top, right, top + h, None, None]
        node[5] = [left, top + h, right, bottom, None, None]
        return left, top

    places = {}
    for sprite_id, (w, h) in sorted(sizes.items(), key=lambda item: (-item[1][1], -item[0])):
        place = insert(root, w + padding, h + padding)
        if place is None:
            sys.exit('the atlas is too small for sprite %d' % sprite_id)
        places[sprite_id] = place
    return places


def media(places):
    sprites, containers = [], []
    for sprite_id, container_id, picture, (w, h) in SPRITES:
        x, y = places[sprite_id]
        sprites.append((
            record(sprite_id, 'KZModelSprite', [('Name', string_attr(picture))], [
                ('pos', point_text(x, y, '%.2f')),
                ('offset', point_text(0, 0, '%.2f')),
                ('size', point_text(w, h, '%.2f')),
                ('sourceSize', point_text(w, h, '%.2f')),
                ('sourceRect', '{' + point_text(0, 0, '%.2f') + ',' + point_text(w, h, '%.2f') + '}'),
            ]),
            connections(sprite_id)))
        containers.append((
            record(container_id, 'KZModelSpriteContainer', [('Name', string_attr(picture))],
                   [('duration', '%f' % (1 / 30)), ('animationSpeed', '%f' % 1)]),
            connections(container_id, plain=[('sprites', ['%d' % sprite_id])])))
    atlas = (record(ATLAS, 'KZModelAtlas', [
        ('Name', string_attr('Atlas')),
        ('width', float_attr(ATLAS_SIZE[0], 0)),
        ('height', float_attr(ATLAS_SIZE[1], 0)),
        ('padding', float_attr(ATLAS_PADDING, 0)),
    ]), connections(ATLAS, plain=[('sprites', ['%d' % s[0] for s in SPRITES])]))
    font = (record(FONT, 'KZModelFont', [
        ('Name', string_attr('Block Font')),
        ('Font name', string_attr('Block')),
        ('Font size', float_attr(28, 60)),
        ('Shadow Offset', point_attr(3, -3)),
        ('Canvas size', point_attr(256, 128)),
        ('Main Color', colour_attr(255, 255, 255, 255)),
        ('Gradient Color', colour_attr(100, 100, 100, 255)),
        ('Stroke Color', colour_attr(255, 255, 255, 255)),
        ('Shadow Color', colour_attr(0, 0, 0, 125)),
        ('Draw Gradient', bool_attr(False, True)),
    ]), connections(FONT))
    sound = (record(CLICK_SOUND, 'KZModelSound', [('Name', string_attr('Click'))], [('fileFormat', 'wav')]),
             connections(CLICK_SOUND))
    return sprites, containers, atlas, font, sound


def model_files():
    """Class name -> (attributes records, connections records)."""
    files = {}

    def add(class_name, pair):
        attributes, links = files.setdefault(class_name, ([], []))
        attributes.append(pair[0])
        links.append(pair[1])

    add('KZModelGeneralSettings', general_settings())
    # The start node leads to the main menu; the menu's Settings button to the
    # settings screen. Attribute counts: Name, Position, the input port and
    # the outgoing ports.
    add('KZNodeUIStart', node(START_NODE, 'KZNodeUIStart', 'KZNodeUIStart', (0, 0), LAUNCH_SCREEN,
                              [('Load', MENU_NODE)], 4))
    add('KZNodeUI', node(MENU_NODE, 'KZNodeUI', 'Main Menu', (200, 0), MENU_SCREEN, [('Settings', SETTINGS_NODE)], 4))
    add('KZNodeUI', node(SETTINGS_NODE, 'KZNodeUI', 'Settings', (400, 0), SETTINGS_SCREEN, [], 3))
    add('KZModelScreen', screen(LAUNCH_SCREEN, 'Launch', 'KZPScreenStart', []))
    add('KZModelScreen', screen(MENU_SCREEN, 'Main Menu', 'Main Menu', MENU_CHILDREN))
    add('KZModelScreen', screen(SETTINGS_SCREEN, 'Settings', 'Settings', SETTINGS_CHILDREN))
    for child in MENU_CHILDREN + SETTINGS_CHILDREN:
        add(child['cls'], image(child) if child['cls'] == 'KZModelObjectImage' else button(child))
    places = pack({s[0]: s[3] for s in SPRITES}, ATLAS_SIZE[0], ATLAS_SIZE[1], ATLAS_PADDING)
    sprites, containers, atlas, font, sound = media(places)
    for pair in sprites:
        add('KZModelSprite', pair)
    for pair in containers:
        add('KZModelSpriteContainer', pair)
    add('KZModelAtlas', atlas)
    add('KZModelFont', font)
    add('KZModelSound', sound)
    return files, places


# ---------------------------------------------------------------------------
# Pictures, font, sound


def png(width, height, pixel_row):
    """An 8-bit RGBA PNG; pixel_row(y) gives the row's bytes."""
    raw = b''.join(b'\0' + pixel_row(y) for y in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def rgba(colour, alpha=255):
    return bytes(colour) + bytes([alpha])


def atlas_png(places):
    width, height = ATLAS_SIZE
    rows = [bytearray(width * 4) for _ in range(height)]
    for sprite_id, _, picture, (w, h) in SPRITES:
        x, y = places[sprite_id]
        pixels = rgba(COLOURS[picture]) * w
        for row in range(y, y + h):
            rows[row][x * 4:(x + w) * 4] = pixels
    return png(width, height, lambda y: bytes(rows[y]))


def atlas_sheet(places):
    frames = {}
    for sprite_id, _, _, (w, h) in SPRITES:
        x, y = places[sprite_id]
        frames['KZModelSprite_ID%d' % sprite_id] = {
            'frame': '{{%d,%d},{%d,%d}}' % (x, y, w, h),
            'offset': '{0,0}',
            'rotated': False,
            'sourceColorRect': '{{0,0},{%d,%d}}' % (w, h),
            'sourceSize': '{%d,%d}' % (w, h),
        }
    return plist({
        'frames': frames,
        'metadata': {
            'format': 2,
            'realTextureFileName': 'atlas_ID%d.png' % ATLAS,
            'size': '{%d,%d}' % ATLAS_SIZE,
            'textureFileName': 'atlas_ID%d.png' % ATLAS,
        },
    })


def launch_png():
    """The launch image at design size: a flat background with a light bar
    in the middle third."""
    width, height = 1136, 640
    plain = rgba(COLOURS['launch']) * width
    marked = (rgba(COLOURS['launch']) * (width // 3) + rgba(COLOURS['launch_mark']) * (width - 2 * (width // 3)) +
              rgba(COLOURS['launch']) * (width // 3))
    return png(width, height, lambda y: marked if 300 <= y < 340 else plain)


def icon_ico():
    """A 32 x 32 icon in the classic layout: one directory entry, a 32-bit
    bitmap twice as high as the icon (the mask rows follow the pixels)."""
    size = 32
    pixels = b''
    for y in range(size):  # bottom row first
        for x in range(size):
            inner = 6 <= x < 26 and 6 <= y < 26
            r, g, b = COLOURS['title'] if inner else COLOURS['menu_background']
            pixels += bytes([b, g, r, 255])
    mask = b'\0' * (size * 4)  # 32 bits a row, every pixel shown
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image_data = header + pixels + mask
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image_data), 22)
    return directory + image_data


# A 5 x 7 block font: digits, capitals and a few signs.
GLYPHS = {
    '0': '01110 10001 10011 10101 11001 10001 01110', '1': '00100 01100 00100 00100 00100 00100 01110',
    '2': '01110 10001 00001 00110 01000 10000 11111', '3': '11110 00001 00001 01110 00001 00001 11110',
    '4': '00010 00110 01010 10010 11111 00010 00010', '5': '11111 10000 11110 00001 00001 10001 01110',
    '6': '00110 01000 10000 11110 10001 10001 01110', '7': '11111 00001 00010 00100 01000 01000 01000',
    '8': '01110 10001 10001 01110 10001 10001 01110', '9': '01110 10001 10001 01111 00001 00010 01100',
    'A': '01110 10001 10001 11111 10001 10001 10001', 'B': '11110 10001 10001 11110 10001 10001 11110',
    'C': '01110 10001 10000 10000 10000 10001 01110', 'D': '11100 10010 10001 10001 10001 10010 11100',
    'E': '11111 10000 10000 11110 10000 10000 11111', 'F': '11111 10000 10000 11110 10000 10000 10000',
    'G': '01110 10001 10000 10111 10001 10001 01111', 'H': '10001 10001 10001 11111 10001 10001 10001',
    'I': '01110 00100 00100 00100 00100 00100 01110', 'J': '00111 00010 00010 00010 00010 10010 01100',
    'K': '10001 10010 10100 11000 10100 10010 10001', 'L': '10000 10000 10000 10000 10000 10000 11111',
    'M': '10001 11011 10101 10101 10001 10001 10001', 'N': '10001 10001 11001 10101 10011 10001 10001',
    'O': '01110 10001 10001 10001 10001 10001 01110', 'P': '11110 10001 10001 11110 10000 10000 10000',
    'Q': '01110 10001 10001 10001 10101 10010 01101', 'R': '11110 10001 10001 11110 10100 10010 10001',
    'S': '01111 10000 10000 01110 00001 00001 11110', 'T': '11111 00100 00100 00100 00100 00100 00100',
    'U': '10001 10001 10001 10001 10001 10001 01110', 'V': '10001 10001 10001 10001 10001 01010 00100',
    'W': '10001 10001 10001 10101 10101 10101 01010', 'X': '10001 10001 01010 00100 01010 10001 10001',
    'Y': '10001 10001 01010 00100 00100 00100 00100', 'Z': '11111 00001 00010 00100 01000 10000 11111',
    ':': '00000 01100 01100 00000 01100 01100 00000', '.': '00000 00000 00000 00000 00000 01100 01100',
    '-': '00000 00000 00000 11111 00000 00000 00000', ' ': '00000 00000 00000 00000 00000 00000 00000',
}
CELL = 4  # pixels per font dot
GLYPH_W, GLYPH_H = 5 * CELL, 7 * CELL
PAGE_W, PAGE_H = 256, 128
LINE_HEIGHT, BASE = 32, 28


def font_layout():
    per_row = PAGE_W // (GLYPH_W + 2)
    layout = {}
    for index, char in enumerate(sorted(GLYPHS, key=ord)):
        layout[char] = ((index % per_row) * (GLYPH_W + 2) + 1, (index // per_row) * (GLYPH_H + 2) + 1)
    return layout


def font_files():
    layout = font_layout()
    rows = [bytearray(PAGE_W * 4) for _ in range(PAGE_H)]
    for char, (gx, gy) in layout.items():
        for dy, line in enumerate(GLYPHS[char].split()):
            for dx, dot in enumerate(line):
                if dot != '1':
                    continue
                for y in range(gy + dy * CELL, gy + (dy + 1) * CELL):
                    rows[y][(gx + dx * CELL) * 4:(gx + (dx + 1) * CELL) * 4] = b'\xff\xff\xff\xff' * CELL
    page = 'KZModelFont_ID%d_0.png' % FONT
    text = ['info face="Block" size=28 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 aa=1 '
            'padding=0,0,0,0 spacing=2,2',
            'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0' % (LINE_HEIGHT, BASE, PAGE_W, PAGE_H),
            'page id=0 file="%s"' % page,
            'chars count=%d' % len(layout)]
    for char in sorted(layout, key=ord):
        x, y = layout[char]
        text.append('char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=%d xadvance=%d page=0 chnl=15' %
                    (ord(char), x, y, GLYPH_W, GLYPH_H, BASE - GLYPH_H, GLYPH_W + CELL))
    return '\n'.join(text) + '\n', page, png(PAGE_W, PAGE_H, lambda y: bytes(rows[y]))


def click_wav(path):
    """A short square-wave click, 22050 Hz, 16-bit mono, fading out."""
    rate, frames, period = 22050, 2205, 25
    samples = bytearray()
    for i in range(frames):
        amplitude = 12000 * (frames - i) // frames
        samples += struct.pack('<h', amplitude if (i // (period // 2)) % 2 == 0 else -amplitude)
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(samples))


# ---------------------------------------------------------------------------


def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as out:
        out.write(content.encode('utf-8') if isinstance(content, str) else content)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                                                              'sample')
    data = os.path.join(root, 'data')
    files, places = model_files()
    for class_name, (attributes, links) in files.items():
        write(os.path.join(data, class_name + '.0.attributes.xml'), plist({'ROOT': attributes}))
        write(os.path.join(data, class_name + '.0.connections.xml'), plist({'ROOT': links}))
    write(os.path.join(data, 'atlases', 'atlas_ID%d.plist' % ATLAS), atlas_sheet(places))
    write(os.path.join(data, 'atlases', 'atlas_ID%d.png' % ATLAS), atlas_png(places))
    text, page, page_png = font_files()
    write(os.path.join(data, 'fonts', 'KZModelFont_ID%d.fnt' % FONT), text)
    write(os.path.join(data, 'fonts', page), page_png)
    os.makedirs(os.path.join(data, 'sounds'), exist_ok=True)
    click_wav(os.path.join(data, 'sounds', 'KZModelSound_ID%d.wav' % CLICK_SOUND))
    write(os.path.join(root, 'Default.png'), launch_png())
    write(os.path.join(root, 'icon.ico'), icon_ico())


if __name__ == '__main__':
    main()
