#!/usr/bin/env python3
"""Writes the sample game into sample/: the model files as the authoring tool
writes them, an atlas, a font, a sound, the launch image and the window icon.
Only the standard library is used and the output is the same on every run.

    python3 scripts/make_sample.py [output folder, default: sample]

The game: a launch screen, then the main menu (teal background, yellow
title, a green "Settings" button bound to the S key, a magenta fullscreen and
a purple windowed switch at the same place, a red exit button, a blue "Play"
button bound to the G key and a pink "Continue" button), a settings screen
(brown background, white panel, an orange "Back" button bound to the B key)
and the game scene behind Play and Continue: a field of level sections along
which the character runs, with a heads-up display (pause, restart) and a pause
screen. The colours and places are listed in COLOURS and the tables below;
the end-to-end tests read them back as pixels."""
import math
import os
import struct
import sys
import wave
import zlib

# Model ids. Every model of the game has its own.
SETTINGS = 1
START_NODE, MENU_NODE, SETTINGS_NODE, GAME_NODE, HUD_NODE, PAUSE_NODE = 10, 11, 12, 13, 14, 15
LAUNCH_SCREEN, MENU_SCREEN, SETTINGS_SCREEN, GAME_SCREEN, HUD_SCREEN, PAUSE_SCREEN = 20, 21, 22, 23, 24, 25
ATLAS, FONT, CLICK_SOUND, JUMP_SOUND, SHOOT_SOUND = 70, 80, 90, 91, 92
CHARACTER_ASSET, GAMEPLAY_SETTINGS, HEALTH = 300, 320, 321
ANIMATION_IDS, FRAME_IDS, SHAPE_IDS = 200, 230, 600  # first ids of their kinds, in table order
ENEMY_HEALTH, BALL_MAPPER, LIFT_MOVE, BLOCK_MOTOR = 700, 701, 702, 703
LAST_ID = 799

# Authoring-tool key codes: upper-case character codes, the arrows and space.
KEY_S, KEY_B, KEY_C, KEY_G, KEY_P, KEY_R, KEY_X, KEY_Z = 83, 66, 67, 71, 80, 82, 88, 90
KEY_SPACE, KEY_COMMA, KEY_FULL_STOP = 32, 44, 46
KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN = 16777234, 16777235, 16777236, 16777237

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
    'play_button': (0, 90, 220),
    'continue_button': (220, 120, 180),
    # The game field, drawn over the window's black.
    'ground': (150, 100, 50),
    'box': (160, 160, 160),
    'start_marker': (230, 40, 40),
    'obstacle': (100, 60, 160),
    'cooldown_marker': (200, 40, 200),
    'distance_marker': (40, 200, 40),
    'checkpoint_marker': (240, 240, 40),
    'character_idle': (0, 100, 255),
    'character_move': (0, 230, 230),
    'character_jump': (255, 160, 0),
    'character_shoot': (255, 0, 160),
    'character_defeated': (120, 0, 0),
    'bullet': (255, 255, 140),
    'enemy': (255, 80, 0),
    'enemy_hit': (255, 210, 210),
    'enemy_defeated': (90, 40, 0),
    'lift': (80, 200, 200),
    'ball': (200, 200, 255),
    'arrow': (20, 20, 120),
    'block': (0, 120, 0),
    'wall': (110, 110, 110),
    'pause_button': (90, 200, 255),
    'restart_button': (255, 140, 200),
    'pause_panel': (60, 60, 60),
    'resume_button': (0, 180, 90),
}

# The ball: a disc with an arrow from its centre to its rim. The rolling
# ball shows one of eight frames, the arrow turned anticlockwise by an eighth
# of a turn from one to the next; its resting picture is the first.
BALL_SIZE, ARROW_FRAMES = 48, 8

