#!/usr/bin/env python3
"""Writes the level files content/levels/levelNN.json and the developer scene
content/scenes/levelpreview.json.

A level is one template: its ground (mesh strips built from a profile of (x, y) points, with gaps
where the ground stops), the pieces placed on it (templates/pieces/, templates/track/), the three
stars "star1".."star3", signal checkpoints, the "Finish" and a stopper wall after it. The bike
spawns at the origin facing +x on ground whose surface is y = 0 there.

Each level below is a short recipe: a Course is built left to right, every call adding a stretch
of ground or a piece at the current end. Run from anywhere:

    python3 make_levels.py            # every level and the preview scene (the level chosen)
    python3 make_levels.py --preview 3 [--trace 10]   # the preview scene rides level 3
"""
import argparse
import json
import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, ".."))
DEPTH = 6.0      # the ground spans z -3 .. 3
BOTTOM = -8.0    # where the ground's look ends below
PIECES = "templates/pieces/"
TRACK = "templates/track/"

# Ground looks by band (the floors and skies of the gameplay scene follow the same bands).
LOOKS = {
    "meadow": ("#7a5a3c", "#6fa84e", "#74ad52", "#67a048"),
    "farm": ("#7b5d3a", "#a3a04a", "#aaa652", "#969341"),
    "beach": ("#b59a6a", "#e3cf95", "#e8d59c", "#d9c589"),
    "coast": ("#6f6a64", "#8d8a7f", "#96938a", "#827f75"),
    "harbour": ("#5d5e60", "#8a8c8f", "#94969a", "#7f8185"),
    "city": ("#4a4b4f", "#55585e", "#5d6067", "#4e5157"),
    "desert": ("#a8744a", "#d49a5c", "#dba465", "#c98f52"),
    "ruins": ("#6b5a4c", "#8c7a66", "#95836e", "#82705d"),
    "night": ("#2e3138", "#4a505c", "#535a67", "#434955"),
}


def r(v):
    return round(float(v), 3)


def compact(text):
    """Puts lists of numbers (and lists of such lists) on one line."""
    return re.sub(r"\[[-0-9.,\s\[\]e]*\]", lambda m: re.sub(r"\s+", "", m.group(0)).replace(",", ", "), text)


class Course:
    def __init__(self, number, title, look):
        self.number = number
        self.title = title
        self.look = LOOKS[look]
        self.strips = [[(-30.0, 0.0), (-25.0, 0.0), (-20.0, 0.0), (-15.0, 0.0), (-10.0, 0.0), (-5.0, 0.0), (0.0, 0.0)]]
        # ground pieces, each a profile; a gap starts a new one. The course starts at x = 0.
        self.pieces = []
        self.groups = {}
        self.stars = 0
        self.signals = 0

    # -- where we are
    @property
    def x(self):
        return self.strips[-1][-1][0]

    @property
    def y(self):
        return self.strips[-1][-1][1]

    def _add(self, x, y):
        self.strips[-1].append((x, y))

    # -- ground
    def flat(self, length, piece=5.0):
        x0, y = self.x, self.y
        n = max(1, int(math.ceil(length / piece)))
        for i in range(1, n + 1):
            self._add(x0 + length * i / n, y)
        return self

    def slope(self, length, rise, steps=16):
        """A smooth change of height (tangent to flat ground at both ends)."""
        x0, y0 = self.x, self.y
        for i in range(1, steps + 1):
            t = i / steps
            self._add(x0 + length * t, y0 + rise * t * t * (3 - 2 * t))
        return self

    def bumps(self, length, height, count, steps_per=12):
        """Rolling ground: `count` smooth bumps in `length` metres."""
        x0, y0 = self.x, self.y
        n = count * steps_per
        for i in range(1, n + 1):
            t = i / n
            self._add(x0 + length * t, y0 + height * (1 - math.cos(2 * math.pi * count * t)) / 2)
        return self

    def gap(self, length, floor=-5.0, water=False):
        """The ground stops: a pit `length` m wide with a floor (or water) `floor` m below."""
        x0, y = self.x, self.y
        self._add(x0, y + floor - 1)  # the edge's face
        name = "Gap %d" % (len(self.strips))
        if water:
            self.place(PIECES + "water", name + " Water", x0, y - 0.4, scale=[length, 1, 1])
        else:
            self.pieces.append(self._floor(name + " Floor", x0, length, y + floor))
        self.strips.append([(x0 + length, floor - 1 + y), (x0 + length, y)])
        return self

    def loose_bridge(self, count, floor=-5.0, water=False):
        """A pit (or water) bridged by `count` loose ground pieces (3 m each) that give way 0.35 s
        after a wheel lands on them: ride over at speed."""
        x0, y = self.x, self.y
        self.gap(3.0 * count, floor, water=water)
        for i in range(count):
            self.place(TRACK + "loose_piece", "Loose %d at %d" % (i + 1, x0), x0 + 1.5 + 3 * i, y - 0.15,
                       group="Loose Ground")
        return self

    def jump_gap(self, width, kick=(5, 1.4), land=(10, 1.6), water=False):
        """A kicker, 3 m of ground after its lip, a pit `width` m wide and a landing ramp whose top
        stands at the far edge. Returns the x of the pit's middle."""
        self.kicker(*kick)
        self.flat(kick[0] + 3)
        mid = self.x + width / 2
        self.gap(width, water=water)
        self.landing(self.x, land[0], land[1])
        self.flat(land[0] + 4)
        return mid

    def boost_gap(self, width, water=False):
        """A gap wider than a full-throttle jump off the big kicker reaches: boost on the kicker."""
        return self.jump_gap(width, kick=(6, 1.8), land=(12, 2.0), water=water)

    def mine_row(self, *offsets):
        """Bare mines on the ground ahead (no kicker): hop each one with the jump."""
        for d in offsets:
            self.mine(self.x + d)
        return self

    def ferry(self, length=40.6, speed=6, name="Ferry"):
        """Water `length` m wide with a ferry at the near quay that takes the bike over once it
        is on board (deck 8 m, level with the ground). Returns the quay's x."""
        quay = self.x
        travel = length - 8.2
        self.place(PIECES + "vehicle", name, quay + 4.1, self.y, group="Vehicles",
                   overrides={".": {"WaypointMover": {"waypoints": [[r(travel), 0, 0]], "speed": speed}}})
        self.gap(length, water=True)
        return quay

    def signal_light(self, at):
        self.place(PIECES + "signal_light", "Signal Light at %d" % at, at, self.ground_at(at) + 4.2, group="Signals")
        return self

    def _floor(self, name, x0, length, y):
        return {"name": name, "tag": "Ground", "layer": "Ground", "position": [r(x0 + length / 2), r(y - 0.5), 0],
                "components": [
                    {"type": "BoxCollider", "size": [r(length), 1, DEPTH]},
                    {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [r(length), 1, DEPTH]},
                     "materials": [{"color": "#4a3b2e", "texture": {"pattern": "noise", "scale": 6}}]}]}

    # -- pieces
    def place(self, template, name, x, y, z=0.0, group=None, scale=None, **extra):
        o = {"template": template + ".json", "name": name, "position": [r(x), r(y), r(z)]}
        if scale:
            o["scale"] = [r(s) for s in scale]
        o.update(extra)
        (self.groups.setdefault(group, []) if group else self.pieces).append(o)
        return o

    def kicker(self, length, height, name=None):
        """A wooden kicker on the ground here; the ground goes on under it."""
        self.place(PIECES + "kicker", name or "Kicker at %d" % self.x, self.x, self.y, scale=[length, height, 1],
                   group="Ramps")
        return self

    def landing(self, at, length, height):
        self.place(PIECES + "landing", "Landing at %d" % at, at, self.ground_at(at), scale=[length, height, 1],
                   group="Ramps")
        return self

    def table(self, at, length, height):
        self.place(PIECES + "table", "Table at %d" % at, at, self.ground_at(at), scale=[length, height, 1],
                   group="Ramps")
        return self

    def star(self, at, height):
        """A star `height` m over the ground at x = at (the bike's frame rides about 0.7 m up)."""
        self.stars += 1
        self.place(PIECES + "star", "Star%d" % self.stars, at, self.ground_at(at) + height, group="Stars",
                   tag="star%d" % self.stars)
        return self

    def star_at(self, at, y):
        self.stars += 1
        self.place(PIECES + "star", "Star%d" % self.stars, at, y, group="Stars", tag="star%d" % self.stars)
        return self

    def signal(self, at):
        self.signals += 1
        self.place(PIECES + "signal", "Signal %d" % self.signals, at, self.ground_at(at), group="Signals")
        return self

    def mine(self, at):
        self.place(PIECES + "mine", "Mine at %d" % at, at, self.ground_at(at), group="Mines")
        return self

    def prop(self, template, at, z, name=None, y=None, **extra):
        self.place(PIECES + template, name or "%s at %d" % (template.capitalize(), at), at,
                   self.ground_at(at) if y is None else y, z, group="Props", **extra)
        return self

    def finish(self, runout=40):
        # The home straight: rollers before the line, so even a flat-out ride lasts half a minute.
        self.flat(30)
        self.place(PIECES + "rollers", "Home Rollers", self.x, self.y, scale=[36, 0.7, 1], group="Ramps")
        self.flat(50)
        x = self.x
        self.place(PIECES + "finish", "Finish", x + 4, self.y)
        self.flat(runout)
        self.place(PIECES + "stopper", "Stopper", self.x - 4, self.y)
        self.flat(6)
        return self

    def ground_at(self, x):
        for strip in self.strips:
            for (x0, y0), (x1, y1) in zip(strip, strip[1:]):
                if x0 <= x <= x1 and x1 > x0:
                    return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
        return self.y

    # -- output
    def ground_objects(self):
        objs = []
        dirt, grass, g1, g2 = self.look
        for i, strip in enumerate(self.strips):
            pts = []
            for p in strip:
                if not pts or abs(pts[-1][0] - p[0]) > 1e-6 or abs(pts[-1][1] - p[1]) > 1e-6:
                    pts.append((r(p[0]), r(p[1])))
            verts, tris = [], []
            for (x, y) in pts:
                verts += [[x, y, -DEPTH / 2], [x, y, DEPTH / 2]]
            for k in range(len(pts) - 1):
                a, b, c, d = 2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 3
                tris += [a, b, c, c, b, d]
            outline = [[x, y] for (x, y) in pts] + [[pts[-1][0], BOTTOM], [pts[0][0], BOTTOM]]
            objs.append({
                "name": "Ground" if i == 0 else "Ground %d" % (i + 1), "tag": "Ground", "layer": "Ground",
                "components": [
                    {"type": "MeshRenderer", "mesh": {"shape": "extrude", "points": outline, "depth": DEPTH},
                     "materials": [{"color": dirt, "texture": {"pattern": "noise", "scale": 12}},
                                   {"color": grass, "texture": {"pattern": "stripes", "count": 6, "colors": [g1, g2]},
                                    "tiling": [0.25, 0.25]}]},
                    {"type": "MeshCollider", "vertices": verts, "triangles": tris,
                     "material": {"name": "Ground", "friction": 1.0, "bounciness": 0}}]})
        return objs

    def level(self):
        children = self.ground_objects() + self.pieces
        for g in sorted(self.groups):
            children.append({"name": g, "children": self.groups[g]})
        return {"comment": "Level %d: %s. Written by make_levels.py." % (self.number, self.title),
                "name": "Level%02d" % self.number, "children": children}


