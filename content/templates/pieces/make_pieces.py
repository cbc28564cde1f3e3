#!/usr/bin/env python3
"""Writes the level pieces under content/templates/pieces/ (one JSON template each).

Terrain pieces (kicker, landing, table, hill, rollers) are unit shapes, 1 m long and 1 m high,
placed with a scale [length, height, 1]: the collider and the look stretch together. Their toe
sits on the ground at y = 0 and is tangent to it, so a wheel rolls on without a bump. Everything
else has its real size. Run from anywhere: python3 make_pieces.py
"""
import json
import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
DEPTH = 4.0  # terrain pieces span z -2 .. 2; the bike rides at z 0
WOOD = [{"color": "#a8743f", "texture": {"pattern": "stripes", "count": 10, "colors": ["#b07a45", "#976436"]}},
        {"color": "#c89257", "texture": {"pattern": "stripes", "count": 8, "colors": ["#cf9a5e", "#b5834c"]},
         "tiling": [0.5, 0.5]}]


def r(v):
    return round(v, 4)


def surface_mesh(pts, depth=DEPTH):
    """Collider quads of a profile (x, y), faces up, two triangles each."""
    verts, tris = [], []
    for (x, y) in pts:
        verts += [[r(x), r(y), -depth / 2], [r(x), r(y), depth / 2]]
    for i in range(len(pts) - 1):
        a, b, c, d = 2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 3
        tris += [a, b, c, c, b, d]
    return verts, tris


def terrain(name, pts, comment, materials=None):
    """A static terrain piece: the riding surface `pts` with a solid body under it down to y = 0."""
    outline = [[r(x), r(y)] for (x, y) in pts]
    if outline[-1][1] > 0:
        outline.append([outline[-1][0], 0])
    if outline[0][1] > 0:
        outline.insert(0, [outline[0][0], 0])
    # The collider also gets the vertical faces, so nothing rides into the piece from behind.
    surf = list(pts)
    if surf[-1][1] > 0:
        surf.append((surf[-1][0], 0))
    if surf[0][1] > 0:
        surf.insert(0, (surf[0][0], 0))
    verts, tris = surface_mesh(surf)
    return {
        "comment": comment,
        "name": name, "tag": "Ground", "layer": "Ground",
        "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "extrude", "points": outline, "depth": DEPTH},
             "materials": materials or WOOD},
            {"type": "MeshCollider", "vertices": verts, "triangles": tris,
             "material": {"name": "Ground", "friction": 1.0, "bounciness": 0}},
        ],
    }


def sample(f, steps):
    return [(i / steps, f(i / steps)) for i in range(steps + 1)]


pieces = {}

# Kicker: y = x^2, tangent to the ground at the toe; the lip's slope is 2 * height / length
# (scale [4, 1] gives 27 degrees, [3, 1.5] 45). Its back face drops straight down.
pieces["kicker"] = terrain("Kicker", sample(lambda x: x * x, 16),
                           "Take-off ramp, 1 x 1 m: place with scale [length, height, 1]. Lip slope = 2h/l.")
# Landing: y = (1 - x)^2, steep at the top and tangent to the ground at the foot.
pieces["landing"] = terrain("Landing", sample(lambda x: (1 - x) ** 2, 16),
                            "Landing ramp, 1 x 1 m, falling toward +x: place with scale [length, height, 1].")


def table_y(x):
    if x < 0.3:
        t = x / 0.3
        return t * t * (3 - 2 * t)
    if x > 0.7:
        t = (1 - x) / 0.3
        return t * t * (3 - 2 * t)
    return 1.0


pieces["table"] = terrain("Table", [(x, table_y(x)) for x in [i / 40 for i in range(41)]],
                          "Table: smooth way up (30%), flat top (40%), smooth way down: scale [length, height, 1].")
pieces["hill"] = terrain("Hill", sample(lambda x: (1 - math.cos(2 * math.pi * x)) / 2, 24),
                         "A smooth hill: scale [length, height, 1].",
                         materials=[{"color": "#6d5a43", "texture": {"pattern": "noise", "scale": 10}},
                                    {"color": "#6b9c4a", "texture": {"pattern": "noise", "scale": 14}}])