# Sprite id, container id, picture, frame size. Backgrounds are drawn at half
# the design size and scaled by 2. The arrow's frames share one container.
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
    (100, 130, 'play_button', (200, 80)),
    (101, 131, 'continue_button', (200, 80)),
    (102, 132, 'ground', (400, 40)),
    (103, 133, 'box', (50, 50)),
    (104, 134, 'start_marker', (60, 60)),
    (105, 135, 'obstacle', (60, 60)),
    (106, 136, 'cooldown_marker', (60, 60)),
    (107, 137, 'distance_marker', (60, 60)),
    (108, 138, 'checkpoint_marker', (60, 60)),
    (109, 139, 'character_idle', (60, 60)),
    (110, 140, 'character_move', (60, 60)),
    (111, 141, 'character_jump', (60, 60)),
    (112, 142, 'character_shoot', (60, 60)),
    (113, 143, 'character_defeated', (60, 60)),
    (114, 144, 'bullet', (16, 8)),
    (115, 145, 'pause_button', (100, 60)),
    (116, 146, 'restart_button', (100, 60)),
    (117, 147, 'pause_panel', (500, 300)),
    (118, 148, 'resume_button', (240, 90)),
    (160, 175, 'enemy', (60, 60)),
    (161, 176, 'enemy_hit', (60, 60)),
    (162, 177, 'enemy_defeated', (60, 60)),
    (163, 178, 'lift', (120, 20)),
    (164, 179, 'block', (50, 50)),
    (165, 180, 'wall', (20, 80)),
    (166, 181, 'ball', (BALL_SIZE, BALL_SIZE)),
] + [(167 + frame, 182, 'arrow_%d' % frame, (BALL_SIZE, BALL_SIZE)) for frame in range(ARROW_FRAMES)]
ATLAS_SIZE = (1024, 2048)

# Sounds: id, name. Each is a short square wave of its own pitch.
SOUNDS = [(CLICK_SOUND, 'Click'), (JUMP_SOUND, 'Jump'), (SHOOT_SOUND, 'Shoot')]
SOUND_PERIODS = {CLICK_SOUND: 25, JUMP_SOUND: 60, SHOOT_SOUND: 12}
ATLAS_PADDING = 2


def container_of(picture):
    return next(c for _, c, p, _ in SPRITES if p == picture)


def containers():
    """Container id -> its sprite ids, in table order."""
    found = {}
    for sprite_id, container_id, _, _ in SPRITES:
        found.setdefault(container_id, []).append(sprite_id)
    return found


# Placed objects: id, class, name, picture, centre in design points
# (landscape, 1136 x 640), scale, depth, and for buttons the action key,
# the keyboard key and the pressed picture. Nothing sticks to the screen's
# edges, and every centre lies where a window of any shape shows it (x from
# 30 % to 70 % of the design's width).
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
    # Play starts a new run; Continue opens the field at its checkpoint.
    dict(id=36, cls='KZModelObjectButton', name='Play', picture='play_button', pos=(448, 110), z=2,
         action='kNoAction', key=KEY_G, click=CLICK_SOUND),
    dict(id=37, cls='KZModelObjectButton', name='Continue', picture='continue_button', pos=(688, 110), z=2,
         action='kStartCheckpointButton'),
]
SETTINGS_CHILDREN = [
    dict(id=40, cls='KZModelObjectImage', name='Background', picture='settings_background', pos=(568, 320),
         scale=(2, 2), z=0),
    dict(id=41, cls='KZModelObjectImage', name='Panel', picture='panel', pos=(568, 380), z=1),
    dict(id=42, cls='KZModelObjectButton', name='Back', picture='back_button', pos=(568, 210), z=2,
         action='kBackButton', key=KEY_B),
]
# Shown over the running field. The pause button's name is the port that
# leads to the pause screen, whose back button returns to the game.
HUD_CHILDREN = [
    dict(id=44, cls='KZModelObjectButton', name='Pause', picture='pause_button', pos=(400, 590), z=2,
         action='kPauseButton', key=KEY_P),
    dict(id=45, cls='KZModelObjectButton', name='Restart', picture='restart_button', pos=(736, 590), z=2,
         action='kRestartButton', key=KEY_R),
]
PAUSE_CHILDREN = [
    dict(id=46, cls='KZModelObjectImage', name='Panel', picture='pause_panel', pos=(568, 360), z=1),
    dict(id=47, cls='KZModelObjectButton', name='Back', picture='resume_button', pos=(568, 300), z=2,
         action='kBackButton', key=KEY_B),
]

# The game field. Places are in field points: a section placed at distance d
# has its objects shifted right by d; the camera starts at (0, 0), showing the
# design area. The ground's top is at y 120; the character, 60 points square,
# stands with its centre at 150. Markers float at y 330, above the highest
# jump, one of its own colour in each section.
GROUND_TOP, MARKER_Y = 120, 330