# ---------------------------------------------------------------------------------------------
# The levels. Distances in metres; the bike does about 20 m/s at full throttle, 35 with boost.


def level01():
    c = Course(1, "first ride: a meadow with hills, a kicker, a hut and a table", "meadow")
    c.prop("walker", 6, -5)
    c.prop("windmill", 30, -12)
    c.flat(60)
    c.star(50, 1.0)                      # star 1: on the way
    c.bumps(40, 1.2, 2)
    c.flat(60)
    c.prop("watcher", 150, -4.5)
    c.place(PIECES + "hut", "Hut", 165, c.ground_at(165), group="Huts")
    c.flat(30)
    c.kicker(5, 0.9)                     # 190: first kicker, lip at 195
    c.flat(50)
    c.star(209, 3.6)                     # star 2: over the jump
    c.landing(207, 14, 2.2)
    c.flat(40)
    c.table(255, 40, 2.0)                # star 3 sits on the table: slow down to stay on top
    c.star(275, 2.0 + 0.9)
    c.flat(60)
    c.prop("spinner", 330, -4.5)
    c.slope(30, 4).flat(40).slope(30, -4)
    c.flat(30)
    c.bumps(60, 0.8, 3)
    c.flat(40)
    c.place(PIECES + "hill", "Hill", c.x, c.y, scale=[24, 2.0, 1], group="Ramps")
    c.flat(60)
    c.finish()
    return c


def level02():
    c = Course(2, "mines and a lift: jump the mines, ride up the fan", "meadow")
    c.prop("windmill", 20, -14)
    c.flat(70)
    c.star(40, 1.0)                      # star 1: on the way
    c.kicker(4, 0.8, "Kicker over the mines")   # 70: lip at 74
    c.flat(40)                           # to 110
    c.mine(82).mine(86)                  # where the bike flies
    c.landing(92, 8, 1.0)
    c.flat(20)                           # to 130
    c.place(PIECES + "nocrash", "Soft Ground", 130, c.ground_at(130), scale=[30, 1, 1], group="Zones")
    c.bumps(30, 0.8, 3)                  # to 160
    c.flat(26)                           # to 186
    c.kicker(3, 0.6, "Kicker into the fan")   # lip at 189
    c.flat(64)                           # to 250
    c.place(PIECES + "fan", "Fan", 203, c.ground_at(203) + 5, group="Zones")
    c.star(205, 4.0)                     # star 2: the lift zone carries a slow jump up to it
    c.kicker(6, 1.4)                     # 250: lip at 256
    c.flat(34)                           # to 284
    c.mine(263).mine(267).mine(271)
    c.star(266, 6.0)                     # star 3: high over the mines
    c.landing(275, 10, 1.6)
    c.flat(100)                          # to 384
    c.prop("watcher", 330, -4.5)
    c.prop("spinner", 370, -4.5)
    c.place(PIECES + "hill", "Hill", c.x, c.y, scale=[20, 1.5, 1], group="Ramps")
    c.flat(50)                           # to 434
    c.place(PIECES + "rollers", "Rollers", c.x, c.y, scale=[36, 0.9, 1], group="Ramps")
    c.flat(60)                           # to 494
    c.kicker(5, 1.0)                     # 494: lip at 499
    c.flat(40)                           # to 534
    c.mine(506).mine(510).mine(514)
    c.landing(516, 9, 1.3)
    c.prop("windmill", 540, -14)
    c.flat(40)
    c.finish()
    return c


def level03():
    c = Course(3, "the harbour: a ferry over the water, a geyser, boost for the last star", "meadow")
    c.prop("spinner", 15, -5)
    c.flat(80)
    c.star(60, 1.0)                      # star 1: on the way
    c.flat(20)                           # to 100: the quay; slow down before it
    c.place(PIECES + "vehicle", "Ferry", c.x + 4.1, c.y, group="Vehicles",
            overrides={".": {"WaypointMover": {"waypoints": [[32.4, 0, 0]], "speed": 6}}})
    quay = c.x
    c.gap(40.6, water=True)              # the ferry takes the bike over; hold the brake on board
    c.place(PIECES + "geyser", "Geyser", quay + 20, -0.4, -2.8, group="Props")
    c.place(PIECES + "crate", "Crate", quay + 28, 3, -2.0, group="Props")
    c.star_at(quay + 20, 1.0)            # star 2: on the ferry's way over
    c.flat(40)                           # to 180.6
    c.signal(170)
    c.place(PIECES + "rollers", "Rollers", c.x, c.y, scale=[36, 0.8, 1], group="Ramps")
    c.flat(60)                           # to 240.6
    c.kicker(5, 1.4)                     # lip at 245.6
    c.flat(40)                           # to 280.6
    c.star_at(258, 8.8)                  # star 3: high over the jump, with boost
    c.landing(270, 8, 1.2)
    c.flat(40)                           # to 320.6
    c.mine(335).mine(338)
    c.kicker(3, 0.6, "Kicker over the mines")   # lip at 323.6
    c.flat(60)                           # to 380.6
    c.prop("watcher", 360, -4.5)
    c.place(PIECES + "hill", "Hill", c.x, c.y, scale=[24, 2.0, 1], group="Ramps")
    c.flat(50)
    c.place(PIECES + "rollers", "Rollers 2", c.x, c.y, scale=[30, 0.6, 1], group="Ramps")
    c.flat(60)
    c.finish()
    return c


def level04():
    c = Course(4, "loose ground over a pit, a checkpoint, a hill to ride slowly", "meadow")
    c.prop("windmill", 25, -13)
    c.flat(70)
    c.star(45, 1.0)                      # star 1: on the way
    c.signal(100)
    c.flat(50)                           # to 120
    x = c.x
    c.loose_bridge(5)                    # 120-135: keep the speed up
    c.star(x + 7.5, 1.0)                 # star 2: on the bridge
    c.flat(60)                           # to 195
    c.signal_light(180)
    c.place(PIECES + "hill", "Big Hill", c.x, c.y, scale=[34, 4.0, 1], group="Ramps")
    c.star(c.x + 17, 4.0 + 1.0)          # star 3: on the crest; at speed the hill throws the bike over it
    c.flat(80)                           # to 275
    c.prop("watcher", 250, -4.5)
    c.signal(290)
    c.bumps(50, 1.0, 4)                  # to 325
    c.flat(40)                           # to 365
    x = c.x
    c.loose_bridge(3)                    # 365-374
    c.flat(60)
    c.place(PIECES + "rollers", "Rollers", c.x, c.y, scale=[36, 0.9, 1], group="Ramps")
    c.flat(70)
    c.prop("spinner", c.x - 30, -4.5)
    c.place(PIECES + "hill", "Last Hill", c.x, c.y, scale=[28, 3.0, 1], group="Ramps")
    c.flat(60)
    c.loose_bridge(4)
    c.flat(70)
    c.finish()
    return c