pieces["rollers"] = terrain("Rollers", sample(lambda x: (1 - math.cos(6 * math.pi * x)) / 2, 48),
                            "Three rollers in a row: scale [length, height, 1].",
                            materials=[{"color": "#6d5a43", "texture": {"pattern": "noise", "scale": 10}},
                                       {"color": "#7a6a4a", "texture": {"pattern": "noise", "scale": 14}}])


def star_outline(outer, inner):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rad = outer if i % 2 == 0 else inner
        pts.append([r(rad * math.cos(a)), r(rad * math.sin(a))])
    return pts


# A star: set its tag to "star1", "star2" or "star3" where it is placed. The bike's frame picks
# it up (movebuggy) anywhere inside the 1.2 m sphere. Its layer is one the rider's body does not
# touch: the rider's head passing through a star is no crash.
pieces["star"] = {
    "comment": "A star pickup; the placement sets the tag star1, star2 or star3.",
    "name": "Star", "tag": "star1", "layer": "Pickups",
    "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 1.2}],
    "children": [
        {"name": "Shape", "components": [
            {"type": "MeshRenderer", "castShadows": False,
             "mesh": {"shape": "extrude", "points": star_outline(0.55, 0.24), "depth": 0.16},
             "materials": [{"color": "#ffd23c", "emission": [0.9, 0.7, 0.1], "smoothness": 0.8}]},
            {"type": "rotateRamp"}]},
        {"name": "Glow", "components": [
            {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "sphere", "radius": 0.75, "segments": 16},
             "materials": [{"color": [1, 0.9, 0.4, 0.16], "blend": "additive", "shader": "unlit"}]}]},
    ],
}

CHECKER = {"color": "#ffffff", "texture": {"pattern": "checker", "count": 8, "colors": ["#ffffff", "#111111"]}}
pieces["finish"] = {
    "comment": "The finish: the rider's body entering the volume wins the level.",
    "name": "Finish", "tag": "Finish",
    "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.5, 8, 6], "center": [0, 4, 0]}],
    "children": [
        {"name": "Post L", "position": [0, 2.5, -2.4], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.12, "height": 5},
             "materials": [{"color": "#e8e8e8"}]}]},
        {"name": "Post R", "position": [0, 2.5, 2.4], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.12, "height": 5},
             "materials": [{"color": "#e8e8e8"}]}]},
        {"name": "Banner", "position": [0, 4.6, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.12, 0.8, 4.8]}, "materials": [CHECKER]}]},
        {"name": "Line", "position": [0, 0.01, 0], "components": [
            {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "box", "size": [0.6, 0.02, 4]},
             "materials": [CHECKER]}]},
    ],
}


def lamp(name, z, color):
    return {"name": name, "position": [0, 0, z], "components": [
        {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "sphere", "radius": 0.16, "segments": 12},
         "materials": [{"color": color, "emission": [0.5, 0.2, 0.1]}]}]}


# A signal post: passing it records a checkpoint that a "continue" starts from.
pieces["signal"] = {
    "comment": "Signal checkpoint post: the rider's body passing the volume records the checkpoint.",
    "name": "Signal", "tag": "signal",
    "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.0, 8, 6], "center": [0, 4, 0]}],
    "children": [
        {"name": "Pole", "position": [0, 1.75, -2.3], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.08, "height": 3.5},
             "materials": [{"color": "#3a3f44"}]}]},
        {"name": "Head", "position": [0, 3.7, -2.3], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.4, 0.9, 0.4]},
             "materials": [{"color": "#22262a"}]}],
         "children": [
             {"name": "Red", "position": [-0.21, 0.22, 0], "components": [
                 {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "sphere", "radius": 0.12},
                  "materials": [{"color": "#e23a2a", "emission": [0.7, 0.1, 0.05]}]}]},
             {"name": "Green", "position": [-0.21, -0.22, 0], "components": [
                 {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "sphere", "radius": 0.12},
                  "materials": [{"color": "#2d5a33"}]}]}]},
        {"name": "Flag", "position": [0.45, 2.9, -2.3], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.8, 0.45, 0.03]},
             "materials": [{"color": "#f5c542"}]}]},
    ],
}

