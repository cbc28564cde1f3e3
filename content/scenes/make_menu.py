#!/usr/bin/env python3
"""Writes the splash scene (scenes/splash.json), the menu scene (scenes/menu.json) and the menu's
star sprites (ui/star_on.png, ui/star_off.png).

    python3 content/scenes/make_menu.py

The menu's panels, the 92 level buttons and the showroom's seven display bikes are regular, so
they are generated here rather than written by hand. The display bikes are copies of the bike
templates (templates/bikeN.json over templates/bike.json) that keep only what is drawn: no bodies,
joints or controllers, so the showroom has no physics.
"""
import copy
import json
import math
import os
import re
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
MENU = "MenuController"
ADS_TEMPLATE = "templates/ads/AdsManager.json"


# ---------------------------------------------------------------- sprites

def write_png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def star_png(path, fill, edge):
    n, ss = 64, 4
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = 0.48 if i % 2 == 0 else 0.2
        pts.append((0.5 + r * math.cos(a), 0.53 - r * math.sin(a)))

    def inside(x, y, shrink):
        cx, cy = 0.5, 0.5
        poly = [(cx + (px - cx) * shrink, cy + (py - cy) * shrink) for px, py in pts]
        c = False
        for i in range(len(poly)):
            x1, y1 = poly[i]
            x2, y2 = poly[i - 1]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                c = not c
        return c

    px = []
    for y in range(n):
        for x in range(n):
            outer = inner = 0
            for sy in range(ss):
                for sx in range(ss):
                    u, v = (x + (sx + 0.5) / ss) / n, (y + (sy + 0.5) / ss) / n
                    if inside(u, v, 1.0):
                        outer += 1
                        if inside(u, v, 0.78):
                            inner += 1
            a = outer / (ss * ss)
            t = inner / max(outer, 1)
            col = [round(edge[k] * (1 - t) + fill[k] * t) for k in range(3)]
            px += col + [round(255 * a)]
    write_png(path, n, n, px)


# ---------------------------------------------------------------- UI helpers