def level05():
    c = Course(5, "through the pipe, over the push-back zone", "meadow")
    c.prop("spinner", 20, -5)
    c.flat(90)
    c.place(TRACK + "pipe", "Pipe", 70, 1.6, group="Zones")
    c.star(70, 1.0)                      # star 1: inside the pipe
    c.signal(110)
    c.flat(60)                           # to 150
    c.kicker(5, 1.4)                     # lip at 155
    c.flat(50)                           # to 200
    c.place(TRACK + "fan2", "Push Back", 172, c.ground_at(172) + 2, group="Zones")
    c.star(172, 6.5)                     # star 2: over the push-back zone
    c.landing(182, 10, 1.6)
    c.flat(40)                           # to 240
    c.mine(255).mine(258)
    c.kicker(3, 0.6, "Kicker over the mines")   # lip at 243
    c.flat(50)                           # to 290
    c.signal_light(300)
    c.flat(30)                           # to 320
    c.table(c.x, 40, 2.0)
    c.star(c.x + 20, 2.0 + 0.9)          # star 3: on the table (slow down)
    c.flat(80)                           # to 400
    c.signal(420)
    c.bumps(40, 0.9, 3)
    c.flat(50)
    c.place(TRACK + "pipe", "Pipe 2", c.x - 20, 1.6, group="Zones")
    c.flat(30)
    c.kicker(5, 1.2)
    c.flat(50)
    c.place(TRACK + "fan2", "Push Back 2", c.x - 32, c.ground_at(c.x - 32) + 2, group="Zones")
    c.landing(c.x - 22, 10, 1.4)
    c.flat(60)
    c.finish()
    return c


def level06():
    c = Course(6, "the farm: the first gap, a hut and a walker by the road", "farm")
    c.prop("walker", 8, -5)
    c.prop("windmill", 40, -14)
    c.flat(80)
    c.star(60, 1.0)                      # star 1
    mid = c.jump_gap(10)                 # 80: the first gap, 10 m
    c.star_at(mid, 4.5)                  # star 2: over the gap
    c.flat(40)
    c.signal(c.x - 20)
    c.place(PIECES + "hut", "Hut", c.x + 20, c.y, group="Huts")
    c.flat(60)
    c.bumps(40, 1.0, 2)
    c.flat(30)
    c.signal_light(c.x - 10)
    mid = c.jump_gap(14)
    c.flat(60)
    c.place(PIECES + "hut", "Hut 2", c.x - 30, c.y, group="Huts")
    c.table(c.x, 46, 2.2)
    c.star(c.x + 23, 2.2 + 0.9)          # star 3: on the table, slow
    c.flat(60)
    c.signal(c.x - 30)
    c.place(PIECES + "rollers", "Rollers", c.x, c.y, scale=[36, 0.9, 1], group="Ramps")
    c.flat(50)
    c.jump_gap(8, kick=(4, 1.0), land=(8, 1.2))
    c.flat(60)
    c.finish()
    return c


def level07():
    c = Course(7, "up on the plateau, over its gap, down the far side", "farm")
    c.prop("windmill", 30, -15)
    c.flat(60)
    c.star(40, 1.0)                      # star 1
    c.slope(40, 6)                       # 60-100: up to the plateau
    c.flat(30)
    c.signal(c.x - 10)
    mid = c.jump_gap(12, kick=(5, 1.2), land=(10, 1.4))
    c.star_at(mid, c.y + 5.0)            # star 2: over the plateau's gap
    c.flat(30)
    c.loose_bridge(4)
    c.flat(40)
    c.slope(40, -6)                      # down again
    c.flat(40)
    c.kicker(3, 0.6, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 12)
    c.flat(60)
    c.signal(c.x - 30)
    c.slope(30, 3).flat(20)
    c.kicker(3, 0.5, "Kicker over the step's gap")
    c.flat(6)
    x = c.x
    c.gap(7)
    c.star_at(x + 3.5, c.y + 3.2)        # star 3: over the step's gap, for a jump that is not too flat
    c.flat(20).slope(30, -3)
    c.flat(50)
    c.prop("watcher", c.x - 30, -4.5)
    c.bumps(40, 0.8, 3)
    c.flat(60)
    c.finish()
    return c


def level08():
    c = Course(8, "the long jump: a lift zone over a wide pit", "farm")
    c.prop("spinner", 15, -5)
    c.flat(80)
    c.star(50, 1.0)                      # star 1
    c.signal(70)
    mid = c.jump_gap(12)
    c.flat(50)
    c.place(PIECES + "hut", "Hut", c.x - 25, c.y, group="Huts")
    c.flat(40)
    c.kicker(6, 1.8)                     # the long jump
    c.flat(9)
    x = c.x
    c.gap(30)
    c.place(PIECES + "fan", "Fan", x + 15, c.ground_at(x - 1) + 3, group="Zones")
    c.star_at(x + 15, 8.2)               # star 2: in the lift zone over the pit
    c.landing(c.x, 12, 2.0)
    c.flat(60)
    c.signal(c.x - 30)
    c.kicker(4, 0.9, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11)
    c.flat(50)
    c.signal_light(c.x - 20)
    c.place(PIECES + "hill", "Hill", c.x, c.y, scale=[30, 3.5, 1], group="Ramps")
    c.star(c.x + 15, 3.5 + 1.0)          # star 3: on the crest, slowly
    c.flat(80)
    c.jump_gap(10, kick=(4, 1.0), land=(8, 1.2))
    c.flat(40)
    c.place(PIECES + "rollers", "Rollers", c.x, c.y, scale=[30, 0.7, 1], group="Ramps")
    c.flat(60)
    c.finish()
    return c


def level09():
    c = Course(9, "the beach: a ferry, a water jump and a geyser", "beach")
    c.prop("watcher", 20, -5)
    c.flat(100)
    c.star(60, 1.0)                      # star 1
    quay = c.ferry()                     # 100: slow down before the quay, hold the brake on board
    c.place(PIECES + "geyser", "Geyser", quay + 14, -0.4, -2.8, group="Props")
    c.place(PIECES + "crate", "Crate", quay + 30, 3, -2.0, group="Props")
    c.flat(40)
    c.signal(c.x - 20)
    c.bumps(60, 1.4, 3)                  # dunes
    c.flat(40)
    mid = c.jump_gap(14, water=True)     # a water jump
    c.star_at(mid, 5.0)                  # star 2: over the water jump
    c.flat(40)
    c.signal_light(c.x - 20)
    c.place(PIECES + "hill", "Dune", c.x, c.y, scale=[34, 4.0, 1], group="Ramps")
    c.star(c.x + 17, 4.0 + 1.0)          # star 3: on the dune's crest, slowly
    c.flat(70)
    c.bumps(50, 1.0, 3)
    c.flat(60)
    c.finish()
    return c


def level10():
    c = Course(10, "the beach: dunes, two water jumps and mines on the sand", "beach")
    c.prop("spinner", 15, -5)
    c.flat(70)
    c.star(50, 1.0)                      # star 1
    c.bumps(80, 1.6, 4)                  # dunes
    c.flat(40)
    c.signal(c.x - 20)
    mid = c.jump_gap(12, water=True)
    c.flat(30)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14)
    c.star_at(c.x + 11, 4.6)             # star 2: over the mines
    c.flat(50)
    c.signal(c.x - 10)
    mid = c.jump_gap(18, kick=(6, 1.8), land=(12, 2.0), water=True)
    c.place(PIECES + "geyser", "Geyser", mid, -0.4, -2.8, group="Props")
    c.star_at(mid, 8.0)                  # star 3: high over the wide water jump: boost
    c.flat(60)
    c.signal_light(c.x - 30)
    c.bumps(60, 1.2, 3)
    c.flat(80)
    c.finish()
    return c


def level11():
    c = Course(11, "the pier: a long ferry, loose planks and a lift zone", "beach")
    c.flat(100)
    c.star(40, 1.0)                      # star 1
    quay = c.ferry(length=60.6, speed=7)
    c.star_at(quay + 40, 1.0)            # star 2: on board, half way over
    c.place(PIECES + "geyser", "Geyser", quay + 25, -0.4, -2.8, group="Props")
    c.flat(40)
    c.signal(c.x - 20)
    c.loose_bridge(5)
    c.flat(40)
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(28, water=True)
    c.place(PIECES + "fan", "Fan", x + 14, 3, group="Zones")
    c.star_at(x + 14, 8.5)               # star 3: high in the lift zone over the water
    c.landing(c.x, 12, 2.0)
    c.flat(60)
    c.signal_light(c.x - 20)
    c.bumps(60, 1.0, 3)
    c.flat(70)
    c.finish()
    return c


