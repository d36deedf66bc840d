"""The eleven Cloudpop pictures, each drawn by one function returning a PIL image.

Sizes, spans and hot spots below are the ones the game's code relies on; the
game draws the balloons and hit-tests them from the picture's top-left corner,
so the balloon bodies must stay exactly where they are.
"""

import math
import os
import random
import re

import cairo

from draw import (
    NAVY, WHITE, RED, RED_LIGHT, RED_DARK, GREEN, GREEN_LIGHT, GREEN_DARK,
    YELLOW, YELLOW_LIGHT, ORANGE, ORANGE_DARK, FIRE_EDGE, CLOUD_EDGE,
    TITLE_FACE, BODY_FACE, SMALL_FACE, WHITE_FILL, GOLD_FILL,
    rgb, surface, to_image, rounded_rect, polygon, star_points, fit_points,
    set_linear, set_radial, paint_sky, draw_cloud, cloud_extent, lettering,
    fit_size, set_face, text_box,
)

WEB_ADDRESS = "www.example.com"
PUBLISHER = "Pipwhistle Games"


def _read_hot_spots():
    """The menu's clickable regions as the game defines them (game/menu_hot_spots.h), inclusive
    pixel bounds (x0, y0, x1, y1)."""
    path = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                        "game", "menu_hot_spots.h")
    with open(path) as f:
        found = dict((name, tuple(int(v) for v in values)) for name, *values in re.findall(
            r"HotSpot (k\w+)\{(\d+), (\d+), (\d+), (\d+)\};", f.read()))
    return found["kPlayButton"], found["kCloseBox"], found["kHomePageLink"], found["kBuyLink"]


HOT_PLAY, HOT_CLOSE, HOT_HOME, HOT_BUY = _read_hot_spots()

# Where the visible parts of the menu were drawn, filled in while drawing so
# the self-check can compare them with the hot spots.
drawn_boxes = {}


# --------------------------------------------------------------------------
# Sky


def sky_picture():
    surf, ctx = surface(800, 600)
    paint_sky(ctx)
    # five cartoon clouds: (centre x, bottom y, width, template, mirrored)
    for cx, bottom, width, tpl, mir in [
        (165, 190, 230, 0, False),
        (590, 140, 190, 1, True),
        (395, 345, 265, 2, False),
        (125, 505, 185, 1, False),
        (655, 540, 245, 0, True),
    ]:
        draw_cloud(ctx, cx, bottom, width, tpl, mir)
    return to_image(surf)


# --------------------------------------------------------------------------
# Crosshair