def rt(anchor=None, pos=(0, 0), size=(100, 100), amin=None, amax=None, pivot=None):
    r = {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor:
        r["anchor"] = anchor
    if amin is not None:
        r["anchorMin"], r["anchorMax"] = list(amin), list(amax)
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def node(name, comps, children=None, active=True):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def text(s, size=30, color="#ffffff", align=None, shadow=True):
    """A label sized to fit its rect (no best fit: each fitted size is one more glyph atlas to make
    at the menu's first frame)."""
    t = {"type": "Text", "text": s, "fontSize": size, "color": color}
    if align:
        t["alignment"] = align
    if shadow:
        t["shadowColor"], t["shadowOffset"] = [0, 0, 0, 0.55], [2, 2]
    return t


def call(method, arg=None):
    c = {"target": MENU, "component": "MainMenu", "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def dispatch(name):
    return call("MainMenuButtons", name)


def button(name, label, calls, anchor="center", pos=(0, 0), size=(300, 80), color="#f29d2b",
           font=34, active=True, interactable=True, sprite=None, label_color="#ffffff", extra=None):
    img = {"type": "Image", "color": color, "cornerRadius": 14}
    if sprite:
        img = {"type": "Image", "sprite": sprite, "color": color, "preserveAspect": True}
    b = {"type": "Button", "onClick": calls}
    if not interactable:
        b["interactable"] = False
    kids = list(extra or [])
    if label:
        kids.append(node("Label", [rt("stretch", size=(-16, -8)), text(label, font, label_color)]))
    return node(name, [rt(anchor, pos, size), img, b], kids, active)


def panel(name, children, active=False, color=(0.06, 0.08, 0.12, 0.0), anchor="stretch", pos=(0, 0), size=(0, 0)):
    comps = [rt(anchor, pos, size)]
    if color[3] > 0:  # a see-through panel draws nothing (a full-screen quad costs fill rate)
        comps.append({"type": "Image", "color": list(color)})
    return node(name, comps, children, active)


def dialog(name, title, body, buttons, active=False, size=(720, 420)):
    """A centred message box over a dark veil that catches the touches behind it."""
    box = [node("Title", [rt("top", (0, 28), (size[0] - 60, 64)), text(title, 44, "#ffd35c")]),
           node("Body", [rt("center", (0, -20), (size[0] - 80, 150)), text(body, 30)])]
    return node(name, [rt("stretch", size=(0, 0)), {"type": "Image", "color": [0, 0, 0, 0.6]}], [
        node("Box", [rt("center", size=size), {"type": "Panel", "color": [0.1, 0.13, 0.2, 0.96]}],
             box + buttons)], active)


# ---------------------------------------------------------------- display bikes

def bike_names():
    names = []
    for n in range(7):
        with open(os.path.join(CONTENT, "templates", f"bike{n}.json")) as f:
            c = json.load(f).get("comment", "")
        m = re.match(r"Bike \d+: ([^.]+)\.", c)
        names.append(m.group(1) if m else f"Bike {n}")
    return names


def display_copy(n):
    """The drawn parts of bike n: transforms, active flags and mesh renderers only."""
    with open(os.path.join(CONTENT, "templates", "bike.json")) as f:
        base = json.load(f)
    with open(os.path.join(CONTENT, "templates", f"bike{n}.json")) as f:
        over = json.load(f).get("overrides", {})

    def strip(o):
        out = {"name": o["name"]}
        for k in ("position", "rotation", "scale", "active"):
            if k in o:
                out[k] = copy.deepcopy(o[k])
        comps = [copy.deepcopy(c) for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        if comps:
            out["components"] = comps
        kids = [strip(c) for c in o.get("children", [])]
        if kids:
            out["children"] = kids
        return out

    root = strip(base)

    def find(path):
        o = root
        for part in path.split("/"):
            o = next(c for c in o.get("children", []) if c["name"] == part)
        return o

    for path, ov in over.items():
        if path == ".":
            continue
        o = find(path)
        for k, v in ov.items():
            if k in ("position", "rotation", "scale", "active"):
                o[k] = v
            elif k == "MeshRenderer":
                mr = next((c for c in o.get("components", []) if c["type"] == "MeshRenderer"), None)
                if mr is not None:
                    mr.update(copy.deepcopy(v))
    return root


def showroom():
    bikes = []
    for n in range(7):
        model = display_copy(n)
        model["name"] = "Model"
        entrance = {"default": "Enter", "states": [{"name": "Enter", "length": 0.9, "tracks": [
            {"path": "Model", "property": "position", "ease": "smooth",
             "keys": [[0, [-7, 0, 0]], [0.9, [-0.62, 0, 0]]]}]}]}
        model["position"] = [-0.62, 0, 0]
        bikes.append({"name": f"Bike {n}", "active": n == 0, "position": [0, 0.25, 0], "components": [
            {"type": "Animator", "controller": entrance, "unscaledTime": False},
            {"type": "rotateRamp", "enabled": False}], "children": [model]})

    def stripes(color):
        return [{"color": color}, {"color": color},
                {"color": "#ffffff", "blend": "additive", "texture": {"pattern": "stripes", "scale": 6},
                 "tiling": [1, 3], "shader": "unlit"}]

    return {"name": "ShowRoom", "active": False, "position": [500, 0, 0], "children": [
        {"name": "Floor", "position": [0, -0.05, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [30, 0.1, 20]},
             "materials": [{"color": "#2b2f38", "texture": {"pattern": "checker", "scale": 12},
                            "tiling": [10, 7], "smoothness": 0.5}]}]},
        {"name": "Turntable", "position": [0, 0.1, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 2.1, "height": 0.2, "segments": 40},
             "materials": [{"color": "#c9ccd2", "smoothness": 0.8}]}]},
        {"name": "Light Wall L", "position": [-5.5, 2.5, 4], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.3, 5, 0.3]}, "materials": stripes("#1c6fd1")}]},
        {"name": "Light Wall R", "position": [5.5, 2.5, 4], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.3, 5, 0.3]}, "materials": stripes("#1c6fd1")}]},
        {"name": "Back Wall", "position": [0, 4, 8], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [30, 8, 0.2]},
             "materials": [{"color": "#1b2233", "texture": {"pattern": "gradient"}}]}]},
        {"name": "Stand", "children": bikes}]}