def level12():
    c = Course(12, "the coast: rollers, loose ledges and mines between", "coast")
    c.prop("windmill", 30, -15)
    c.flat(60)
    c.star(45, 1.0)                      # star 1
    c.place(PIECES + "rollers", "Rollers", c.x, c.y, scale=[45, 1.2, 1], group="Ramps")
    c.flat(60)
    c.signal(c.x - 10)
    c.loose_bridge(4)
    c.flat(20)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14)
    c.flat(50)
    c.loose_bridge(6)
    c.star(c.x - 9, 1.0)                 # star 2: at the end of the long loose ledge
    c.flat(40)
    c.signal_light(c.x - 20)
    c.slope(30, 4).flat(30)
    mid = c.jump_gap(10, kick=(4, 1.0), land=(8, 1.2))
    c.star_at(mid, c.y + 5.5)            # star 3: high over the ledge's gap
    c.flat(20).slope(30, -4)
    c.flat(40)
    c.signal(c.x - 20)
    c.place(PIECES + "rollers", "Rollers 2", c.x, c.y, scale=[40, 1.0, 1], group="Ramps")
    c.flat(60)
    c.bumps(50, 1.2, 3)
    c.flat(60)
    c.finish()
    return c


def level13():
    c = Course(13, "the cliffs: step down, step up, and a hut on the edge", "coast")
    c.prop("spinner", 15, -5)
    c.flat(70)
    c.star(50, 1.0)                      # star 1
    c.slope(40, 8)                       # up the cliff
    c.flat(30)
    c.signal(c.x - 10)
    c.place(PIECES + "hut", "Hut", c.x - 20, c.y, group="Huts")
    mid = c.jump_gap(14)
    c.star_at(mid, c.y + 7.0)            # star 2: high over the cliff's gap
    c.flat(30)
    c.slope(50, -8)                      # down to the sea
    c.flat(40)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 9).mine(c.x + 12)
    c.flat(60)
    c.signal_light(c.x - 20)
    c.bumps(60, 1.5, 3)
    c.flat(30)
    c.place(PIECES + "hill", "Headland", c.x, c.y, scale=[36, 4.5, 1], group="Ramps")
    c.star(c.x + 18, 4.5 + 1.0)          # star 3: on the headland's crest
    c.flat(80)
    c.signal(c.x - 30)
    c.loose_bridge(3)
    c.flat(70)
    c.finish()
    return c


def level14():
    c = Course(14, "the harbour: a ferry, warehouses and a crane's lift", "harbour")
    c.flat(100)
    c.star(70, 1.0)                      # star 1
    quay = c.ferry()
    c.star_at(quay + 30, 1.0)            # star 2: on board
    c.place(PIECES + "crate", "Crate", quay + 16, 3, -2.0, group="Props")
    c.flat(40)
    c.signal(c.x - 20)
    c.flat(50)
    c.place(PIECES + "hut", "Shed", c.x - 10, c.y, group="Huts")
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(26, water=True)
    c.place(PIECES + "fan", "Crane Lift", x + 13, 3, group="Zones")
    c.star_at(x + 13, 8.5)               # star 3: high over the dock
    c.landing(c.x, 12, 2.0)
    c.flat(60)
    c.signal_light(c.x - 30)
    c.bumps(40, 0.8, 3)
    c.flat(40)
    c.place(PIECES + "rollers", "Rollers", c.x, c.y, scale=[30, 0.8, 1], group="Ramps")
    c.flat(70)
    c.finish()
    return c


def level15():
    c = Course(15, "the container yard: tables of containers, mines between them", "harbour")
    c.prop("watcher", 20, -5)
    c.flat(60)
    c.star(40, 1.0)                      # star 1
    c.table(c.x, 30, 2.6)
    c.flat(40)
    c.table(c.x, 36, 3.2)
    c.star(c.x + 18, 3.2 + 0.9)          # star 2: on the high container, slow down for it
    c.flat(44)
    c.signal(c.x - 4)
    c.kicker(5, 1.4)
    c.mine(c.x + 10).mine(c.x + 13).mine(c.x + 16)
    c.flat(50)
    c.landing(c.x - 30, 10, 1.6)
    c.signal_light(c.x - 10)
    c.loose_bridge(5, water=True)
    c.flat(40)
    c.table(c.x, 40, 2.0)
    c.flat(50)
    c.signal(c.x - 20)
    mid = c.boost_gap(40, water=True)    # too wide at full throttle: boost off the kicker
    c.star_at(mid, 7.0)                  # star 3: high over the dock
    c.flat(50)
    c.bumps(40, 0.8, 3)
    c.flat(70)
    c.place(PIECES + "rollers", "Last Rollers", c.x, c.y, scale=[36, 0.9, 1], group="Ramps")
    c.flat(60)
    c.finish()
    return c


def level16():
    c = Course(16, "the pier: loose planks over the water and a geyser under the jump", "harbour")
    c.prop("spinner", 15, -5)
    c.flat(80)
    c.star(60, 1.0)                      # star 1
    c.loose_bridge(4, water=True)
    c.flat(30)
    c.signal(c.x - 10)
    mid = c.boost_gap(40, water=True)    # boost off the kicker or land in the water
    c.place(PIECES + "geyser", "Geyser", mid, -0.4, -2.8, group="Props")
    c.star_at(mid, 6.8)                  # star 2: over the water jump
    c.flat(30)
    c.loose_bridge(6, water=True)
    c.flat(40)
    c.place(PIECES + "hut", "Shed", c.x - 20, c.y, group="Huts")
    c.flat(40)
    c.signal_light(c.x - 10)
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(30, water=True)
    c.place(PIECES + "fan", "Crane Lift", x + 15, 3, group="Zones")
    c.star_at(x + 15, 8.0)               # star 3: high over the water
    c.landing(c.x, 12, 2.0)
    c.flat(50)
    c.signal(c.x - 20)
    c.bumps(50, 1.0, 3)
    c.flat(80)
    c.place(PIECES + "rollers", "Last Rollers", c.x, c.y, scale=[36, 0.9, 1], group="Ramps")
    c.flat(60)
    c.finish()
    return c


def level17():
    c = Course(17, "the dry dock: a ferry, a crane's lift and a mine field on the quay", "harbour")
    c.flat(100)
    c.star(50, 1.0)                      # star 1
    quay = c.ferry(length=44.6, speed=6)
    c.place(PIECES + "geyser", "Geyser", quay + 22, -0.4, -2.8, group="Props")
    c.flat(40)
    c.signal(c.x - 20)
    c.kicker(5, 1.2, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14).mine(c.x + 17)
    c.star_at(c.x + 13, 5.5)             # star 2: over the mine field
    c.flat(40)
    c.landing(c.x - 16, 10, 1.4)
    c.flat(20)
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(32, water=True)
    c.place(PIECES + "fan", "Crane Lift", x + 16, 3, group="Zones")
    c.star_at(x + 16, 9.0)               # star 3: at the top of the crane's lift
    c.landing(c.x, 12, 2.0)
    c.flat(50)
    c.signal_light(c.x - 20)
    c.loose_bridge(5, water=True)
    c.flat(40)
    c.flat(30)
    c.bumps(50, 1.0, 3)
    c.flat(30)
    c.finish()
    return c


def level18():
    c = Course(18, "the breakwater: three water jumps, each wider", "harbour")
    c.prop("watcher", 20, -5)
    c.flat(80)
    c.star(60, 1.0)                      # star 1
    c.jump_gap(10, kick=(4, 1.0), land=(8, 1.2), water=True)
    c.flat(40)
    c.signal(c.x - 20)
    mid = c.jump_gap(16, kick=(5, 1.4), land=(10, 1.6), water=True)
    c.place(PIECES + "geyser", "Geyser", mid, -0.4, -2.8, group="Props")
    c.star_at(mid, 6.0)                  # star 2: over the second jump
    c.flat(40)
    c.signal(c.x - 20)
    c.loose_bridge(4, water=True)
    c.flat(30)
    mid = c.boost_gap(40, water=True)
    c.star_at(mid, 9.5)                  # star 3: high over the widest jump: boost
    c.flat(40)
    c.place(PIECES + "hut", "Shed", c.x - 20, c.y, group="Huts")
    c.flat(30)
    c.bumps(60, 1.2, 4)
    c.flat(30)
    c.finish()
    return c


