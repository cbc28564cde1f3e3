#!/usr/bin/env python3
"""Writes content/levels/level01.json .. level03.json: plain stand-in levels (flat ground with a
kicker or two, three stars, a signal checkpoint, the finish and a stopper) until the real levels
and their pieces exist. The bike starts at the origin facing +x on ground whose surface is y = 0.

Run from anywhere: python3 make_placeholder_levels.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", ".."))
DEPTH = 6.0


def arc(x0, y0, length, end_deg, steps=10):
    r = length / math.radians(end_deg)
    return [(x0 + r * math.sin(math.radians(end_deg) * i / steps),
             y0 + r * (1 - math.cos(math.radians(end_deg) * i / steps))) for i in range(1, steps + 1)]


def flat(x0, x1, y, piece=10.0):
    n = max(1, int(math.ceil((x1 - x0) / piece)))
    return [(x0 + (x1 - x0) * i / n, y) for i in range(1, n + 1)]


def ground(profile, colour):
    verts, tris = [], []
    for (x, y) in profile:
        verts += [[round(x, 4), round(y, 4), -DEPTH / 2], [round(x, 4), round(y, 4), DEPTH / 2]]
    for i in range(len(profile) - 1):
        a, b, c, d = 2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 3
        tris += [a, b, c, c, b, d]
    outline = [[round(x, 4), round(y, 4)] for (x, y) in profile] + [[profile[-1][0], -6], [profile[0][0], -6]]
    return {"name": "Ground", "tag": "Ground", "layer": "Ground", "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "extrude", "points": outline, "depth": DEPTH},
         "materials": [{"color": "#8b6a4a", "texture": {"pattern": "noise", "scale": 12}},
                       {"color": colour, "texture": {"pattern": "stripes", "count": 6}, "tiling": [0.25, 0.25]}]},
        {"type": "MeshCollider", "vertices": verts, "triangles": tris,
         "material": {"name": "Ground", "friction": 1.0, "bounciness": 0}}]}


def star(i, x, y):
    return {"name": "Star %d" % i, "tag": "star%d" % i, "position": [x, y, 0], "components": [
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.6},
        {"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.35},
         "materials": [{"color": "#ffd23a", "emission": [0.5, 0.4, 0.05], "smoothness": 0.9}]}]}


def signal(x):
    return {"name": "Signal", "tag": "signal", "position": [x, 0, 0], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1, 6, 6], "center": [0, 3, 0]}],
        "children": [{"name": "Post", "position": [0, 1.6, 2.4], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.2, 3.2, 0.2]},
             "materials": [{"color": "#e8e8e8"}]}]},
            {"name": "Lamp", "position": [0, 3.3, 2.4], "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.25},
                 "materials": [{"color": "#3ad06a", "emission": [0.1, 0.6, 0.2]}]}]}]}


def finish(x, y):
    return {"name": "Finish", "tag": "Finish", "position": [x, y, 0], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1, 8, 6], "center": [0, 4, 0]}],
        "children": [
            {"name": "Arch", "position": [0, 4.2, 0], "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.5, 0.8, 6.4]},
                 "materials": [{"color": "#ffffff", "texture": {"pattern": "checker", "count": 8}}]}]},
            {"name": "Left Post", "position": [0, 2, -3.1], "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.3, 4, 0.3]},
                 "materials": [{"color": "#303030"}]}]},
            {"name": "Right Post", "position": [0, 2, 3.1], "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.3, 4, 0.3]},
                 "materials": [{"color": "#303030"}]}]}]}


def stopper(x, y):
    return {"name": "Stopper", "tag": "stopper", "position": [x, y + 2, 0], "components": [
        {"type": "BoxCollider", "size": [1, 4, 6]},
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 4, 6]},
         "materials": [{"color": "#c0392b", "texture": {"pattern": "stripes", "count": 4,
                                                        "colors": ["#c0392b", "#f2f2f2"]}}]}]}


LEVELS = {
    1: {"colour": "#6fa84e", "kickers": [(60, 2.0, 18)], "stars": [(30, 0.7), (90, 0.7), (125, 0.7)],
        "signal": 100, "finish": 160},
    2: {"colour": "#8fae4a", "kickers": [(50, 2.0, 20), (120, 2.5, 22)], "stars": [(35, 0.7), (95, 0.7), (150, 0.7)],
        "signal": 100, "finish": 190},
    3: {"colour": "#a0b65a", "kickers": [(45, 2.0, 18), (100, 2.5, 24), (160, 2.0, 18)],
        "stars": [(30, 0.7), (85, 0.7), (140, 0.7)], "signal": 120, "finish": 220},
}

for n, spec in LEVELS.items():
    profile = [(-30.0, 0.0)]
    x = -30.0
    for (kx, length, deg) in spec["kickers"]:
        profile += flat(x, kx, 0)
        k = arc(kx, 0, length, deg)
        profile += k
        lx, ly = k[-1]
        back = lx + ly / math.tan(math.radians(12))
        profile.append((back, 0))
        x = back
    end = spec["finish"] + 30
    profile += flat(x, end, 0)
    level = {"name": "Level %d" % n, "comment": "Stand-in level until the real courses exist.", "children": [
        ground(profile, spec["colour"]),
        {"name": "Stars", "children": [star(i + 1, sx, sy) for i, (sx, sy) in enumerate(spec["stars"])]},
        signal(spec["signal"]),
        finish(spec["finish"], 0),
        stopper(spec["finish"] + 20, 0),
    ]}
    with open(os.path.join(CONTENT, "levels", "level%02d.json" % n), "w") as f:
        json.dump(level, f, indent=1)
        f.write("\n")
print("wrote", len(LEVELS), "levels")