def backdrop(name, sky, ground, hills, sun):
    """A 3D background set in front of the menu camera, one per band of progress."""
    return {"name": name, "active": False, "children": [
        {"name": "Sky Card", "position": [0, 6, 40], "components": [
            {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "box", "size": [160, 60, 0.2]},
             "materials": [{"color": sky, "shader": "unlit"}]}]},
        {"name": "Sun", "position": [-26, 13, 38], "components": [
            {"type": "MeshRenderer", "castShadows": False, "mesh": {"shape": "sphere", "radius": 3, "segments": 20},
             "materials": [{"color": sun, "shader": "unlit"}]}]},
        {"name": "Hills", "position": [0, -4, 30], "scale": [70, 12, 6], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "sphere", "segments": 18, "rings": 8},
             "materials": [{"color": hills}]}]},
        {"name": "Ground", "position": [0, -0.5, 10], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [160, 1, 40]},
             "materials": [{"color": ground, "texture": {"pattern": "noise", "scale": 24}, "tiling": [20, 6]}]}]},
        {"name": "Ramp", "position": [4, 0, 6], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "wedge", "size": [4, 1.6, 3]}, "materials": [{"color": "#d9a441"}]}]}]}


# ---------------------------------------------------------------- the menu

HINTS = [
    "Lean back in the air for a back flip: +100 score and a full boost bar.",
    "A front flip pays 150. Land on both wheels!",
    "Stars on the course count for the level's best.",
    "Faster finishes pay more coins.",
    "Better bikes carry more lives: up to 9.",
    "Passing a signal light saves your place for a continue.",
    "Tilt steering can be chosen in the settings.",
]


def level_button(i, page):
    n = page * 46 + i + 1
    col, row = i // 2, i % 2
    star_x = [-44, 0, 44]
    stars = [node(f"Star{k + 1}", [rt("bottom", (star_x[k], -14), (40, 40)),
                                   {"type": "Image", "sprite": "ui/star_off.png", "preserveAspect": True}])
             for k in range(3)]
    lock = node("Lock", [rt("center", (0, 22), (60, 60)),
                         {"type": "Image", "sprite": "builtin:lock", "color": "#e8e8e8", "preserveAspect": True}])
    label = node("Number", [rt("top", (0, 12), (150, 60)), text(str(n), 44)])
    return node(f"Level {n}", [
        rt("topLeft", (20 + col * 190, 16 + row * 196), (170, 176)),
        {"type": "Image", "color": "#2f6fd6", "cornerRadius": 18},
        {"type": "Button", "interactable": False, "onClick": [call("LevelSelection", n)],
         "disabledColor": [0.55, 0.58, 0.66, 0.9]},
        {"type": "DisableChild", "enabled": False}], stars + [lock, label])