# Animations, one image each: picture, looped, and the duration when it is
# more than one frame's. The enemy's hit and defeat show for half a second;
# the arrow's image runs through the arrow's eight frames.
ANIMATIONS = [
    ('ground', True), ('box', True), ('start_marker', True), ('obstacle', True), ('cooldown_marker', True),
    ('distance_marker', True), ('checkpoint_marker', True), ('character_idle', True), ('character_move', True),
    ('character_jump', False), ('character_shoot', True), ('character_defeated', True), ('bullet', True),
    ('enemy', True), ('enemy_hit', False, 0.5), ('enemy_defeated', False, 0.5), ('lift', True), ('block', True),
    ('wall', True), ('ball', True), ('arrow_0', False, ARROW_FRAMES / 30),
]


def animation_of(picture):
    return ANIMATION_IDS + [a[0] for a in ANIMATIONS].index(picture)


# Obstacle assets: id, name, idle animation's picture, collision box size
# (for the ball the circle's diameter), and what some have besides: a
# defeated animation, components, a circle, a one-way vector.
OBSTACLES = [
    (301, 'Ground', 'ground', (400, 40), {}),
    (302, 'Box', 'box', (50, 50), {}),
    (303, 'Start Marker', 'start_marker', (60, 60), {}),
    (304, 'Obstacle', 'obstacle', (60, 60), {}),
    (305, 'Cooldown Marker', 'cooldown_marker', (60, 60), {}),
    (306, 'Distance Marker', 'distance_marker', (60, 60), {}),
    (307, 'Checkpoint Marker', 'checkpoint_marker', (60, 60), {}),
    # Two hits take it; it shows its hit for each one that leaves it alive.
    (308, 'Enemy', 'enemy', (60, 60), dict(defeated='enemy_defeated', components=[ENEMY_HEALTH])),
    # Passed through from below, stood on from above.
    (309, 'Lift', 'lift', (120, 20), dict(one_way=(0, 1), components=[LIFT_MOVE])),
    (310, 'Ball', 'ball', (BALL_SIZE, BALL_SIZE), dict(circle=True, components=[BALL_MAPPER])),
    (311, 'Block', 'block', (50, 50), dict(components=[BLOCK_MOTOR])),
    (312, 'Wall', 'wall', (20, 80), {}),
]
CHARACTER_SIZE = (60, 60)


def obstacle_id(name):
    return next(entry[0] for entry in OBSTACLES if entry[1] == name)


def ground(model_id, x, scale=1, y=GROUND_TOP - 20, height=1, rotation=0):
    """A piece of ground 400 points wide and 40 high (times the scales)
    centred on (x, y), turned clockwise by the rotation in degrees."""
    return dict(id=model_id, cls='KZModelObjectAssetUnit', name='Ground', asset=obstacle_id('Ground'),
                pos=(x, y), scale=(scale, height), rotation=rotation, z=1, type='kPlatformObjectType')


def unit(model_id, name, pos, kind='kPlatformObjectType', **more):
    return dict(id=model_id, cls='KZModelObjectAssetUnit', name=name, asset=obstacle_id(name), pos=pos, z=2,
                type=kind, **more)


def marker(model_id, name, x):
    return dict(id=model_id, cls='KZModelObjectAssetUnit', name=name, asset=obstacle_id(name), pos=(x, MARKER_Y),
                z=1, type='kPlatformObjectType')


# What the distance section shows above the run, all clear of a character
# running along the ground (its top at y 180) and of the section's marker:
# a lift hovering at y 200 to 220 that a character jumps through and lands
# on; a shelf with an enemy on it, at the height the lift rises to; a block
# dropped onto a shelf of ground, with a wall at its end (it falls upright,
# so that it lands flat, once); a ball on a slope of ground, rolling down to
# the right into a wall.
SHELF_TOP = 420
DISTANCE_SIGHTS = [
    unit(440, 'Lift', (120, 210)),
    ground(441, 320, 0.6, y=SHELF_TOP - 20),
    unit(442, 'Enemy', (410, SHELF_TOP + 30), 'kEnemyObjectType', destroy='kDestroyCollision'),
    ground(443, 620, 0.7, y=310, height=0.5),
    unit(444, 'Wall', (750, 360)),
    unit(445, 'Block', (500, 600), 'kPhysicsObjectType', movement='kMovementPhysics'),
    ground(446, 670, 0.55, y=480, height=0.5, rotation=8),
    unit(447, 'Ball', (590, 528), 'kPhysicsObjectType', movement='kMovementPhysics'),
    unit(448, 'Wall', (792, 490)),
]

