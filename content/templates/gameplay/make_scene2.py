#!/usr/bin/env python3
"""Writes content/scenes/scene2.json: the gameplay scene that holds every level.

LevelsToEnable gets one child per level file present (content/levels/levelNN.json, from 01 up,
stopping at the first missing number), each built only when activated. Run this again after
adding levels: python3 make_scene2.py
"""
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", ".."))
MAP_LAYER_BIT = 12
MAP_LAYER = "Map"  # the progress strip's markers; only the strip's camera draws them
MAP_Y = 400.0   # far above every course
SCRIPTS = "scripts"


def level_files():
    out = []
    n = 1
    while os.path.exists(os.path.join(CONTENT, "levels", "level%02d.json" % n)):
        out.append("levels/level%02d.json" % n)
        n += 1
    return out


# ---------------------------------------------------------------------------------------------
# UI helpers. Canvas units are 1280x720 reference pixels, y down.

def rect(anchor, pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchor": anchor, "anchoredPosition": list(pos), "sizeDelta": list(size)}


def call(method, arg=None):
    c = {"target": SCRIPTS, "component": "GamePlayDesign", "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def label(name, text, anchor, pos, size, font=30, color="#ffffff", align="MiddleCenter", active=True, shadow=True):
    t = {"type": "Text", "text": text, "fontSize": font, "color": color, "alignment": align, "bestFit": True,
         "minSize": 12}
    if shadow:
        t["shadowColor"] = [0, 0, 0, 0.6]
    return {"name": name, "active": active, "components": [rect(anchor, pos, size), t]}


def button(name, text, anchor, pos, size, calls, color="#2e86de", font=30, active=True, sprite=None):
    img = {"type": "Image", "color": color, "cornerRadius": 14}
    if sprite:
        img["sprite"] = sprite
    b = {"name": name, "active": active, "components": [
        rect(anchor, pos, size), img, {"type": "Button", "onClick": calls}]}
    if text:
        b["children"] = [label("Text", text, "stretch", (0, 0), (0, 0), font)]
    return b


def menu_button(name, text, pos, arg, color="#2e86de", width=240):
    return button(name, text, "center", pos, (width, 72), [call("GameButtonDesign", arg)], color)


def hold(name, method, sprite, anchor, pos, size=(150, 150)):
    # A touch zone the bike reads itself (forMobile) and a button for mouse and desktop touch.
    return {"name": name, "components": [
        rect(anchor, pos, size),
        {"type": "ScreenTexture", "sprite": sprite, "color": [1, 1, 1, 0.6], "raycastTarget": True},
        {"type": "Button", "onPress": [call(method, True)], "onRelease": [call(method, False)]}]}


def tap(name, method, sprite, anchor, pos, color):
    return {"name": name, "components": [
        rect(anchor, pos, (124, 124)),
        {"type": "Image", "sprite": sprite, "color": color},
        {"type": "Button", "onClick": [call(method)]}]}


def panel(name, title, size, children, color=(0.08, 0.1, 0.14, 0.92)):
    # Child 0 is the box with the title; the widgets follow as the panel's own children (the fail
    # panel's child 7 is its notice), placed from the screen's centre like the box.
    return {"name": name, "active": False, "components": [
        rect("stretch", (0, 0), (0, 0)), {"type": "Image", "color": [0, 0, 0, 0.45]}],
        "children": [{"name": "Box", "components": [
            rect("center", (0, 0), size), {"type": "Panel", "color": list(color), "cornerRadius": 24}],
            "children": [label("Title", title, "top", (0, 26), (size[0] - 40, 70), 46, "#ffd24a")]}] + children}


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

# ---------------------------------------------------------------------------------------------
# The HUD: hidden until the start light turns green. Child 0 the lean buttons (hidden with tilt
# steering), 1 the tilt set, 2 throttle, brake, jump and boost (always there, so tilt steering
# keeps a throttle on a phone), 8 the checkpoint notice.

# Keyboard and pad focus: the HUD stays out (its arrows steer, Space jumps, pad B brakes); the
# result and pause panels keep the focus while they show, over the HUD.
hud = {"name": "HUD", "layer": "UI", "active": False,
       "components": [{"type": "Canvas"}, {"type": "NavigationGroup", "navigable": False}], "children": [
    {"name": "Mobile Buttons", "children": [
        hold("left", "LeftButton", "builtin:arrowLeft", "bottomLeft", (40, -40)),
        hold("right", "RightButton", "builtin:arrowRight", "bottomLeft", (220, -40)),
    ]},
    {"name": "Tilt", "active": False, "children": [
        label("Hint", "TILT TO LEAN", "bottomLeft", (40, -60), (340, 60), 28, "#ffffff"),
    ]},
    {"name": "Pedals", "children": [
        hold("brake", "BrakeingButton", "builtin:arrowDown", "bottomRight", (-220, -40)),
        hold("throttle", "AccButton", "builtin:arrowUp", "bottomRight", (-40, -40)),
        tap("jump", "JumpButton", "builtin:arrowUp", "bottomRight", (-53, -225), [0.55, 0.85, 1, 0.7]),
        tap("boost", "NosButton", "builtin:star", "bottomRight", (-233, -225), [1, 0.78, 0.25, 0.75]),
    ]},
    label("Title", "", "topLeft", (30, 22), (10, 10), 10),  # 3: the score sits on its own canvas
    {"name": "Boost Bar", "components": [
        rect("topLeft", (30, 80), (300, 24)), {"type": "Image", "color": [0, 0, 0, 0.45], "cornerRadius": 8}],
     "children": [{"name": "Fill", "components": [
         rect("stretch", (0, 0), (-8, -8)),
         {"type": "Image", "color": "#ffb23e", "fillMethod": "Horizontal", "fillAmount": 1, "cornerRadius": 6}]}]},
    label("Clock", "00:00", "top", (0, 82), (220, 56), 44),
    button("Pause", None, "topRight", (-30, 22), (84, 84), [call("LevelPause")], [0, 0, 0, 0.45],
           sprite="builtin:pause"),
    {"name": "Lives", "components": [rect("topRight", (-130, 30), (150, 68))], "children": [
        {"name": "Heart", "components": [rect("left", (0, 0), (56, 56)),
                                         {"type": "Image", "sprite": "builtin:heart", "color": "#ff5a6a"}]},
        label("Count", "x 3", "right", (0, 0), (90, 60), 34, "#ffffff", "MiddleLeft")]},
    {"name": "CheckpointNotice", "components": [
        rect("center", (0, -150), (520, 70)), {"type": "Animator", "controller": NOTICE_ANIMATION}],
     "children": [label("Label", "CHECKPOINT", "stretch", (0, 0), (0, 0), 48, "#7dff9a", active=False)]},
    # 9: the practice rewind, held (shown in practice only: PracticeRide)
    dict(hold("Rewind", "RewindButton", "builtin:arrowLeft", "topLeft", (30, 120), (110, 110)), active=False,
         children=[label("Label", "REWIND", "bottom", (0, 34), (150, 34), 24)]),
]}

# The countdown, and the score (the bike finds "score text" by name when it starts, while the HUD
# is still hidden).
countdown = {"name": "Countdown", "layer": "UI", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    label("TimerText", "3", "center", (0, -60), (400, 220), 180, "#ffffff"),
    label("score text", "SCORE : 0", "topLeft", (30, 22), (380, 48), 30, "#ffd84a", "MiddleLeft")]}

# Practice rides and watched rides (PracticeRide): the mode line and, while the rewind is held,
# the time the ride goes on from; the marks of the trail shown meanwhile are copies of the marker.
# A long rewind fills the bar under that line as it replays the ride.
practice_hud = {"name": "Practice HUD", "layer": "UI",
                "components": [{"type": "Canvas", "sortingOrder": 6}, {"type": "NavigationGroup", "navigable": False}],
                "children": [
    label("Practice Mode", "PRACTICE", "topRight", (-30, 116), (380, 36), 24, "#d9c2ff", "MiddleRight",
          active=False),
    label("Rewind Time", "", "center", (0, -210), (760, 70), 44, "#ffffff", active=False),
    {"name": "Rewind Progress", "active": False, "components": [
        rect("center", (0, -160), (520, 24)), {"type": "Image", "color": [0, 0, 0, 0.45], "cornerRadius": 8}],
     "children": [{"name": "Fill", "components": [
         rect("stretch", (0, 0), (-8, -8)),
         {"type": "Image", "color": "#d9c2ff", "fillMethod": "Horizontal", "fillAmount": 0, "cornerRadius": 6}]}]}]}
rewind_marker = {"name": "Rewind Marker", "active": False, "scale": [0.3, 0.3, 0.3], "components": [
    {"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.5, "segments": 10},
     "materials": [{"color": "#d9c2ff", "shader": "unlit"}], "castShadows": False}]}

# ---------------------------------------------------------------------------------------------
# Panels, over everything.

pause = panel("LevelPausePanel", "PAUSED", (620, 470), [
    button("Resume", "RESUME", "center", (0, -70), (300, 76), [call("LevelResume")], "#27ae60"),
    menu_button("Restart", "RESTART", (0, 30), "restart", "#2e86de", 300),
    menu_button("Home", "HOME", (0, 130), "home", "#7f8c8d", 300),
])

fail = panel("LevelFailPanel", "LEVEL FAILED", (700, 470), [
    # 1: lives left
    {"name": "Lives", "components": [rect("center", (0, -105), (300, 70))], "children": [
        {"name": "Heart", "components": [rect("left", (40, 0), (56, 56)),
                                         {"type": "Image", "sprite": "builtin:heart", "color": "#ff5a6a"}]},
        label("Count", "3", "right", (-40, 0), (160, 64), 44, "#ffffff", "MiddleLeft")]},
    # 2: continue (costs a life), 3: watch a video for a life (shown instead when none is left)
    menu_button("Continue", "CONTINUE", (0, -15), "continue", "#27ae60", 320),
    button("WatchVideo", "WATCH VIDEO: +1 LIFE", "center", (0, -15), (420, 76), [call("RewardedVideo")],
           "#e67e22", 28, active=False),
    menu_button("Restart", "RESTART", (-130, 90), "restart", "#2e86de", 240),
    menu_button("Home", "HOME", (130, 90), "home", "#7f8c8d", 240),
    label("Loading", "", "center", (0, 170), (420, 44), 30, "#ffd24a"),
    # 7: the notice rewardFail shows and "close" hides
    {"name": "Notice", "active": False, "components": [
        rect("center", (0, 0), (620, 300)), {"type": "Panel", "color": [0.12, 0.14, 0.2, 0.98]}],
     "children": [
         label("Text", "No lives left? Watch a short video to earn one, then continue.", "top", (0, 30),
               (560, 140), 30),
         menu_button("Close", "CLOSE", (0, 80), "close", "#7f8c8d", 220)]},
    # 8: asks why the continue is gone
    button("Why", "?", "center", (300, -185), (60, 60), [call("rewardFail")], "#34495e", 34),
    # 9: the practice rewind, 3 s per click (practice only; the panel steps aside while it rewinds)
    button("Fail Rewind", "REWIND", "center", (245, -105), (170, 64), [call("RewindTap")], "#8e5bd0", 28,
           active=False),
])


def result_row(name, text, y):
    return {"name": name + " Row", "components": [rect("center", (0, y), (520, 44))], "children": [
        label("Name", text, "left", (0, 0), (330, 44), 28, "#d0d8e0", "MiddleLeft"),
        label(name, "0", "right", (0, 0), (180, 44), 30, "#ffffff", "MiddleRight")]}


def result_star(i, x):
    return {"name": "Star%d" % i, "active": False, "components": [
        rect("center", (x, -165), (96, 96)), {"type": "Image", "sprite": "builtin:star", "color": "#ffd24a"}]}


def star_slot(i, x):
    return {"name": "Slot%d" % i, "components": [
        rect("center", (x, -165), (96, 96)), {"type": "Image", "sprite": "builtin:star", "color": [1, 1, 1, 0.18]}]}


complete = panel("LevelCompletePanel", "LEVEL COMPLETE", (760, 680), [
    star_slot(1, -120), star_slot(2, 0), star_slot(3, 120),
    result_star(1, -120), result_star(2, 0), result_star(3, 120),
    result_row("LevelCompleteScore", "LEVEL BONUS", -85),
    result_row("FFScore", "FRONT FLIPS", -40),
    result_row("BFScore", "BACK FLIPS", 5),
    result_row("coinsScore", "STARS", 50),
    result_row("timeScore", "TIME (S)", 95),
    result_row("totalScore", "COINS WON", 145),
    menu_button("Next", "NEXT", (-285, 250), "next", "#27ae60", 170),
    menu_button("Restart", "RESTART", (-95, 250), "restart", "#2e86de", 170),
    menu_button("Home", "HOME", (95, 250), "home", "#7f8c8d", 170),
    # The ride just finished, once more from its recorded inputs (PracticeRide)
    button("Watch", "WATCH", "center", (285, 250), (170, 72), [call("WatchRide")], "#8e5bd0"),
])


def rating_star(i):
    x = -200 + (i - 1) * 100
    # A low rating offers to send feedback, a high one the store page.
    choose = "RateUs1" if i >= 4 else "Thansks"
    return {"name": "Rate%d" % i, "components": [
        rect("center", (x, -40), (86, 86)), {"type": "Image", "sprite": "builtin:star", "color": [1, 1, 1, 0.25]},
        {"type": "Button", "onClick": [call("Star%d" % i), call(choose)]}],
        "children": [{"name": "Fill", "active": False, "components": [
            rect("stretch", (0, 0), (0, 0)), {"type": "Image", "sprite": "builtin:star", "color": "#ffd24a"}]}]}


rateus = panel("RateUSPanel", "ENJOYING VANTREL?", (720, 480), [
    label("Ask", "Tap a star to rate this game", "center", (0, -110), (600, 50), 30),
    rating_star(1), rating_star(2), rating_star(3), rating_star(4), rating_star(5),
    button("ThanksBtn", "SEND", "center", (-120, 90), (220, 72), [call("ThanksFtn")], "#27ae60", active=False),
    button("RateUsBtn", "RATE", "center", (-120, 90), (220, 72), [call("RateFtn")], "#27ae60"),
    button("CloseRateUS", "LATER", "center", (120, 90), (220, 72), [call("CloseRateUS")], "#7f8c8d"),
])

panels = {"name": "Panels", "layer": "UI",
          "components": [{"type": "Canvas", "sortingOrder": 10}, {"type": "NavigationGroup", "modal": True}], "children": [
    pause, fail, complete, rateus,
    label("win text", "WELL DONE!", "center", (0, -250), (600, 90), 64, active=False),
    label("crash text", "CRASH!", "center", (0, -250), (600, 90), 64, active=False),
]}

FAIL_BOX = "Panels/LevelFailPanel"
COMPLETE_BOX = "Panels/LevelCompletePanel"
RATE_BOX = "Panels/RateUSPanel"

# ---------------------------------------------------------------------------------------------
# The world around the level: skies, seven floors (background sets switched per level), the two
# route pieces of levels 1 and 2, the start light and flag, the banners whose stripes scroll.


def sky(top, horizon, bottom, hills, clouds=0.45, hill_height=0.09):
    return {"shader": "sky", "colors": {"top": top, "horizon": horizon, "bottom": bottom, "hills": hills,
                                        "clouds": "#ffffff", "sun": "#fff6d8"},
            "floats": {"hillHeight": hill_height, "cloudCover": clouds}}


SKIES = {
    "skyboxMaterial": sky("#3d6fcf", "#d9ecf5", "#5f7f45", "#5e8c4c"),
    "OldSky": sky("#6b5a7a", "#e3b98a", "#5a4a3a", "#6e5a48", 0.2, 0.06),
    "SeaSkyBox": sky("#2f7fd8", "#cfefff", "#2a6f9a", "#4e8ca8", 0.3, 0.04),
    "CitySky": sky("#49618f", "#dfe3ea", "#585f66", "#6f7a86", 0.55, 0.14),
}


def box(name, pos, size, color, **extra):
    o = {"name": name, "position": list(pos), "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": list(size)},
         "materials": [dict({"color": color}, **extra)]}]}
    return o


