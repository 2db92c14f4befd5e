#!/usr/bin/env python3
"""Draws the setup program's pictures into resources/pictures/ as PNG files.

Each picture is a list of filled shapes painted in order and sampled 4x4
times per pixel, so that edges are smooth. Run it again after changing a
shape; the PNG files are committed."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "pictures")
SUB = 4


def png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


# Shapes: functions of a point (x, y) in picture units that say whether it is inside.
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def capsule(x0, y0, x1, y1, r):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= r * r
    return inside


def rotated(shape, cx, cy, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)

    def inside(x, y):
        x, y = x - cx, y - cy
        return shape(cx + c * x + s * y, cy - s * x + c * y)
    return inside


def vertical_gradient(top, bottom, height):
    def colour(x, y):
        t = max(0.0, min(1.0, y / height))
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
    return colour


def over(below, above):
    a = above[3] / 255
    if a >= 1 or below[3] == 0:
        return above
    return tuple(round(b + (t - b) * a) for b, t in zip(below[:3], above[:3])) + (below[3],)


def render(path, width, height, scene):
    pixels = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0, 0, 0, 0]
            for sy in range(SUB):
                for sx in range(SUB):
                    x, y = px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB
                    colour = (0, 0, 0, 0)
                    for shape, paint in scene:
                        if shape(x, y):
                            colour = over(colour, paint(x, y) if callable(paint) else paint)
                    alpha = colour[3]
                    for i in range(3):
                        acc[i] += colour[i] * alpha
                    acc[3] += alpha
            n = SUB * SUB
            a = acc[3]
            row.append(tuple(round(acc[i] / a) if a else 0 for i in range(3)) + (round(a / n),))
        pixels.append(row)
    png(path, width, height, pixels)


NAVY = (0, 0, 128, 255)
TEAL = (0, 128, 128, 255)
WHITE = (255, 255, 255, 255)
SILVER = (192, 192, 192, 255)
GREY = (96, 96, 96, 255)
RED = (200, 24, 24, 255)
GREEN = (32, 160, 64, 255)
YELLOW = (240, 200, 40, 255)


def shield(cx, top, w, h):
    half = w / 2
    return polygon([(cx - half, top), (cx + half, top), (cx + half, top + h * 0.45),
                    (cx + half * 0.6, top + h * 0.8), (cx, top + h), (cx - half * 0.6, top + h * 0.8),
                    (cx - half, top + h * 0.45)])


def draw_setup():
    # A diskette with a green arrow going into a box.
    scene = [
        (rect(6, 4, 58, 58), NAVY),
        (rect(18, 4, 46, 22), SILVER),
        (rect(36, 7, 42, 19), NAVY),
        (rect(13, 32, 51, 58), WHITE),
        (rect(17, 38, 47, 40), GREY),
        (rect(17, 45, 47, 47), GREY),
        (rect(17, 52, 40, 54), GREY),
        (polygon([(44, 26), (62, 40), (44, 54), (44, 46), (30, 46), (30, 34), (44, 34)]), GREEN),
    ]
    render(os.path.join(OUT, "setup.png"), 64, 64, scene)


def draw_syringe():
    # A syringe lying diagonally, needle to the bottom left.
    body = [
        (rect(14, 27, 44, 37), SILVER),
        (rect(16, 29, 34, 35), (70, 140, 230, 255)),
        (rect(44, 24, 47, 40), GREY),
        (rect(47, 30, 58, 34), GREY),
        (rect(58, 24, 61, 40), GREY),
        (rect(8, 30, 14, 34), GREY),
        (rect(1, 31.3, 8, 32.7), (60, 60, 60, 255)),
    ]
    for x in (20, 26, 32, 38):
        body.append((rect(x, 27, x + 0.8, 31), NAVY))
    scene = [(rotated(shape, 32, 32, 35), paint) for shape, paint in body]
    render(os.path.join(OUT, "syringe.png"), 64, 64, scene)


def draw_icon():
    scene = [
        (shield(16, 2, 26, 28), NAVY),
        (shield(16, 4.5, 21, 23), TEAL),
        (rect(14, 8, 18, 24), WHITE),
        (rect(9, 13, 23, 17), WHITE),
    ]
    render(os.path.join(OUT, "icon.png"), 32, 32, scene)


def draw_wizard():
    # The wizard's left picture: a night-blue field, a large shield with a
    # cross, and a syringe-like bar of light below it.
    w, h = 150, 330
    scene = [
        (rect(0, 0, w, h), vertical_gradient((0, 96, 112), (0, 0, 72), h)),
        (ring(75, 120, 58, 62), (255, 255, 255, 60)),
        (ring(75, 120, 70, 72), (255, 255, 255, 35)),
        (shield(75, 60, 84, 110), WHITE),
        (shield(75, 66, 72, 96), NAVY),
        (rect(68, 82, 82, 140), YELLOW),
        (rect(52, 98, 98, 112), YELLOW),
        (capsule(30, 240, 120, 240, 6), SILVER),
        (capsule(36, 240, 88, 240, 3.5), (70, 140, 230, 255)),
        (rect(120, 232, 124, 248), GREY),
        (capsule(10, 240, 24, 240, 1), GREY),
    ]
    for i, (x, y, r) in enumerate([(24, 30, 2), (126, 44, 1.5), (110, 290, 2), (38, 300, 1.5),
                                   (130, 190, 1.5), (18, 190, 2)]):
        scene.append((circle(x, y, r), (255, 255, 255, 140 + 20 * (i % 3))))
    render(os.path.join(OUT, "wizard.png"), w, h, scene)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    draw_setup()
    draw_syringe()
    draw_icon()
    draw_wizard()