# A signal light over the course: its lamp turns green when the rider passes under it.
pieces["signal_light"] = {
    "comment": "Signal light: the lamp (this object's renderer) turns green when the rider passes under it.",
    "name": "Signal Light", "tag": "signalLight", "position": [0, 4.2, 0],
    "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [0.8, 4.2, 5], "center": [0, -2.2, 0]},
        {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "sphere", "radius": 0.3, "segments": 14},
         "materials": [{"color": "#c0392b", "emission": [0.6, 0.1, 0.05]}]},
    ],
    "children": [
        {"name": "Gantry", "position": [0, 0.35, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.2, 0.2, 5.2]},
             "materials": [{"color": "#3a3f44"}]}]},
        {"name": "Leg", "position": [0, -2.0, -2.55], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.07, "height": 4.7},
             "materials": [{"color": "#3a3f44"}]}]},
    ],
}

# A land mine: child 0 the blast (shown when it goes off), child 1 the mine itself (removed).
pieces["mine"] = {
    "comment": "Land mine: any Player collider entering goes off; child 0 blast, child 1 the mine body.",
    "name": "Mine",
    "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1.2, 1.2, 3], "center": [0, 0.6, 0]},
                   {"type": "landmines"}],
    "children": [
        {"name": "Blast", "active": False, "position": [0, 0.3, 0], "components": [
            {"type": "ParticleSystem", "preset": "explosion"}]},
        {"name": "Body", "children": [
            {"name": "Case", "position": [0, 0.06, 0], "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.35, "height": 0.12, "segments": 16},
                 "materials": [{"color": "#4a4f3a"}]}]},
            {"name": "Cap", "position": [0, 0.15, 0], "components": [
                {"type": "MeshRenderer", "castShadows": False,
                 "mesh": {"shape": "sphere", "radius": 0.1, "segments": 10},
                 "materials": [{"color": "#d83a2a", "emission": [0.8, 0.1, 0.05]}]}]}]},
    ],
}

# A water pool, 1 m long per unit of x scale: the rider's body in the water fails the level.
# Its bed is a mesh of "water" material (what detectWater notices).
pieces["water"] = {
    "comment": "Water: place with scale [length, 1, 1]; the surface is at y = 0, the bed at y = -3.",
    "name": "Water", "tag": "water",
    "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1, 3, 6], "center": [0.5, -1.5, 0]},
        {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "box", "size": [1, 0.05, 8]},
         "materials": [{"color": [0.2, 0.5, 0.8, 0.7], "blend": "transparent", "smoothness": 0.9,
                        "texture": {"pattern": "noise", "scale": 6}, "tiling": [2, 1]}]},
    ],
    "children": [
        {"name": "Bed", "position": [0.5, -3, 0], "components": [
            {"type": "MeshCollider", "vertices": [[-0.5, 0, -4], [-0.5, 0, 4], [0.5, 0, -4], [0.5, 0, 4]],
             "triangles": [0, 1, 2, 2, 1, 3], "material": {"name": "water", "friction": 0.3}},
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 0.1, 8]},
             "materials": [{"color": "#1d3b52"}]}]},
    ],
}

# A geyser in the water: its jet (tagged "stream") rises and falls through the surface volume,
# which shows the spray while the jet is in it. The rider passing through the jet is harmless.
pieces["geyser"] = {
    "comment": "Geyser: a jet tagged stream rises through the surface; the spray shows while it is there.",
    "name": "Geyser",
    "children": [
        {"name": "Surface", "position": [0, 0, 0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [1.6, 0.6, 2], "center": [0, 0, 0]},
            {"type": "detectWaterSurface", "SteamSpray": "Spray"}]},
        {"name": "Spray", "active": False, "position": [0, 0.2, 0], "components": [
            {"type": "ParticleSystem", "preset": "waterSpray"}]},
        {"name": "Jet", "tag": "stream", "position": [0, -2.5, 0], "components": [
            {"type": "Rigidbody", "isKinematic": True},
            {"type": "BoxCollider", "isTrigger": True, "size": [0.8, 1.2, 1.2]},
            {"type": "MeshRenderer", "castShadows": False,
             "mesh": {"shape": "cylinder", "radius": 0.35, "height": 1.2, "segments": 14},
             "materials": [{"color": [0.75, 0.9, 1.0, 0.55], "blend": "transparent"}]},
            {"type": "WaypointMover", "loop": True, "waypoints": [[0, 4.5, 0]], "speed": 3}]},
    ],
}