def floor(i, color, props):
    # Far behind the riding plane: scenery only, nothing collides with it. The base neither casts
    # nor takes shadows: nothing lies under it, the course's shadows end before it (it starts
    # 10 m behind the riding plane, level with the course) and its props stand beyond the shadow
    # distance, so both would cost a screenful of shadow-map work for nothing to see.
    base = box("Base", (150, -1.0, 40), (900, 2, 60), color)
    base["components"][0]["castShadows"] = False
    base["components"][0]["receiveShadows"] = False
    children = [base]
    for j, (x, h, w, c) in enumerate(props):
        children.append(box("Prop %d" % j, (x, h / 2 - 0.5, 30 + (j % 3) * 6), (w, h, w), c))
    return {"name": "Floor%d" % i, "active": i == 5, "children": children}


def props(seed, colors, count=18, hmin=2, hmax=9):
    out = []
    v = seed
    for j in range(count):
        v = (v * 1103515245 + 12345) % 2147483648
        h = hmin + (v % 1000) / 1000.0 * (hmax - hmin)
        out.append((-40 + j * 40 + (v % 17), round(h, 2), 4 + (v % 5), colors[j % len(colors)]))
    return out


floors = {"name": "Floors", "children": [
    floor(0, "#2b7bb9", props(1, ["#e8d8a8", "#cfc09a"], 10, 1, 3)),           # sea coast
    floor(1, "#5a5f66", props(2, ["#8a95a5", "#6c7787", "#a0a8b4"], 22, 8, 30)),  # city
    floor(2, "#3a8fc9", props(3, ["#d8c8a0", "#ffffff"], 12, 1, 4)),          # beach
    floor(3, "#e9eef4", props(4, ["#ffffff", "#d8e6f2"], 16, 3, 12)),         # snow
    floor(4, "#c9a86a", props(5, ["#b38a4e", "#d9b77a"], 14, 2, 10)),         # dunes
    floor(5, "#5f9a45", props(6, ["#3f7a35", "#4f8a3e", "#6b4a2a"], 20, 2, 8)),  # grassland
    floor(6, "#7a6a55", props(7, ["#8a7a66", "#5e5246"], 16, 3, 14)),         # old town
]}