def level19():
    c = Course(19, "the city: ramps between the blocks, a checkpoint at every corner", "city")
    c.flat(70)
    c.star(40, 1.0)                      # star 1
    c.table(c.x, 40, 3.0)
    c.flat(30)
    c.signal(c.x - 10)
    c.slope(30, 5).flat(30)
    mid = c.jump_gap(14)
    c.star_at(mid, c.y + 5.0)            # star 2: between the rooftops
    c.flat(20)
    c.slope(30, -5)
    c.flat(40)
    c.signal(c.x - 20)
    c.table(c.x, 36, 2.6)
    c.flat(30)
    c.table(c.x, 50, 2.2)
    c.star(c.x - 25, 2.2 + 0.9)          # star 3: on the second block, slowly
    c.flat(40)
    c.signal_light(c.x - 20)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 12)
    c.flat(50)
    c.slope(30, 4).flat(30)
    c.jump_gap(10, kick=(4, 1.0), land=(8, 1.2))
    c.flat(20).slope(30, -4)
    c.flat(30)
    c.finish()
    return c


def level20():
    c = Course(20, "the underpass: pipes, a push-back zone and a leap over it", "city")
    c.flat(90)
    c.place(TRACK + "pipe", "Underpass", 60, 1.6, group="Zones")
    c.star(60, 1.0)                      # star 1: in the underpass
    c.signal(100)
    c.flat(40)
    c.kicker(6, 1.6)
    c.flat(50)
    c.place(TRACK + "fan2", "Push Back", c.x - 32, c.ground_at(c.x - 32) + 2, group="Zones")
    c.star_at(c.x - 32, 7.0)             # star 2: over the push-back zone
    c.landing(c.x - 22, 10, 1.6)
    c.flat(20)
    c.signal(c.x - 10)
    c.loose_bridge(5)
    c.flat(40)
    c.place(TRACK + "pipe", "Underpass 2", c.x - 20, c.ground_at(c.x - 20) + 1.6, group="Zones")
    c.slope(40, 6)
    c.flat(20)
    mid = c.boost_gap(34)                # the high gap: boost
    c.star_at(mid, c.y + 8.3)            # star 3: at the top of the arc over the high gap
    c.flat(20).slope(40, -6)
    c.mine_row(15, 30)                   # mines at the foot of the slope: hop them
    c.flat(40)
    c.place(PIECES + "rollers", "Rollers", c.x, c.y, scale=[40, 1.0, 1], group="Ramps")
    c.flat(60)
    c.finish()
    return c


def level21():
    c = Course(21, "the stairs: three steps up, a leap down from the top", "city")
    c.flat(70)
    c.star(50, 1.0)                      # star 1
    for i in range(3):
        c.slope(16, 2.0).flat(24)
    c.signal(c.x - 10)
    c.star(c.x - 4, 1.0)                 # star 2: on the top step
    c.boost_gap(40)                      # the leap from the top step: boost
    c.flat(4)
    c.slope(40, -6)
    c.flat(40)
    c.signal(c.x - 20)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14)
    c.flat(40)
    c.table(c.x, 44, 2.4)
    c.star(c.x + 22, 2.4 + 0.9)          # star 3: on the last block, slowly
    c.mine_row(20, 40)
    c.flat(60)
    c.bumps(50, 1.0, 3)
    c.flat(30)
    c.finish()
    return c


def level22():
    c = Course(22, "the long bridge: loose planks over a deep pit, a lift zone half way", "city")
    c.flat(80)
    c.star(60, 1.0)                      # star 1
    c.signal(70)
    x = c.x
    c.loose_bridge(10)
    c.star(x + 15, 1.0)                  # star 2: half way over the bridge
    c.flat(40)
    c.kicker(6, 1.6)
    c.flat(9)
    x = c.x
    c.gap(28)
    c.place(PIECES + "fan", "Lift", x + 14, c.ground_at(x - 1) + 3, group="Zones")
    c.star_at(x + 14, 8.5)               # star 3: in the lift zone over the pit
    c.landing(c.x, 12, 2.0)
    c.flat(40)
    c.signal(c.x - 20)
    c.loose_bridge(6)
    c.flat(30)
    c.signal_light(c.x - 10)
    c.bumps(60, 1.2, 4)
    c.flat(40)
    c.slope(30, 3).flat(40)
    c.boost_gap(40)                      # the last gap: boost
    c.flat(20).slope(30, -3)
    c.mine_row(12, 26)
    c.flat(40)
    c.finish()
    return c


def level23():
    c = Course(23, "the canal: a ferry, a row of sheds and a jump over the lock", "city")
    c.flat(100)
    c.star(70, 1.0)                      # star 1
    quay = c.ferry(length=36.6, speed=5)
    c.star_at(quay + 20, 1.0)            # star 2: on board
    c.flat(50)
    c.signal(c.x - 40)
    c.place(PIECES + "hut", "Shed 1", c.x - 20, c.y, group="Huts")
    c.flat(40)
    c.place(PIECES + "hut", "Shed 2", c.x - 20, c.y, group="Huts")
    c.flat(40)
    c.place(PIECES + "hut", "Shed 3", c.x - 20, c.y, group="Huts")
    c.flat(20)
    mid = c.jump_gap(18, kick=(6, 1.6), land=(12, 1.8), water=True)
    c.star_at(mid, 7.5)                  # star 3: high over the lock
    c.flat(40)
    c.signal(c.x - 20)
    c.bumps(50, 1.0, 3)
    c.flat(40)
    c.finish()
    return c


def level24():
    c = Course(24, "mine alley: short hops over mine after mine", "city")
    c.flat(70)
    c.star(50, 1.0)                      # star 1
    for i in range(4):
        c.kicker(3.5, 0.8, "Hop %d" % (i + 1))
        c.mine(c.x + 7).mine(c.x + 10)
        c.flat(34)
        if i == 1:
            c.signal(c.x - 8)
    c.star_at(c.x - 26, 4.0)             # star 2: over the last hop's mines
    c.flat(30)
    c.signal_light(c.x - 10)
    c.slope(30, 4).flat(20)
    c.mine(c.x - 6)
    c.kicker(4, 1.0, "Hop from the step")
    c.flat(30)
    c.star_at(c.x - 14, c.y + 5.0)       # star 3: over the step's far mines
    c.mine(c.x - 16).mine(c.x - 12)
    c.slope(30, -4)
    c.flat(60)
    c.bumps(40, 0.8, 3)
    c.flat(40)
    c.finish()
    return c


def level25():
    c = Course(25, "the rooftops: up the fire escape, three gaps between roofs, down the ramp", "city")
    c.flat(70)
    c.star(45, 1.0)                      # star 1
    c.slope(50, 8).flat(30)
    c.signal(c.x - 10)
    for i, w in enumerate((8, 11, 14)):
        mid = c.jump_gap(w, kick=(4, 1.0), land=(8, 1.2))
        if i == 1:
            c.star_at(mid, c.y + 4.5)    # star 2: over the middle gap
        c.flat(20)
    c.signal(c.x - 10)
    c.boost_gap(40)                      # the widest roof gap: boost
    c.loose_bridge(4, floor=-12)
    c.flat(30)
    c.slope(50, -8)
    c.mine_row(15, 30)
    c.flat(40)
    c.table(c.x, 40, 2.4)
    c.star(c.x + 20, 2.4 + 0.9)          # star 3: on the last roof's table, slowly
    c.flat(60)
    c.finish()
    return c


def level26():
    c = Course(26, "the tunnels: pipes over rollers, push-back zones to leap", "city")
    c.flat(60)
    c.star(45, 1.0)                      # star 1
    c.place(PIECES + "rollers", "Rollers", c.x, c.y, scale=[40, 0.8, 1], group="Ramps")
    c.flat(60)
    c.place(TRACK + "pipe", "Tunnel 1", c.x - 10, 1.6, group="Zones")
    c.signal(c.x - 30)
    c.kicker(5, 1.4)
    c.flat(50)
    c.place(TRACK + "fan2", "Push Back 1", c.x - 33, 2, group="Zones")
    c.landing(c.x - 22, 10, 1.6)
    c.flat(40)
    c.place(TRACK + "pipe", "Tunnel 2", c.x - 20, 1.6, group="Zones")
    c.star(c.x - 20, 1.0)                # star 2: in the second tunnel
    c.signal(c.x - 5)
    c.kicker(6, 1.8)
    c.flat(60)
    c.place(TRACK + "fan2", "Push Back 2", c.x - 40, 2, group="Zones")
    c.star_at(c.x - 40, 8.5)             # star 3: high over the second push-back zone
    c.landing(c.x - 28, 12, 2.0)
    c.flat(40)
    c.bumps(50, 1.0, 3)
    c.flat(40)
    c.slope(30, 3).flat(30)
    c.boost_gap(40)                      # the last gap: boost
    c.flat(20).slope(30, -3)
    c.mine_row(12, 26)
    c.flat(30)
    c.finish()
    return c


def level27():
    c = Course(27, "the canal lift: a ferry, then a water jump carried by a lift zone", "city")
    c.flat(100)
    c.star(60, 1.0)                      # star 1
    quay = c.ferry(length=48.6, speed=7)
    c.place(PIECES + "geyser", "Geyser", quay + 24, -0.4, -2.8, group="Props")
    c.flat(40)
    c.signal(c.x - 20)
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(34, water=True)
    c.place(PIECES + "fan", "Lift", x + 17, 3, group="Zones")
    c.star_at(x + 17, 9.0)               # star 2: at the top of the lift
    c.landing(c.x, 12, 2.0)
    c.flat(40)
    c.signal(c.x - 20)
    c.loose_bridge(5, water=True)
    c.star(c.x - 4, 1.0)                 # star 3: at the end of the loose planks
    c.flat(40)
    c.bumps(50, 1.0, 3)
    c.flat(40)
    c.finish()
    return c


