#!/usr/bin/env python3
"""Draws the bundle images into app/Resources/Images.

Every shape is a signed distance function in pixel coordinates (negative inside); a fill turns the
distance at each pixel centre into antialiased coverage. Standard library only, deterministic output.
"""
import math
import os
import struct
import sys
import zlib

RED, GREY, LINE, BG = 0xDD2727, 0x6C7A81, 0xCDCDCD, 0xEFEFF4
WHITE, DARK = 0xFFFFFF, 0x4A4A4A


# ---------------------------------------------------------------- shapes (signed distances)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Not exact, but close enough near the edge for antialiasing.
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)


def rbox(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def seg(ax, ay, bx, by, w):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def d(x, y):
        t = min(max(((x - ax) * dx + (y - ay) * dy) / ll, 0), 1)
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - w / 2
    return d


def polyline(pts, w):
    return union(*[seg(*pts[i], *pts[i + 1], w) for i in range(len(pts) - 1)])


def poly(pts):
    n = len(pts)

    def d(x, y):
        best, sign = float("inf"), 1
        j = n - 1
        for i in range(n):
            (xi, yi), (xj, yj) = pts[i], pts[j]
            ex, ey, wx, wy = xj - xi, yj - yi, x - xi, y - yi
            t = min(max((wx * ex + wy * ey) / (ex * ex + ey * ey), 0), 1)
            best = min(best, (wx - ex * t) ** 2 + (wy - ey * t) ** 2)
            c1, c2, c3 = y >= yi, y < yj, ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
            j = i
        return sign * math.sqrt(best)
    return d


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def inter(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def sub(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def stroke(f, w):
    return lambda x, y: abs(f(x, y)) - w / 2


def rotated(f, cx, cy, ang):
    c, s = math.cos(ang), math.sin(ang)
    return lambda x, y: f(cx + (x - cx) * c + (y - cy) * s, cy - (x - cx) * s + (y - cy) * c)


# ---------------------------------------------------------------- composite symbols (centre, size)

def heart(cx, cy, s):
    r, a, h = 0.27 * s, 0.22 * s, 0.58 * s
    top = cy - 0.15 * s

    def tangent(sx):
        vx, vy = -sx * a, h
        dist = math.hypot(vx, vy)
        ux, uy, beta = vx / dist, vy / dist, -math.acos(r / dist) * sx
        tx = ux * math.cos(beta) - uy * math.sin(beta)
        ty = ux * math.sin(beta) + uy * math.cos(beta)
        return (cx + sx * a + r * tx, top + r * ty)
    body = poly([(cx, top + h), tangent(1), (cx + a, top), (cx - a, top), tangent(-1)])
    return union(circle(cx - a, top, r), circle(cx + a, top, r), body)


def person(cx, cy, s):
    return union(circle(cx, cy - 0.2 * s, 0.19 * s), rbox(cx, cy + 0.3 * s, 0.34 * s, 0.2 * s, 0.17 * s))


def house(cx, cy, s):
    roof = poly([(cx - 0.48 * s, cy - 0.02 * s), (cx, cy - 0.44 * s), (cx + 0.48 * s, cy - 0.02 * s)])
    walls = rbox(cx, cy + 0.2 * s, 0.32 * s, 0.24 * s, 0.03 * s)
    return sub(union(roof, walls), rbox(cx, cy + 0.32 * s, 0.08 * s, 0.14 * s, 0.02 * s))


def document(cx, cy, s):
    return rbox(cx, cy, 0.36 * s, 0.44 * s, 0.08 * s)


def doc_lines(cx, cy, s, w):
    return union(*[seg(cx - 0.18 * s, cy + k * s, cx + 0.18 * s, cy + k * s, w) for k in (-0.2, 0, 0.2)])


def star(cx, cy, s):
    pts = []
    for i in range(10):
        rr, ang = (0.5 * s if i % 2 == 0 else 0.2 * s), -math.pi / 2 + i * math.pi / 5
        pts.append((cx + rr * math.cos(ang), cy + 0.05 * s + rr * math.sin(ang)))
    return poly(pts)


def gear(cx, cy, s):
    tooth = rbox(cx, cy - 0.38 * s, 0.09 * s, 0.1 * s, 0.02 * s)
    teeth = [rotated(tooth, cx, cy, k * math.pi / 4) for k in range(8)]
    return sub(union(circle(cx, cy, 0.3 * s), *teeth), circle(cx, cy, 0.12 * s))


def hand(cx, cy, s):
    palm = rbox(cx + 0.04 * s, cy + 0.18 * s, 0.24 * s, 0.24 * s, 0.12 * s)
    tips = ((-0.14, -0.3), (-0.02, -0.42), (0.1, -0.4), (0.22, -0.28))
    fingers = [seg(cx + fx * s, cy + 0.05 * s, cx + fx * s, cy + ty * s, 0.1 * s) for fx, ty in tips]
    thumb = seg(cx - 0.16 * s, cy + 0.2 * s, cx - 0.38 * s, cy - 0.02 * s, 0.11 * s)
    return union(palm, thumb, *fingers)


# ---------------------------------------------------------------- text (TrueType outlines)

class TrueTypeFont:
    """Reads the outlines of a TrueType font's glyphs (cmap format 4, glyf), for text drawn as shapes."""

    def __init__(self, path):
        if not os.path.exists(path):
            sys.exit("make_images: the font %s is missing (Debian package fonts-dejavu-core)" % path)
        with open(path, "rb") as f:
            self.data = f.read()
        count = struct.unpack(">H", self.data[4:6])[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", self.data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode()] = (offset, length)
        head = self.tables["head"][0]
        self.units_per_em = self.u16(head + 18)
        self.long_loca = self.u16(head + 50) == 1
        self.metric_count = self.u16(self.tables["hhea"][0] + 34)

    def u16(self, at):
        return struct.unpack(">H", self.data[at:at + 2])[0]

    def i16(self, at):
        return struct.unpack(">h", self.data[at:at + 2])[0]

    def glyph_index(self, char):
        cmap = self.tables["cmap"][0]
        for i in range(self.u16(cmap + 2)):
            platform, encoding, offset = struct.unpack(">HHI", self.data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
            sub_table = cmap + offset
            if platform == 3 and encoding == 1 and self.u16(sub_table) == 4:
                return self.format4_index(sub_table, ord(char))
        raise ValueError("no Unicode cmap")

    def format4_index(self, table, code):
        segments = self.u16(table + 6) // 2
        ends, starts = table + 14, table + 16 + 2 * segments
        deltas, ranges = starts + 2 * segments, starts + 4 * segments
        for i in range(segments):
            if self.u16(ends + 2 * i) < code:
                continue
            if self.u16(starts + 2 * i) > code:
                return 0
            range_offset = self.u16(ranges + 2 * i)
            if range_offset == 0:
                return (code + self.u16(deltas + 2 * i)) & 0xFFFF
            index = self.u16(ranges + 2 * i + range_offset + 2 * (code - self.u16(starts + 2 * i)))
            return (index + self.u16(deltas + 2 * i)) & 0xFFFF if index else 0
        return 0

    def advance(self, glyph):
        hmtx = self.tables["hmtx"][0]
        return self.u16(hmtx + 4 * min(glyph, self.metric_count - 1))

    def glyph_at(self, glyph):
        loca, glyf = self.tables["loca"][0], self.tables["glyf"][0]
        if self.long_loca:
            start, end = struct.unpack(">II", self.data[loca + 4 * glyph:loca + 4 * glyph + 8])
        else:
            start, end = (2 * v for v in struct.unpack(">HH", self.data[loca + 2 * glyph:loca + 2 * glyph + 4]))
        return (glyf + start) if end > start else None

    def contours(self, glyph):
        """The glyph's closed contours as lists of (x, y, on_curve) in font units."""
        at = self.glyph_at(glyph)
        if at is None:
            return []
        count = self.i16(at)
        if count < 0:
            return self.composite_contours(at + 10)
        ends = [self.u16(at + 10 + 2 * i) for i in range(count)]
        points = ends[-1] + 1 if ends else 0
        at += 10 + 2 * count
        at += 2 + self.u16(at)  # instructions
        flags = []
        while len(flags) < points:
            flag = self.data[at]
            at += 1
            repeat = 0
            if flag & 8:
                repeat = self.data[at]
                at += 1
            flags.extend([flag] * (repeat + 1))
        coordinates = []
        for short_bit, same_bit in ((2, 16), (4, 32)):
            value, values = 0, []
            for flag in flags[:points]:
                if flag & short_bit:
                    delta = self.data[at]
                    at += 1
                    value += delta if flag & same_bit else -delta
                elif not flag & same_bit:
                    value += self.i16(at)
                    at += 2
                values.append(value)
            coordinates.append(values)
        outline, first = [], 0
        for end in ends:
            outline.append([(coordinates[0][i], coordinates[1][i], flags[i] & 1) for i in range(first, end + 1)])
            first = end + 1
        return outline

    def composite_contours(self, at):
        outline = []
        while True:
            flags, glyph = self.u16(at), self.u16(at + 2)
            at += 4
            if flags & 1:
                dx, dy = self.i16(at), self.i16(at + 2)
                at += 4
            else:
                dx, dy = struct.unpack(">bb", self.data[at:at + 2])
                at += 2
            at += 2 if flags & 8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0
            for contour in self.contours(glyph):
                outline.append([(x + dx, y + dy, on) for x, y, on in contour])
            if not flags & 0x20:
                return outline

    def text(self, string, left, baseline, size):
        """The text's shape, `size` pixels to the em, starting at `left` on the baseline."""
        scale = size / self.units_per_em
        edges, x = [], left
        for char in string:
            glyph = self.glyph_index(char)
            for contour in self.contours(glyph):
                polygon = flatten_contour([(x + px * scale, baseline - py * scale, on) for px, py, on in contour])
                edges.extend(zip(polygon, polygon[1:] + polygon[:1]))
            x += self.advance(glyph) * scale
        return outline_shape(edges)


def flatten_contour(points):
    """A closed quadratic B-spline contour (on- and off-curve points) as a polygon."""
    expanded = []
    for i, point in enumerate(points):
        following = points[(i + 1) % len(points)]
        expanded.append(point)
        if not point[2] and not following[2]:
            expanded.append(((point[0] + following[0]) / 2, (point[1] + following[1]) / 2, 1))
    start = next(i for i, p in enumerate(expanded) if p[2])
    expanded = expanded[start:] + expanded[:start]
    polygon = []
    for i, point in enumerate(expanded):
        if not point[2]:
            continue
        polygon.append(point[:2])
        control = expanded[(i + 1) % len(expanded)]
        if control[2]:
            continue
        end = expanded[(i + 2) % len(expanded)]
        for step in range(1, 8):
            t = step / 8
            polygon.append(((1 - t) ** 2 * point[0] + 2 * t * (1 - t) * control[0] + t * t * end[0],
                            (1 - t) ** 2 * point[1] + 2 * t * (1 - t) * control[1] + t * t * end[1]))
    return polygon


def outline_shape(edges):
    """Signed distance to the area the edges enclose (even-odd), for fills."""
    xs = [p[0] for edge in edges for p in edge]
    ys = [p[1] for edge in edges for p in edge]
    box = (min(xs) - 2, min(ys) - 2, max(xs) + 2, max(ys) + 2)

    def d(x, y):
        if not (box[0] <= x <= box[2] and box[1] <= y <= box[3]):
            return 2.0
        best, inside = float("inf"), False
        for (ax, ay), (bx, by) in edges:
            ex, ey, wx, wy = bx - ax, by - ay, x - ax, y - ay
            length = ex * ex + ey * ey or 1e-9
            t = min(max((wx * ex + wy * ey) / length, 0), 1)
            best = min(best, (wx - ex * t) ** 2 + (wy - ey * t) ** 2)
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                inside = not inside
        return -math.sqrt(best) if inside else math.sqrt(best)
    return d


# ---------------------------------------------------------------- canvas and PNG

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, f, color, alpha=1.0):
        r, g, b = ((color >> 16) & 255) / 255, ((color >> 8) & 255) / 255, (color & 255) / 255
        for y in range(self.h):
            for x in range(self.w):
                cov = min(max(0.5 - f(x + 0.5, y + 0.5), 0.0), 1.0) * alpha
                if cov > 0:
                    self.blend(y * self.w + x, r, g, b, cov)

    def rect(self, x0, y0, x1, y1, color):
        self.fill(rbox((x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2), color)

    def blend(self, i, r, g, b, a):
        p = self.px[i]
        out = a + p[3] * (1 - a)
        if out <= 0:
            return
        keep = p[3] * (1 - a)
        self.px[i] = [(r * a + p[0] * keep) / out, (g * a + p[1] * keep) / out, (b * a + p[2] * keep) / out, out]

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for p in self.px[y * self.w:(y + 1) * self.w]:
                raw.extend(int(round(min(max(c, 0.0), 1.0) * 255)) for c in p)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


IMAGES = {}


def image(name, w, h):
    def register(draw):
        IMAGES[name] = (w, h, draw)
        return draw
    return register


# ---------------------------------------------------------------- tab bar (outline grey, filled red)

TAB_SHAPES = {
    "home": lambda: (stroke(house(25, 26, 38), 3), house(25, 26, 38)),
    "project": lambda: (union(stroke(document(25, 25, 38), 3), doc_lines(25, 25, 38, 3)),
                        sub(document(25, 25, 38), doc_lines(25, 25, 38, 3.5))),
    "carivo": lambda: (stroke(heart(25, 26, 38), 3), heart(25, 26, 38)),
    "my": lambda: (stroke(person(25, 24, 36), 3), person(25, 24, 36)),
}


def register_tab(name, shapes):
    image(name + "@2x.png", 50, 50)(lambda c: c.fill(shapes()[0], GREY))
    image(name + "_h@2x.png", 50, 50)(lambda c: c.fill(shapes()[1], RED))

for tab_name, tab_shapes in TAB_SHAPES.items():
    register_tab(tab_name, tab_shapes)


# ---------------------------------------------------------------- logos, sharing, likes, avatar

LOGO_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


@image("home_logo@2x.png", 160, 44)
def home_logo(c):
    c.fill(heart(22, 23, 34), RED)
    c.fill(heart(22, 23, 14), WHITE)
    c.fill(TrueTypeFont(LOGO_FONT).text("Carivo", 44, 34, 31), RED)


@image("share_logo.png", 120, 120)
def share_logo(c):
    c.fill(rbox(60, 60, 60, 60, 24), RED)
    c.fill(heart(60, 62, 66), WHITE)


@image("share_icon@2x.png", 44, 44)
def share_icon(c):
    c.fill(polyline([(10, 22), (10, 36), (34, 36), (34, 22)], 3), DARK)
    c.fill(union(seg(22, 28, 22, 8, 3), polyline([(14, 15), (22, 7), (30, 15)], 3)), DARK)


@image("like@2x.png", 44, 44)
def like(c):
    c.fill(stroke(heart(22, 23, 32), 2.5), GREY)


@image("like_h@2x.png", 44, 44)
def like_h(c):
    c.fill(heart(22, 23, 32), RED)


@image("face.png", 120, 120)
def face(c):
    c.fill(circle(60, 60, 60), 0xC8CDD0)
    c.fill(inter(person(60, 74, 92), circle(60, 60, 59)), 0xF4F5F6)


# ---------------------------------------------------------------- bars, borders, separators

@image("footer.png", 750, 40)
def footer(c):
    c.fill(union(seg(215, 20, 355, 20, 1), seg(395, 20, 535, 20, 1)), LINE)
    c.fill(heart(375, 20, 18), LINE)


@image("content_border.png", 40, 40)
def content_border(c):
    c.fill(rbox(20, 20, 20, 20, 8), LINE)
    c.fill(rbox(20, 20, 19, 19, 7), WHITE)


@image("class_bar_bg.png", 20, 80)
def class_bar_bg(c):
    c.rect(0, 0, 20, 78, WHITE)
    c.rect(0, 78, 20, 80, LINE)


@image("login_sep.png", 500, 2)
def login_sep(c):
    # The title lies over the middle of the line: the line leaves it a gap.
    c.rect(0, 0, 210, 2, LINE)
    c.rect(290, 0, 500, 2, LINE)


def down_arrow(c, color):
    c.fill(poly([(3, 2), (17, 2), (10, 10)]), color)


image("sort_down_arrow_gray.png", 20, 12)(lambda c: down_arrow(c, GREY))
image("sort_down_arrow_red.png", 20, 12)(lambda c: down_arrow(c, RED))


@image("check_box@2x.png", 40, 40)
def check_box(c):
    c.fill(stroke(circle(20, 20, 17), 2), 0xB4B9BD)


@image("check_box_selected@2x.png", 40, 40)
def check_box_selected(c):
    c.fill(circle(20, 20, 18), RED)
    c.fill(polyline([(11, 20), (17.5, 26.5), (29, 14)], 3.5), WHITE)


@image("placeholder.png", 300, 200)
def placeholder(c):
    c.rect(0, 0, 300, 200, 0xE8E8EC)
    c.fill(stroke(rbox(150, 100, 40, 30, 5), 4), 0xBFC3C7)
    hills = poly([(116, 126), (140, 96), (156, 114), (166, 104), (186, 126)])
    c.fill(inter(hills, rbox(150, 100, 36, 26, 2)), 0xBFC3C7)
    c.fill(circle(170, 86, 6), 0xBFC3C7)


@image("img48.png", 48, 48)
def img48(c):
    c.fill(rbox(24, 24, 20, 20, 4), 0x4A90D9)
    hills = poly([(8, 38), (19, 24), (26, 32), (31, 27), (40, 38)])
    c.fill(inter(hills, rbox(24, 24, 18, 18, 3)), WHITE)
    c.fill(circle(32, 15, 4), WHITE)


@image("acces48.png", 48, 48)
def acces48(c):
    c.fill(document(24, 24, 40), 0x8A96A3)
    c.fill(doc_lines(24, 24, 40, 3), WHITE)


# ---------------------------------------------------------------- third-party login badges and payment

@image("qq_login@2x.png", 100, 100)
def qq_login(c):
    c.fill(circle(50, 50, 50), 0x12B7F5)
    c.fill(union(ellipse(50, 46, 27, 21), poly([(36, 60), (30, 76), (52, 64)])), WHITE)
    for dx in (-10, 0, 10):
        c.fill(circle(50 + dx, 46, 3.5), 0x12B7F5)


@image("wx_login@2x.png", 100, 100)
def wx_login(c):
    green = 0x2AAE67
    c.fill(circle(50, 50, 50), green)
    c.fill(union(ellipse(43, 43, 24, 19), poly([(30, 56), (26, 68), (42, 60)])), WHITE)
    small = union(ellipse(62, 60, 18, 14), poly([(70, 70), (76, 80), (62, 72)]))
    c.fill(stroke(small, 5), green)
    c.fill(small, WHITE)
    for x, y, r in ((35, 38, 3), (51, 38, 3), (56, 57, 2.2), (68, 57, 2.2)):
        c.fill(circle(x, y, r), green)


@image("wb_login@2x.png", 100, 100)
def wb_login(c):
    orange = 0xE6162D
    c.fill(circle(50, 50, 50), orange)
    c.fill(ellipse(48, 56, 28, 19), WHITE)
    c.fill(ellipse(45, 58, 11, 9), orange)
    c.fill(circle(43, 56, 3), WHITE)
    c.fill(inter(stroke(circle(64, 38, 14), 3.5), lambda x, y: max(62 - x, y - 36)), WHITE)


@image("alipay_icon.png", 60, 60)
def alipay_icon(c):
    c.fill(rbox(30, 30, 30, 30, 12), 0x1AA1E6)
    arms = union(seg(20, 14, 30, 28, 4), seg(40, 14, 30, 28, 4), seg(30, 28, 30, 46, 4))
    c.fill(union(arms, seg(21, 31, 39, 31, 4), seg(21, 39, 39, 39, 4)), WHITE)


@image("wx_pay_icon.png", 60, 60)
def wx_pay_icon(c):
    c.fill(rbox(30, 30, 30, 30, 12), 0x2AAE67)
    c.fill(stroke(circle(30, 30, 17), 3.5), WHITE)
    c.fill(polyline([(22, 30), (28, 36), (39, 24)], 4), WHITE)


# ---------------------------------------------------------------- Carivo tab entries

CARIVO_ENTRIES = [
    (RED, lambda: heart(30, 31, 30)),
    (0xF5A623, lambda: star(30, 30, 32)),
    (0x2AAE67, lambda: union(seg(30, 17, 30, 43, 6), seg(17, 30, 43, 30, 6))),
    (0x3B8FE8, lambda: sub(document(30, 30, 32), doc_lines(30, 30, 32, 3))),
    (0x8E5CD9, lambda: inter(person(30, 33, 34), circle(30, 30, 30))),
]


def register_entry(index, color, symbol):
    def draw(c):
        c.fill(circle(30, 30, 30), color)
        c.fill(symbol(), WHITE)
    image("carivo%d.png" % index, 60, 60)(draw)


for entry_index, (entry_color, entry_symbol) in enumerate(CARIVO_ENTRIES, 1):
    register_entry(entry_index, entry_color, entry_symbol)


# ---------------------------------------------------------------- user-centre rows (line icons)

image("my1.png", 44, 44)(lambda c: c.fill(stroke(heart(22, 23, 32), 2.5), RED))
image("my2.png", 44, 44)(lambda c: c.fill(stroke(hand(22, 22, 34), 2.5), RED))
image("my4.png", 44, 44)(lambda c: c.fill(stroke(gear(22, 22, 34), 2.5), RED))


@image("my5.png", 44, 44)
def my5(c):
    c.fill(stroke(circle(22, 22, 15), 2.5), RED)
    c.fill(union(circle(22, 14.5, 2), seg(22, 20, 22, 30, 3)), RED)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = os.path.join(root, "app", "Resources", "Images")
    os.makedirs(out_dir, exist_ok=True)
    for name in sorted(IMAGES):
        w, h, draw = IMAGES[name]
        canvas = Canvas(w, h)
        draw(canvas)
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(canvas.png())
    print("wrote %d images to %s" % (len(IMAGES), out_dir), file=sys.stderr)


if __name__ == "__main__":
    main()