def level_panel():
    pages = [node(f"Page {p + 1}", [rt("stretch", size=(0, 0))], [level_button(i, p) for i in range(46)],
                  active=p == 0) for p in range(2)]
    content = node("Content", [rt(amin=(0, 0), amax=(0, 1), pivot=(0, 0.5), size=(23 * 190 + 40, 0))], pages)
    view = node("List", [rt("stretch", (0, 40), (-80, -330)),
                         {"type": "Image", "color": [0, 0, 0, 0.25], "cornerRadius": 16},
                         {"type": "RectMask"},
                         {"type": "ScrollRect", "content": "Canvas/LevelSelctionPanel/List/Content",
                          "horizontal": True, "vertical": False,
                          "horizontalScrollbar": "Canvas/LevelSelctionPanel/Scroll Bar"}], [content])
    bar = node("Scroll Bar", [rt("bottom", (0, -92), (1000, 28)),
                              {"type": "Image", "color": [1, 1, 1, 0.2], "cornerRadius": 14},
                              {"type": "Scrollbar", "direction": "LeftToRight", "value": 0.01,
                               "handleRect": "Canvas/LevelSelctionPanel/Scroll Bar/Area/Handle"},
                              {"type": "ScrollChecker"}],
               [node("Area", [rt("stretch", size=(0, 0))],
                     [node("Handle", [rt(size=(0, 0)), {"type": "Image", "color": "#ffd35c", "cornerRadius": 14}])])])
    hint = node("Hint", [rt("bottom", (0, -40), (1100, 60)), text("", 28, "#fff3cf")])
    # Practice rides for the levels chosen next (PracticeSwitch on the button; its label shows it).
    path = "Canvas/LevelSelctionPanel/Practice"
    practice = button("Practice", "PRACTICE: OFF", [{"target": path, "component": "PracticeSwitch",
                                                     "method": "TogglePractice"}],
                      "top", (0, 110), (300, 70), "#8e5bd0", 28)
    practice["components"].append({"type": "PracticeSwitch", "label": path + "/Label"})
    return panel("LevelSelctionPanel", [
        view, bar, hint,
        button("Page Switch", "MORE LEVELS", [dispatch("Lback")], "topRight", (-30, 110), (300, 70), "#3b9a4a", 28),
        button("Back", "BACK", [dispatch("back")], "topLeft", (30, 110), (200, 70), "#8a8f99", 30),
        practice,
    ], active=False, color=(0.03, 0.05, 0.1, 0.55))


def main_panel():
    big = [("Play", "PLAY", "career", "#f29d2b"), ("Garage", "GARAGE", "garage", "#2f6fd6"),
           ("Settings", "SETTINGS", "setting", "#3b9a4a"), ("Quit", "QUIT", "quit", "#b8453a")]
    kids = [button(nm, lab, [dispatch(arg)], "left", (90, -150 + k * 105), (380, 90), col, 40)
            for k, (nm, lab, arg, col) in enumerate(big)]
    small = [("Share", "SHARE", [call("shareBtnClicked")]), ("Rate", "RATE", [dispatch("rateUs")]),
             ("More", "MORE GAMES", [call("moreBtnClicked")])]
    kids += [button(nm, lab, calls, "bottomRight", (-30 - k * 230, -30), (210, 64), "#555c6b", 26)
             for k, (nm, lab, calls) in enumerate(small)]
    # 7, 8: exactly one of the two is shown at start.
    kids.append(button("FbButton", "VISIT OUR PAGE  +500", [call("FacebookReward")], "topRight", (-30, 110),
                       (400, 70), "#3b5bb5", 26, active=False))
    kids.append(button("YtButton", "WATCH OUR CHANNEL  +500", [call("youtubeReward")], "topRight", (-30, 110),
                       (400, 70), "#c4302b", 26, active=False))
    kids.append(button("Free Coins", "FREE COINS (VIDEO)", [call("MenuCoinsReward")], "topRight", (-30, 195),
                       (400, 70), "#7a4fc4", 26))
    # 10: the message that "close" hides.
    kids.append(node("Message", [rt("center", (200, 0), (620, 300)), {"type": "Panel"}], [
        node("Text", [rt("stretch", (0, -30), (-40, -120)), text("No reward this time. Try again later!", 32)]),
        button("Close", "OK", [dispatch("close")], "bottom", (0, -24), (200, 64), "#f29d2b", 30)], active=False))
    kids.append(node("Logo", [rt("right", (-120, 40), (640, 130)), text("VANTREL", 110, "#ffffff")]))
    kids.append(node("Menu Loading Text", [rt("topRight", (-30, 272), (400, 40)), text("", 26, "#ffd35c")]))
    return panel("NewGamePanel", kids, active=True)


