"""Pixel art of the world's characters, drawn by make_world_data.py: small people modelled as
a few round solids (head, torso, limbs, hair, clothes) posed for each frame, seen from the
game's slightly raised camera in each of the eight directions, lit from the top-left and
outlined, then quantised to a few shades per material.

A character is drawn in layers, one per outfit it wears: the body (skin, face), the clothes and
the hair (with hats, moustaches and glasses). A layer holds what of its own solids shows in
front of the body, so that the layers drawn in order give the whole person, and swapping one
outfit for another swaps only its part of the picture. The kid's backpack is a fourth layer that
the outfit data draws behind the body when he faces the camera and in front of it when he
turns away.

Frames are 16 x 48 and stand on their bottom rows: the game puts a character's frame by its
bottom centre on the body's feet. Standard library only; the same input gives the same pixels.
"""

import math

from wkimage import Image, pixel_sprite

FRAME_W, FRAME_H = 16, 48

# The camera looks down by this angle; light comes from the top-left, a little from the front.
TILT = math.radians(22)
CT, ST = math.cos(TILT), math.sin(TILT)
VIEW = (0.0, -ST, -CT)   # the camera's looking direction
UP = (0.0, CT, -ST)      # the frame's up
FAR = 100.0


def norm(v):
    n = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / n, v[1] / n, v[2] / n) if n > 1e-9 else (0.0, 1.0, 0.0)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def add(a, b, s=1.0):
    return (a[0] + b[0] * s, a[1] + b[1] * s, a[2] + b[2] * s)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


LIGHT = norm((-0.62, 0.72, 0.34))
TOWARD_CAMERA = (0.0, ST, CT)

# The engine's directions: 0 right, 1 right_down, 2 down, 3 down_left, 4 left, 5 left_up, 6 up,
# 7 up_right; down is toward the camera. Their keys in frame names.
DIRECTIONS = ["right", "right_down", "down", "down_left", "left", "left_up", "up", "up_right"]
DIRECTION_KEYS = ["r", "rd", "d", "dl", "l", "lu", "u", "ur"]


class Frame:
    """A character's local axes for one facing: right side, up and forward, in world space
    (x to the right of the screen, y up, z toward the camera)."""

    def __init__(self, direction):
        angle = direction * math.pi / 4
        self.f = (math.cos(angle), 0.0, math.sin(angle))
        self.r = (-self.f[2], 0.0, self.f[0])
        self.u = (0.0, 1.0, 0.0)

    def world(self, p):
        """A local point (side, height, forward) in world space."""
        a, h, f = p
        return (a * self.r[0] + f * self.f[0], h, a * self.r[2] + f * self.f[2])


def project(p):
    """A world point's place on the frame: (x, y) from the frame's bottom centre, y up."""
    return p[0], dot(p, UP)


class Solid:
    """A shape of one layer; material(hit) names what the hit point shows (None: nothing, the
    ray goes on)."""

    layer = 0

    def bounds(self):
        raise NotImplementedError

    def hits(self, origin):
        raise NotImplementedError

    def material(self, hit):
        return self.paint(hit) if callable(self.paint) else self.paint


class Hit:
    __slots__ = ("t", "solid", "normal", "local", "inside")

    def __init__(self, t, solid, normal, local, inside=False):
        self.t, self.solid, self.normal, self.local, self.inside = t, solid, normal, local, inside


class Ellipsoid(Solid):
    """Centre (world), the character frame's axes, radii along side, up and forward; local:
    the hit on the unit sphere. With back, a hit on its inside counts too (seen through a part
    that shows nothing, as the back of the hair round a face)."""

    def __init__(self, frame, centre, radii, paint, layer=0, back=False):
        self.c = centre
        self.axes = (frame.r, frame.u, frame.f)
        self.radii = radii
        self.paint, self.layer, self.back = paint, layer, back

    def bounds(self):
        x, y = project(self.c)
        rx = abs(self.axes[0][0]) * self.radii[0] + abs(self.axes[2][0]) * self.radii[2]
        ry = max(self.radii) + 1
        return x - rx - 1, y - ry - 1, x + rx + 1, y + ry + 1

    def _local(self, v):
        return tuple(dot(v, self.axes[i]) / self.radii[i] for i in range(3))

    def surface(self, unit):
        """The surface point in a direction of the unit sphere (side, up, forward), and its normal."""
        u = norm(unit)
        p, n = self.c, (0.0, 0.0, 0.0)
        for i in range(3):
            p = add(p, self.axes[i], u[i] * self.radii[i])
            n = add(n, self.axes[i], u[i] / self.radii[i])
        return p, norm(n)

    def hits(self, origin):
        o = self._local(sub(origin, self.c))
        d = self._local(VIEW)
        a = dot(d, d)
        b = dot(o, d)
        c = dot(o, o) - 1.0
        h = b * b - a * c
        if h < 0:
            return []
        h = math.sqrt(h)
        out = []
        for t, inside in (((-b - h) / a, False), ((-b + h) / a, True)):
            if inside and not self.back:
                break
            q = add(o, d, t)
            n = (0.0, 0.0, 0.0)
            for i in range(3):
                n = add(n, self.axes[i], q[i] / self.radii[i])
            n = norm(n)
            if inside:
                n = (-n[0], -n[1], -n[2])
            out.append(Hit(t, self, n, q, inside))
        return out


class Capsule(Solid):
    """A rounded stick from a to b (world points) of radius r; local: (along 0..1, side, up)."""

    def __init__(self, a, b, r, paint, layer=0):
        self.a, self.b, self.r = a, b, r
        self.paint, self.layer = paint, layer

    def bounds(self):
        ax, ay = project(self.a)
        bx, by = project(self.b)
        r = self.r + 1
        return min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r

    def hits(self, ro):
        rd = VIEW
        ba = sub(self.b, self.a)
        oa = sub(ro, self.a)
        baba = dot(ba, ba)
        bard = dot(ba, rd)
        baoa = dot(ba, oa)
        rdoa = dot(rd, oa)
        oaoa = dot(oa, oa)
        a = baba - bard * bard
        b = baba * rdoa - baoa * bard
        c = baba * oaoa - baoa * baoa - self.r * self.r * baba
        h = b * b - a * c
        t = None
        if h >= 0 and a > 1e-9:
            t = (-b - math.sqrt(h)) / a
            y = baoa + t * bard
            if not (0 < y < baba):
                oc = oa if y <= 0 else sub(ro, self.b)
                b2 = dot(rd, oc)
                c2 = dot(oc, oc) - self.r * self.r
                h2 = b2 * b2 - c2
                t = -b2 - math.sqrt(h2) if h2 > 0 else None
        elif a <= 1e-9:
            # looking along the stick: its near end cap
            b2 = dot(rd, oa)
            c2 = oaoa - self.r * self.r
            h2 = b2 * b2 - c2
            t = -b2 - math.sqrt(h2) if h2 > 0 else None
        if t is None:
            return []
        p = add(ro, rd, t)
        k = max(0.0, min(1.0, dot(sub(p, self.a), ba) / baba)) if baba > 1e-9 else 0.0
        n = norm(sub(p, add(self.a, ba, k)))
        return [Hit(t, self, n, (k,) + n)]


