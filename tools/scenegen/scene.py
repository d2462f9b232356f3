"""Small helpers for writing scene and template files (see docs/SCENE_FORMAT.md)."""
import json
import os

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")


def obj(name, *, tag=None, active=True, pos=None, rot=None, scale=None, comps=(), kids=(), **extra):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = list(pos)
    if rot is not None:
        o["rotation"] = list(rot)
    if scale is not None:
        o["scale"] = list(scale) if isinstance(scale, (list, tuple)) else [scale] * 3
    if comps:
        o["components"] = list(comps)
    if kids:
        o["children"] = list(kids)
    o.update(extra)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def mesh(kind="Box", *materials, slot=None):
    c = comp("MeshRenderer", mesh=kind, materials=list(materials))
    if slot is not None:
        c["drawSlot"] = slot
    return c


def box(size=(1, 1, 1), trigger=False, center=None, **kw):
    c = comp("BoxCollider", size=list(size), isTrigger=trigger, **kw)
    if center is not None:
        c["center"] = list(center)
    return c


def sphere(radius=0.5, trigger=False, **kw):
    return comp("SphereCollider", radius=radius, isTrigger=trigger, **kw)


def body(mass=1, gravity=True, kinematic=False, constraints=None, **kw):
    c = comp("RigidBody", mass=mass, useGravity=gravity, isKinematic=kinematic, **kw)
    if constraints is not None:
        c["constraints"] = constraints
    return c


def label(text, size, color="#ffffff", pos=(0, 0, 0), name="Label", billboard=True, shadow=None):
    c = comp("TextLabel3D", text=text, fontSize=size, color=color, billboard=billboard)
    if shadow:
        c["shadow"] = shadow
    return obj(name, pos=pos, comps=[c])


def burst(**fields):
    return comp("ParticleBurst", **fields)


def sound(name, volume=1.0, loop=False, **kw):
    return comp("AudioSource", sound=name, volume=volume, loop=loop, **kw)


def buzz(*pattern):
    # A vibration felt as the object becomes active: on, off, on... milliseconds.
    return comp("Vibration", pattern=list(pattern))


# --- UI ---
def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    amax = amax if amax is not None else amin
    return comp("UiRect", anchorMin=list(amin), anchorMax=list(amax), pivot=list(pivot),
                anchoredPosition=list(pos), sizeDelta=list(size))


def stretch(margin=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * margin, -2 * margin))


def image(color, **kw):
    return comp("UiImage", color=color, **kw)


def text(t, size, color="#ffffff", **kw):
    return comp("UiText", text=t, fontSize=size, color=color, **kw)


def button(target, operation, **kw):
    return comp("UiButton", target=target, operation=operation, **kw)


def write(path, data):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")