# Level sections: id, name, start and end distance, width, play cooldown,
# initial flag, objects. Sections are picked by the distance at which the next
# one is placed; the ranges below leave one candidate at each pick of a run
# to the right: the start section at 0 (1120 wide), the cooldown section at
# 1120 (picked at once, since the first pick is made while the view's right
# edge is still short of 1400; it then waits out the rest of the run), the
# distance section at 1920 and the checkpoint section at 2720 and after.
# The start section's ground has a gap left of the character; the checkpoint
# section's ground ends after 400 points in a gap as wide as the rest.
START_SECTION, COOLDOWN_SECTION, DISTANCE_SECTION, CHECKPOINT_SECTION = 500, 501, 502, 503
SECTIONS = [
    dict(id=START_SECTION, name='Start', start=0, end=-1, width=1120, cooldown=0, initial=True, children=[
        dict(id=400, cls='KZModelObjectAssetCharacter', name='Runner', asset=CHARACTER_ASSET, pos=(560, 160), z=10),
        ground(401, 80, 0.4), ground(402, 520), ground(403, 920),
        dict(id=404, cls='KZModelObjectAssetUnit', name='Box', asset=obstacle_id('Box'), pos=(400, 450), z=2,
             type='kPhysicsObjectType', movement='kMovementPhysics'),
        marker(405, 'Start Marker', 760),
        dict(id=406, cls='KZModelObjectAssetUnit', name='Obstacle', asset=obstacle_id('Obstacle'), pos=(900, MARKER_Y),
             z=1, type='kPlatformObjectType'),
    ]),
    dict(id=COOLDOWN_SECTION, name='Cooldown', start=0, end=-1, width=800, cooldown=1, initial=False, children=[
        ground(410, 200), ground(411, 600), marker(412, 'Cooldown Marker', 400),
    ]),
    dict(id=DISTANCE_SECTION, name='Distance', start=1900, end=2700, width=800, cooldown=0, initial=False, children=[
        ground(420, 200), ground(421, 600), marker(422, 'Distance Marker', 400),
    ] + DISTANCE_SIGHTS),
    dict(id=CHECKPOINT_SECTION, name='Checkpoint', start=2700, end=-1, width=800, cooldown=0, initial=False,
         children=[ground(430, 200), marker(431, 'Checkpoint Marker', 200)]),
]

# The object frame, in fractions of the window: the camera follows the
# character past the frame's right edge (and its top), pushes it back at the
# left edge and kills it below the bottom edge, which the view reaches 40
# points further down: y 56, well under the ground.
OBJECT_FRAME = (0.1, 0.15, 0.45, 0.85)
EDGE_FOLLOW, EDGE_PUSH, EDGE_KILL = 0, 1, 2
EDGE_STATES = (EDGE_FOLLOW, EDGE_FOLLOW, EDGE_KILL, EDGE_PUSH)  # top, right, bottom, left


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
        # The arrows move, Space jumps and X shoots. A key starts the first
        # action in this order that it is bound to, so no action before Shoot
        # and Jump may keep X or Space: the motor turns with C instead.
        ('Move Up Key', key_attr(KEY_UP)),
        ('Move Down Key', key_attr(KEY_DOWN)),
        ('Move Left Key', key_attr(KEY_LEFT)),
        ('Move Right Key', key_attr(KEY_RIGHT)),
        ('Motor CW Key', key_attr(KEY_C)),
        ('Motor CCW Key', key_attr(KEY_Z)),
        ('Rotate Left Key', key_attr(KEY_COMMA)),
        ('Rotate Right Key', key_attr(KEY_FULL_STOP)),
        ('Shoot Key', key_attr(KEY_X)),
        ('Jump Key', key_attr(KEY_SPACE)),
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


