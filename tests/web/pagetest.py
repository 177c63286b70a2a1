"""What the tests of the built page share: the browser, the page opened as a user opens it, and
its pixels read back.

Each test module is run by CTest as `python3 <module> --page DIR [--faulty-page DIR]`, DIR being
a built page's folder. Without Chromium the module prints why and exits with NOT_RUN, which CTest
reports as skipped (SKIP_RETURN_CODE).

Rules:
- The page is driven only from outside, through the DevTools protocol (keys, mouse, touch), as a
  user drives it; what it shows is read back from its canvas and its screenshots, and what a
  screen reader hears from the browser's accessibility tree.
- HOOK, installed before the page's scripts, only watches: it records when the page draws on a
  canvas (the start of each burst of drawing) and changes nothing.
- Every wait polls up to a deadline.
"""

import argparse
import base64
import json
import sys
import time
import unittest
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from devtools import Browser  # noqa: E402

NOT_RUN = 77
SERIES = (68, 102, 163)  # the series' colour in the stored palette
PAGES = {}  # "page", "faulty": folders given on the command line

# The times (performance.now()) at which drawing on a canvas began after at least 100 ms of none:
# one entry per repaint, as ticks come 500 ms apart.
HOOK = """(() => {
  const watch = window.__pageTest = { paints: [] };
  let last = -1e9;
  const Context = CanvasRenderingContext2D.prototype;
  for (const name of ['fillRect', 'fill', 'stroke', 'fillText', 'drawImage', 'putImageData']) {
    const original = Context[name];
    Context[name] = function (...args) {
      const now = performance.now();
      if (now - last > 100) watch.paints.push(now);
      last = now;
      return original.apply(this, args);
    };
  }
})();"""

# The chart: the page's largest canvas.
CHART = """[...document.querySelectorAll('canvas')].sort(
  (a, b) => b.width * b.height - a.width * a.height)[0]"""

# Resolves with the chart as it is and as it is in each of the animation frames in which it next
# changes, `count` of them: [{time (performance.now(), null for the first), width, height, points
# (the indices of the pixels in the series' colour)}]. Each is read in its frame, so that no
# change is missed between them.
CHANGES = """new Promise(resolve => {
  const canvas = %s;
  const read = () => canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  const same = (a, b) => {
    if (a.width !== b.width || a.height !== b.height) return false;
    const x = new Uint32Array(a.data.buffer), y = new Uint32Array(b.data.buffer);
    for (let i = 0; i < x.length; ++i) if (x[i] !== y[i]) return false;
    return true;
  };
  const series = (image, time) => {
    const points = [];
    const d = image.data;
    for (let i = 0; i < d.length; i += 4)
      if (d[i] === %d && d[i + 1] === %d && d[i + 2] === %d) points.push(i / 4);
    return {time, width: image.width, height: image.height, points};
  };
  const seen = [[read(), null]];
  const frame = () => {
    const now = read();
    if (!same(now, seen[seen.length - 1][0])) seen.push([now, performance.now()]);
    if (seen.length > %%d) resolve(seen.map(([image, time]) => series(image, time)));
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
})""" % ((CHART,) + SERIES)

READ_CANVAS = """(() => {
  const canvas = %s;
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let text = '';
  for (let i = 0; i < data.length; i += 0x8000)
    text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
  return {width: canvas.width, height: canvas.height, data: btoa(text)};
})()""" % CHART

# Decodes a PNG (base64) in the page to RGBA, as the browser decodes images, and gives back the
# pixels of a box of it (left, top, right, bottom in its pixels; null for all of it), so that
# only those cross the protocol.
DECODE_PNG = """(async (png, box) => {
  const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
  const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                         {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d');
  context.drawImage(bitmap, 0, 0);
  const [left, top, right, bottom] = box || [0, 0, bitmap.width, bitmap.height];
  const width = Math.max(0, Math.min(bitmap.width, right) - Math.max(0, left));
  const height = Math.max(0, Math.min(bitmap.height, bottom) - Math.max(0, top));
  if (!width || !height) return {width, height, data: ''};
  const data = context.getImageData(Math.max(0, left), Math.max(0, top), width, height).data;
  let text = '';
  for (let i = 0; i < data.length; i += 0x8000)
    text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
  return {width, height, data: btoa(text)};
})('%s', %s)"""