class Frustum(Solid):
    """An upright tube of elliptic section from height y0 to y1 (world), its axis at (x, z), its
    side radius growing from ra0 to ra1 and its forward radius keeping the ratio ratio; flat
    ends. Local: (side / ra, height 0..1, forward / rf)."""

    def __init__(self, frame, x, z, y0, y1, ra0, ra1, ratio, paint, layer=0):
        self.frame = frame
        self.x, self.z, self.y0, self.y1 = x, z, y0, y1
        self.ra0, self.ra1, self.ratio = ra0, ra1, ratio
        self.paint, self.layer = paint, layer

    def surface(self, unit):
        """The side's point at (side, height 0..1, forward) on the unit section, and its normal."""
        ua, v, uf = unit
        k = math.sqrt(ua * ua + uf * uf) or 1.0
        ua, uf = ua / k, uf / k
        y = self.y0 + v * (self.y1 - self.y0)
        r = self.radius(y)
        p = add(add((self.x, y, self.z), self.frame.r, ua * r), self.frame.f, uf * r * self.ratio)
        return p, norm(add((ua * self.frame.r[0], 0.0, ua * self.frame.r[2]), self.frame.f, uf / self.ratio))

    def radius(self, y):
        return self.ra0 + (self.ra1 - self.ra0) * (y - self.y0) / (self.y1 - self.y0)

    def bounds(self):
        r = max(self.ra0, self.ra1) * max(1.0, self.ratio) + 1
        _, ya = project((self.x, self.y0, self.z))
        _, yb = project((self.x, self.y1, self.z))
        return self.x - r - 1, min(ya, yb) - r - 1, self.x + r + 1, max(ya, yb) + r + 1

    def _side(self, p):
        q = (p[0] - self.x, 0.0, p[2] - self.z)
        return dot(q, self.frame.r), dot(q, self.frame.f)

    def hits(self, ro):
        fr = self.frame
        oa, of = self._side(ro)
        da, df = dot(VIEW, fr.r), dot(VIEW, fr.f)
        m = (self.ra1 - self.ra0) / (self.y1 - self.y0)
        e = self.ra0 + m * (ro[1] - self.y0)
        g = m * VIEW[1]
        rho = self.ratio
        a = da * da + (df / rho) ** 2 - g * g
        b = 2 * (oa * da + of * df / rho ** 2 - e * g)
        c = oa * oa + (of / rho) ** 2 - e * e
        best = None
        if abs(a) > 1e-9:
            h = b * b - 4 * a * c
            if h >= 0:
                h = math.sqrt(h)
                for t in sorted(((-b - h) / (2 * a), (-b + h) / (2 * a))):
                    y = ro[1] + t * VIEW[1]
                    if self.y0 <= y <= self.y1 and self.radius(y) > 0:
                        best = (t, "side")
                        break
        for y, end in ((self.y1, "top"), (self.y0, "bottom")):
            if abs(VIEW[1]) < 1e-9:
                continue
            t = (y - ro[1]) / VIEW[1]
            p = add(ro, VIEW, t)
            sa, sf = self._side(p)
            r = self.radius(y)
            if (sa / r) ** 2 + (sf / (r * rho)) ** 2 <= 1.0 and (best is None or t < best[0]):
                best = (t, end)
        if best is None:
            return []
        t, where = best
        p = add(ro, VIEW, t)
        sa, sf = self._side(p)
        y = p[1]
        r = self.radius(y)
        if where == "top":
            n = (0.0, 1.0, 0.0)
        elif where == "bottom":
            n = (0.0, -1.0, 0.0)
        else:
            n = norm(add(add((0.0, -r * m, 0.0), fr.r, sa), fr.f, sf / rho ** 2))
        return [Hit(t, self, n, (sa / r, (y - self.y0) / (self.y1 - self.y0), sf / (r * rho)))]


# ---- materials ----------------------------------------------------------------------------

def ramp(highlight, light, mid, dark):
    """A material's four shades (lit to shaded) and the colour of the lines drawn on it where
    something nearer stands in front (its dark shade darker still)."""
    line = tuple(int(c * 0.55) for c in dark)
    return tuple(tuple(c) + (255,) for c in (highlight, light, mid, dark, line))


OUTLINE = (34, 24, 40, 255)
EYE = (30, 22, 38, 255)


def shade(material, hit):
    """The shade of a material at a hit: the lit share of its surface, in four bands."""
    if hit.inside:
        return material[3]
    s = dot(hit.normal, LIGHT)
    if s > 0.78:
        return material[0]
    if s > 0.3:
        return material[1]
    if s > -0.2:
        return material[2]
    return material[3]


# ---- the renderer -------------------------------------------------------------------------

DEPTH_STEP = 1.7  # a nearer surface this far in front draws a line on the one behind


