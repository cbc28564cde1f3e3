#!/usr/bin/env python3
"""Writes content/scenes/testtrack.json: the developer test track.

The ground is one static triangle-mesh strip (its internal edges are smoothed, so the wheels never
catch on seams) built from a profile of (x, y) points; long flats are cut into 10 m pieces to keep
triangles small in single precision. Run from anywhere: python3 make_testtrack.py
"""
import json
import math
import re
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", ".."))
DEPTH = 6.0  # the strip spans z -3 .. 3; the bike rides at z 0


def arc(x0, y0, length, end_deg, steps=12):
    """A kicker: a circular arc tangent to the flat at (x0, y0), rising to end_deg over length."""
    r = length / math.radians(end_deg)
    pts = []
    for i in range(1, steps + 1):
        a = math.radians(end_deg) * i / steps
        pts.append((x0 + r * math.sin(a), y0 + r * (1 - math.cos(a))))
    return pts


def flat(x0, x1, y, piece=10.0):
    n = max(1, int(math.ceil((x1 - x0) / piece)))
    return [(x0 + (x1 - x0) * i / n, y) for i in range(1, n + 1)]


def line(x1, y1):
    return [(x1, y1)]


# The riding surface, left to right. Features are listed with their x in the comments.
profile = [(-20.0, 0.0)]
profile += flat(-20, 245, 0)                       # start at 0; 245 m of flat for speed runs
big_kicker = arc(245, 0, 3.0, 30)                   # 245: the big kicker, 3 m arc to 30 deg
profile += big_kicker
lip_x, lip_y = big_kicker[-1]
profile += line(lip_x, 0)                           # its back face drops straight down
profile += flat(lip_x, 262, 0)
profile += line(272, 3.0)                           # 262: landing hill, 16.7 deg up face
profile += line(276.5, 3.0)                         #      3 m high table
landing_end = 276.5 + 3.0 / math.tan(math.radians(21))
profile += line(landing_end, 0)                     #      21 deg landing slope, one straight piece
profile += flat(landing_end, 320, 0)
small = arc(320, 0, 1.5, 15, 8)                     # 320: small kicker, 1.5 m arc to 15 deg
profile += small
sx, sy = small[-1]
profile += line(sx + sy / math.tan(math.radians(10)), 0)  # and a 10 deg back slope
profile += flat(profile[-1][0], 345, 0)
medium = arc(345, 0, 2.0, 22, 10)                   # 345: medium kicker, 2 m arc to 22 deg
profile += medium
mx, my = medium[-1]
profile += line(mx + my / math.tan(math.radians(12)), 0)
profile += flat(profile[-1][0], 375, 0)
gap_lip = 375 + 2.0 / math.tan(math.radians(15))
profile += line(gap_lip, 2.0)                       # 375: gap jump, 15 deg ramp up to 2 m
profile += line(gap_lip, 0)                         #      straight drop
profile += line(gap_lip + 3.0, 0)                   #      3 m of floor in the gap
profile += line(gap_lip + 3.0 + 2.0 / math.tan(math.radians(38)), 2.0)  # way out of the gap, 38 deg
landing_top = profile[-1][0]
profile += line(landing_top + 4.0, 2.0)             #      landing table, 5.6 m from the lip
profile += line(landing_top + 4.0 + 2.0 / math.tan(math.radians(15)), 0)
profile += flat(profile[-1][0], 470, 0)             # 410 fan, 436 pipe (zones, below)
profile += line(470, -1.5)                          # 470: pit under the loose ground pieces
profile += flat(470, 480, -1.5)
profile += line(486, 0)                             #      14 deg way out
profile += flat(486, 560, 0)                        # 525 fan2
profile += line(560 + 6.0 / math.tan(math.radians(30)), 6.0)  # 560: end hill, 30 deg
profile += line(profile[-1][0] + 10, 6.0)
BOTTOM = -6.0


def dedupe(pts):
    out = []
    for p in pts:
        if not out or abs(out[-1][0] - p[0]) > 1e-6 or abs(out[-1][1] - p[1]) > 1e-6:
            out.append((round(p[0], 4), round(p[1], 4)))
    return out


profile = dedupe(profile)


def ground_collider(pts):
    """Quads of the riding surface (and of its vertical walls), two triangles each."""
    verts, tris = [], []
    z0, z1 = -DEPTH / 2, DEPTH / 2
    for (x, y) in pts:
        verts += [[x, y, z0], [x, y, z1]]
    for i in range(len(pts) - 1):
        a, b, c, d = 2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 3
        # Wound so the faces point up (toward +y) on slopes that run toward +x.
        tris += [a, b, c, c, b, d]
    return verts, tris


def ground_outline(pts):
    return [[x, y] for (x, y) in pts] + [[pts[-1][0], BOTTOM], [pts[0][0], BOTTOM]]


verts, tris = ground_collider(profile)