def garage_panel():
    return panel("garagePanel", [
        button("Prev", None, [dispatch("prevB")], "left", (40, 0), (110, 110), "#ffffff", sprite="builtin:arrowLeft"),
        button("Next", None, [dispatch("nextB")], "right", (-40, 0), (110, 110), "#ffffff", sprite="builtin:arrowRight"),
        button("Choose", "CHOOSE BIKE", [call("OpenStore")], "bottom", (0, -40), (400, 90), "#f29d2b", 38),
        button("Back", "BACK", [dispatch("back")], "topLeft", (30, 110), (200, 70), "#8a8f99", 30),
    ], active=False)


def store_panel():
    names = bike_names()
    cards = [node(f"Card {n}", [rt("stretch", (0, -20), (-40, -70))], [
        node("Name", [rt("top", (0, 10), (460, 60)), text(names[n], 40, "#ffd35c")]),
        node("Stats", [rt("top", (0, 80), (460, 120)),
                       text(f"Bike {n + 1} of 7\nLives per level: {3 + n}", 28)])], active=False)
             for n in range(7)]
    buy = button("Buy", None, [dispatch("purchase")], "bottomRight", (-40, -140), (440, 84), "#3b9a4a", active=False,
                 extra=[node("Price", [rt("stretch", size=(-16, -8)), text("", 36)])])
    short = node("Coins Short", [rt("bottomRight", (-40, -240), (440, 60)), {"type": "Panel", "color": [0.7, 0.15, 0.1, 0.95]}],
                 [node("Text", [rt("stretch", size=(-10, -4)), text("Not enough coins!", 30)])], active=False)
    side = node("Side", [rt("topRight", (-20, 100), (500, 330))], [
        node("Purse", [rt("bottom", (0, -14), (460, 50)), text("", 30, "#ffd35c")])])
    return panel("StoreUpgradePanel", [
        node("Cards", [rt("topRight", (-20, 100), (500, 330)),
                       {"type": "Panel", "color": [0.06, 0.08, 0.12, 0.8], "raycastTarget": False}], cards),  # 0
        button("Prev", None, [dispatch("prevB")], "left", (40, 0), (110, 110), "#ffffff", sprite="builtin:arrowLeft"),  # 1
        button("Next", None, [dispatch("nextB")], "left", (420, 0), (110, 110), "#ffffff", sprite="builtin:arrowRight"),  # 2
        button("Select", "SELECT", [dispatch("select")], "bottomRight", (-40, -40), (440, 84), "#f29d2b", 38),  # 3
        buy,  # 4
        short,  # 5
        button("Back", "BACK", [dispatch("back")], "topLeft", (30, 110), (200, 70), "#8a8f99", 30),
        side,
        button("Coins Video", "+100 COINS (VIDEO)", [call("StoreCoinsReward")], "bottomLeft", (40, -40), (440, 70),
               "#7a4fc4", 26),
        node("Store Loading Text", [rt("bottomLeft", (40, -120), (440, 40)), text("", 26, "#ffd35c")]),
    ], active=False)


def ghost_switch():
    # The best-ride ghost switch (RideSettings on the button itself; its label shows the state).
    path = "Canvas/settingPanel/Box/Ghost"
    b = button("Ghost", "GHOST: OFF", [{"target": path, "component": "RideSettings", "method": "ToggleGhosts"}],
               "center", (0, 240), (260, 80), "#3b6f9a", 28)
    b["components"].append({"type": "RideSettings", "label": path + "/Label"})
    return b