class Picture:
    """The hits of every solid of one pose, per pixel, nearest first; composes the layers."""

    def __init__(self, solids, named, w=FRAME_W, h=FRAME_H, cx=None, base=None, scale=1.0):
        """named: solids by the names the marks paint on."""
        self.named = named
        self.w, self.h = w, h
        self.cx = w / 2.0 if cx is None else cx
        self.base = float(h - 1) if base is None else base
        self.scale = scale
        self.cells = [[] for _ in range(w * h)]
        for s in solids:
            x0, y0, x1, y1 = s.bounds()
            px0 = max(0, int(math.floor(x0 * scale + self.cx)) - 1)
            px1 = min(w - 1, int(math.ceil(x1 * scale + self.cx)) + 1)
            py0 = max(0, int(math.floor(self.base - y1 * scale)) - 1)
            py1 = min(h - 1, int(math.ceil(self.base - y0 * scale)) + 1)
            for py in range(py0, py1 + 1):
                for px in range(px0, px1 + 1):
                    origin = self.origin(px, py)
                    for hit in s.hits(origin):
                        if hit.t > 0:
                            self.cells[py * w + px].append(hit)
        for cell in self.cells:
            cell.sort(key=lambda hit: hit.t)

    def origin(self, px, py):
        sx = (px + 0.5 - self.cx) / self.scale
        sy = (self.base - (py + 0.5)) / self.scale
        return add(add((sx, 0.0, 0.0), UP, sy), VIEW, -FAR)

    def pixel_of(self, p):
        x, y = project(p)
        return int(math.floor(x * self.scale + self.cx)), int(math.floor(self.base - y * self.scale))

    def composite(self, layers):
        """Per pixel the nearest hit of a solid in the given layers whose material shows there,
        and that material."""
        out = []
        for cell in self.cells:
            found = None
            for hit in cell:
                if hit.solid.layer in layers:
                    m = hit.solid.material(hit)
                    if m is not None:
                        found = (hit, m)
                        break
            out.append(found)
        return out

    def layer_image(self, layer, details=(), standalone=False):
        """The picture of one layer: its solids where they show in front of the body (layer
        0), outlined; standalone layers are drawn whole and laid behind or in front by the
        outfit data's draw order."""
        own_layers = {layer} if standalone else {0, layer}
        comp = self.composite(own_layers)
        w, h = self.w, self.h
        img = Image(w, h)

        def own(i):
            return comp[i] is not None and comp[i][0].solid.layer == layer

        def nearer(i, j):
            """The pixel i stands in front of pixel j by more than a step (or j shows nothing)."""
            if comp[i] is None:
                return False
            return comp[j] is None or comp[i][0].t < comp[j][0].t - DEPTH_STEP

        colours = [None] * (w * h)
        for i in range(w * h):
            if own(i):
                colours[i] = shade(comp[i][1], comp[i][0])
        for detail in details:
            detail(self, comp, colours, layer)
        for y in range(h):
            for x in range(w):
                i = y * w + x
                near = [(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                        if 0 <= x + dx < w and 0 <= y + dy < h]
                if own(i):
                    if any(nearer(ny * w + nx, i) for nx, ny in near):
                        colours[i] = comp[i][1][4]
                else:
                    for nx, ny in near:
                        j = ny * w + nx
                        if own(j) and nearer(j, i):
                            colours[i] = OUTLINE if comp[i] is None else comp[i][1][4]
                            break
        for i, c in enumerate(colours):
            if c is not None:
                img.px[i] = c
        return img


# ---- skeletons and poses ------------------------------------------------------------------

class Skeleton:
    """Proportions of a body: heights above the soles, sideways offsets, lengths and radii."""

    def __init__(self, **kw):
        self.__dict__.update(kw)


ADULT = Skeleton(hip_h=18.6, hip_a=1.9, thigh=8.6, shin=8.4, ankle_h=1.7, leg_r=(1.45, 1.2),
                 foot=(1.15, 1.0, 1.9), shoulder_h=30.0, shoulder_a=4.5, upper=5.6, fore=5.2, arm_r=1.0,
                 hand_r=1.15, waist=(3.3, 4.1), torso_ratio=0.6, head_h=36.3, head=(4.5, 4.9, 4.3),
                 stride=3.4, lift=2.2, swing=2.6)
KID = Skeleton(hip_h=13.2, hip_a=1.7, thigh=6.0, shin=5.9, ankle_h=1.6, leg_r=(1.3, 1.1),
               foot=(1.1, 0.95, 1.75), shoulder_h=22.6, shoulder_a=4.0, upper=4.4, fore=4.1, arm_r=0.95,
               hand_r=1.1, waist=(3.0, 3.5), torso_ratio=0.64, head_h=28.7, head=(4.9, 5.2, 4.6),
               stride=2.8, lift=2.2, swing=2.2)


def ik(root, target, l1, l2, bend):
    """The middle joint of a two-part limb from root toward target, bending toward bend; the
    end reaches the target, or as far as the limb reaches."""
    v = sub(target, root)
    d = math.sqrt(dot(v, v))
    d = max(abs(l1 - l2) + 1e-3, min(l1 + l2 - 1e-3, d))
    vh = norm(v)
    perp = sub(bend, (vh[0] * dot(bend, vh), vh[1] * dot(bend, vh), vh[2] * dot(bend, vh)))
    perp = norm(perp)
    cos_a = (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)
    sin_a = math.sqrt(max(0.0, 1 - cos_a * cos_a))
    joint = add(add(root, vh, l1 * cos_a), perp, l1 * sin_a)
    end = add(root, vh, d)
    return joint, end


class Pose:
    """Where a skeleton's joints are in one frame, in the character's local space (side, up,
    forward); sides are +1 (right) and -1 (left)."""

    def __init__(self, sk, bob=0.0, lean=0.0, feet=None, hands=None, head_bob=0.0, bend=None):
        self.sk = sk
        self.bob, self.lean = bob, lean
        self.hip = (0.0, sk.hip_h + bob, lean * 0.15)
        self.chest = (0.0, sk.shoulder_h + bob + head_bob, lean * 0.6)
        self.head = (0.0, sk.head_h + bob + head_bob, lean)
        self.legs = {}
        for s in (1, -1):
            f, lift, a_off = (feet or {}).get(s, (0.0, 0.0, 0.0))
            hip = (s * sk.hip_a, sk.hip_h + bob, self.hip[2])
            target = (s * (sk.hip_a + a_off), sk.ankle_h + lift, f)
            knee, ankle = ik(hip, target, sk.thigh, sk.shin, (0.0, 0.0, 1.0))
            self.legs[s] = (hip, knee, ankle)
        self.arms = {}
        for s in (1, -1):
            shoulder = (s * sk.shoulder_a, self.chest[1] - 0.6, self.chest[2])
            da, dh, df = (hands or {}).get(s, (0.4, 0.0, 0.0))
            target = (s * (sk.shoulder_a + da), shoulder[1] - sk.upper - sk.fore + 1.0 + dh, self.chest[2] + df)
            elbow_bend = (bend or {}).get(s, (0.25 * s, 0.0, -1.0))
            elbow, wrist = ik(shoulder, target, sk.upper, sk.fore, elbow_bend)
            self.arms[s] = (shoulder, elbow, wrist)


def walk_pose(sk, frame, run=False):
    """Frames 0 and 2 put a foot forward on the ground, 1 and 3 pass the lifted foot under the
    body, the body highest; arms swing against the legs."""
    p = frame * math.pi / 2
    stride = sk.stride * (1.45 if run else 1.0)
    lift = sk.lift * (1.6 if run else 1.0)
    swing = sk.swing * (1.35 if run else 1.0)
    feet, hands, bend = {}, {}, {}
    for s in (1, -1):
        f = s * stride * math.cos(p)
        up = lift * max(0.0, -s * math.sin(p))
        if run and frame % 2 == 1:
            up += 0.8
        feet[s] = (f, up, 0.0)
        if run:
            hands[s] = (0.2, 3.4, -s * swing * math.cos(p) + 0.8)
            bend[s] = (0.1 * s, -0.3, -1.0)
        else:
            hands[s] = (0.5, 0.0, -s * swing * math.cos(p))
    bob = 1.0 if frame % 2 == 1 else 0.0
    if run:
        bob = 1.6 if frame % 2 == 1 else 0.2
    return Pose(sk, bob=bob, lean=1.6 if run else 0.0, feet=feet, hands=hands, bend=bend)


def idle_pose(sk, frame):
    """Standing; the second frame breathes out (shoulders and head a pixel lower)."""
    return Pose(sk, head_bob=-0.9 if frame == 1 else 0.0, hands={1: (0.5, 0.0, 0.0), -1: (0.5, 0.0, 0.0)})


def jump_pose(sk):
    return Pose(sk, bob=1.5, feet={1: (1.0, 3.2, 0.2), -1: (-0.6, 2.2, 0.2)},
                hands={1: (1.6, 7.5, 1.0), -1: (1.6, 7.5, 1.0)}, bend={1: (1.0, 0.0, -0.3), -1: (-1.0, 0.0, -0.3)})


def fall_pose(sk):
    return Pose(sk, bob=0.6, feet={1: (0.8, 0.8, 0.6), -1: (-0.8, 1.4, 0.6)},
                hands={1: (2.0, 10.0, 0.0), -1: (2.0, 9.0, 0.0)}, bend={1: (1.0, 0.0, 0.0), -1: (-1.0, 0.0, 0.0)})


def dash_pose(sk):
    return Pose(sk, bob=0.2, lean=3.0, feet={1: (sk.stride * 1.5, 0.6, 0.0), -1: (-sk.stride * 1.6, 2.0, 0.0)},
                hands={1: (0.2, 1.0, -3.5), -1: (0.2, 1.0, -3.0)})


# Animations: name, frame count, pose maker, show time.
ANIMATIONS = {
    "idle": (2, idle_pose, 40),
    "walk": (4, lambda sk, i: walk_pose(sk, i), 8),
    "run": (4, lambda sk, i: walk_pose(sk, i, run=True), 6),
    "jump": (1, lambda sk, i: jump_pose(sk), 8),
    "fall": (1, lambda sk, i: fall_pose(sk), 8),
    "dash": (1, lambda sk, i: dash_pose(sk), 8),
}


# ---- materials of the cast ----------------------------------------------------------------

SKIN = {
    "light": ramp((255, 226, 198), (246, 198, 160), (224, 160, 126), (174, 114, 92)),
    "tan": ramp((240, 196, 146), (214, 158, 110), (180, 124, 84), (130, 86, 62)),
    "brown": ramp((196, 142, 100), (160, 106, 70), (126, 80, 54), (88, 54, 40)),
}
MATERIALS = {
    "vest": ramp((255, 255, 250), (236, 234, 228), (206, 204, 200), (150, 150, 160)),
    "pants": ramp((236, 236, 240), (206, 206, 214), (170, 170, 184), (120, 120, 140)),
    "kid_hair": ramp((176, 112, 62), (134, 80, 42), (102, 58, 32), (70, 40, 26)),
    "kid_shirt": ramp((116, 164, 240), (62, 112, 206), (44, 80, 168), (30, 54, 122)),
    "kid_shorts": ramp((222, 198, 142), (192, 162, 106), (152, 124, 80), (106, 84, 58)),
    "kid_shoes": ramp((244, 112, 92), (208, 62, 56), (162, 42, 46), (106, 28, 38)),
    "socks": ramp((255, 255, 255), (240, 240, 244), (208, 208, 218), (150, 150, 170)),
    "pack": ramp((196, 132, 74), (160, 100, 52), (126, 76, 40), (86, 50, 30)),
    "pack_flap": ramp((170, 108, 58), (138, 84, 44), (108, 62, 34), (72, 42, 26)),
    "bedroll": ramp((134, 186, 110), (92, 150, 78), (66, 116, 60), (42, 80, 44)),
    "baker_shirt": ramp((250, 178, 120), (226, 140, 82), (190, 106, 62), (136, 72, 46)),
    "apron": ramp((255, 255, 255), (242, 242, 240), (214, 214, 214), (164, 164, 176)),
    "baker_trousers": ramp((136, 116, 104), (108, 90, 80), (84, 68, 62), (58, 46, 44)),
    "brown_shoes": ramp((132, 88, 58), (102, 66, 44), (78, 50, 34), (52, 34, 26)),
    "chef_hat": ramp((255, 255, 255), (246, 246, 250), (220, 222, 232), (170, 174, 192)),
    "baker_hair": ramp((156, 128, 100), (124, 98, 74), (98, 76, 58), (68, 52, 42)),
    "moustache": ramp((122, 82, 52), (96, 62, 40), (76, 48, 32), (52, 32, 24)),
    "keeper_shirt": ramp((255, 255, 246), (240, 238, 224), (212, 208, 194), (160, 156, 150)),
    "keeper_vest": ramp((126, 204, 124), (72, 160, 84), (48, 122, 64), (30, 82, 46)),
    "keeper_trousers": ramp((96, 96, 124), (70, 70, 96), (54, 54, 76), (36, 36, 54)),
    "black_shoes": ramp((90, 84, 96), (62, 58, 70), (44, 40, 52), (28, 24, 34)),
    "dress": ramp((255, 178, 206), (238, 120, 164), (198, 80, 130), (140, 50, 96)),
    "girl_hair": ramp((255, 170, 92), (234, 120, 50), (190, 84, 34), (132, 54, 28)),
    "ribbon": ramp((120, 210, 255), (60, 160, 232), (40, 112, 190), (28, 72, 132)),
    "red_shoes": ramp((220, 90, 90), (170, 50, 60), (130, 34, 48), (86, 24, 36)),
    "overalls": ramp((132, 196, 120), (84, 150, 84), (58, 114, 64), (38, 78, 46)),
    "check_shirt": ramp((250, 120, 100), (214, 72, 62), (172, 48, 48), (116, 32, 38)),
    "boots": ramp((150, 110, 74), (116, 82, 54), (88, 60, 40), (58, 40, 30)),
    "straw": ramp((255, 238, 160), (240, 206, 110), (206, 164, 74), (150, 112, 50)),
    "hat_band": ramp((160, 80, 60), (126, 56, 44), (98, 40, 34), (66, 28, 26)),
    "white_hair": ramp((255, 255, 255), (236, 236, 240), (200, 200, 212), (150, 150, 166)),
    "keeper_hair": ramp((96, 84, 92), (66, 56, 64), (48, 40, 48), (30, 24, 32)),
}
MOUTH = (150, 70, 70, 255)
BLUSH = (240, 150, 140, 255)
BOW_TIE = (200, 40, 50, 255)
GLASSES = (206, 214, 228, 255)
BUTTON = (240, 220, 120, 255)


class Mark:
    """A detail painted on a solid's surface: points in the solid's unit space (side, up,
    forward; side, height, forward on a tube), each drawn on the pixel it falls on, with the
    offsets of pixels, when that pixel shows the solid and the point faces the camera."""

    def __init__(self, layer, key, units, colour, pixels=((0, 0),), facing=0.15):
        self.layer, self.key, self.colour = layer, key, colour
        self.units = [units] if isinstance(units[0], (int, float)) else list(units)
        self.pixels, self.facing = pixels, facing

    def __call__(self, picture, comp, colours, layer):
        if layer != self.layer:
            return
        solid = picture.named.get(self.key)
        if solid is None:
            return
        for unit in self.units:
            p, n = solid.surface(unit)
            if dot(n, TOWARD_CAMERA) < self.facing:
                continue
            x, y = picture.pixel_of(p)
            for dx, dy in self.pixels:
                px, py = x + dx, y + dy
                if 0 <= px < picture.w and 0 <= py < picture.h:
                    i = py * picture.w + px
                    hit = comp[i]
                    if hit is not None and hit[0].solid is solid and not hit[0].inside:
                        colours[i] = self.colour


def curve(a0, a1, up, bend, forward=0.9, steps=24):
    """Points across a face from side a0 to a1 at height up, bowed by bend (up at the middle
    when positive)."""
    out = []
    for i in range(steps + 1):
        k = i / steps
        a = a0 + (a1 - a0) * k
        out.append((a, up + bend * (1 - (2 * k - 1) ** 2), forward))
    return out


class Face:
    """The features painted on a head: the game's eyes and mouth of a pixel or two, or a
    portrait's larger ones for an emotion, scale pixels to a unit."""

    def __init__(self, emotion=None, scale=1.0, brows=None):
        self.emotion, self.scale, self.brows = emotion, scale, brows

    def dot(self, radius):
        """The pixels of a round dot of the radius in units (one pixel in the game)."""
        r = radius * self.scale
        if r < 1:
            return ((0, 0),)
        n = int(math.ceil(r))
        return tuple((x, y) for y in range(-n, n + 1) for x in range(-n, n + 1) if x * x + y * y <= r * r)

    def features(self, look):
        if self.emotion is None:
            eye = ((0, 0), (0, 1)) if look.big_eyes else ((0, 0),)
            return [Mark(0, "head", (s * 0.36, 0.02, 0.93), EYE, eye) for s in (1, -1)] + \
                [Mark(0, "head", (0.0, -0.5, 0.87), MOUTH)]
        e = self.emotion
        marks = []
        line = SKIN[look.skin][4]
        brow = self.brows or line
        for s in (1, -1):
            if e == "happy":
                arc = curve(s * 0.27, s * 0.45, 0.0, 0.09)
                marks.append(Mark(0, "head", arc, EYE, self.dot(0.12)))
            else:
                big = e == "surprised"
                w, h = (3, 4) if big else (2, 3)
                block = tuple((x - w // 2, y - h // 2) for y in range(h) for x in range(w))
                marks.append(Mark(0, "head", (s * 0.36, 0.02, 0.93), EYE, block))
                marks.append(Mark(0, "head", (s * 0.36, 0.02, 0.93), (255, 255, 255, 255), ((-w // 2, -h // 2),)))
            if e == "sad":
                marks.append(Mark(0, "head", [(s * (0.16 + 0.3 * k), 0.36 - 0.14 * k, 0.9) for k in
                                              (i / 16 for i in range(17))], brow, self.dot(0.14)))
            else:
                up = {"surprised": 0.42, "happy": 0.33}.get(e, 0.3)
                marks.append(Mark(0, "head", curve(s * 0.2, s * 0.5, up, 0.04), brow, self.dot(0.14)))
        mouth = {"happy": curve(-0.26, 0.26, -0.44, -0.13), "sad": curve(-0.2, 0.2, -0.56, 0.07),
                 "normal": curve(-0.16, 0.16, -0.5, -0.02)}
        if e == "surprised":
            ring = [(0.09 * math.cos(k * math.pi / 12), -0.52 + 0.1 * math.sin(k * math.pi / 12), 0.86) for k in range(24)]
            marks.append(Mark(0, "head", [(0.0, -0.52, 0.87), (0.04, -0.52, 0.87), (-0.04, -0.52, 0.87)], MOUTH, self.dot(0.12)))
            marks.append(Mark(0, "head", ring, line, self.dot(0.08)))
        else:
            marks.append(Mark(0, "head", mouth[e], line, self.dot(0.1)))
        return marks


# ---- the cast -----------------------------------------------------------------------------

class Look:
    """One character's build: skeleton (sk), skin and the solids of each of its layers."""

    sk, skin = ADULT, "light"

    def solids(self, pose, fr, face=None):
        """(solids, marks, named solids) of every layer for a pose seen facing fr; face is a
        Face for a portrait's features, none for the game's small ones."""
        sk = self.sk
        face = face or Face()
        W = fr.world
        skin = SKIN[self.skin]
        out = []
        keyed = {}

        def put(solid, key=None):
            out.append(solid)
            if key:
                keyed[key] = solid
            return solid

        put(Ellipsoid(fr, W(pose.head), sk.head, skin), "head")
        _, hh, hf = pose.head
        put(Ellipsoid(fr, W((0.0, hh - 0.9, hf + sk.head[2] - 0.2)), (0.6, 0.75, 0.7), skin))
        for s in (1, -1):
            put(Ellipsoid(fr, W((s * sk.head[0] * 0.96, hh - 0.4, hf - 0.4)), (0.6, 1.0, 0.7), skin))
        put(Capsule(W(pose.chest), W((0.0, hh - 2.4, hf)), 1.3, skin))
        axis = W((0.0, 0.0, pose.chest[2] * 0.5))
        put(Frustum(fr, axis[0], axis[2], pose.hip[1] - 0.4, pose.chest[1] + 0.3, sk.waist[0], sk.waist[1],
                    sk.torso_ratio, MATERIALS["vest"]), "torso")
        put(Ellipsoid(fr, W((0.0, pose.hip[1] + 0.4, pose.hip[2])), (sk.hip_a + 1.5, 2.3, sk.waist[0] * sk.torso_ratio + 0.2),
                      MATERIALS["pants"]), "hips")
        for s in (1, -1):
            hip, knee, ankle = pose.legs[s]
            put(Capsule(W(hip), W(knee), sk.leg_r[0], skin))
            put(Capsule(W(knee), W(ankle), sk.leg_r[1], skin))
            put(Ellipsoid(fr, W(add(ankle, (0.0, -0.75, 0.75))), sk.foot, skin))
            shoulder, elbow, wrist = pose.arms[s]
            put(Capsule(W(shoulder), W(elbow), sk.arm_r, skin))
            put(Capsule(W(elbow), W(wrist), sk.arm_r * 0.95, skin))
            hand = add(wrist, norm(sub(wrist, elbow)), 0.5)
            put(Ellipsoid(fr, W(hand), (sk.hand_r, sk.hand_r, sk.hand_r), skin))
        marks = face.features(self)
        self.dress(pose, fr, put, marks, face)
        if self.blush:
            marks += [Mark(0, "head", (s * 0.6, -0.3, 0.75), BLUSH, face.dot(0.45)) for s in (1, -1)]
        return out, marks, keyed

    # children: eyes two pixels high in the game and red cheeks
    big_eyes = blush = False

    def dress(self, pose, fr, put, marks, face):
        """Puts the clothes' (layer 1) and hair's (layer 2) solids and their marks."""

    # helpers for the clothes and the hair
    def tube(self, fr, pose, y0, y1, grow0, grow1, paint, ratio=None, forward=0.0):
        """Clothes round the torso from height y0 to y1, the torso's radii grown by grow0 at the
        waist and grow1 at the chest, of the torso's depth ratio unless given."""
        sk = self.sk
        axis = fr.world((0.0, 0.0, pose.chest[2] * 0.5 + forward))
        return Frustum(fr, axis[0], axis[2], y0, y1, sk.waist[0] + grow0, sk.waist[1] + grow1,
                       sk.torso_ratio if ratio is None else ratio, paint, 1)

    def shoes(self, put, fr, ankle, material, grow=0.35):
        put(Ellipsoid(fr, fr.world(add(ankle, (0.0, -0.7, 0.8))), tuple(r + grow for r in self.sk.foot),
                      MATERIALS[material], 1))

    def seat(self, put, fr, pose, material, grow, rh, rf):
        """The seat of trousers or shorts round the hips: rf deep."""
        put(Ellipsoid(fr, fr.world((0.0, pose.hip[1] + 0.5, pose.hip[2])), (self.sk.hip_a + grow, rh, rf),
                      MATERIALS[material], 1))

    def hair_shell(self, put, fr, pose, lift, back, grow, region):
        """A shell round the head, lift higher and back further back, grown by grow (side, up,
        forward), showing the region's hair; its inside shows round the face."""
        _, hh, hf = pose.head
        head = self.sk.head
        put(Ellipsoid(fr, fr.world((0.0, hh + lift, hf - back)), tuple(head[i] + grow[i] for i in range(3)), region, 2,
                      back=True))

    def shell_capsule(self, put, fr, a, b, r, material):
        """A sleeve or trouser leg of the clothes: a stick round a limb part from a to b."""
        return put(Capsule(fr.world(a), fr.world(b), r, MATERIALS[material], 1))

    def along(self, a, b, k):
        return add(a, sub(b, a), k)


def kid_hair(hit):
    ua, uh, uf = hit.local
    if uf < -0.2:
        return MATERIALS["kid_hair"] if uh > -0.62 else None
    if uf < 0.3:
        return MATERIALS["kid_hair"] if uh > 0.3 - 0.4 * (0.3 - uf) else None
    jag = 0.1 if int((ua + 1.0) * 4.5) % 2 else -0.04
    return MATERIALS["kid_hair"] if uh > 0.4 + jag else None


class KidLook(Look):
    """The hero: a boy in a blue shirt and shorts with a backpack and a tuft of brown hair."""

    big_eyes = blush = True

    sk, skin = KID, "light"

    def dress(self, pose, fr, put, marks, face):
        sk = self.sk
        _, hh, hf = pose.head
        W = fr.world
        # shirt with short sleeves
        put(self.tube(fr, pose, pose.hip[1] + 0.6, pose.chest[1] + 0.7, 0.45, 0.45, MATERIALS["kid_shirt"]))
        for s in (1, -1):
            shoulder, elbow, _ = pose.arms[s]
            self.shell_capsule(put, fr, shoulder, self.along(shoulder, elbow, 0.55), sk.arm_r + 0.5, "kid_shirt")
            hip, knee, ankle = pose.legs[s]
            self.shell_capsule(put, fr, hip, self.along(hip, knee, 0.7), sk.leg_r[0] + 0.4, "kid_shorts")
            self.shell_capsule(put, fr, ankle, self.along(ankle, knee, 0.3), sk.leg_r[1] + 0.2, "socks")
            self.shoes(put, fr, ankle, "kid_shoes")
        self.seat(put, fr, pose, "kid_shorts", 1.9, 2.5, sk.waist[0] * sk.torso_ratio + 0.6)
        # hair: a shell round the head and a tuft on the crown
        self.hair_shell(put, fr, pose, 0.5, 0.15, (0.75, 0.75, 0.8), kid_hair)
        put(Capsule(W((0.0, hh + sk.head[1] - 0.2, hf - 1.2)), W((0.9, hh + sk.head[1] + 2.3, hf - 2.6)), 0.85,
                    MATERIALS["kid_hair"], 2))
        # backpack with a rolled blanket on top
        pack = (0.0, pose.chest[1] - 4.6, pose.chest[2] * 0.7 - sk.waist[1] * sk.torso_ratio - 1.6)
        put(Ellipsoid(fr, W(pack), (3.1, 3.6, 1.9), lambda hit: MATERIALS["pack_flap"] if hit.local[1] > 0.35 else MATERIALS["pack"], 3))
        put(Capsule(W(add(pack, (-3.4, 3.7, 0.1))), W(add(pack, (3.4, 3.7, 0.1))), 1.25, MATERIALS["bedroll"], 3))


def baker_hair(hit):
    _, uh, uf = hit.local
    if hit.inside and uh < -0.2:
        return None
    if uf < -0.1:
        return MATERIALS["baker_hair"] if -0.55 < uh < 0.45 else None
    return MATERIALS["baker_hair"] if uf < 0.3 and -0.15 < uh < 0.45 else None


class BakerLook(Look):
    sk, skin = ADULT, "light"

    def dress(self, pose, fr, put, marks, face):
        sk = self.sk
        _, hh, hf = pose.head
        W = fr.world
        put(self.tube(fr, pose, pose.hip[1] - 0.2, pose.chest[1] + 0.7, 1.0, 0.55, MATERIALS["baker_shirt"], 0.78, 0.3))
        for s in (1, -1):
            shoulder, elbow, wrist = pose.arms[s]
            self.shell_capsule(put, fr, shoulder, elbow, sk.arm_r + 0.5, "baker_shirt")
            self.shell_capsule(put, fr, elbow, self.along(elbow, wrist, 0.35), sk.arm_r + 0.55, "baker_shirt")
            hip, knee, ankle = pose.legs[s]
            self.shell_capsule(put, fr, hip, knee, sk.leg_r[0] + 0.4, "baker_trousers")
            self.shell_capsule(put, fr, knee, self.along(knee, ankle, 0.92), sk.leg_r[1] + 0.45, "baker_trousers")
            self.shoes(put, fr, ankle, "brown_shoes")
        self.seat(put, fr, pose, "baker_trousers", 1.9, 2.6, sk.waist[0] * 0.72 + 0.5)
        # the apron: a wide front over belly and thighs
        ax2 = W((0.0, 0.0, pose.chest[2] * 0.4 + 0.45))
        put(Frustum(fr, ax2[0], ax2[2], pose.hip[1] - 5.5, pose.chest[1] - 3.2, sk.waist[0] + 1.9, sk.waist[0] + 1.45, 0.8,
                    lambda hit: MATERIALS["apron"] if hit.local[2] > 0.05 and hit.local[1] < 0.99 else None, 1))
        # chef's hat: a band and a puff
        put(Frustum(fr, W((0.0, 0.0, hf - 0.3))[0], W((0.0, 0.0, hf - 0.3))[2], hh + 2.2, hh + 5.6, sk.head[0] - 0.1,
                    sk.head[0] + 0.5, 0.98, MATERIALS["chef_hat"], 2))
        put(Ellipsoid(fr, W((0.0, hh + 7.0, hf - 0.3)), (sk.head[0] + 1.3, 2.4, sk.head[2] + 1.2), MATERIALS["chef_hat"], 2))
        self.hair_shell(put, fr, pose, 0.4, 0.2, (0.5, 0.4, 0.5), baker_hair)
        put(Ellipsoid(fr, W((0.0, hh - 1.7, hf + sk.head[2] - 0.1)), (1.9, 0.75, 0.8), MATERIALS["moustache"], 2))


def keeper_hair(hit):
    ua, uh, uf = hit.local
    if hit.inside and uh < -0.2:
        return None
    if uf < -0.15:
        return MATERIALS["keeper_hair"] if uh > -0.45 else None
    return MATERIALS["keeper_hair"] if uh > 0.42 - 0.12 * ua - 0.25 * max(0.0, 0.3 - uf) else None


class KeeperLook(Look):
    sk, skin = ADULT, "tan"

    def dress(self, pose, fr, put, marks, face):
        sk = self.sk
        put(self.tube(fr, pose, pose.hip[1] - 0.2, pose.chest[1] + 0.7, 0.4, 0.4, MATERIALS["keeper_shirt"]), "shirt")

        def vest(hit):
            ua, v, uf = hit.local
            if v > 0.93:
                return None
            return None if (uf > 0.3 and abs(ua) < (v - 0.42) * 0.9) else MATERIALS["keeper_vest"]

        put(self.tube(fr, pose, pose.hip[1] - 0.6, pose.chest[1] + 0.2, 0.85, 0.75, vest), "vest")
        for s in (1, -1):
            shoulder, elbow, wrist = pose.arms[s]
            self.shell_capsule(put, fr, shoulder, elbow, sk.arm_r + 0.45, "keeper_shirt")
            self.shell_capsule(put, fr, elbow, self.along(elbow, wrist, 0.8), sk.arm_r + 0.4, "keeper_shirt")
            hip, knee, ankle = pose.legs[s]
            self.shell_capsule(put, fr, hip, knee, sk.leg_r[0] + 0.35, "keeper_trousers")
            self.shell_capsule(put, fr, knee, self.along(knee, ankle, 0.95), sk.leg_r[1] + 0.4, "keeper_trousers")
            self.shoes(put, fr, ankle, "black_shoes")
        self.seat(put, fr, pose, "keeper_trousers", 1.8, 2.5, sk.waist[0] * sk.torso_ratio + 0.5)
        self.hair_shell(put, fr, pose, 0.3, 0.15, (0.4, 0.35, 0.4), keeper_hair)
        for s in (1, -1):
            if face.scale > 1:
                ring = [(s * 0.36 + 0.2 * math.cos(k * math.pi / 12), 0.02 + 0.2 * math.sin(k * math.pi / 12), 0.93)
                        for k in range(24)]
                marks.append(Mark(2, "head", ring, GLASSES, face.dot(0.2)))
            else:
                marks.append(Mark(2, "head", (s * 0.36, 0.02, 0.93), GLASSES, ((-1, 0), (1, 0))))
        marks.append(Mark(1, "shirt", [(a, 0.97, 1.0) for a in (-0.12, 0.0, 0.12)], BOW_TIE, face.dot(0.45)))
        for v in (0.2, 0.38):
            marks.append(Mark(1, "vest", (0.0, v, 1.0), BUTTON, face.dot(0.3)))


def girl_hair(hit):
    ua, uh, uf = hit.local
    if hit.inside and uh < -0.2:
        return None
    if uf < -0.2:
        return MATERIALS["girl_hair"] if uh > -0.5 else None
    if uf < 0.3:
        return MATERIALS["girl_hair"] if uh > 0.22 - 0.4 * (0.3 - uf) else None
    return MATERIALS["girl_hair"] if uh > 0.36 + 0.08 * abs(ua) else None


class GirlLook(Look):
    """A girl of the town: the kid's build, a pink dress and two orange pigtails."""

    big_eyes = blush = True

    sk, skin = KID, "brown"

    def dress(self, pose, fr, put, marks, face):
        sk = self.sk
        _, hh, hf = pose.head
        W = fr.world
        axis = W((0.0, 0.0, pose.chest[2] * 0.5))
        # bodice, then a skirt widening to the knees
        put(self.tube(fr, pose, pose.hip[1] + 1.0, pose.chest[1] + 0.7, 0.4, 0.45, MATERIALS["dress"]))
        put(Frustum(fr, axis[0], axis[2], pose.hip[1] - 4.6, pose.hip[1] + 1.6, sk.waist[0] + 1.9, sk.waist[0] + 0.5,
                    0.8, MATERIALS["dress"], 1))
        for s in (1, -1):
            shoulder, elbow, _ = pose.arms[s]
            self.shell_capsule(put, fr, shoulder, self.along(shoulder, elbow, 0.4), sk.arm_r + 0.75, "dress")
            _, knee, ankle = pose.legs[s]
            self.shell_capsule(put, fr, ankle, self.along(ankle, knee, 0.35), sk.leg_r[1] + 0.2, "socks")
            self.shoes(put, fr, ankle, "red_shoes")
        self.hair_shell(put, fr, pose, 0.45, 0.15, (0.6, 0.6, 0.6), girl_hair)
        for s in (1, -1):
            tail = (s * (sk.head[0] + 0.9), hh - 1.0, hf - 2.4)
            put(Ellipsoid(fr, W(tail), (1.3, 2.4, 1.3), MATERIALS["girl_hair"], 2))
            put(Ellipsoid(fr, W((s * (sk.head[0] + 0.3), hh + 1.3, hf - 2.2)), (0.9, 0.8, 0.9), MATERIALS["ribbon"], 2))


class GardenerLook(Look):
    """The town's gardener: green overalls over a red shirt, boots, a wide straw hat and a white
    beard."""

    sk, skin = ADULT, "light"

    def dress(self, pose, fr, put, marks, face):
        sk = self.sk
        _, hh, hf = pose.head
        W = fr.world
        put(self.tube(fr, pose, pose.hip[1] - 0.2, pose.chest[1] + 0.7, 0.45, 0.45, MATERIALS["check_shirt"]))

        def bib(hit):
            ua, v, uf = hit.local
            if v < 0.45:
                return MATERIALS["overalls"]
            return MATERIALS["overalls"] if (uf > 0.2 and abs(ua) < 0.55 and v < 0.8) else None

        put(self.tube(fr, pose, pose.hip[1] - 0.6, pose.chest[1] - 1.0, 0.8, 0.7, bib), "bib")
        for s in (1, -1):
            shoulder, elbow, wrist = pose.arms[s]
            self.shell_capsule(put, fr, shoulder, elbow, sk.arm_r + 0.45, "check_shirt")
            self.shell_capsule(put, fr, elbow, self.along(elbow, wrist, 0.45), sk.arm_r + 0.45, "check_shirt")
            hip, knee, ankle = pose.legs[s]
            self.shell_capsule(put, fr, hip, knee, sk.leg_r[0] + 0.45, "overalls")
            self.shell_capsule(put, fr, knee, self.along(knee, ankle, 0.75), sk.leg_r[1] + 0.5, "overalls")
            self.shell_capsule(put, fr, ankle, self.along(ankle, knee, 0.3), sk.leg_r[1] + 0.55, "boots")
            self.shoes(put, fr, ankle, "boots", 0.45)
        self.seat(put, fr, pose, "overalls", 1.9, 2.5, sk.waist[0] * sk.torso_ratio + 0.6)
        for v in (0.62,):
            for a in (-0.4, 0.4):
                marks.append(Mark(1, "bib", (a, v, 1.0), BUTTON, face.dot(0.3)))
        # straw hat: a wide brim and a crown with a band; white hair and beard
        top = hh + sk.head[1] * 0.55
        put(Ellipsoid(fr, W((0.0, top, hf - 0.2)), (7.2, 0.7, 6.6), MATERIALS["straw"], 2))
        put(Frustum(fr, W((0.0, 0.0, hf - 0.3))[0], W((0.0, 0.0, hf - 0.3))[2], top, top + 3.2, sk.head[0] - 0.4,
                    sk.head[0] - 1.1, 0.95, lambda hit: MATERIALS["hat_band"] if hit.local[1] < 0.32 else MATERIALS["straw"], 2))
        self.hair_shell(put, fr, pose, 0.3, 0.2, (0.45, 0.35, 0.45),
                        lambda hit: MATERIALS["white_hair"] if (hit.local[2] < -0.1 and hit.local[1] > -0.5)
                        or (hit.local[2] < 0.3 and -0.1 < hit.local[1]) else None)
        put(Ellipsoid(fr, W((0.0, hh - 2.6, hf + sk.head[2] - 1.4)), (2.7, 2.3, 1.6), MATERIALS["white_hair"], 2))


def render(look, anim, index, direction, layers=(0, 1, 2, 3)):
    """The pictures of one frame, one per layer: {layer: Image}."""
    _, maker, _ = ANIMATIONS[anim]
    pose = maker(look.sk, index)
    fr = Frame(direction)
    solids, marks, named = look.solids(pose, fr)
    pic = Picture(solids, named)
    return {layer: pic.layer_image(layer, marks, standalone=(layer == 3)) for layer in layers}


# ---- outfits: the layers as the game's data names them -------------------------------------

NPC_ANIMATIONS = ("idle", "walk")
HERO_ANIMATIONS = ("idle", "walk", "run", "jump", "fall", "dash")
# the outfit file's element of each animation
ANIMATION_TAGS = {"idle": "idle_animation", "walk": "walk_animation", "run": "run_animation",
                  "jump": "jump_animation", "fall": "fall_animation", "dash": "dash_animation"}


class Outfit:
    """One outfit record: a layer of a look, its frames named <prefix>_<animation>_<direction
    key>_<index>. A template outfit reuses another's animations under its own name put in
    front of every frame name (the game's outfit templates), so its frames are drawn under
    those names. draw_order(direction) gives the layer's place among the others."""

    def __init__(self, outfit_id, name, look, layer, hero=False, template=None, draw_order=None):
        self.id, self.name, self.look, self.layer = outfit_id, name, look, layer
        self.hero, self.template, self.draw_order = hero, template, draw_order
        self.prefix = name if template is None else name + template.prefix
        self.animations = HERO_ANIMATIONS if hero else NPC_ANIMATIONS

    def frame_name(self, anim, direction, index):
        return "%s_%s_%s_%d" % (self.prefix, anim, DIRECTION_KEYS[direction], index)

    def xml(self):
        """The outfit's element for the outfit file."""
        tag = "hero_outfit" if self.hero else "outfit"
        if self.template is not None:
            return '\t<%s id="%d" name="%s" template="%d"/>' % (tag, self.id, self.name, self.template.id)
        lines = ['\t<%s id="%d" name="%s">' % (tag, self.id, self.name)]
        for anim in self.animations:
            count, _, show_time = ANIMATIONS[anim]
            lines.append('\t\t<%s show_time="%d">' % (ANIMATION_TAGS[anim], show_time))
            for d, direction in enumerate(DIRECTIONS):
                order = ' draw_order="%d"' % self.draw_order(d) if self.draw_order else ""
                frames = "".join('<frame name="%s"/>' % self.frame_name(anim, d, i) for i in range(count))
                lines.append("\t\t\t<%s%s>%s</%s>" % (direction, order, frames, direction))
            lines.append("\t\t</%s>" % ANIMATION_TAGS[anim])
        lines.append("\t</%s>" % tag)
        return "\n".join(lines)


def frames_of(outfits):
    """Every frame the outfits name, drawn: [(name, 16 x 48 Image)] in a fixed order. A pose is
    modelled once per look and gives all of that look's layers."""
    out = []
    seen = set()
    for outfit in outfits:
        for anim in outfit.animations:
            count = ANIMATIONS[anim][0]
            for i in range(count):
                for d in range(8):
                    name = outfit.frame_name(anim, d, i)
                    if name in seen:
                        continue
                    seen.add(name)
                    out.append((name, render(outfit.look, anim, i, d, (outfit.layer,))[outfit.layer]))
    return out


def pack_behind_when_facing_camera(direction):
    """The backpack hangs behind the body while the kid faces the camera or the side, and in
    front of it (over his back) when he walks away."""
    return -1 if direction <= 4 else 1


KID_LOOK, BAKER_LOOK, KEEPER_LOOK = KidLook(), BakerLook(), KeeperLook()
GIRL_LOOK, GARDENER_LOOK = GirlLook(), GardenerLook()
BODY = Outfit(4, "body", BAKER_LOOK, 0)
OUTFITS = [
    Outfit(1, "baker", BAKER_LOOK, 1),
    Outfit(3, "shopkeeper", KEEPER_LOOK, 1),
    BODY,
    Outfit(5, "tan", KEEPER_LOOK, 0, template=BODY),
    Outfit(6, "baker_hair", BAKER_LOOK, 2),
    Outfit(7, "shopkeeper_hair", KEEPER_LOOK, 2),
    Outfit(11, "child", GIRL_LOOK, 0),
    Outfit(12, "dress", GIRL_LOOK, 1),
    Outfit(13, "pigtails", GIRL_LOOK, 2),
    Outfit(14, "overalls", GARDENER_LOOK, 1),
    Outfit(15, "straw_hat", GARDENER_LOOK, 2),
]
HERO_OUTFITS = [
    Outfit(2, "kid", KID_LOOK, 1, hero=True),
    Outfit(8, "kid_body", KID_LOOK, 0, hero=True),
    Outfit(9, "kid_hair", KID_LOOK, 2, hero=True),
    Outfit(10, "kid_pack", KID_LOOK, 3, hero=True, draw_order=pack_behind_when_facing_camera),
]
# Each character's outfits by layer slot: body, clothes, hair, and the kid's backpack.
WEARS = {
    "Kid": [(0, 8), (1, 2), (2, 9), (3, 10)],
    "Baker": [(0, 4), (1, 1), (2, 6)],
    "Shopkeeper": [(0, 5), (1, 3), (2, 7)],
    "Girl": [(0, 11), (1, 12), (2, 13)],
    "Gardener": [(0, 4), (1, 14), (2, 15)],
}


def outfits_xml():
    return ('<?xml version="1.0" encoding="utf-8"?>\n<outfits>\n'
            + "\n".join(o.xml() for o in OUTFITS + HERO_OUTFITS) + "\n</outfits>\n")


def wears_xml(name):
    return "<outfits>" + "".join('<outfit slot="%d" id="%d"/>' % pair for pair in WEARS[name]) + "</outfits>"


# ---- portraits and the menu icon ----------------------------------------------------------

EMOTIONS = ("normal", "happy", "sad", "surprised")
# how far each look's head wear reaches above the head's centre, in units
CROWN = {"KidLook": 8.0, "BakerLook": 9.8, "KeeperLook": 5.6, "GirlLook": 6.4, "GardenerLook": 6.6}
BROWS = {"KidLook": MATERIALS["kid_hair"][3], "BakerLook": MATERIALS["baker_hair"][3],
         "KeeperLook": MATERIALS["keeper_hair"][2], "GirlLook": MATERIALS["girl_hair"][3],
         "GardenerLook": MATERIALS["white_hair"][3]}


def portrait(look, emotion, size=64, below=5.5, direction=1.72):
    """A size x size bust of the look, head and shoulders, turned a little to the right (the
    dialogue shows it left of the text), with the emotion's face."""
    pose = idle_pose(look.sk, 0)
    fr = Frame(direction)
    top = pose.head[1] + CROWN[type(look).__name__]
    bottom = pose.chest[1] - below
    scale = (size - 3) / ((top - bottom) * CT)
    face = Face(emotion, scale, BROWS[type(look).__name__])
    solids, marks, named = look.solids(pose, fr, face)
    solids = [s for s in solids if s.layer != 3]
    head_x = fr.world(pose.head)[0]
    pic = Picture(solids, named, size, size, cx=size / 2.0 - head_x * scale, base=size + 0.5 + (bottom * CT) * scale,
                  scale=scale)
    out = Image(size, size)
    for layer in (0, 1, 2):
        out.blit(pic.layer_image(layer, marks), 0, 0)
    return out


def portrait_sets():
    """The dialogue portraits: (set name, look) whose atlas holds <name>_<emotion> for each
    emotion, 64 x 64 each, in a row."""
    return [("baker", BAKER_LOOK), ("kid", KID_LOOK), ("shopkeeper", KEEPER_LOOK), ("girl", GIRL_LOOK),
            ("gardener", GARDENER_LOOK)]


def avatar():
    """The kid's menu icon, 32 x 32: his smiling head and shoulders."""
    return portrait(KID_LOOK, "happy", 32, below=3.0)


def extras():
    """The atlas's other pictures: (name, w, h, Image): the kid's menu icon, the quest marker,
    the happy bubble and the prompt bubble."""
    gold = ((255, 244, 150, 255), (250, 206, 60, 255), (212, 150, 36, 255))
    red = ((255, 120, 120, 255), (222, 52, 62, 255), (160, 30, 48, 255))
    white = ((255, 255, 255, 255), (244, 244, 248, 255), (206, 210, 224, 255))
    mark = pixel_sprite(["........", "..yyyy..", "..yyyy..", "..yyyy..", "..yyyy..", "...yy...", "...yy...",
                         "...yy...", "........", "...yy...", "...yy...", "........", "........", "........",
                         "........", "........"], {"y": gold})
    bubble = ["................",
              "...wwwwwwwwww...",
              "..wwwwwwwwwwww..",
              ".wwwwwwwwwwwwww.",
              ".wwwwwwwwwwwwww.",
              ".wwwwwwwwwwwwww.",
              ".wwwwwwwwwwwwww.",
              ".wwwwwwwwwwwwww.",
              ".wwwwwwwwwwwwww.",
              "..wwwwwwwwwwww..",
              "...wwwwwwwwww...",
              "......www.......",
              ".......ww.......",
              "........w.......",
              "................",
              "................"]
    heart = ["..........", "....rr.rr.", "...rrrrrrr", "...rrrrrrr", "....rrrrr.", ".....rrr..", "......r..."]
    happy = [list(r) for r in bubble]
    for y, row in enumerate(heart):
        for x, ch in enumerate(row):
            if ch == "r":
                happy[2 + y][x] = "r"
    happy = pixel_sprite(["".join(r) for r in happy], {"w": white, "r": red})
    dots = [list(r) for r in bubble]
    for x in (4, 7, 10):
        dots[6][x] = "k"
        dots[6][x + 1] = "k"
    prompt = pixel_sprite(["".join(r) for r in dots], {"w": white, "k": (60, 60, 80, 255)})
    return [("kid_avatar", 32, 32, avatar()), ("quest_mark", 8, 16, mark), ("emote_happy", 16, 16, happy),
            ("prompt", 16, 16, prompt)]