ground = {
    "name": "Ground", "tag": "Ground", "layer": "Ground",
    "components": [
        {"type": "MeshRenderer",
         "mesh": {"shape": "extrude", "points": ground_outline(profile), "depth": DEPTH},
         "materials": [{"color": "#8b6a4a", "texture": {"pattern": "noise", "scale": 12}},
                       {"color": "#6fa84e",
                        "texture": {"pattern": "stripes", "count": 6, "colors": ["#74ad52", "#67a048"]},
                        "tiling": [0.25, 0.25]}]},
        {"type": "MeshCollider", "vertices": verts, "triangles": tris,
         "material": {"name": "Ground", "friction": 1.0, "bounciness": 0}},
    ],
}


def at(template, name, x, y, z=0.0, **extra):
    o = {"template": "templates/track/" + template + ".json", "name": name, "position": [x, y, z]}
    o.update(extra)
    return o


loose = [at("loose_piece", "Loose %d" % (i + 1), 471.5 + 3 * i, -0.15) for i in range(4)]

zones = {"name": "Zones", "children": [
    at("fan", "Fan", 413, 5),
    at("pipe", "Pipe", 436, 1.6),
    # The push-back zone stops a bike at full throttle: it sits last, before the end hill.
    at("fan2", "Fan2", 525, 2),
]}

# The bike. Its frame carries the tag "Player" that checkpoints react to; a checkpoint respawn
# builds the same entry. (The rig finds the HUD through "/HUD/Mobile Buttons" and
# "/HUD/Boost Bar/Fill", and the flip effects by name.)
# Bike 0 of the seven (each built on the rig templates/bike.json).
BIKE = "templates/bike0.json"
PIPE_LOOKS = {"pipeOrigMat": "templates/track/pipe_opaque", "pipeTranMat": "templates/track/pipe_glass"}
bike_entry = {
    "template": BIKE,
    "overrides": {
        "Frame": {"tag": "Player"},
        # The track's pipe turns see-through while the bike is inside.
        "front wheel": {"Wheels": PIPE_LOOKS},
        "rear wheel": {"Wheels": PIPE_LOOKS},
    },
}


def checkpoint(name, x):
    return at("checkpoint", name, x, 0, 0, overrides={".": {"Checkpoint": {"motorcycleTemplate": bike_entry}}})


checkpoints = {"name": "Checkpoints", "children": [
    checkpoint("CP1", 150), checkpoint("CP2", 300), checkpoint("CP3", 462)]}


def call(method, arg=None):
    c = {"target": "scripts", "component": "GamePlayDesign", "method": method}
    if arg is not None:
        c["arg"] = arg
    return [c]


def hold_button(name, method, sprite, anchor, pos, size=(150, 150), touch=True):
    kind = "ScreenTexture" if touch else "Image"
    return {"name": name, "components": [
        {"type": "RectTransform", "anchor": anchor, "anchoredPosition": pos, "sizeDelta": list(size)},
        {"type": kind, "sprite": sprite, "color": [1, 1, 1, 0.55], "raycastTarget": True},
        {"type": "Button", "onPress": call(method, True), "onRelease": call(method, False)},
    ]}


def tap_button(name, method, sprite, anchor, pos):
    return {"name": name, "components": [
        {"type": "RectTransform", "anchor": anchor, "anchoredPosition": pos, "sizeDelta": [120, 120]},
        {"type": "Image", "sprite": sprite, "color": [1, 0.85, 0.3, 0.6]},
        {"type": "Button", "onPress": call(method)},
    ]}


def text(name, s, anchor, pos, size, font=28, active=True):
    return {"name": name, "active": active, "components": [
        {"type": "RectTransform", "anchor": anchor, "anchoredPosition": pos, "sizeDelta": list(size)},
        {"type": "Text", "text": s, "fontSize": font, "color": "#ffffff"},
    ]}


NOTICE_ANIMATION = {
    "default": "Hidden",
    "parameters": {"isChk": "trigger"},
    "states": [
        {"name": "Hidden", "tracks": [{"path": "Label", "property": "active", "keys": [[0, False]]}]},
        {"name": "Pop", "length": 2, "tracks": [
            {"path": "Label", "property": "active", "keys": [[0, True], [1.9, False]]},
            {"path": "Label", "property": "scale", "ease": "back", "keys": [[0, [0.2, 0.2, 1]], [0.3, [1, 1, 1]]]}]},
    ],
    "transitions": [{"from": "any", "to": "Pop", "trigger": "isChk"},
                    {"from": "Pop", "to": "Hidden", "exitTime": 1}],
}


def slot(i):
    return {"name": "Slot%d" % i}