HULL = {"color": "#2f5d7c", "smoothness": 0.4}
DECK = {"color": "#8c6a43", "texture": {"pattern": "stripes", "count": 12, "colors": ["#8c6a43", "#7a5b38"]}}
# A vehicle: a flat deck level with the ground (top at y = 0) that waits until the bike is on
# board, then carries it along its path (override Ferry's WaypointMover "waypoints").
pieces["vehicle"] = {
    "comment": "Vehicle: waits until the bike is on its deck (top at y = 0), then follows its path.",
    "name": "Ferry",
    "components": [
        {"type": "Rigidbody", "isKinematic": True},
        {"type": "WaypointMover", "enabled": False, "waypoints": [[30, 0, 0]], "speed": 6},
    ],
    "children": [
        {"name": "Deck", "tag": "Ground", "layer": "Ground", "position": [0, -0.2, 0], "components": [
            {"type": "BoxCollider", "size": [8, 0.4, 3.6], "material": {"name": "Ground", "friction": 1.0}},
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [8, 0.4, 3.6]}, "materials": [DECK]}]},
        {"name": "Board", "tag": "buggy", "position": [0.5, 1.2, 0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [5, 2, 3]}]},
        {"name": "Hull", "position": [0, -0.9, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [8.4, 1.0, 4.0]}, "materials": [HULL]}]},
        {"name": "Rail L", "position": [0, 0.35, -1.85], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [8, 0.08, 0.08]},
             "materials": [{"color": "#e0e0e0"}]}]},
        {"name": "Rail R", "position": [0, 0.35, 1.85], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [8, 0.08, 0.08]},
             "materials": [{"color": "#e0e0e0"}]}]},
        {"name": "Cabin", "position": [2.2, 0.8, -2.3], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [2.4, 1.6, 1.0]},
             "materials": [{"color": "#f0ece0"}]}]},
        {"name": "Light", "position": [3.8, 0.6, -1.85], "components": [
            {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "sphere", "radius": 0.12},
             "materials": [{"color": "#ffcf4a", "emission": [0.8, 0.6, 0.1]}]}]},
    ],
}


def plank(name, pos, size, color="#9a6b3c"):
    return {"name": name, "position": pos, "components": [
        {"type": "Rigidbody", "isKinematic": True, "mass": 1.0},
        {"type": "BoxCollider", "size": size, "material": {"name": "Wood", "friction": 0.6}},
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": size},
         "materials": [{"color": color, "texture": {"pattern": "stripes", "count": 5,
                                                     "colors": [color, "#845a31"]}}]},
        {"type": "HutParts"}]}


# A hut across the course: low plank walls the bike smashes through, posts beside the course and
# a roof high over it. Every part stays put until a "Player" collider hits it.
hut_parts = []
# The wall planks stay below a wheel's hub, so a wheel pushes them forward and down, not up
# into the rider.
for wall, x in (("Front", 0.0), ("Back", 3.0)):
    hut_parts.append(plank("%s Plank" % wall, [x, 0.14, 0], [0.12, 0.26, 3.2]))
for i, (x, z) in enumerate(((0, -1.75), (0, 1.75), (3, -1.75), (3, 1.75))):
    hut_parts.append(plank("Post %d" % (i + 1), [x, 1.5, z], [0.16, 3.0, 0.16], "#6e4a2a"))