paths = {"name": "Paths", "children": [
    dict(box("Path0", (60, 0.02, -2.6), (160, 0.04, 0.6), "#c8b48a"), active=False),
    dict(box("Path1", (60, 0.02, 2.6), (160, 0.04, 0.6), "#c8b48a"), active=False),
]}

start_line = {"name": "Start", "children": [
    {"name": "FSignal", "position": [2.5, 3.2, 3.0], "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.35},
         "materials": [{"color": "#d02020", "emission": [0.7, 0.05, 0.05]}]}]},
    box("Signal Post", (2.5, 1.5, 3.0), (0.15, 3.0, 0.15), "#404040"),
    {"name": "OriginalFlag", "position": [-1.5, 0, 2.8], "children": [
        box("Pole", (0, 1.5, 0), (0.08, 3.0, 0.08), "#e8e8e8"),
        box("Cloth", (0.45, 2.65, 0), (0.9, 0.55, 0.04), "#ffffff", texture={"pattern": "checker", "count": 4})]},
    {"name": "Banner A", "position": [8, 1.0, 3.4], "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [6, 1.2, 0.1]},
         "materials": [{"color": "#202a36"}, {"color": "#202a36"},
                       {"color": "#ffffff", "blend": "transparent",
                        "texture": {"pattern": "stripes", "count": 6, "colors": ["#ffd24a00", "#ffd24aff"]},
                        "tiling": [1, 1]}]}]},
    {"name": "Banner B", "position": [-8, 1.0, 3.4], "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [6, 1.2, 0.1]},
         "materials": [{"color": "#202a36"}, {"color": "#202a36"},
                       {"color": "#ffffff", "blend": "transparent",
                        "texture": {"pattern": "stripes", "count": 6, "colors": ["#2e86de00", "#2e86deff"]},
                        "tiling": [1, 1]}]}]},
]}