def setting_panel():
    def choice(name, label, x):
        return button(name, label, [dispatch("control")], "center", (x, -90), (300, 90), "#2f6fd6", 30)

    return panel("settingPanel", [
        node("Box", [rt("center", (0, 30), (860, 520)), {"type": "Panel", "color": [0.08, 0.1, 0.16, 0.92]}], [
            node("Steering", [rt("center", (0, -180), (700, 50)), text("Steering", 36, "#ffd35c")]),
            choice("Handle", "BUTTONS", -170), choice("Gravity", "TILT", 170),
            node("Handle Chosen", [rt("center", (-170, -20), (44, 44)),
                                   {"type": "Image", "sprite": "builtin:check", "color": "#5fe07a"}], active=False),
            node("Tilt Chosen", [rt("center", (170, -20), (44, 44)),
                                 {"type": "Image", "sprite": "builtin:check", "color": "#5fe07a"}], active=False),
            node("Audio", [rt("center", (0, 60), (700, 50)), text("Audio", 36, "#ffd35c")]),
            button("Music Button", None, [dispatch("music")], "center", (-250, 140), (90, 90), "#ffffff",
                   sprite="builtin:play"),
            node("Music Label", [rt("center", (-250, 210), (200, 40)), text("All audio", 28)]),
            button("Effects", "EFFECTS", [call("ToggleSoundEffects")], "center", (0, 140), (220, 80), "#3b9a4a", 28),
            button("Background", "MUSIC", [call("ToggleBackgroundMusic")], "center", (250, 140), (220, 80), "#3b9a4a", 28),
            ghost_switch(),
        ]),
        button("Back", "BACK", [dispatch("back")], "topLeft", (30, 110), (200, 70), "#8a8f99", 30),
    ], active=False)


def reward_panels():
    def close(method):
        return button("Close", "OK", [call(method)], "bottom", (0, -30), (220, 70), "#f29d2b", 32)

    return [
        dialog("InitialRewardPanel", "WELCOME!", "A gift for your first ride:\n1000 coins.",
               [button("Claim", "CLAIM", [call("rewardInitialCoins")], "bottom", (0, -30), (260, 70), "#3b9a4a", 32)]),
        dialog("SocialMediaLinkVisitRewardMsg", "THANKS!", "Thanks for visiting us.\n500 coins added.",
               [close("CLoseSocialMediaVisitRewardPAnel")]),
        dialog("WatchVideoToEarnCoinsPanel", "COINS ADDED", "Thanks for watching.",
               [close("CLoseWatchVideoCoinsRewardPAnel")]),
        dialog("GiveFreeLifePanel", "FREE LIFE?", "Watch a short video for\none extra life in this level.", [
            button("Watch", "WATCH", [dispatch("reward")], "bottom", (-150, -30), (260, 70), "#7a4fc4", 32),
            button("Play", "PLAY", [call("LoadGameplay")], "bottom", (150, -30), (260, 70), "#3b9a4a", 32),
            button("Close", None, [call("CloseGiveFreeLifePanel")], "topRight", (-16, 16), (66, 66), "#ffffff",
                   sprite="builtin:cross"),
            node("Loading", [rt("bottom", (0, -110), (600, 40)), text("", 26, "#ffd35c")])]),
        dialog("FreeLifeAwardedPanel", "LIFE ADDED", "One extra life for your next level.",
               [close("CloseOnFreeLifeAwardedPAnel")]),
        dialog("NetworkErrorPanel", "NO NETWORK", "Connect to the internet\nand try again.",
               [close("CloseNetworkErrorPanel")]),
        node("RewardAddedText", [rt("center", (0, 230), (700, 60)), text("Reward added!", 36, "#5fe07a")], active=False),
    ]


def top_bar():
    return node("Top Bar", [rt("stretchTop", (0, 0), (0, 90)), {"type": "Image", "color": [0, 0, 0, 0.45],
                                                                 "raycastTarget": False}], [
        node("Title", [rt("top", (0, 10), (500, 70)), text("", 46, "#ffffff")]),
        node("Coin Icon", [rt("topRight", (-300, 22), (46, 46)), {"type": "Image", "sprite": "builtin:circle",
                                                                  "color": "#ffd35c"}]),
        node("Coins", [rt("topRight", (-110, 15), (180, 60)), text("0", 38, "#ffd35c", "MiddleLeft")]),
        node("Life Icon", [rt("topLeft", (30, 22), (46, 46)), {"type": "Image", "sprite": "builtin:heart",
                                                              "color": "#ff5a6e"}]),
        node("Lives", [rt("topLeft", (90, 15), (260, 60)), text("0 Lives", 34, "#ffffff", "MiddleLeft")]),
    ])