# The HUD stays out of keyboard and pad focus navigation: its arrows steer, Space jumps.
hud = {"name": "HUD", "layer": "UI", "components": [{"type": "Canvas"}, {"type": "NavigationGroup", "navigable": False}],
       "children": [
    # 0: on-screen steering (also the touch zones of the touch steering path)
    {"name": "Mobile Buttons", "children": [
        hold_button("left", "LeftButton", "builtin:arrowLeft", "bottomLeft", [40, -40]),
        hold_button("right", "RightButton", "builtin:arrowRight", "bottomLeft", [220, -40]),
        hold_button("brake", "BrakeingButton", "builtin:arrowDown", "bottomRight", [-220, -40]),
        hold_button("throttle", "AccButton", "builtin:arrowUp", "bottomRight", [-40, -40]),
        tap_button("jump", "JumpButton", "builtin:arrowUp", "bottomRight", [-40, -230]),
        tap_button("boost", "NosButton", "builtin:star", "bottomRight", [-200, -230]),
    ]},
    # 1: tilt steering: throttle and brake only, leaning comes from the device
    {"name": "Tilt", "active": False, "children": [
        hold_button("brake", "BrakeingButton", "builtin:arrowDown", "bottomLeft", [40, -40], touch=False),
        hold_button("throttle", "AccButton", "builtin:arrowUp", "bottomRight", [-40, -40], touch=False),
        tap_button("jump", "JumpButton", "builtin:arrowUp", "bottomRight", [-40, -230]),
        tap_button("boost", "NosButton", "builtin:star", "bottomRight", [-200, -230]),
    ]},
    # 2: the score, found by name
    text("score text", "SCORE : 0", "topLeft", [30, 20], (420, 50), 32),
    # 3: the boost reserve
    {"name": "Boost Bar", "components": [
        {"type": "RectTransform", "anchor": "top", "anchoredPosition": [0, 24], "sizeDelta": [320, 26]},
        {"type": "Image", "color": [0, 0, 0, 0.45], "cornerRadius": 8}],
     "children": [{"name": "Fill", "components": [
         {"type": "RectTransform", "anchor": "stretch", "sizeDelta": [-8, -8]},
         {"type": "Image", "color": "#ffb23e", "fillMethod": "Horizontal", "fillAmount": 1, "cornerRadius": 6}]}]},
    # 4: the developer keys
    text("Help", "arrows/WASD ride  Space jump  Shift/N boost  R restart  C checkpoint  F1 camera",
         "bottom", [0, -8], (1100, 30), 20),
    slot(5), slot(6), slot(7),
    # 8: the checkpoint notice: its animator shows the label for two seconds on the trigger "isChk"
    {"name": "CheckpointNotice", "components": [
        {"type": "RectTransform", "anchor": "center", "anchoredPosition": [0, -160], "sizeDelta": [500, 60]},
        {"type": "Animator", "controller": NOTICE_ANIMATION}],
     "children": [dict(text("Label", "CHECKPOINT", "stretch", [0, 0], (0, 0), 40), active=False)]},
]}

scene = {
    "name": "testtrack",
    "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [-7, 5, -7], "rotation": [20, 42, 0],
         "components": [
             {"type": "Camera", "fieldOfView": 60, "farClipPlane": 600},
             {"type": "SmoothFollow"},
             {"type": "CameraFollow2D", "enabled": False},
         ],
         # The flip effects burst in front of the camera.
         "children": [
             {"name": "backflip particle", "position": [-1.2, 0.6, 4],
              "components": [{"type": "ParticleSystem", "preset": "confetti"}]},
             {"name": "frontflip particle", "position": [1.2, 0.6, 4],
              "components": [{"type": "ParticleSystem", "preset": "sparks"}]},
         ]},
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "lightType": "directional", "intensity": 1.1, "shadows": True}]},
        {"name": "Sky", "components": [{"type": "Sky", "skybox": {
            "shader": "sky",
            "colors": {"top": "#3d6fcf", "horizon": "#d9ecf5", "bottom": "#5f7f45", "hills": "#5e8c4c",
                       "clouds": "#ffffff", "sun": "#fff6d8"},
            "floats": {"hillHeight": 0.09, "cloudCover": 0.45}}}]},
        ground,
        zones,
        {"name": "Loose Ground", "children": loose},
        checkpoints,
        hud,
        {"name": "scripts", "tag": "scripts", "components": [
            {"type": "GamePlayDesign", "HUD": "HUD"},
            {"type": "CourseBounds"},
            {"type": "TestTrackKeys"},
        ]},
        dict(bike_entry, name="Bike", position=[0, 0, 0]),
    ],
}

def compact(text):
    """Puts lists of numbers (and lists of such lists) on one line."""
    return re.sub(r"\[[-0-9.,\s\[\]e]*\]", lambda m: re.sub(r"\s+", "", m.group(0)).replace(",", ", "), text)


with open(os.path.join(CONTENT, "scenes", "testtrack.json"), "w") as f:
    f.write(compact(json.dumps(scene, indent=1)) + "\n")
print("profile points:", len(profile), "lip", (lip_x, lip_y), "landing slope ends", landing_end)