# ---------------------------------------------------------------------------------------------
# The progress strip: markers far above the course, seen only by their own camera, drawn as a
# thin band at the top of the screen.

def marker(name, x, y, size, color):
    return {"name": name, "layer": MAP_LAYER, "position": [x, y, 0], "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": list(size)},
         "materials": [{"color": color, "shader": "unlit"}]}]}


progress = {"name": "Progress", "layer": MAP_LAYER, "components": [
    {"type": "CheckPointMap", "MPlayer": "Progress/Bike", "MStar1": "Progress/Star1", "Mstar2": "Progress/Star2",
     "Mstar3": "Progress/Star3", "MFlagTransform": "Progress/Flag", "mapCamera": "Progress/Camera"}],
    "children": [
        {"name": "Camera", "layer": MAP_LAYER, "position": [100, MAP_Y, -50], "components": [
            {"type": "Camera", "orthographic": True, "orthographicSize": 12, "clearFlags": "depth", "depth": 5,
             "cullingMask": 1 << MAP_LAYER_BIT, "viewportX": 0.32, "viewportY": 0.9, "viewportW": 0.36,
             "viewportH": 0.07, "nearClipPlane": 1, "farClipPlane": 200}],
         "children": [marker("Band", 0, 0, (6000, 3, 0.5), "#1b2430"),
                      marker("Line", 0, 0, (6000, 0.6, 0.4), "#c8d0d8")]},
        marker("Star1", 30, MAP_Y + 4, (3, 3, 0.3), "#ffd24a"),
        marker("Star2", 60, MAP_Y + 4, (3, 3, 0.3), "#ffd24a"),
        marker("Star3", 90, MAP_Y + 4, (3, 3, 0.3), "#ffd24a"),
        marker("Flag", 150, MAP_Y, (2, 9, 0.3), "#ffffff"),
        marker("Bike", 0, MAP_Y, (4, 6, 0.2), "#ff6a3a"),
    ]}