def level28():
    c = Course(28, "the city's end: steps, a rooftop gap, mines, a canal", "city")
    c.flat(70)
    c.star(50, 1.0)                      # star 1
    for i in range(2):
        c.slope(16, 2.5).flat(20)
    c.signal(c.x - 10)
    mid = c.jump_gap(16, kick=(5, 1.4), land=(10, 1.6))
    c.star_at(mid, c.y + 6.0)            # star 2: high over the rooftop gap
    c.flat(20)
    c.slope(40, -5)
    c.flat(30)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14)
    c.flat(40)
    c.signal(c.x - 20)
    mid = c.boost_gap(40, water=True)    # the canal: boost
    c.star_at(mid, 8.0)                  # star 3: over the canal
    c.flat(40)
    c.place(PIECES + "hut", "Kiosk", c.x - 20, c.y, group="Huts")
    c.bumps(50, 1.0, 3)
    c.flat(40)
    c.finish()
    return c


def level29():
    c = Course(29, "the desert: dunes, a dry gully and a long sand jump", "desert")
    c.prop("watcher", 20, -5)
    c.flat(60)
    c.star(40, 1.0)                      # star 1
    c.bumps(90, 2.0, 4)                  # dunes
    c.flat(40)
    c.signal(c.x - 20)
    c.slope(30, -4).flat(20).slope(30, 4)   # the gully
    c.flat(30)
    mid = c.boost_gap(40)                # too wide at full throttle: boost
    c.star_at(mid, 8.5)                  # star 2: high over the sand jump
    c.flat(40)
    c.signal(c.x - 20)
    c.place(PIECES + "hill", "Dune", c.x, c.y, scale=[40, 5.0, 1], group="Ramps")
    c.star(c.x + 20, 5.0 + 1.0)          # star 3: on the big dune's crest
    c.flat(60)
    c.bumps(60, 1.5, 3)
    c.flat(40)
    c.mine_row(10, 22)                   # mines on the home straight: hop them
    c.finish()
    return c


def level30():
    c = Course(30, "the mesa: up a long ramp, mines on top, a leap off the edge", "desert")
    c.flat(70)
    c.star(45, 1.0)                      # star 1
    c.slope(60, 10).flat(40)
    c.signal(c.x - 20)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14).mine(c.x + 17)
    c.star_at(c.x + 12, c.y + 4.5)       # star 2: over the mesa's mines
    c.flat(50)
    c.loose_bridge(5, floor=-14)
    c.flat(30)
    c.signal(c.x - 10)
    c.kicker(5, 1.2)
    c.flat(8)
    c.gap(24, floor=-14)                 # wide: boost off the edge
    c.landing(c.x, 10, 1.6)
    c.flat(20)
    c.slope(60, -10)
    c.flat(40)
    c.table(c.x, 44, 2.6)
    c.star(c.x + 22, 2.6 + 0.9)          # star 3: on the rock table, slowly
    c.flat(60)
    c.bumps(60, 1.4, 3)
    c.flat(40)
    c.mine_row(10, 22)                   # mines on the home straight: hop them
    c.finish()
    return c


def level31():
    c = Course(31, "the canyon: a descent, a bridge of loose rock and a climb out", "desert")
    c.flat(60)
    c.star(40, 1.0)                      # star 1
    c.slope(50, -8).flat(30)
    c.signal(c.x - 10)
    c.loose_bridge(8, floor=-6)
    c.star(c.x - 12, 1.0)                # star 2: on the loose rock
    c.flat(30)
    c.kicker(5, 1.4)
    c.mine(c.x + 10).mine(c.x + 14).mine(c.x + 18)
    c.flat(40)
    c.landing(c.x - 14, 10, 1.6)
    c.flat(20)
    c.signal(c.x - 10)
    c.slope(60, 8).flat(30)
    mid = c.boost_gap(34)                # after the climb: boost
    c.star_at(mid, c.y + 7.2)            # star 3: at the top of the arc over the rim gap
    c.flat(40)
    c.bumps(50, 1.2, 3)
    c.flat(30)
    c.mine_row(10, 22)                   # mines on the home straight: hop them
    c.finish()
    return c


def level32():
    c = Course(32, "the oasis: water jumps between palms, a geyser to time", "desert")
    c.prop("windmill", 30, -15)
    c.flat(70)
    c.star(45, 1.0)                      # star 1
    mid = c.jump_gap(14, water=True)
    c.place(PIECES + "geyser", "Geyser", mid, -0.4, -2.8, group="Props")
    c.flat(30)
    c.signal(c.x - 10)
    c.bumps(60, 1.6, 3)
    c.flat(30)
    mid = c.jump_gap(22, kick=(6, 1.8), land=(12, 2.0), water=True)
    c.star_at(mid, 8.5)                  # star 2: high over the wide water
    c.flat(30)
    c.signal(c.x - 10)
    c.loose_bridge(5, water=True)
    c.flat(30)
    c.table(c.x, 40, 2.4)
    c.star(c.x + 20, 2.4 + 0.9)          # star 3: on the palm terrace, slowly
    c.flat(50)
    c.bumps(40, 1.0, 2)
    c.flat(40)
    c.mine_row(10, 22)                   # mines on the home straight: hop them
    c.finish()
    return c


def level33():
    c = Course(33, "the quarry: huts on ledges, gaps between them", "desert")
    c.flat(70)
    c.star(50, 1.0)                      # star 1
    c.slope(30, 4).flat(30)
    c.place(PIECES + "hut", "Hut 1", c.x - 20, c.y, group="Huts")
    c.signal(c.x - 5)
    mid = c.jump_gap(12, kick=(4, 1.0), land=(8, 1.2))
    c.flat(30)
    c.place(PIECES + "hut", "Hut 2", c.x - 20, c.y, group="Huts")
    c.slope(30, 4).flat(20)
    mid = c.boost_gap(40)                # too wide at full throttle: boost
    c.star_at(mid, c.y + 9.0)            # star 2: at the top of the arc over the ledge's gap
    c.flat(30)
    c.signal(c.x - 10)
    c.slope(50, -8)
    c.flat(30)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11)
    c.star_at(c.x + 10, 5.0)             # star 3: over the mines at the quarry floor
    c.flat(50)
    c.bumps(50, 1.0, 3)
    c.flat(40)
    c.mine_row(10, 22)                   # mines on the home straight: hop them
    c.finish()
    return c


def level34():
    c = Course(34, "the salt flat: a long fast run to a huge jump through a lift zone", "desert")
    c.flat(120)
    c.star(80, 1.0)                      # star 1
    c.signal(110)
    c.kicker(6, 2.0)
    c.flat(9)
    x = c.x
    c.gap(40)
    c.place(PIECES + "fan", "Thermal", x + 14, c.ground_at(x - 1) + 3, group="Zones")
    c.place(PIECES + "fan", "Thermal 2", x + 26, c.ground_at(x - 1) + 3, group="Zones")
    c.star_at(x + 20, 10.0)              # star 2: at the top of the thermals
    c.landing(c.x, 14, 2.4)
    c.flat(40)
    c.signal(c.x - 20)
    c.mine(c.x + 14).mine(c.x + 17)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.flat(40)
    c.loose_bridge(6)
    c.star(c.x - 9, 1.0)                 # star 3: at the end of the loose salt crust
    c.flat(40)
    c.bumps(60, 1.2, 4)
    c.flat(40)
    c.slope(30, 3).flat(30)
    c.jump_gap(12, kick=(4, 1.0), land=(8, 1.2))
    c.flat(20).slope(30, -3)
    c.flat(40)
    c.finish()
    return c


def level35():
    c = Course(35, "the dune sea: rolling dunes, mines in the hollows", "desert")
    c.flat(60)
    c.star(40, 1.0)                      # star 1
    for i in range(3):
        c.place(PIECES + "hill", "Dune %d" % (i + 1), c.x, c.y, scale=[30, 3.0 + i, 1], group="Ramps")
        c.flat(30)
        c.mine(c.x - 6)
        c.flat(14)
    c.signal(c.x - 8)
    c.star_at(c.x - 30, 6.5)             # star 2: over the last dune's hollow
    c.kicker(5, 1.4)
    c.flat(8)
    c.gap(18)
    c.landing(c.x, 10, 1.6)
    c.flat(30)
    c.signal(c.x - 10)
    c.bumps(80, 2.0, 4)
    c.flat(30)
    c.table(c.x, 40, 2.8)
    c.star(c.x + 20, 2.8 + 0.9)          # star 3: on the rock table, slowly
    c.flat(60)
    c.slope(30, 3).flat(30)
    c.jump_gap(12, kick=(4, 1.0), land=(8, 1.2))
    c.flat(20).slope(30, -3)
    c.flat(40)
    c.finish()
    return c


