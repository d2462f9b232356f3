"""Writes the start-up scene (build index 0): the intro video over a title card, then the game.

Run: python3 tools/scenegen/startup.py   (rewrites assets/scenes/startup.json)

The app starts here. VideoUI plays the clip at full opacity, fades it out (revealing the title
card in the 3D view behind it) and loads the game scene at about 5.5 s. The loading screen
with LevelLoader is the other way in: it stays inactive, and activating it loads the game
scene in the background behind its fill bar instead. "Services" is kept alive across scene
loads for objects that must live for the whole run.
"""
from scene import *
import logo

NAVY = "#1e2a4a"
AMBER = "#ffca28"


LOGO_MATERIALS = {logo.AMBER: "LogoAmber", logo.BLUE: "LogoBlue", logo.BLUE_EDGE: "LogoBlueEdge", logo.WHITE: "LogoWhite"}


def logo_boxes(centre=(0, 3.0), size=2.6):
    # The logo's shapes (tools/scenegen/logo.py) as flat boxes facing the camera, later shapes
    # nearer; a disc is a cylinder turned to face it.
    s = size / 512
    kids = []
    for i, (kind, x, y, w, h, r, colour, alpha) in enumerate(logo.SHAPES):
        cx = centre[0] + (x + w / 2 - 256) * s
        cy = centre[1] - (y + h / 2 - 256) * s
        z = -0.02 * i
        if kind == "disc":
            kids.append(obj(f"Shape{i}", pos=(cx, cy, z), rot=(90, 0, 0), scale=(w * s, 0.05, h * s),
                            comps=[mesh("Cylinder", LOGO_MATERIALS[colour])]))
        else:
            kids.append(obj(f"Shape{i}", pos=(cx, cy, z), scale=(w * s, h * s, 0.05),
                            comps=[mesh("Box", LOGO_MATERIALS[colour])]))
    return obj("Logo", kids=kids)


def title_card():
    # World text in front of the camera, drawn under the video, so the fade uncovers it. It
    # stands where the clip's own lettering ends up, so the words stay put as the clip fades.
    # The clip opens on this card too (tools/make-intro): the game's name and face come first.
    return obj("TitleCard", kids=[
        logo_boxes(),
        label("GATECRASH", 0.58, AMBER, pos=(0, 1.15, 0), name="Title"),
        label("GET READY", 0.35, "#fff4a0", pos=(0, -0.45, 0), name="Subtitle")])


def loading_screen():
    path = "Canvas/LoadingScreen"
    return obj("LoadingScreen", active=False,
               comps=[stretch(), image(NAVY),
                      comp("LevelLoader", LoadingScreen=path, FillBar=f"{path}/Bar/Fill")],
               kids=[
                   obj("Title", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, 200), (900, 200)),
                                       text("GATECRASH", 130, AMBER, shadow=True)]),
                   obj("Bar", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, -100), (700, 50)),
                                     image("#ffffff33", cornerRadius=25)],
                       kids=[obj("Fill", comps=[stretch(), image(AMBER, fillMethod="Horizontal", fillAmount=0,
                                                                 cornerRadius=25, raycastTarget=False)])]),
                   obj("Caption", comps=[rect((0.5, 0.5), (0.5, 0.5), (0, -190), (700, 80)),
                                         text("loading...", 48, "#b0bec5")])])


def scene():
    objs = [
        obj("Main Camera", tag="MainCamera", pos=(0, 0, -10),
            comps=[comp("Camera", fieldOfView=60, backgroundTop=NAVY, backgroundBottom="#3a3f8f")]),
        title_card(),
        obj("IntroVideo", comps=[
            comp("VideoPlayer", clip="intro.mp4", playOnAwake=False, loop=False, targetCameraAlpha=1),
            comp("VideoUI", videoPlayer="IntroVideo")]),
        obj("Canvas", comps=[comp("Canvas")], kids=[loading_screen()]),
        # A tap or a key skips the clip and goes straight to the loader.
        obj("IntroSkip", comps=[comp("IntroSkip", intro="IntroVideo", loader="Canvas/LoadingScreen")]),
        obj("Services", comps=[comp("DontDestroy", dontDestroyObjects=["Services"])]),
        # The menu music from the first frame, under the clip (which has no sound of its own).
        obj("Feel", comps=[comp("FeelDirector")]),
    ]
    write("scenes/startup.json", {"objects": objs})


if __name__ == "__main__":
    scene()