def crosshair_picture():
    surf, ctx = surface(100, 100)
    c = 50.0
    ring_r, ring_w, edge = 27.0, 7.0, 2.0

    def ticks():
        for ang in (0, 90, 180, 270):
            ctx.save()
            ctx.translate(c, c)
            ctx.rotate(math.radians(ang))
            rounded_rect(ctx, -3.5, -45.0, 3.5, -14.0, 3.0)
            ctx.restore()

    def ring():
        ctx.new_sub_path()
        ctx.arc(c, c, ring_r + ring_w / 2, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc_negative(c, c, ring_r - ring_w / 2, 2 * math.pi, 0)

    # black outline of the whole mark first, then red on top
    ctx.set_source_rgba(0, 0, 0, 1)
    ctx.set_line_width(2 * edge)
    ring()
    ctx.stroke()
    ticks()
    ctx.stroke_preserve()
    ctx.fill()
    set_radial(ctx, c - 10, c - 10, 2, c, c, ring_r + 8,
               [(0.0, RED_LIGHT), (0.75, RED), (1.0, RED_DARK)])
    ring()
    ctx.fill()
    set_linear(ctx, c - 4, 0, c + 4, 0, [(0.0, RED_LIGHT), (1.0, RED)])
    ticks()
    ctx.fill()
    # aim point: a tiny dot at the exact centre
    ctx.arc(c, c, 2.6, 0, 2 * math.pi)
    ctx.set_source_rgba(0, 0, 0, 1)
    ctx.fill()
    ctx.arc(c, c, 1.3, 0, 2 * math.pi)
    ctx.set_source_rgba(*RED)
    ctx.fill()
    return to_image(surf)


# --------------------------------------------------------------------------
# Balloons


def balloon_outline(slim=False, n=360):
    """Unit balloon: y from -1 (top) to 1 (bottom), narrowing towards the knot."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        u, v = math.sin(t), -math.cos(t)
        if slim:
            x = math.copysign(abs(u) ** 0.62, u) * (1 - 0.16 * ((1 + v) / 2) ** 3)
        else:
            x = u * (1 - 0.24 * ((1 + v) / 2) ** 2)
        pts.append((x, v))
    return pts


def draw_balloon(ctx, box, body, light, dark, slim, knot_h, string_end, line=3.0,
                 sway=3.0):
    """A balloon whose inked body (outline included) fills box exactly.

    box = (x0, y0, x1, y1) in pixel-edge coordinates; the string hangs from
    the knot and ends at string_end (a pixel-edge y).
    """
    x0, y0, x1, y1 = box
    h = line / 2
    pts = fit_points(balloon_outline(slim), x0 + h, y0 + h, x1 - h, y1 - h)
    cx = (x0 + x1) / 2
    bottom = y1 - h
    # string (drawn first, the knot covers its top)
    ctx.save()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.move_to(cx, bottom + knot_h - 1)
    length = string_end - (bottom + knot_h - 1)
    steps = 40
    for i in range(1, steps + 1):
        f = i / steps
        ctx.line_to(cx + sway * math.sin(f * 2.2 * math.pi) * min(1.0, f * 3), bottom + knot_h - 1 + f * length)
    ctx.set_line_width(1.8)
    ctx.set_source_rgba(*rgb("#2a2a3a"))
    ctx.stroke()
    ctx.restore()
    # knot
    kw = 5.5
    polygon(ctx, [(cx - 2.5, bottom - 2), (cx + 2.5, bottom - 2),
                  (cx + kw, bottom + knot_h), (cx - kw, bottom + knot_h)])
    ctx.set_line_width(2.0)
    ctx.set_source_rgba(*NAVY)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*dark)
    ctx.fill()
    # body
    polygon(ctx, pts)
    ctx.set_line_width(line)
    ctx.set_source_rgba(*NAVY)
    ctx.stroke_preserve()
    w, hgt = x1 - x0, y1 - y0
    hx, hy = x0 + w * 0.34, y0 + hgt * 0.26
    set_radial(ctx, hx, hy, 2, hx, hy, max(w, hgt) * 0.85,
               [(0.0, light), (0.35, body), (0.85, dark), (1.0, dark)])
    ctx.fill()
    # soft reflected light along the lower right
    ctx.save()
    polygon(ctx, pts)
    ctx.clip()
    set_radial(ctx, x0 + w * 0.64, y0 + hgt * 0.74, 0, x0 + w * 0.64, y0 + hgt * 0.74, w * 0.32,
               [(0.0, rgb("#ffffff", 0.12)), (1.0, rgb("#ffffff", 0.0))])
    ctx.paint()
    ctx.restore()
    # glossy highlight at the upper left
    ctx.save()
    ctx.translate(x0 + w * 0.30, y0 + hgt * (0.17 if slim else 0.22))
    ctx.rotate(math.radians(-28 if not slim else -12))
    ctx.scale(w * 0.12, hgt * (0.13 if slim else 0.12))
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.fill()
    ctx.arc(x0 + w * 0.22, y0 + hgt * (0.33 if slim else 0.40), max(1.6, w * 0.04), 0, 2 * math.pi)
    ctx.set_source_rgba(1, 1, 1, 0.75)
    ctx.fill()
    return pts


RED_BODY_BOX = (16, 8, 90, 126)      # inked body covers pixels x 16..89, y 8..125
RED_STRING_END = 173.4                # string covers rows down to 173
GREEN_BODY_BOX = (33, 19, 81, 203)   # pixels x 33..80, y 19..202 of the cell
GREEN_STRING_END = 244.4              # string down to row 244


def red_balloon_picture():
    surf, ctx = surface(110, 198)
    draw_balloon(ctx, RED_BODY_BOX, RED, RED_LIGHT, RED_DARK, False, 8, RED_STRING_END, sway=3.5)
    return to_image(surf)


def shred(ctx, rng, x, y, size, angle):
    """A torn scrap of green balloon rubber."""
    pts = []
    k = 7
    for i in range(k):
        a = angle + 2 * math.pi * i / k
        r = size * (0.45 + 0.55 * rng.random()) * (1.0 if i % 2 == 0 else 0.55)
        pts.append((x + r * math.cos(a) * 1.3, y + r * math.sin(a) * 0.8))
    polygon(ctx, pts)
    ctx.set_line_width(2.0)
    ctx.set_source_rgba(*NAVY)
    ctx.stroke_preserve()
    set_linear(ctx, x - size, y - size, x + size, y + size, [(0.0, GREEN_LIGHT), (0.5, GREEN), (1.0, GREEN_DARK)])
    ctx.fill()


def pop_flash(ctx, x, y, r_out, r_in, spikes=10, alpha=1.0):
    pts = star_points(x, y, r_out, r_in, spikes, -math.pi / 2 + 0.2)
    polygon(ctx, pts)
    ctx.set_line_width(2.5)
    ctx.set_source_rgba(*NAVY[:3], alpha)
    ctx.stroke_preserve()
    set_radial(ctx, x, y, 0, x, y, r_out, [(0.0, rgb("#ffffff", alpha)), (0.45, rgb("#fff7b0", alpha)),
                                          (1.0, rgb("#ffd83a", alpha))])
    ctx.fill()


def green_strip_picture():
    surf, ctx = surface(500, 267)
    rng = random.Random(7)
    x0, y0, x1, y1 = GREEN_BODY_BOX
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    for cell in range(5):
        ctx.save()
        ctx.translate(100 * cell, 0)
        ctx.rectangle(0, 0, 100, 267)
        ctx.clip()
        if cell == 0:
            draw_balloon(ctx, GREEN_BODY_BOX, GREEN, GREEN_LIGHT, GREEN_DARK, True, 8, GREEN_STRING_END, sway=2.5)
        elif cell == 1:
            # the skin gives way: balloon still whole, a flash where it was hit
            draw_balloon(ctx, (x0 + 2, y0 + 3, x1 - 2, y1 - 1), GREEN, GREEN_LIGHT, GREEN_DARK, True, 8,
                         GREEN_STRING_END, sway=2.5)
            pop_flash(ctx, cx - 4, y0 + 52, 20, 9, 9)
        else:
            # scraps fly outwards, the flash fades, the string falls
            spread = {2: 0.55, 3: 0.85, 4: 1.1}[cell]
            count = {2: 9, 3: 7, 4: 5}[cell]
            size = {2: 11, 3: 8, 4: 6}[cell]
            for i in range(count):
                a = 2 * math.pi * i / count + rng.uniform(-0.3, 0.3)
                dist = spread * rng.uniform(0.45, 1.0)
                sx = cx + math.cos(a) * 36 * dist
                sy = cy - 20 + math.sin(a) * 85 * dist
                shred(ctx, rng, sx, sy, size * rng.uniform(0.8, 1.2), rng.uniform(0, math.pi))
            if cell in (2, 3):
                r = 30 if cell == 2 else 22
                pop_flash(ctx, cx, cy - 20, r, r * 0.45, 12, 1.0 if cell == 2 else 0.6)
            # knot and string dropping
            drop = {2: 6, 3: 16, 4: 26}[cell]
            ky = y1 + drop
            ctx.save()
            ctx.set_line_cap(cairo.LINE_CAP_BUTT)
            ctx.move_to(cx, ky + 5)
            for i in range(1, 31):
                f = i / 30
                ctx.line_to(cx + 4 * math.sin(f * 3 * math.pi + cell), ky + 5 + f * (GREEN_STRING_END - y1 - 10))
            ctx.set_line_width(1.8)
            ctx.set_source_rgba(*rgb("#2a2a3a"))
            ctx.stroke()
            ctx.restore()
            polygon(ctx, [(cx - 3, ky - 2), (cx + 3, ky - 2), (cx + 5.5, ky + 6), (cx - 5.5, ky + 6)])
            ctx.set_line_width(2.0)
            ctx.set_source_rgba(*NAVY)
            ctx.stroke_preserve()
            ctx.set_source_rgba(*GREEN_DARK)
            ctx.fill()
        ctx.restore()
    return to_image(surf)


# --------------------------------------------------------------------------
# Ring of stars


def star_ring_picture():
    surf, ctx = surface(150, 150)
    c = 75.0
    ring, r_out, r_in = 47.0, 19.0, 8.0
    for i in range(7):
        a = -math.pi / 2 + 2 * math.pi * i / 7
        x, y = c + ring * math.cos(a), c + ring * math.sin(a)
        pts = star_points(x, y, r_out, r_in, 5, a)   # one point faces outwards
        polygon(ctx, pts)
        ctx.set_line_width(3.0)
        ctx.set_source_rgba(0, 0, 0, 1)
        ctx.stroke_preserve()
        set_radial(ctx, x - 4, y - 5, 1, x, y, r_out,
                   [(0.0, YELLOW_LIGHT), (0.55, YELLOW), (1.0, rgb("#f4a81c"))])
        ctx.fill()
        # small shine on each star
        ctx.arc(x - 4, y - 4, 2.6, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.8)
        ctx.fill()
    return to_image(surf)


# --------------------------------------------------------------------------
# Fireball strip


FIRE_FULL = 106.0
FIRE_FIRST = 37.0


def fire_diameter(cell):
    if cell >= 20:
        return FIRE_FULL
    f = (cell - 1) / 19.0
    return FIRE_FIRST + (FIRE_FULL - FIRE_FIRST) * (1 - (1 - f) ** 2)


def fire_blob(ctx, rng, cx, cy, radius, puffs, jitter):
    """A lumpy union of puffs whose outer edge stays within radius."""
    core = radius * 0.62
    ctx.new_sub_path()
    ctx.arc(cx, cy, core, 0, 2 * math.pi)
    for i in range(puffs):
        a = 2 * math.pi * i / puffs + rng.uniform(-jitter, jitter)
        pr = radius * rng.uniform(0.30, 0.40)
        d = radius - pr
        ctx.new_sub_path()
        ctx.arc(cx + d * math.cos(a), cy + d * math.sin(a), pr, 0, 2 * math.pi)


def spark(ctx, x, y, size, angle):
    pts = star_points(x, y, size, size * 0.35, 4, angle)
    polygon(ctx, pts)
    ctx.set_line_width(1.2)
    ctx.set_source_rgba(*FIRE_EDGE)
    ctx.stroke_preserve()
    set_radial(ctx, x, y, 0, x, y, size, [(0.0, YELLOW_LIGHT), (0.6, YELLOW), (1.0, ORANGE)])
    ctx.fill()


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def draw_fire_cell(ctx, cell, scale):
    """One fireball frame centred at (64, 64); scale trims it to its measured size."""
    rng = random.Random(1000 + cell)
    cx = cy = 64.0
    d = fire_diameter(cell) * scale
    R = d / 2
    ctx.save()
    # the blob grows from nothing (cell 1 is sparks only) to most of the frame
    grow = min(1.0, (cell - 1) / 8.0)
    blob_r = (R - 6) * (0.25 + 0.75 * grow) if cell > 1 else 0
    late = max(0, cell - 19)        # cells 20..24: the fire boils and cools
    if blob_r > 0:
        cool = late / 5.0
        layers = [
            (1.00, rgb("#e8401b") if not late else mix(rgb("#e8401b"), rgb("#c22a17"), cool),
             rgb("#ff6a1f"), True),
            (0.80 - 0.03 * late, ORANGE, rgb("#ffa42a"), False),
            (0.58 - 0.04 * late, YELLOW, rgb("#ffe45c"), False),
            (0.33 - 0.04 * late, YELLOW_LIGHT, rgb("#fffbe0"), False),
        ]
        for k, (f, edge_col, mid_col, outlined) in enumerate(layers):
            r = blob_r * f
            if r <= 1:
                continue
            lr = random.Random(cell * 31 + k)
            ox = lr.uniform(-1.5, 1.5) * f
            oy = lr.uniform(-1.5, 1.5) * f
            fire_blob(ctx, lr, cx + ox, cy + oy - (1 - f) * 3, r, 9, 0.25)
            if outlined:
                ctx.set_line_width(2.5)
                ctx.set_source_rgba(*FIRE_EDGE)
                ctx.stroke_preserve()
            set_radial(ctx, cx - r * 0.2, cy - r * 0.3, 0, cx, cy, r * 1.05,
                       [(0.0, mid_col), (1.0, edge_col)])
            ctx.fill()
    # sparks on the rim
    count = 7 if cell < 20 else 9
    for i in range(count):
        a = 2 * math.pi * i / count + rng.uniform(-0.35, 0.35)
        size = rng.uniform(4.0, 6.5) * (1.0 if cell > 1 else 1.1)
        dist = R - size
        if cell > 1:
            dist = rng.uniform(max(blob_r, R * 0.6), R - size)
        spark(ctx, cx + dist * math.cos(a), cy + dist * math.sin(a), size, a)
    if cell == 1:
        ctx.arc(cx, cy, 5, 0, 2 * math.pi)
        set_radial(ctx, cx, cy, 0, cx, cy, 5, [(0.0, YELLOW_LIGHT), (1.0, ORANGE)])
        ctx.fill()
    ctx.restore()


def fire_strip_picture():
    from draw import alpha_bbox
    surf, ctx = surface(1280, 384)
    for cell in range(1, 25):
        # draw once, measure, redraw scaled so the width comes out as intended
        probe, pctx = surface(128, 128)
        draw_fire_cell(pctx, cell, 1.0)
        b = alpha_bbox(to_image(probe))
        measured = b[2] - b[0] + 1
        scale = fire_diameter(cell) / measured
        # and once more to centre its inked box in the cell
        probe, pctx = surface(128, 128)
        draw_fire_cell(pctx, cell, scale)
        b = alpha_bbox(to_image(probe))
        dx = round(63.5 - (b[0] + b[2]) / 2)
        dy = round(63.5 - (b[1] + b[3]) / 2)
        ctx.save()
        ctx.translate(128 * (cell % 10), 128 * (cell // 10))
        ctx.rectangle(0, 0, 128, 128)
        ctx.clip()
        ctx.translate(dx, dy)
        draw_fire_cell(ctx, cell, scale)
        ctx.restore()
    return to_image(surf)


# --------------------------------------------------------------------------
# Menu screens


def button(ctx, box, fill_stops, label, face, max_size):
    x0, y0, x1, y1 = box
    r = (y1 - y0) / 2
    rounded_rect(ctx, x0 + 2, y0 + 4, x1 + 2, y1 + 4, r)
    ctx.set_source_rgba(*NAVY[:3], 0.35)
    ctx.fill()
    rounded_rect(ctx, x0, y0, x1, y1, r)
    ctx.set_line_width(3.0)
    ctx.set_source_rgba(*NAVY)
    ctx.stroke_preserve()
    set_linear(ctx, 0, y0, 0, y1, fill_stops)
    ctx.fill()
    # glossy upper half
    rounded_rect(ctx, x0 + 6, y0 + 3, x1 - 6, (y0 + y1) / 2, r * 0.6)
    set_linear(ctx, 0, y0, 0, (y0 + y1) / 2, [(0.0, rgb("#ffffff", 0.55)), (1.0, rgb("#ffffff", 0.05))])
    ctx.fill()
    size = fit_size(ctx, face, label, (x1 - x0) - 22, (y1 - y0) - 14, max_size)
    ink = lettering(ctx, label, (x0 + x1) / 2, (y0 + y1) / 2 + 1, face, size, WHITE_FILL,
                    line=3.5, shadow=(1.5, 2.0, 0.5))
    return (x0 - 1.5, y0 - 1.5, x1 + 2 + 1.5, y1 + 4 + 1.5), ink


def small_balloon(ctx, x, y, w, h, body, light, dark, slim=False):
    draw_balloon(ctx, (x, y, x + w, y + h), body, light, dark, slim, 4, y + h + 14, line=2.2, sway=1.5)


def menu_picture(kind):
    """kind: 'title', 'pause' or 'complete'."""
    surf, ctx = surface(800, 600)
    paint_sky(ctx)
    boxes = {}
    # scenery clouds, kept clear of the lettering and the buttons
    draw_cloud(ctx, 105, 412, 112, 1, False)
    draw_cloud(ctx, 722, 398, 104, 2, True)
    draw_cloud(ctx, 405, 586, 160, 0, False)
    # title lettering across the top, a balloon on each side
    small_balloon(ctx, 42, 40, 38, 56, RED, RED_LIGHT, RED_DARK)
    small_balloon(ctx, 712, 52, 28, 62, GREEN, GREEN_LIGHT, GREEN_DARK, slim=True)
    size = fit_size(ctx, TITLE_FACE, "CLOUDPOP", 560, 120, 120)
    boxes["title"] = lettering(ctx, "CLOUDPOP", 400, 82, TITLE_FACE, size, GOLD_FILL,
                               line=9.0, shadow=(4.0, 6.0, 0.55), highlight=True)
    # close box: red square, white cross
    x0, y0, x1, y1 = 764.0, 10.0, 788.0, 34.0
    rounded_rect(ctx, x0, y0, x1, y1, 4)
    ctx.set_line_width(3.0)
    ctx.set_source_rgba(*NAVY)
    ctx.stroke_preserve()
    set_linear(ctx, 0, y0, 0, y1, [(0.0, RED_LIGHT), (0.5, RED), (1.0, RED_DARK)])
    ctx.fill()
    ctx.set_line_width(3.6)
    ctx.set_source_rgba(*WHITE)
    ctx.move_to(x0 + 7, y0 + 7)
    ctx.line_to(x1 - 7, y1 - 7)
    ctx.move_to(x1 - 7, y0 + 7)
    ctx.line_to(x0 + 7, y1 - 7)
    ctx.stroke()
    boxes["close"] = (x0 - 1.5, y0 - 1.5, x1 + 1.5, y1 + 1.5)
    # buy cloud, bottom left
    draw_cloud(ctx, 162, 552, 178, 0, False, edge=NAVY, line=3.0, shadow_alpha=0.25)
    boxes["buy cloud"] = cloud_extent(162, 552, 178, 0, 3.0)
    boxes["buy button"], boxes["buy label"] = button(
        ctx, (100, 494, 222, 534), [(0.0, rgb("#ffd45a")), (1.0, ORANGE_DARK)], "BUY NOW!", TITLE_FACE, 30)
    # play cloud, bottom right
    draw_cloud(ctx, 652, 516, 182, 2, True, edge=NAVY, line=3.0, shadow_alpha=0.25)
    boxes["play cloud"] = cloud_extent(652, 516, 182, 2, 3.0)
    label = {"title": "Play game", "pause": "Back to game", "complete": "NEXT LEVEL"}[kind]
    boxes["play button"], boxes["play label"] = button(
        ctx, (584, 462, 718, 502), [(0.0, GREEN_LIGHT), (1.0, GREEN_DARK)], label, TITLE_FACE, 28)
    # web address, bottom right
    boxes["home"] = lettering(ctx, WEB_ADDRESS, 795, 590.5, SMALL_FACE, 12.5, [(0.0, WHITE), (1.0, WHITE)],
                              line=2.0, shadow=None, anchor="right")
    # centre text
    if kind == "title":
        small_balloon(ctx, 62, 218, 22, 42, GREEN, GREEN_LIGHT, GREEN_DARK, slim=True)
        small_balloon(ctx, 58, 300, 30, 38, RED, RED_LIGHT, RED_DARK)
        lettering(ctx, "Hit the green balloons to get points", 415, 245, BODY_FACE,
                  fit_size(ctx, BODY_FACE, "Hit the green balloons to get points", 620, 60, 38),
                  [(0.0, GREEN_LIGHT), (1.0, rgb("#7fe05a"))], line=5.0, shadow=(2, 3, 0.45))
        lettering(ctx, "Red balloons decrease your score", 415, 322, BODY_FACE,
                  fit_size(ctx, BODY_FACE, "Hit the green balloons to get points", 620, 60, 38),
                  [(0.0, rgb("#ffc2b8")), (1.0, rgb("#ff8a78"))], line=5.0, shadow=(2, 3, 0.45))
    elif kind == "pause":
        lettering(ctx, "PAUSE", 400, 285, TITLE_FACE, 110, WHITE_FILL, line=8.0,
                  shadow=(4, 6, 0.5), highlight=True)
    else:
        size = fit_size(ctx, TITLE_FACE, "COMPLETE", 520, 100, 92)
        lettering(ctx, "LEVEL", 400, 228, TITLE_FACE, size, GOLD_FILL, line=8.0,
                  shadow=(4, 6, 0.5), highlight=True)
        lettering(ctx, "COMPLETE", 400, 330, TITLE_FACE, size, GOLD_FILL, line=8.0,
                  shadow=(4, 6, 0.5), highlight=True)
        for sx, sy, r in [(238, 200, 20), (566, 206, 17), (112, 318, 14), (690, 322, 15)]:
            polygon(ctx, star_points(sx, sy, r, r * 0.42))
            ctx.set_line_width(2.5)
            ctx.set_source_rgba(*NAVY)
            ctx.stroke_preserve()
            ctx.set_source_rgba(*YELLOW)
            ctx.fill()
    drawn_boxes[kind] = boxes
    return to_image(surf)


# --------------------------------------------------------------------------
# Logo


def logo_picture():
    surf, ctx = surface(800, 600)
    ctx.set_source_rgb(0, 0, 0)
    ctx.paint()
    cx, cy = 400.0, 235.0
    # emblem: a white ring holding a balloon and a little whistle of wind
    ctx.set_source_rgb(1, 1, 1)
    ctx.set_line_width(9)
    ctx.arc(cx, cy, 96, 0, 2 * math.pi)
    ctx.stroke()
    ctx.set_line_width(3)
    ctx.arc(cx, cy, 82, 0, 2 * math.pi)
    ctx.stroke()
    pts = fit_points(balloon_outline(False), cx - 34, cy - 62, cx + 34, cy + 22)
    polygon(ctx, pts)
    ctx.fill()
    polygon(ctx, [(cx - 4, cy + 19), (cx + 4, cy + 19), (cx + 8, cy + 30), (cx - 8, cy + 30)])
    ctx.fill()
    ctx.set_line_width(3)
    ctx.move_to(cx, cy + 30)
    ctx.curve_to(cx - 10, cy + 45, cx + 10, cy + 55, cx, cy + 70)
    ctx.stroke()
    # the balloon's shine, cut out in black
    ctx.save()
    ctx.translate(cx - 14, cy - 40)
    ctx.rotate(math.radians(-30))
    ctx.scale(7, 12)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgb(0, 0, 0)
    ctx.fill()
    # wind lines
    ctx.set_source_rgb(1, 1, 1)
    ctx.set_line_width(5)
    for dy, length in [(-18, 20), (-2, 26), (14, 16)]:
        ctx.move_to(cx + 46, cy + dy)
        ctx.line_to(cx + 46 + length, cy + dy)
        ctx.stroke()
        ctx.move_to(cx - 46, cy + dy)
        ctx.line_to(cx - 46 - length, cy + dy)
        ctx.stroke()
    # name
    set_face(ctx, TITLE_FACE, 64)
    xb, yb, w, h, xa, ya = ctx.text_extents(PUBLISHER)
    ctx.move_to(cx - (xb + w / 2), 420 - (yb + h / 2))
    ctx.text_path(PUBLISHER)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()
    # web address, small, bottom right
    set_face(ctx, SMALL_FACE, 13)
    xb, yb, w, h, xa, ya = ctx.text_extents(WEB_ADDRESS)
    ctx.move_to(792 - (xb + w), 590 - (yb + h / 2))
    ctx.text_path(WEB_ADDRESS)
    ctx.fill()
    return to_image(surf).convert("RGB")


# --------------------------------------------------------------------------
# Font strip


FONT_FACE = BODY_FACE
GLYPH_MAX_W = 21.0       # inked width, outline included; the game advances 20 px
GLYPH_LINE = 3.4         # navy outline (1.5 px outside the letter)
GLYPH_BASELINE = 25.5
GLYPH_SIZE = 27.0


def glyph_char(code):
    ch = chr(code)
    if ch == "_":
        return None      # an underscore prints as a gap between words
    return ch.upper()


def font_picture():
    surf, ctx = surface(320, 288)
    for cell in range(90):
        ch = glyph_char(cell + 33)
        if ch is None:
            continue
        ox, oy = 32 * (cell % 10), 32 * (cell // 10)
        set_face(ctx, FONT_FACE, GLYPH_SIZE)
        xb, yb, w, h, xa, ya = ctx.text_extents(ch)
        ink_w = w + GLYPH_LINE
        sx = min(1.0, GLYPH_MAX_W / ink_w)
        # glyphs that would reach past the cell bottom or top are lifted/shrunk
        top, bottom = GLYPH_BASELINE + yb, GLYPH_BASELINE + yb + h
        shift = 0.0
        if bottom + GLYPH_LINE / 2 + 1.5 > 31:
            shift = 31 - (bottom + GLYPH_LINE / 2 + 1.5)
        if top + shift - GLYPH_LINE / 2 < 1:
            shift = 1 - (top - GLYPH_LINE / 2)
        ctx.save()
        ctx.translate(ox + 16, oy + GLYPH_BASELINE + shift)
        ctx.scale(sx, 1.0)
        ctx.move_to(-(xb + w / 2), 0)
        ctx.text_path(ch)
        ctx.restore()
        path = ctx.copy_path()
        # soft drop shadow, outline, then the white face
        ctx.save()
        ctx.translate(1.0, 1.5)
        ctx.new_path()
        ctx.append_path(path)
        ctx.set_line_width(GLYPH_LINE)
        ctx.set_source_rgba(*NAVY[:3], 0.45)
        ctx.stroke_preserve()
        ctx.fill()
        ctx.restore()
        ctx.new_path()
        ctx.append_path(path)
        ctx.set_line_width(GLYPH_LINE)
        ctx.set_source_rgba(*NAVY)
        ctx.stroke_preserve()
        set_linear(ctx, 0, oy + top + shift, 0, oy + bottom + shift,
                   [(0.0, WHITE), (0.55, WHITE), (1.0, rgb("#cfe6ff"))])
        ctx.fill()
    return to_image(surf)