def level36():
    c = Course(36, "the dry river: a ferry on the last pool, then the falls", "desert")
    c.flat(100)
    c.star(60, 1.0)                      # star 1
    quay = c.ferry(length=40.6, speed=6)
    c.star_at(quay + 22, 1.0)            # star 2: on board
    c.flat(40)
    c.signal(c.x - 20)
    c.slope(40, -6).flat(20)
    c.mine(c.x - 8)
    c.kicker(4, 1.0, "Kicker at the falls")
    c.flat(8)
    c.gap(12, water=True)
    c.landing(c.x, 8, 1.2)
    c.flat(30)
    c.slope(40, 6)
    c.flat(30)
    c.signal(c.x - 10)
    mid = c.jump_gap(22, kick=(6, 1.8), land=(12, 2.0))
    c.star_at(mid, c.y + 8.5)            # star 3: high over the last gap
    c.flat(40)
    c.finish()
    return c


def level37():
    c = Course(37, "the old mine: loose planks, huts and mine carts' lift", "desert")
    c.flat(70)
    c.star(45, 1.0)                      # star 1
    c.loose_bridge(4)
    c.flat(30)
    c.place(PIECES + "hut", "Mine Hut", c.x - 15, c.y, group="Huts")
    c.signal(c.x - 5)
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(30)
    c.place(PIECES + "fan", "Shaft Lift", x + 15, c.ground_at(x - 1) + 3, group="Zones")
    c.star_at(x + 15, 9.0)               # star 2: at the top of the shaft's lift
    c.landing(c.x, 12, 2.0)
    c.flat(30)
    c.loose_bridge(6)
    c.flat(30)
    c.signal(c.x - 10)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14)
    c.star_at(c.x + 11, 5.0)             # star 3: over the mines
    c.flat(50)
    c.bumps(50, 1.0, 3)
    c.flat(40)
    c.slope(30, 3).flat(30)
    c.boost_gap(40)                      # too wide at full throttle: boost
    c.flat(20).slope(30, -3)
    c.flat(40)
    c.mine_row(10, 22)                   # mines on the home straight: hop them
    c.finish()
    return c


def level38():
    c = Course(38, "the desert's end: every hazard of the sand, one after another", "desert")
    c.flat(70)
    c.star(50, 1.0)                      # star 1
    c.bumps(60, 2.0, 3)
    c.flat(20)
    mid = c.boost_gap(40, water=True)    # too wide at full throttle: boost
    c.star_at(mid, 8.0)                  # star 2: high over the water
    c.flat(30)
    c.signal(c.x - 10)
    c.loose_bridge(6, floor=-8)
    c.flat(30)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14)
    c.flat(40)
    c.signal(c.x - 10)
    c.slope(40, 6).flat(20)
    mid = c.jump_gap(16, kick=(5, 1.4), land=(10, 1.6))
    c.flat(20)
    c.place(PIECES + "hill", "Crest", c.x, c.y, scale=[34, 3.5, 1], group="Ramps")
    c.star(c.x + 17, 3.5 + 1.0)          # star 3: on the crest, slowly
    c.flat(30)
    c.slope(40, -6)
    c.flat(40)
    c.mine_row(10, 22)                   # mines on the home straight: hop them
    c.finish()
    return c


def level39():
    c = Course(39, "the ruins: broken stairs and fallen columns", "ruins")
    c.prop("spinner", 15, -5)
    c.flat(60)
    c.star(45, 1.0)                      # star 1
    for i in range(3):
        c.slope(14, 2.0).flat(12)
        c.gap(5 + 2 * i)
        c.flat(14)
    c.signal(c.x - 8)
    c.star(c.x - 4, 1.0)                 # star 2: on the top step
    c.kicker(5, 1.2)
    c.flat(8)
    c.gap(16, floor=-10)
    c.landing(c.x, 10, 1.6)
    c.flat(20)
    c.slope(40, -6)
    c.flat(30)
    c.signal(c.x - 10)
    c.place(PIECES + "hut", "Ruined Hut", c.x - 10, c.y, group="Huts")
    c.flat(20)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14)
    c.star_at(c.x + 11, 5.0)             # star 3: over the mines
    c.flat(50)
    c.bumps(50, 1.2, 3)
    c.flat(40)
    c.finish()
    return c


def level40():
    c = Course(40, "the aqueduct: loose stones over the arches, water far below", "ruins")
    c.flat(70)
    c.star(50, 1.0)                      # star 1
    c.slope(40, 6).flat(20)
    c.signal(c.x - 10)
    for i in range(3):
        c.loose_bridge(4, floor=-10)
        c.flat(14)
    c.star(c.x - 20, 1.0)                # star 2: on the last arch
    c.kicker(5, 1.4)
    c.flat(8)
    c.gap(20, floor=-10)
    c.landing(c.x, 10, 1.6)
    c.flat(20)
    c.slope(40, -6)
    c.flat(30)
    c.signal(c.x - 10)
    mid = c.boost_gap(40, water=True)    # too wide at full throttle: boost
    c.star_at(mid, 7.5)                  # star 3: over the old pool
    c.flat(40)
    c.bumps(40, 1.0, 2)
    c.flat(40)
    c.slope(30, 3).flat(30)
    c.jump_gap(12, kick=(4, 1.0), land=(8, 1.2))
    c.flat(20).slope(30, -3)
    c.flat(40)
    c.mine_row(10, 22)                   # mines before the quay: hop them, then brake
    c.flat(40)
    c.ferry()
    c.flat(20)
    c.finish()
    return c


def level41():
    c = Course(41, "the temple: a lift zone in the nave, mines at the altar", "ruins")
    c.flat(80)
    c.star(50, 1.0)                      # star 1
    c.table(c.x, 40, 3.0)
    c.flat(70)
    c.signal(c.x - 10)
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(34, floor=-8)
    c.place(PIECES + "fan", "Nave Lift", x + 17, c.ground_at(x - 1) + 3, group="Zones")
    c.star_at(x + 17, 9.5)               # star 2: high in the nave
    c.landing(c.x, 12, 2.0)
    c.flat(30)
    c.kicker(4, 1.0, "Kicker over the altar")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14).mine(c.x + 17)
    c.flat(50)
    c.signal(c.x - 20)
    c.place(PIECES + "hill", "Mound", c.x, c.y, scale=[34, 4.0, 1], group="Ramps")
    c.star(c.x + 17, 4.0 + 1.0)          # star 3: on the mound, slowly
    c.flat(60)
    c.loose_bridge(5)
    c.flat(40)
    c.slope(30, 3).flat(30)
    c.boost_gap(40)                      # too wide at full throttle: boost
    c.flat(20).slope(30, -3)
    c.flat(40)
    c.mine_row(10, 22)                   # mines before the quay: hop them, then brake
    c.flat(40)
    c.ferry()
    c.flat(20)
    c.finish()
    return c


def level42():
    c = Course(42, "the fortress: walls to leap, a ferry across the moat", "ruins")
    c.flat(100)
    c.star(60, 1.0)                      # star 1
    quay = c.ferry(length=36.6, speed=5)
    c.flat(40)
    c.signal(c.x - 20)
    c.slope(30, 5).flat(20)
    mid = c.jump_gap(14)
    c.star_at(mid, c.y + 5.0)            # star 2: over the wall's gap
    c.flat(20)
    c.place(PIECES + "hut", "Guard Hut", c.x - 12, c.y, group="Huts")
    c.slope(30, -5)
    c.flat(30)
    c.signal(c.x - 10)
    mid = c.jump_gap(20, kick=(6, 1.6), land=(12, 1.8), water=True)
    c.star_at(mid, 8.0)                  # star 3: over the outer moat
    c.flat(40)
    c.bumps(40, 1.0, 3)
    c.flat(40)
    c.finish()
    return c


def level43():
    c = Course(43, "the ruins' end: steps, arches, the nave and the moat in one", "ruins")
    c.flat(60)
    c.star(45, 1.0)                      # star 1
    for i in range(2):
        c.slope(14, 2.5).flat(12)
        c.gap(7)
        c.flat(14)
    c.signal(c.x - 8)
    c.loose_bridge(5, floor=-10)
    c.flat(20)
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(30, floor=-10)
    c.place(PIECES + "fan", "Lift", x + 15, c.ground_at(x - 1) + 3, group="Zones")
    c.star_at(x + 15, c.ground_at(x - 1) + 9.0)   # star 2: high over the arch's gap
    c.landing(c.x, 12, 2.0)
    c.flat(20)
    c.slope(40, -5)
    c.flat(30)
    c.signal(c.x - 10)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14)
    c.flat(40)
    mid = c.jump_gap(22, kick=(6, 1.8), land=(12, 2.0), water=True)
    c.star_at(mid, 8.5)                  # star 3: high over the moat
    c.flat(40)
    c.slope(30, 3).flat(30)
    c.jump_gap(12, kick=(4, 1.0), land=(8, 1.2))
    c.flat(20).slope(30, -3)
    c.flat(40)
    c.finish()
    return c