# Markers sit in front of the band: the camera looks along +z from z = -50.
for c in progress["children"][1:]:
    c["position"][2] = -1
progress["children"][0]["children"][0]["position"] = [0, 0, 52]
progress["children"][0]["children"][1]["position"] = [0, 0, 51.5]

# ---------------------------------------------------------------------------------------------

levels = {"name": "LevelsToEnable", "children": [
    {"name": "Level %d" % (i + 1), "active": False, "components": [{"type": "LevelContent", "file": f}]}
    for i, f in enumerate(level_files())]}

# Placeholders: only the chosen bike's rig is built (BikeContent), at the top of the scene.
bikes = {"name": "BikesToEnable", "children": [
    {"name": "Bike %d" % i, "active": False, "components": [{"type": "BikeContent", "bike": {
        "template": "templates/bike%d.json" % i, "name": "Bike %d" % i, "position": [0, 0, 0]}}]}
    for i in range(7)]}

scripts = {"name": SCRIPTS, "tag": "scripts", "components": [
    dict({"type": "GamePlayDesign",
          "Paths": ["Paths/Path0", "Paths/Path1"],
          "Firewoks": "Main Camera/Fireworks",
          "Snow": "Main Camera/Snow",
          "floors": ["Floors/Floor%d" % i for i in range(7)],
          "LevelsToEnable": "LevelsToEnable",
          "BikesToEnable": "BikesToEnable",
          "HUD": "HUD",
          "TimerText": "Countdown/TimerText",
          "GameTimerText": "HUD/Clock",
          "lives": [FAIL_BOX + "/Lives/Count", "HUD/Lives/Count"],
          "FSignal": "Start/FSignal",
          "SignalLightGreen": {"color": "#20d040", "emission": [0.1, 0.8, 0.2]},
          "rend": ["Start/Banner A", "Start/Banner B"],
          "LevelCompleteCam": "LevelCompleteCam",
          "OriginalFlag": "Start/OriginalFlag",
          "MainCam": "Main Camera",
          "LevelPausePanel": "Panels/LevelPausePanel",
          "LevelFailPanel": "Panels/LevelFailPanel",
          "LevelCompletePanel": "Panels/LevelCompletePanel",
          "RateUSPanel": "Panels/RateUSPanel",
          "ContAndrewardVideoButton": [FAIL_BOX + "/Continue", FAIL_BOX + "/WatchVideo"],
          "LevelCompleteScore": COMPLETE_BOX + "/LevelCompleteScore Row/LevelCompleteScore",
          "BFScore": COMPLETE_BOX + "/BFScore Row/BFScore",
          "FFScore": COMPLETE_BOX + "/FFScore Row/FFScore",
          "coinsScore": COMPLETE_BOX + "/coinsScore Row/coinsScore",
          "timeScore": COMPLETE_BOX + "/timeScore Row/timeScore",
          "totalScore": COMPLETE_BOX + "/totalScore Row/totalScore",
          "star1": COMPLETE_BOX + "/Star1", "star2": COMPLETE_BOX + "/Star2", "star3": COMPLETE_BOX + "/Star3",
          "Starfill1": RATE_BOX + "/Rate1/Fill", "Starfill2": RATE_BOX + "/Rate2/Fill",
          "Starfill3": RATE_BOX + "/Rate3/Fill", "Starfill4": RATE_BOX + "/Rate4/Fill",
          "Starfill5": RATE_BOX + "/Rate5/Fill",
          "ThanksBtn": RATE_BOX + "/ThanksBtn", "RateUsBtn": RATE_BOX + "/RateUsBtn",
          "loading_text": FAIL_BOX + "/Loading"}, **SKIES),
    {"type": "CourseBounds"},
]}