def rect_of(page, selector):
    """An element's box in CSS pixels of the viewport: left, top, right, bottom."""
    return page.evaluate(
        f"(() => {{ const r = ({selector}).getBoundingClientRect();"
        " return [r.left, r.top, r.right, r.bottom]; })()"
    )


class Image:
    """RGBA pixels, read as packed 0xRRGGBB values."""

    def __init__(self, width, height, rgba):
        self.width = width
        self.height = height
        self.rgba = rgba
        self.pixels = [
            (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2] for i in range(0, len(rgba), 4)
        ]

    @staticmethod
    def from_reply(reply):
        return Image(reply["width"], reply["height"], base64.b64decode(reply["data"]))

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def row(self, y):
        return self.pixels[y * self.width : (y + 1) * self.width]

    def column(self, x):
        return self.pixels[x :: self.width]

    def crop(self, left, top, right, bottom):
        rgba = bytearray()
        for y in range(top, bottom):
            rgba += self.rgba[4 * (y * self.width + left) : 4 * (y * self.width + right)]
        return Image(right - left, bottom - top, bytes(rgba))

    def points_of(self, colour):
        """The set of (x, y) in exactly `colour` (packed or an (r, g, b) tuple)."""
        if isinstance(colour, tuple):
            colour = (colour[0] << 16) | (colour[1] << 8) | colour[2]
        width = self.width
        return {(i % width, i // width) for i, p in enumerate(self.pixels) if p == colour}

    def common_colours(self, count=8):
        return [c for c, _ in Counter(self.pixels).most_common(count)]


def packed(rgb):
    return (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]


def channels(colour):
    return (colour >> 16) & 255, (colour >> 8) & 255, colour & 255


def between(colour, a, b):
    """Whether `colour` lies strictly between a and b in every channel that differs (a blend)."""
    if colour in (a, b):
        return False
    for c, x, y in zip(channels(colour), channels(a), channels(b)):
        if not min(x, y) <= c <= max(x, y):
            return False
    return True


def best_shift(before, after, largest):
    """The dx in 0..largest that lays most of `after`'s points on `before`'s shifted left by it."""
    scores = [(sum((x + dx, y) in before for x, y in after), dx) for dx in range(largest + 1)]
    return max(scores)[1]


class Line:
    """A straight line found in an image: its colour, its first and last row (or column) across,
    and the span along it that is in its colour."""

    def __init__(self, colour, first, last, span):
        self.colour = colour
        self.first = first
        self.last = last
        self.span = span

    @property
    def width(self):
        return self.last - self.first + 1

    def __repr__(self):
        return f"Line(#{self.colour:06x}, {self.first}..{self.last}, along {self.span[0]}..{self.span[1]})"


def straight_lines(image, horizontal, cover=0.3, thickest=12):
    """The lines across the image in one direction: runs of rows (columns) in which one colour
    covers at least `cover` of the width (height), at most `thickest` pixels thick; thicker runs
    are fills, not lines."""
    length = image.width if horizontal else image.height
    across = image.height if horizontal else image.width
    read = image.row if horizontal else image.column
    covered = {}  # colour -> rows where it covers enough
    for i in range(across):
        for colour, n in Counter(read(i)).items():
            if n >= cover * length:
                covered.setdefault(colour, []).append(i)
    # The background (the commonest colour) is never a line: a thin band of it is a margin.
    background = Counter(image.pixels).most_common(1)[0][0]
    covered.pop(background, None)
    lines = []
    for colour, rows in covered.items():
        start = previous = rows[0]
        for i in rows[1:] + [None]:
            if i is not None and i == previous + 1:
                previous = i
                continue
            if previous - start + 1 <= thickest:
                along = [j for j, p in enumerate(read(start)) if p == colour]
                lines.append(Line(colour, start, previous, (along[0], along[-1])))
            if i is not None:
                start = previous = i
    return lines


def plot_box(image):
    """The plot's frame: the outermost lines that run along most of the chart, each way."""
    rows = straight_lines(image, True, cover=0.6)
    columns = straight_lines(image, False, cover=0.6)
    if not rows or not columns:
        raise AssertionError("no frame found around the plot")
    return (min(c.first for c in columns), min(r.first for r in rows),
            max(c.last for c in columns), max(r.last for r in rows))


def line_faults(image, line, horizontal, expected_width):
    """What is wrong with a line: a width other than expected, a width that varies along it, or
    its colour blurred into the pixels beside it. Empty when crisp."""
    faults = []
    if line.width != expected_width:
        faults.append(f"{line} is {line.width} px wide, not {expected_width}")
    read = image.row if horizontal else image.column
    across = image.height if horizontal else image.width
    rows = [read(i) for i in range(line.first, line.last + 1)]
    before = read(line.first - 1) if line.first > 0 else None
    after = read(line.last + 1) if line.last + 1 < across else None
    # The ground the line lies on: the commonest colour beside it.
    beside = Counter(
        side[j] for side in (before, after) if side is not None
        for j in range(line.span[0], line.span[1] + 1) if side[j] != line.colour
    )
    ground = beside.most_common(1)[0][0] if beside else None
    # The line and two pixels either side of it, where blur would show.
    near = [read(i) for i in range(max(0, line.first - 2), min(across, line.last + 3))]
    uneven = blurred = counted = 0
    for j in range(line.span[0], line.span[1] + 1):
        inside = [r[j] == line.colour for r in rows]
        crossing = (before is not None and before[j] == line.colour) or (
            after is not None and after[j] == line.colour
        )
        if crossing or not any(inside):
            continue  # another line of the colour crosses here, or something is drawn over it
        # A pixel near the line in neither its colour, nor the ground's, nor a blend of the two
        # is something else drawn over or beside it (the series, a dot): not counted.
        if ground is not None and any(
            r[j] != line.colour and r[j] != ground and not between(r[j], line.colour, ground)
            for r in near
        ):
            continue
        counted += 1
        if not all(inside):
            uneven += 1
        for side, far in ((before, line.first - 2), (after, line.last + 2)):
            if side is None or not 0 <= far < across:
                continue
            beyond = read(far)[j]
            if between(side[j], line.colour, beyond) and beyond != line.colour:
                blurred += 1
                break
    if counted and uneven > 0.1 * counted:
        faults.append(f"{line} has another width at {uneven} of {counted} places along it")
    if counted and blurred > 0.1 * counted:
        faults.append(f"{line} is blurred into the pixels beside it at {blurred} of {counted} places")
    return faults


def browser_at_ratio(ratio):
    """A browser whose screen has `ratio` device pixels to the CSS pixel, as a screen of that
    ratio has: it composes the page at the ratio. DevTools' override of the ratio (a page's
    set_viewport) lays the page out at the ratio too, but at a fractional one composes it by
    resampling, so that its screenshots blur even a bare canvas's lines."""
    return Browser(window_size=(1280, 900), extra_flags=(f"--force-device-scale-factor={ratio:g}",))


class PageTest(unittest.TestCase):
    """A browser for the class's tests; each test opens the page in a tab of its own."""

    browser = None

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser(window_size=(1280, 900))

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def open(self, width=1280, height=900, ratio=1, mobile=False, which="page", scripts=(),
             browser=None, **media):
        """Opens the page at a viewport of CSS pixels and a device pixel ratio (0: the browser's
        own, as browser_at_ratio gives it), with CSS media features emulated and `scripts` run
        before the page's own, in the class's browser or `browser`, and waits until the chart
        and the slider are shown."""
        folder = PAGES.get(which)
        if folder is None:
            self.skipTest(f"no {which} given")
        page = (browser or self.browser).new_page()
        self.addCleanup(self.close_quietly, page)
        page.set_viewport(width, height, ratio, mobile)
        if media:
            page.emulate_media(**media)
        page.add_script(HOOK)
        for script in scripts:
            page.add_script(script)
        page.navigate((Path(folder).resolve() / "index.html").as_uri())
        page.wait_for(
            f"document.querySelector('input[type=range]') && ({CHART}) && __pageTest.paints.length > 0"
            " && new Promise(r => requestAnimationFrame(() => r(true)))",
            what="the chart and the slider",
        )
        return page

    @staticmethod
    def close_quietly(page):
        try:
            page.close()
        except Exception:  # closed already
            pass

    def chart_image(self, page):
        return Image.from_reply(page.evaluate(READ_CANVAS))

    def screenshot_image(self, page, clip=None, ratio=1):
        """The viewport's screenshot in device pixels, as the browser composed it, optionally cut
        to a box of CSS pixels (at `ratio` device pixels to one)."""
        png = page.send("Page.captureScreenshot", {"format": "png"})["data"]
        box = json.dumps([round(v * ratio) for v in clip]) if clip else "null"
        return Image.from_reply(page.evaluate(DECODE_PNG % (png, box)))

    def changes(self, page, count=1, timeout=None):
        """The series' points in the plot now and at each of the chart's next `count` changes:
        [(page time or None, set of (x, y))]."""
        left, top, right, bottom = plot_box(self.chart_image(page))
        replies = page.evaluate(CHANGES % count, timeout=timeout or 10 + 2 * count)
        return [
            (r["time"], {(i % r["width"], i // r["width"]) for i in r["points"]
                         if left < i % r["width"] < right and top < i // r["width"] < bottom})
            for r in replies
        ]

    def next_change(self, page, timeout=10):
        """Waits until the chart shows something else; returns the series' points in the plot."""
        return self.changes(page, 1, timeout)[-1][1]

    def plot_points(self, image, colour=SERIES):
        """The points in `colour` inside the plot's frame (the outermost long lines)."""
        left, top, right, bottom = plot_box(image)
        return {(x, y) for x, y in image.points_of(colour) if left < x < right and top < y < bottom}

    def paints(self, page):
        return page.evaluate("__pageTest.paints.length")

    def wait_for_paints(self, page, count, timeout=10):
        """Waits until `count` more repaints have begun."""
        target = self.paints(page) + count
        page.wait_for(f"__pageTest.paints.length >= {target}", timeout=timeout, what=f"{count} repaints")
        # The repaint's drawing is done within its task: one frame more and it is on the canvas.
        page.evaluate("new Promise(r => requestAnimationFrame(() => r(0)))")

    def slider_value(self, page):
        return page.evaluate("document.querySelector('input[type=range]').valueAsNumber")

    def focused(self, page):
        return page.evaluate(
            "document.activeElement && document.activeElement.matches('input[type=range]')"
        )


def wait_until(condition, timeout=10, what="the condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"{what} not true within {timeout} s")
        time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", help="the built page's folder")
    parser.add_argument("--faulty-page", help="the test build of the page that can be made to fail")
    args, rest = parser.parse_known_args()
    if not Browser.find_chromium():
        print("NOT RUN: no Chromium to open the page in (install chromium or set LOOPCHART_CHROMIUM)")
        sys.exit(NOT_RUN)
    for key, folder in (("page", args.page), ("faulty", args.faulty_page)):
        if folder:
            if not (Path(folder) / "index.html").is_file():
                sys.exit(f"no page at {folder}: build it first")
            PAGES[key] = folder
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