def scene(model_id, name, key, children):
    """A game scene: the screen's record with its World values left at their
    defaults (no scrolling of its own: the camera only follows the character)
    and the legacy World entries hidden, plus the object frame."""
    attributes = [
        ('Name', string_attr(name)),
        ('Ad Interstitial', enum_attr('kNoAds')),
        ('Ad Banner', enum_attr('kNoAds')),
        ('Background Scene', enum_attr('kNoBackground', hidden=True)),
        ('Gravity', point_attr(0, -50)),
    ] + [(legacy, base(True)) for legacy in ('Game Speed Min', 'Game Speed Max', 'Speed Increase')] + [
        # Units grip each other, so that the ball rolls; the character's
        # contacts take the gameplay's platform friction instead.
        ('Friction', float_attr(0.2, 0)),
    ] + [(legacy, base(True)) for legacy in ('Back Deletion Threshold', 'Sides Deletion Threshold')]
    x, y, w, h = OBJECT_FRAME
    plain = [('key', key), ('openFrames', '10'), ('idleFrames', '40'), ('closeFrames', '10')]
    plain += [('objectFrameEdgeState_%d' % edge, '%d' % state) for edge, state in enumerate(EDGE_STATES)]
    plain += [('objectFrameRect', '{{%.4f,%.4f},{%.4f,%.4f}}' % (x, y, w, h))]
    links = [('children', ['%d' % child['id'] for child in children])]
    return record(model_id, 'KZModelScreenScene', attributes, plain), connections(model_id, plain=links)