# Both fail-panel lives labels: [0] the number; the HUD's shows "x N".
scene = {
    "name": "scene2",
    "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [-7, 5, -7], "rotation": [20, 42, 0],
         "components": [
             {"type": "Camera", "fieldOfView": 60, "farClipPlane": 600, "cullingMask": -1 & ~(1 << MAP_LAYER_BIT)},
             {"type": "SmoothFollow"},
             {"type": "CameraFollow2D", "enabled": False}],
         "children": [
             {"name": "backflip particle", "position": [-1.2, 0.6, 4],
              "components": [{"type": "ParticleSystem", "preset": "confetti"}]},
             {"name": "frontflip particle", "position": [1.2, 0.6, 4],
              "components": [{"type": "ParticleSystem", "preset": "sparks"}]},
             {"name": "Fireworks", "active": False, "position": [0, 3, 14],
              "components": [{"type": "ParticleSystem", "preset": "fireworks"}]},
             {"name": "Snow", "active": False, "position": [0, 6, 8],
              "components": [{"type": "ParticleSystem", "preset": "confetti"}]},
             # The music, and the crowd heard where the camera is.
             {"name": "Sound", "components": [
                 {"type": "AudioSource", "clip": "music", "loop": True, "playOnAwake": False, "volume": 0.6},
                 {"type": "MyAudioSettings"}, {"type": "PlaySound", "CrowdSound": "crowd_cheer"}]}]},
        {"name": "LevelCompleteCam", "active": False, "position": [0, 4, -12],
         "components": [{"type": "Camera", "fieldOfView": 50, "depth": 1}]},
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "lightType": "directional", "intensity": 1.1, "shadows": True}]},
        {"name": "Sky", "components": [{"type": "Sky", "skybox": SKIES["SeaSkyBox"]}]},
        floors,
        paths,
        start_line,
        {"name": "AudioSources", "children": [
            {"name": "Star Pickup", "components": [{"type": "AudioSource", "clip": "star_pickup", "playOnAwake": False}]},
            {"name": "Explosion", "components": [{"type": "AudioSource", "clip": "explosion", "playOnAwake": False}]}]},
        {"name": "CoinSmoke", "components": [{"type": "ParticleSystem", "preset": "puff"}]},
        {"name": "AdsManager", "components": [{"type": "AdsManager"}]},
        levels,
        bikes,
        hud,
        countdown,
        practice_hud,
        rewind_marker,
        panels,
        progress,
        scripts,
    ],
}


def compact(text):
    """Puts lists of numbers (and lists of such lists) on one line."""
    return re.sub(r"\[[-0-9.,\s\[\]e]*\]", lambda m: re.sub(r"\s+", "", m.group(0)).replace(",", ", "), text)


with open(os.path.join(CONTENT, "scenes", "scene2.json"), "w") as f:
    f.write(compact(json.dumps(scene, indent=1)) + "\n")
print("levels:", len(levels["children"]))