hut_parts.append(plank("Roof", [1.5, 3.1, 0], [3.6, 0.16, 3.9], "#7d3b2a"))
pieces["hut"] = {
    "comment": "A hut the bike rides through: its planks, posts and roof collapse when hit by a Player collider.",
    "name": "Hut", "children": hut_parts,
}

# A stopper wall: the rider's body running into it is no crash, and the bike loses its drive.
pieces["stopper"] = {
    "comment": "Stopper wall: the rider's body hitting it cancels a crash and stops the drive.",
    "name": "Stopper", "tag": "stopper",
    "components": [
        {"type": "BoxCollider", "size": [1, 4, 6], "center": [0, 2, 0]},
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 4, 6]},
         "materials": [{"color": "#d9d2c0", "texture": {"pattern": "stripes", "count": 6,
                                                         "colors": ["#e0c23a", "#2b2b2b"]}}]}],
    "children": [
        {"name": "Bales", "position": [-0.9, 0.5, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.8, 1.0, 5]},
             "materials": [{"color": "#d8b45a", "texture": {"pattern": "noise", "scale": 8}}]}]}],
}

# A no-crash zone: low, so only the bike's frame and wheels pass through it; it cancels a crash
# requested before the bike carries it out.
pieces["nocrash"] = {
    "comment": "No-crash zone at wheel and frame height: place with scale [length, 1, 1].",
    "name": "NoCrash", "tag": "nocrash",
    "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 0.7, 4], "center": [0.5, 0.35, 0]}],
    "children": [
        {"name": "Mat", "position": [0.5, 0.01, 0], "components": [
            {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "box", "size": [1, 0.02, 3]},
             "materials": [{"color": [0.4, 0.9, 0.5, 0.35], "blend": "transparent"}]}]}],
}

# A lift zone with its blower (the blades' rotateFan has no motion of its own).
pieces["fan"] = {
    "comment": "Lift zone: a wheel inside is lifted every physics step; the volume is 6 x 10 m.",
    "name": "Fan", "tag": "fan",
    "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [6, 10, 6]},
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [6, 10, 6]}, "castShadows": False,
         "materials": [{"color": [0.55, 0.85, 1.0, 0.16], "blend": "transparent"}]}],
    "children": [
        {"name": "Blower", "position": [0, -4.9, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 2.4, "height": 0.2, "segments": 24},
             "materials": [{"color": "#4f6d8a"}, {"color": "#9fb7cc"}]}],
         "children": [
             {"name": "Blades", "position": [0, 0.15, 0], "components": [
                 {"type": "rotateFan"},
                 {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [4.2, 0.06, 0.5]},
                  "materials": [{"color": "#d9dde2"}]}]}]}],
}

# A crate that drops into the water: it logs when it lands on the water's bed (detectWater).
pieces["crate"] = {
    "comment": "A loose crate; dropped over water it notices the water's bed.",
    "name": "Crate",
    "components": [
        {"type": "Rigidbody", "mass": 4},
        {"type": "BoxCollider", "size": [0.8, 0.8, 0.8]},
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.8, 0.8, 0.8]},
         "materials": [{"color": "#b88a4a", "texture": {"pattern": "stripes", "count": 4,
                                                         "colors": ["#b88a4a", "#9a703a"]}}]},
        {"type": "detectWater"}],
}