def menu_scene():
    canvas = node("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}], [
        main_panel(), level_panel(), garage_panel(), store_panel(),
        dialog("QuitPanel", "QUIT?", "Leave Vantrel now?", [
            button("Yes", "YES", [dispatch("quitYes")], "bottom", (-150, -30), (240, 70), "#b8453a", 32),
            button("No", "NO", [dispatch("back")], "bottom", (150, -30), (240, 70), "#3b9a4a", 32)]),
        setting_panel(), top_bar(),
        node("Locked Text", [rt("center", (0, 200), (700, 60)), {"type": "Panel", "color": [0.7, 0.15, 0.1, 0.95]}],
             [node("Text", [rt("stretch", size=(-10, -4)), text("Earn more coins to buy this bike", 28)])],
             active=False),
    ] + reward_panels() + [
        panel("LoadingPanel", [
            node("Text", [rt("center", size=(800, 120)), text("LOADING...", 64, "#ffd35c")])],
            active=False, color=(0.02, 0.03, 0.06, 0.95)),
    ])
    ui = "Canvas/"
    pages = [ui + "LevelSelctionPanel/List/Content/Page 1", ui + "LevelSelctionPanel/List/Content/Page 2"]
    menu = {"type": "MainMenu",
            "NewGamePanel": ui + "NewGamePanel", "LevelSelctionPanel": ui + "LevelSelctionPanel",
            "garagePanel": ui + "garagePanel", "LevelChildSelctionPanel": pages,
            "StoreUpgradePanel": ui + "StoreUpgradePanel", "QuitPanel": ui + "QuitPanel",
            "settingPanel": ui + "settingPanel", "LoadingPanel": ui + "LoadingPanel",
            "hintsText": ui + "LevelSelctionPanel/Hint", "LockedText": ui + "Locked Text",
            "Menu_loading_text": ui + "NewGamePanel/Menu Loading Text",
            "Store_loading_text": ui + "StoreUpgradePanel/Store Loading Text",
            "musicButton": ui + "settingPanel/Box/Music Button",
            "MusicOnOffSprite": ["builtin:play", "builtin:pause"],
            "LevelStarSprite": ["ui/star_off.png", "ui/star_on.png"],
            "temp": HINTS,
            "Handle": ui + "settingPanel/Box/Handle", "Gravity": ui + "settingPanel/Box/Gravity",
            "ControlImage": [ui + "settingPanel/Box/Handle Chosen", ui + "settingPanel/Box/Tilt Chosen"],
            "backText": ui + "Top Bar/Title", "coinsText": ui + "Top Bar/Coins", "LivesText": ui + "Top Bar/Lives",
            "MenuCashText": ui + "StoreUpgradePanel/Side/Purse",
            "Bikes": [f"ShowRoom/Stand/Bike {n}" for n in range(7)],
            "InitialRewardPanel": ui + "InitialRewardPanel",
            "WatchVideoToEarnCoinsPanel": ui + "WatchVideoToEarnCoinsPanel",
            "GiveFreeLifePanel": ui + "GiveFreeLifePanel", "FreeLifeAwardedPanel": ui + "FreeLifeAwardedPanel",
            "NetworkErrorPanel": ui + "NetworkErrorPanel",
            "SocialMediaLinkVisitRewardMsg": ui + "SocialMediaLinkVisitRewardMsg",
            "RewardAddedText": ui + "RewardAddedText",
            "FbButton": ui + "NewGamePanel/FbButton", "YtButton": ui + "NewGamePanel/YtButton",
            "StoreCam": "StoreCam", "MenuCam": "MenuCam", "ShowRoom": "ShowRoom",
            "ImageBg1": "Backdrops/ImageBg1", "ImageBg2": "Backdrops/ImageBg2", "ImageBg3": "Backdrops/ImageBg3",
            "dialogueSound": "dialog", "BikeAnimationsound": "engine",
            "render": ["ShowRoom/Light Wall L", "ShowRoom/Light Wall R"]}
    objects = [ads_object(),
               {"name": MENU, "components": [menu]},
               {"name": "Sound Settings", "components": [{"type": "MyAudioSettings"}]},
               {"name": "Music", "components": [
                   {"type": "AudioSource", "clip": "music", "loop": True, "playOnAwake": False, "spatialBlend": 0},
                   {"type": "PlaySound", "CrowdSound": "crowd_cheer"}]},
               {"name": "MenuCam", "tag": "MainCamera", "position": [0, 2.4, -9], "rotation": [6, 0, 0],
                "components": [{"type": "Camera", "fieldOfView": 50, "clearFlags": "color",
                                               "backgroundColor": "#7fb8ef", "farClipPlane": 120}]},
               {"name": "StoreCam", "tag": "MainCamera", "active": False, "position": [498.2, 2.0, -6.2],
                "rotation": [10, 14, 0], "components": [{"type": "Camera", "fieldOfView": 45, "clearFlags": "color",
                                                               "backgroundColor": "#1b2233", "farClipPlane": 60}]},
               {"name": "Sun", "rotation": [40, 30, 0], "components": [{"type": "Light", "intensity": 1.1,
                                                                         "color": "#fff1dc", "shadows": False}]},
               {"name": "Backdrops", "children": [
                   backdrop("ImageBg1", "#7fb8ef", "#6c8f3a", "#4f7a3a", "#fff3cf"),
                   backdrop("ImageBg2", "#f2a65e", "#b08a5a", "#a0683c", "#ffe08a"),
                   backdrop("ImageBg3", "#27305e", "#3a4150", "#2b3346", "#e8ecff")]},
               showroom(), canvas]
    return {"name": "MainMenu",
            "comment": "Generated by scenes/make_menu.py: edit that script, not this file.",
            "objects": objects}