def placed_object(child):
    """The entries of the placed-object base: the Transform group writes
    nothing of its own, Hidden and Locked are hidden in the tool."""
    scale = child.get('scale', (1, 1))
    return [
        ('Name', string_attr(child['name'])),
        ('Position', point_attr(*child['pos'])),
        ('Rotation', float_attr(child.get('rotation', 0), 0)),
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


def asset_object(child):
    """A placed character or unit: the placed object, its asset link and, for
    a unit, what kind of unit it is. A physics unit stores its movement type
    itself, since the type presets do not run on loading."""
    attributes = placed_object(child)
    if child['cls'] == 'KZModelObjectAssetUnit':
        attributes = [
            ('Object Type', enum_attr(child['type'])),
            ('Movement Type', enum_attr(child.get('movement', 'kMovementLinear'))),
        ] + attributes + [
            ('Linear Velocity', point_attr(0, 0)),
            ('Collision Type', enum_attr('kCharacterCollision')),
            ('Destroy Type', enum_attr(child.get('destroy', 'kDestroyNo'))),
        ]
    return (record(child['id'], child['cls'], attributes, [('zDepth', '%d' % child['z'])]),
            connections(child['id'], [('Asset', link(child['asset']))]))


def collision_box(shape_id, size, one_way=(0, 0)):
    """A "Collision Shape" entry: a polygon model's record with the box's
    corners, and the shape type (1, polygon)."""
    w, h = size
    corners = [(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)]
    return {
        'id': '%u' % shape_id,
        'className': 'KZModelPolygon',
        'Name': string_attr(''),
        'points': ['{%f,%f}' % corner for corner in corners],
        'oneWayCollisionVector': '{%f,%f}' % one_way,
        'shapeType': '1',
    }


def empty_shape():
    """A component's own outline left empty."""
    return {
        'id': '0',
        'className': 'KZModelPolygon',
        'Name': string_attr(''),
        'points': [],
        'oneWayCollisionVector': '{%f,%f}' % (0, 0),
        'shapeType': '1',
    }


def collision_circle(shape_id, diameter):
    """A circle's entry: its centre and a point on its rim, shape type 2."""
    return {
        'id': '%u' % shape_id,
        'className': 'KZModelCircle',
        'Name': string_attr(''),
        'points': ['{%f,%f}' % (0, 0), '{%f,%f}' % (diameter / 2, 0)],
        'oneWayCollisionVector': '{%f,%f}' % (0, 0),
        'shapeType': '2',
    }


def obstacle_assets():
    for index, (asset_id, name, picture, size, more) in enumerate(OBSTACLES):
        shape_id = SHAPE_IDS + 1 + index
        shape = (collision_circle(shape_id, size[0]) if more.get('circle') else
                 collision_box(shape_id, size, more.get('one_way', (0, 0))))
        attributes = [('Name', string_attr(name)), ('Collision Shape', shape)]
        links = [('Idle Animation', link(animation_of(picture)))]
        if 'defeated' in more:
            links.append(('Defeated Animation', link(animation_of(more['defeated']))))
        plain = [('components', ['%u' % c for c in more['components']])] if 'components' in more else []
        yield record(asset_id, 'KZModelAssetObstacle', attributes), connections(asset_id, links, plain)


def obstacle_components():
    """The enemy's health: two hit points, each hit shown, gone at once on
    the second; the ball's rotation mapper over the arrow's frames."""
    health = record(ENEMY_HEALTH, 'KZModelComponentHealth', [('Name', string_attr('Enemy Health')),
                                                             ('Health', float_attr(2, 1))])
    mapper = record(BALL_MAPPER, 'KZModelComponentRotationMapper', [('Name', string_attr('Ball Arrow'))])
    # A character landing on the lift starts it up at 2 m/s (40 points a
    # second) for 5 seconds, level with the enemy's shelf; its turn is left
    # alone. Its own asset is the one whose touch counts.
    move = record(LIFT_MOVE, 'KZModelComponentMove', [
        ('Name', string_attr('Lift Move')),
        ('Collision Shape', empty_shape()),
        ('Linear Velocity', point_attr(0, 2)),
        ('Angular Velocity', {'isEmpty': '1'}),
        ('Mathematical Operation', enum_attr('kReplace')),
        ('Event', enum_attr('kEventCollision')),
        ('Affected asset', enum_attr('%d' % obstacle_id('Lift'))),
        ('Timeout', float_attr(5, 0)),
    ])
    # The block crawls right at 1 m/s (20 points a second) from its first
    # step, falling as it may; landing on ground makes that four times as
    # fast, once.
    motor = record(BLOCK_MOTOR, 'KZModelComponentMotor', [
        ('Name', string_attr('Block Motor')),
        ('Linear Velocity', point_attr(1, 0)),
        ('Event', enum_attr('kEventCollision')),
        ('Linear Multiplier', point_attr(4, 1)),
        ('Affected asset', enum_attr('%d' % obstacle_id('Ground'))),
    ])
    return [(health, connections(ENEMY_HEALTH, [('Taking Damage Anim.', link(animation_of('enemy_hit')))])),
            (mapper, connections(BALL_MAPPER, [('Animation', link(animation_of('arrow_0')))])),
            (move, connections(LIFT_MOVE)), (motor, connections(BLOCK_MOTOR))]


def character_asset():
    """The character: five animations by state, the bullet's, its sounds and
    its game-over effects; its gameplay settings and health are components."""
    attributes = [
        ('Name', string_attr('Runner')),
        ('Collision Shape', collision_box(SHAPE_IDS, CHARACTER_SIZE)),
        ('Game Over Delay', float_attr(0.5, 0)),
        ('Camera Shake', float_attr(0.25, 0)),
        ('Camera Flash', float_attr(0.25, 0)),
        ('Purchase Method', enum_attr('kFree')),
        ('Price', base(True)),
        ('Store Identifier', string_attr('', hidden=True)),
        ('Web Link', string_attr('', hidden=True)),
        ('Ad Network', enum_attr('kHeyzap', hidden=True)),
    ]
    links = [
        ('Default Animation', link(animation_of('character_idle'))),
        ('Shooting Animation', link(animation_of('character_shoot'))),
        ('Bullet Animation', link(animation_of('bullet'))),
        ('Jump Animation', link(animation_of('character_jump'))),
        ('Move Animation', link(animation_of('character_move'))),
        ('Defeated Animation', link(animation_of('character_defeated'))),
        ('Jump Sound', link(JUMP_SOUND, signed=False)),
        ('Shoot Sound', link(SHOOT_SOUND, signed=False)),
    ]
    plain = [('components', ['%u' % GAMEPLAY_SETTINGS, '%u' % HEALTH])]
    return (record(CHARACTER_ASSET, 'KZModelAssetCharacter', attributes),
            connections(CHARACTER_ASSET, links, plain))


def character_components():
    """Runs at up to 20 m/s (400 points a second), jumps from the ground only,
    once, at 14 m/s for a quarter of a second (about 110 points high), stops
    on the ground by its friction, keeps upright, and has two lives."""
    settings = record(GAMEPLAY_SETTINGS, 'KZModelComponentCharacterGameplaySettings', [
        ('Name', string_attr('Gameplay')),
        ('Max Speed', point_attr(20, 0)),
        ('Bounce Force', point_attr(0, 0)),
        ('Jump Force', point_attr(0, 14)),
        ('Jump Counter', float_attr(1, 0)),
        ('Jump From Ground', bool_attr(True, False)),
        ('Platform Friction', float_attr(1, 0)),
        ('Air Drag', point_attr(1, 1)),
        ('Forced Movement', bool_attr(False, True)),
        ('Fixed Rotation', bool_attr(True, False)),
    ])
    health = record(HEALTH, 'KZModelComponentHealth', [('Name', string_attr('Health')), ('Lives', float_attr(2, 1))])
    return [(settings, connections(GAMEPLAY_SETTINGS)), (health, connections(HEALTH))]


def animations():
    """Each animation holds one image of its picture, as the tool makes an
    animation from a single image."""
    for index, (picture, looped, *duration) in enumerate(ANIMATIONS):
        animation_id, frame_id = ANIMATION_IDS + index, FRAME_IDS + index
        frame = image(dict(id=frame_id, cls='KZModelObjectImage', name=picture, picture=picture, pos=(0, 0), z=0))
        animation = (record(animation_id, 'KZModelAnimation', [('Name', string_attr(picture))], [
            ('duration', '%f' % (duration[0] if duration else 1 / 30)),
            ('animationSpeed', '%f' % 1),
            ('looped', '%d' % looped),
        ]), connections(animation_id, plain=[('children', ['%d' % frame_id])]))
        yield animation, frame


def level_section(section):
    attributes = [
        ('Name', string_attr(section['name'])),
        ('Start Distance', float_attr(section['start'], 0)),
        ('End Distance', float_attr(section['end'], -1)),
        ('Width', float_attr(section['width'], 0)),
        ('Play Cooldown', float_attr(section['cooldown'], 0)),
    ]
    plain = [('muted', '0'), ('solo', '0'), ('initSection', '%d' % section['initial']),
             ('parentScreenId', '%d' % GAME_SCREEN)]
    links = [('children', ['%d' % child['id'] for child in section['children']]), ('childLinkers', [])]
    return record(section['id'], 'KZModelLevelSection', attributes, plain), connections(section['id'], plain=links)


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
    sprites, containers_out = [], []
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
    for container_id, members in containers().items():
        picture = next(p for s, _, p, _ in SPRITES if s == members[0])
        containers_out.append((
            record(container_id, 'KZModelSpriteContainer', [('Name', string_attr(picture))],
                   [('duration', '%f' % (len(members) / 30)), ('animationSpeed', '%f' % 1)]),
            connections(container_id, plain=[('sprites', ['%d' % sprite_id for sprite_id in members])])))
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
    sounds = [(record(sound_id, 'KZModelSound', [('Name', string_attr(name))], [('fileFormat', 'wav')]),
               connections(sound_id)) for sound_id, name in SOUNDS]
    return sprites, containers_out, atlas, font, sounds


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
    # The menu's Play and Continue buttons lead to the game scene, whose UI
    # port shows the heads-up display; its Pause button leads to the pause
    # screen. Attribute counts: Name, Position, the input port and the
    # outgoing ports (a scene node's "UI" among them).
    add('KZNodeUI', node(MENU_NODE, 'KZNodeUI', 'Main Menu', (200, 0), MENU_SCREEN,
                         [('Settings', SETTINGS_NODE), ('Play', GAME_NODE), ('Continue', GAME_NODE)], 6))
    add('KZNodeUI', node(SETTINGS_NODE, 'KZNodeUI', 'Settings', (400, 0), SETTINGS_SCREEN, [], 3))
    add('KZNodeScene', node(GAME_NODE, 'KZNodeScene', 'Game', (400, 200), GAME_SCREEN, [('UI', HUD_NODE)], 4))
    add('KZNodeUI', node(HUD_NODE, 'KZNodeUI', 'HUD', (600, 200), HUD_SCREEN, [('Pause', PAUSE_NODE)], 4))
    add('KZNodeUI', node(PAUSE_NODE, 'KZNodeUI', 'Pause', (800, 200), PAUSE_SCREEN, [], 3))
    add('KZModelScreen', screen(LAUNCH_SCREEN, 'Launch', 'KZPScreenStart', []))
    add('KZModelScreen', screen(MENU_SCREEN, 'Main Menu', 'Main Menu', MENU_CHILDREN))
    add('KZModelScreen', screen(SETTINGS_SCREEN, 'Settings', 'Settings', SETTINGS_CHILDREN))
    add('KZModelScreen', screen(HUD_SCREEN, 'HUD', 'HUD', HUD_CHILDREN))
    add('KZModelScreen', screen(PAUSE_SCREEN, 'Pause', 'Pause', PAUSE_CHILDREN))
    for child in MENU_CHILDREN + SETTINGS_CHILDREN + HUD_CHILDREN + PAUSE_CHILDREN:
        add(child['cls'], image(child) if child['cls'] == 'KZModelObjectImage' else button(child))

    # The game scene holds no objects of its own: they all come from its
    # sections, the start section first.
    add('KZModelScreenScene', scene(GAME_SCREEN, 'Game', 'Game', []))
    for section in SECTIONS:
        add('KZModelLevelSection', level_section(section))
        for child in section['children']:
            add(child['cls'], asset_object(child))
    add('KZModelAssetCharacter', character_asset())
    for pair in character_components():
        add(pair[0]['className'], pair)
    for pair in obstacle_assets():
        add('KZModelAssetObstacle', pair)
    for pair in obstacle_components():
        add(pair[0]['className'], pair)
    for animation, frame in animations():
        add('KZModelAnimation', animation)
        add('KZModelObjectImage', frame)

    places = pack({s[0]: s[3] for s in SPRITES}, ATLAS_SIZE[0], ATLAS_SIZE[1], ATLAS_PADDING)
    sprites, sprite_containers, atlas, font, sounds = media(places)
    for pair in sprites:
        add('KZModelSprite', pair)
    for pair in sprite_containers:
        add('KZModelSpriteContainer', pair)
    add('KZModelAtlas', atlas)
    add('KZModelFont', font)
    for pair in sounds:
        add('KZModelSound', pair)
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


def arrow_rows(turn):
    """The ball's picture, rows from the top: a disc with an arrow from its
    centre to its rim pointing `turn` eighths of a turn anticlockwise from
    the right; transparent around the disc."""
    size, radius = BALL_SIZE, BALL_SIZE / 2
    angle = turn * math.pi / 4
    ux, uy = math.cos(angle), math.sin(angle)
    rows = []
    for row in range(size):
        line = b''
        for column in range(size):
            x, y = column + 0.5 - radius, radius - (row + 0.5)  # y up
            along, across = x * ux + y * uy, -x * uy + y * ux
            if x * x + y * y > radius * radius:
                line += bytes(4)
            elif 0 <= along <= radius - 2 and abs(across) <= 4:
                line += rgba(COLOURS['arrow'])
            else:
                line += rgba(COLOURS['ball'])
        rows.append(line)
    return rows


def picture_rows(picture, w, h):
    if picture == 'ball':
        return arrow_rows(0)
    if picture.startswith('arrow_'):
        return arrow_rows(int(picture[len('arrow_'):]))
    return [rgba(COLOURS[picture]) * w] * h


def atlas_png(places):
    width, height = ATLAS_SIZE
    rows = [bytearray(width * 4) for _ in range(height)]
    for sprite_id, _, picture, (w, h) in SPRITES:
        x, y = places[sprite_id]
        for row, pixels in enumerate(picture_rows(picture, w, h)):
            rows[y + row][x * 4:(x + w) * 4] = pixels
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


def sound_wav(path, period):
    """A tenth of a second of square wave, 22050 Hz, 16-bit mono, fading
    out; the period in samples sets the pitch."""
    rate, frames = 22050, 2205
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
    for sound_id, _ in SOUNDS:
        sound_wav(os.path.join(data, 'sounds', 'KZModelSound_ID%d.wav' % sound_id), SOUND_PERIODS[sound_id])
    write(os.path.join(root, 'Default.png'), launch_png())
    write(os.path.join(root, 'icon.ico'), icon_ico())


if __name__ == '__main__':
    main()