def level44():
    c = Course(44, "the night yard: gaps in the dark, mines on every landing", "night")
    c.flat(70)
    c.star(50, 1.0)                      # star 1
    c.signal(65)
    for i, w in enumerate((12, 16, 20)):
        mid = c.jump_gap(w, kick=(5, 1.2 + 0.2 * i), land=(10, 1.6))
        if i == 1:
            c.star_at(mid, 6.5)          # star 2: over the middle gap
        c.mine(c.x + 10)
        c.kicker(3, 0.6, "Hop %d" % (i + 1))
        c.flat(30)
    c.signal(c.x - 10)
    c.loose_bridge(6)
    c.flat(30)
    c.table(c.x, 40, 2.6)
    c.star(c.x + 20, 2.6 + 0.9)          # star 3: on the container, slowly
    c.flat(60)
    c.slope(30, 3).flat(30)
    c.jump_gap(12, kick=(4, 1.0), land=(8, 1.2))
    c.flat(20).slope(30, -3)
    c.flat(30)
    c.bumps(40, 1.0, 3)
    c.flat(30)
    c.finish()
    return c


def level45():
    c = Course(45, "the power station: lift zones over pits, push-back at the gates", "night")
    c.flat(80)
    c.star(50, 1.0)                      # star 1
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(30)
    c.place(PIECES + "fan", "Cooling Fan", x + 15, c.ground_at(x - 1) + 3, group="Zones")
    c.landing(c.x, 12, 2.0)
    c.flat(30)
    c.signal(c.x - 10)
    c.kicker(6, 1.6)
    c.flat(50)
    c.place(TRACK + "fan2", "Gate", c.x - 36, 2, group="Zones")
    c.star_at(c.x - 36, 7.0)             # star 2: over the gate's push-back zone
    c.landing(c.x - 24, 12, 1.8)
    c.flat(20)
    c.signal(c.x - 10)
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(36)
    c.place(PIECES + "fan", "Cooling Fan 2", x + 12, c.ground_at(x - 1) + 3, group="Zones")
    c.place(PIECES + "fan", "Cooling Fan 3", x + 24, c.ground_at(x - 1) + 3, group="Zones")
    c.star_at(x + 18, 10.0)              # star 3: at the top of the twin fans
    c.landing(c.x, 12, 2.2)
    c.flat(40)
    c.bumps(50, 1.0, 3)
    c.flat(40)
    c.slope(30, 3).flat(30)
    c.boost_gap(40)                      # too wide at full throttle: boost
    c.flat(20).slope(30, -3)
    c.flat(30)
    c.bumps(40, 1.0, 3)
    c.flat(30)
    c.mine_row(10, 22)                   # mines before the quay: hop them, then brake
    c.flat(40)
    c.ferry()
    c.flat(20)
    c.finish()
    return c


def level46():
    c = Course(46, "the night harbour: two ferries and a crane's lift between them", "night")
    c.flat(100)
    c.star(60, 1.0)                      # star 1
    quay = c.ferry(length=40.6, speed=6)
    c.star_at(quay + 24, 1.0)            # star 2: on board
    c.flat(40)
    c.signal(c.x - 20)
    c.kicker(6, 1.8)
    c.flat(9)
    x = c.x
    c.gap(30, water=True)
    c.place(PIECES + "fan", "Crane Lift", x + 15, 3, group="Zones")
    c.star_at(x + 15, 9.0)               # star 3: at the top of the crane's lift
    c.landing(c.x, 12, 2.0)
    c.flat(40)
    c.signal(c.x - 20)
    c.loose_bridge(6, water=True)
    c.flat(40)
    c.bumps(50, 1.2, 3)
    c.flat(40)
    c.finish()
    return c


def level47():
    c = Course(47, "the night heights: up to the roofs, loose planks and gaps up there", "night")
    c.flat(70)
    c.star(45, 1.0)                      # star 1
    c.slope(50, 10).flat(30)
    c.signal(c.x - 10)
    for w in (10, 14):
        c.jump_gap(w, kick=(4, 1.0), land=(8, 1.2))
        c.flat(20)
    c.loose_bridge(6, floor=-14)
    c.star(c.x - 9, 1.0)                 # star 2: at the end of the high planks
    c.flat(20)
    c.signal(c.x - 10)
    mid = c.boost_gap(40)                # too wide at full throttle: boost
    c.star_at(mid, c.y + 7.5)            # star 3: high over the last roof gap
    c.flat(20)
    c.slope(60, -10)
    c.flat(40)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14)
    c.flat(50)
    c.mine_row(10, 22)                   # mines before the quay: hop them, then brake
    c.flat(40)
    c.ferry()
    c.flat(20)
    c.finish()
    return c


def level48():
    c = Course(48, "the last ride: every hazard, all the way to the final jump", "night")
    c.flat(70)
    c.star(50, 1.0)                      # star 1
    c.loose_bridge(5)
    c.flat(20)
    c.kicker(4, 1.0, "Kicker over the mines")
    c.mine(c.x + 8).mine(c.x + 11).mine(c.x + 14)
    c.flat(40)
    c.signal(c.x - 10)
    c.place(PIECES + "hut", "Last Hut", c.x + 10, c.y, group="Huts")
    c.flat(40)
    c.slope(40, 6).flat(20)
    mid = c.jump_gap(16, kick=(5, 1.4), land=(10, 1.6))
    c.star_at(mid, c.y + 6.0)            # star 2: over the high gap
    c.flat(20)
    c.slope(40, -6)
    c.flat(30)
    c.signal(c.x - 10)
    mid = c.jump_gap(20, kick=(6, 1.6), land=(12, 1.8), water=True)
    c.flat(20)
    c.kicker(6, 2.0)
    c.flat(9)
    x = c.x
    c.gap(40)
    c.place(PIECES + "fan", "Final Lift", x + 14, c.ground_at(x - 1) + 3, group="Zones")
    c.place(PIECES + "fan", "Final Lift 2", x + 26, c.ground_at(x - 1) + 3, group="Zones")
    c.star_at(x + 20, 10.0)              # star 3: at the top of the final jump
    c.landing(c.x, 14, 2.4)
    c.flat(40)
    c.finish()
    return c


LEVELS = [level01, level02, level03, level04, level05, level06, level07, level08, level09, level10, level11, level12, level13, level14, level15, level16, level17, level18, level19, level20, level21, level22, level23, level24, level25, level26, level27, level28, level29, level30, level31, level32, level33, level34, level35, level36, level37, level38, level39, level40, level41, level42, level43, level44, level45, level46, level47, level48]


def preview_scene(level, trace):
    """The test track's scene (camera, light, sky, HUD, bike, keys) with a level in place of its
    course, plus what every level scene has: the effect sources and the star smoke."""
    with open(os.path.join(CONTENT, "scenes", "testtrack.json")) as f:
        track = json.load(f)
    drop = {"Ground", "Zones", "Loose Ground", "Checkpoints"}
    objects = [o for o in track["objects"] if o.get("name") not in drop]
    for o in objects:
        if o.get("name") == "Bike":
            ov = o.setdefault("overrides", {})
            for part in ("front wheel", "rear wheel", "Front Fork", "Rear Fork"):
                ov.setdefault(part, {})["tag"] = "Player"
    objects += [
        {"name": "AudioSources", "children": [
            {"name": "Star Sound", "components": [{"type": "AudioSource", "clip": "star_pickup", "playOnAwake": False}]},
            {"name": "Explosion Sound", "components": [
                {"type": "AudioSource", "clip": "explosion", "playOnAwake": False}]}]},
        {"name": "CoinSmoke", "position": [0, -50, 0], "components": [{"type": "ParticleSystem", "preset": "puff"}]},
        {"name": "Level", "components": [{"type": "LevelPreview", "level": level, "trace": trace}]},
    ]
    return {"name": "levelpreview", "objects": objects}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--preview", type=int, default=0,
                    help="the level the preview scene rides (0: the level chosen, MainMenu.CurrentLevel)")
    ap.add_argument("--trace", type=int, default=0, help="log the bike's position every N frames")
    ap.add_argument("--only-preview", action="store_true")
    a = ap.parse_args()
    if not a.only_preview:
        for make in LEVELS:
            c = make()
            with open(os.path.join(HERE, "level%02d.json" % c.number), "w") as f:
                f.write(compact(json.dumps(c.level(), indent=1)) + "\n")
            print("level %02d: %d m, %d stars, %d signals" % (c.number, c.x, c.stars, c.signals))
    with open(os.path.join(CONTENT, "scenes", "levelpreview.json"), "w") as f:
        f.write(compact(json.dumps(preview_scene(a.preview, a.trace), indent=1)) + "\n")


if __name__ == "__main__":
    main()