# Props.
pieces["windmill"] = {
    "comment": "Windmill: the sails turn 2 degrees a frame (wind).",
    "name": "Windmill",
    "children": [
        {"name": "Tower", "position": [0, 3, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "cone", "radius": 1.1, "height": 6, "segments": 12},
             "materials": [{"color": "#e8e1d0"}]}]},
        {"name": "Sails", "position": [0, 5.6, -0.9], "components": [{"type": "wind"}], "children": [
            {"name": "Sail A", "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.35, 6, 0.05]},
                 "materials": [{"color": "#b04a30"}]}]},
            {"name": "Sail B", "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [6, 0.35, 0.05]},
                 "materials": [{"color": "#b04a30"}]}]}]},
    ],
}
pieces["spinner"] = {
    "comment": "A spinning sign: 1 degree a frame about z (rotate); the wheel with csRotate adds a wobble.",
    "name": "Spinner",
    "children": [
        {"name": "Pole", "position": [0, 2, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.08, "height": 4},
             "materials": [{"color": "#8a8f98"}]}]},
        {"name": "Wheel", "position": [0, 4.2, -0.2], "components": [{"type": "rotate"}], "children": [
            {"name": "Ring", "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "torus", "radius": 0.9, "tube": 0.1, "segments": 24},
                 "materials": [{"color": "#f2b233"}]}]},
            {"name": "Bar", "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1.8, 0.12, 0.06]},
                 "materials": [{"color": "#3f7fbf"}]}]}]},
        {"name": "Top", "position": [0, 5.3, -0.2], "components": [
            {"type": "csRotate", "XRotateSpeed": 0, "YRotateSpeed": 3, "ZRotateSpeed": 0},
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.5, 0.5, 0.5]},
             "materials": [{"color": "#e0533d"}]}]},
    ],
}
pieces["watcher"] = {
    "comment": "A spectator board that keeps facing the bike (lookat).",
    "name": "Watcher",
    "children": [
        {"name": "Stand", "position": [0, 0.9, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.06, "height": 1.8},
             "materials": [{"color": "#555555"}]}]},
        {"name": "Face", "position": [0, 2.1, 0], "components": [{"type": "lookat"}], "children": [
            {"name": "Board", "position": [0, 0, 0.05], "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.45, "height": 0.08, "axis": "z",
                                                  "segments": 20},
                 "materials": [{"color": "#ffd45a"}]}]},
            {"name": "Eye L", "position": [-0.15, 0.1, 0.1], "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.06},
                 "materials": [{"color": "#222222"}]}]},
            {"name": "Eye R", "position": [0.15, 0.1, 0.1], "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.06},
                 "materials": [{"color": "#222222"}]}]}]},
    ],
}

WALK_ANIM = {
    "default": "Walk",
    "parameters": {"idle": "bool"},
    "states": [
        {"name": "Walk", "length": 1, "loop": True, "tracks": [
            {"path": "Figure", "property": "position", "keys": [[0, [0, 0.9, 0]], [0.5, [0, 1.0, 0]], [1, [0, 0.9, 0]]]}]},
        {"name": "Idle", "tracks": [
            {"path": "Figure", "property": "position", "keys": [[0, [0, 0.9, 0]]]}]},
    ],
    "transitions": [{"from": "Walk", "to": "Idle", "when": {"idle": True}}],
}
# A figure walking beside the course, from its start to its switch, where it stops (walk).
pieces["walker"] = {
    "comment": "A walking figure beside the course: it walks to its switch (10 m on) and stops there.",
    "name": "Walker",
    "children": [
        {"name": "Person", "components": [
            {"type": "Rigidbody", "isKinematic": True},
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.4, "center": [0, 0.9, 0]},
            {"type": "Animator", "controller": WALK_ANIM},
            {"type": "walk", "biker": "Person"},
            {"type": "WaypointMover", "waypoints": [[10, 0, 0]], "speed": 1.2}],
         "children": [
             {"name": "Figure", "position": [0, 0.9, 0], "components": [
                 {"type": "MeshRenderer", "mesh": {"shape": "capsule", "radius": 0.22, "height": 1.5},
                  "materials": [{"color": "#3d6fcf"}]}]}]},
        {"name": "Switch", "tag": "switch", "position": [10.3, 0.9, 0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [0.3, 2, 1]}]},
    ],
}


def compact(text):
    """Puts lists of numbers (and lists of such lists) on one line."""
    return re.sub(r"\[[-0-9.,\s\[\]e]*\]", lambda m: re.sub(r"\s+", "", m.group(0)).replace(",", ", "), text)


for name, piece in pieces.items():
    with open(os.path.join(HERE, name + ".json"), "w") as f:
        f.write(compact(json.dumps(piece, indent=1)) + "\n")
print("wrote", len(pieces), "pieces:", ", ".join(sorted(pieces)))