def ads_object():
    if os.path.exists(os.path.join(CONTENT, ADS_TEMPLATE)):
        return {"template": ADS_TEMPLATE}
    return {"name": "AdsManager", "components": [{"type": "AdsManager"}]}


def splash_scene():
    bar = node("Bar", [rt("bottom", (0, -90), (760, 34)), {"type": "Image", "color": [1, 1, 1, 0.25], "cornerRadius": 17},
                       {"type": "Slider", "interactable": False, "fillRect": "Canvas/Bar/Fill"}],
               [node("Fill", [rt(size=(0, 0)), {"type": "Image", "color": "#ffd35c", "cornerRadius": 17}])])
    canvas = node("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720]}], [
        node("Backdrop", [rt("stretch", size=(0, 0)), {"type": "Image", "color": "#10182a"}]),
        node("Title", [rt("center", (0, -80), (1000, 160)), text("VANTREL", 130, "#ffffff")]),
        node("Subtitle", [rt("center", (0, 40), (900, 50)), text("ride  -  flip  -  land", 34, "#fff3cf")]),
        node("Loading", [rt("bottom", (0, -140), (600, 44)), text("Loading...", 30, "#ffffff")]),
        bar])
    loader = {"type": "LoadLevel_splashScript", "slider": "Canvas/Bar", "is_splash": False, "menuOnStart": True}
    return {"name": "Splash",
            "comment": "Generated by scenes/make_menu.py. The loading bar fills, then the menu loads.",
            "objects": [ads_object(),
                        {"name": "Loader", "components": [loader]},
                        {"name": "Main Camera", "tag": "MainCamera", "components": [
                            {"type": "Camera", "clearFlags": "color", "backgroundColor": "#10182a"}]},
                        canvas]}


def main():
    os.makedirs(os.path.join(CONTENT, "ui"), exist_ok=True)
    star_png(os.path.join(CONTENT, "ui", "star_on.png"), (255, 206, 64), (150, 92, 10))
    star_png(os.path.join(CONTENT, "ui", "star_off.png"), (92, 98, 112), (52, 56, 66))
    for name, scene in (("menu.json", menu_scene()), ("splash.json", splash_scene())):
        with open(os.path.join(HERE, name), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
