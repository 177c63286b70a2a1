#!/usr/bin/python3
"""accessibility-tree.py WINDOW_ID: reads the running program through AT-SPI, as a screen reader
does: the tree at start, the slider's value change for an arrow key, no description change
while the line scrolls, and the tree after End (200 per cent). Exits 1 with the reason on a
failure."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

SLIDER_NAME = "Zoom of the horizontal axis, in per cent"
VALUES = "Values: 757.5 to 1982.5."


def description(shown):
    return f"Series1, 250 points. Horizontal axis shown: {shown}. {VALUES}"


def fail(reason):
    print(f"FAIL: {reason}")
    sys.exit(1)


def pump_until(condition, seconds):
    """Dispatches AT-SPI events until `condition` holds; False when it did not in time."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        context.iteration(False)
        time.sleep(0.01)
    return True


def application():
    found = []

    def present():
        found[:] = [a for a in pyatspi.Registry.getDesktop(0) if a and a.name == "loopchart"]
        return bool(found)

    if not pump_until(present, 20):
        fail("the program is not on the accessibility bus")
    return found[0]


def tree(app):
    """The window and its slider and chart, each checked for its role."""
    windows = [w for w in app if w.getRoleName() == "frame"]
    if len(windows) != 1:
        fail(f"expected one window (frame), found {[(w.getRoleName(), w.name) for w in app]}")
    window = windows[0]
    if window.name != "Form1":
        fail(f"the window is named {window.name!r}")
    children = {c.getRoleName(): c for c in window}
    if set(children) != {"slider", "chart"}:
        fail(f"the window holds {[(c.getRoleName(), c.name) for c in window]}")
    return window, children["slider"], children["chart"]


def expect(what, actual, wanted):
    if actual != wanted:
        fail(f"{what} is {actual!r}, not {wanted!r}")


def expect_slider(slider, position):
    expect("the slider's name", slider.name, SLIDER_NAME)
    value = slider.queryValue()
    expect("the slider's value", value.currentValue, float(position))
    expect("the slider's range", (value.minimumValue, value.maximumValue), (1.0, 200.0))
    expect("the slider's step", value.minimumIncrement, 1.0)


def main() -> int:
    window_id = sys.argv[1]
    app = application()

    window, slider, chart = tree(app)
    expect_slider(slider, 100)
    expect("the chart's name", chart.name, "TChart")
    expect("the chart's description at start", chart.description, description("0 to 249"))
    print("at start: frame Form1, the named slider at 100 of 1..200, the described chart")

    values, descriptions = [], []

    def heard(event):
        if event.type.startswith("object:property-change:accessible-description"):
            descriptions.append(event.source.description)
        else:
            values.append((event.type, event.source.queryValue().currentValue))

    pyatspi.Registry.registerEventListener(
        heard, "object:value-changed", "object:property-change:accessible-value",
        "object:property-change:accessible-description")

    # The program hears of the listener through the registry; until then a key goes unannounced,
    # so the arrow is pressed again until its change is heard.
    for _ in range(20):
        subprocess.run(["xdotool", "key", "--window", window_id, "Right"], check=True)
        if pump_until(lambda: values, 0.5):
            break
    if not values:
        fail("no value change was announced for the arrow key")
    position = int(slider.queryValue().currentValue)
    if values[0][1] <= 100 or values[-1][1] != position:
        fail(f"value changes heard {values}, the slider is at {position}")
    print(f"the arrow key was announced: {values[0][0]} with value {values[0][1]:g}")

    # Three ticks of scrolling: the chart shows the same ranges, so nothing is announced.
    heard_before = len(descriptions)
    pump_until(lambda: False, 1.6)
    if len(descriptions) != heard_before:
        fail(f"the scrolling announced the description: {descriptions[heard_before:]}")

    subprocess.run(["xdotool", "key", "--window", window_id, "End"], check=True)
    if not pump_until(lambda: len(descriptions) > heard_before, 5):
        fail("the zoom to 200 announced no description change")
    pump_until(lambda: False, 1.1)  # two more ticks
    expect("the description changes announced after End", descriptions[heard_before:],
           [description("0 to 498")])

    window, slider, chart = tree(app)
    expect_slider(slider, 200)
    expect("the chart's description at 200", chart.description, description("0 to 498"))
    print("after End: the slider at 200, the chart shows 0 to 498, announced once")
    return 0


if __name__ == "__main__":
    sys.exit(main())
