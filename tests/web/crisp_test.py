#!/usr/bin/env python3
"""The chart crisp at every device pixel ratio: at 1, 1.25, 1.5, 2 and 3, and after the ratio
changes while the page is open (as a browser zoom changes it), the canvas's backing store is its
CSS size in whole device pixels and every straight line of the chart (grid, axes, frame) is
max(1, round(ratio)) device pixels wide, the same all along, and not blurred into the pixels
beside it: in the canvas read back, and in the page's screenshot on a screen of the ratio. The
text is drawn at the device's resolution: the left axis's labels cover ratio² times the device
pixels they cover at ratio 1, with edges as sharp (text drawn at CSS pixels and stretched, or
blurred, has soft edges over about a ratio's width of pixels)."""

import math
from collections import Counter

import pagetest
from pagetest import CHART, PageTest, channels, line_faults, plot_box, rect_of, straight_lines, wait_until

RATIOS = (1, 1.25, 1.5, 2, 3)


def device_width(ratio):
    return max(1, math.floor(ratio + 0.5))


def text_ink(image, ratio):
    """The left axis's labels, left of the plot's frame and of its tick marks: (the ink they put
    down, in pixels' worth of the text's full colour, and the share of it in pixels at least
    three quarters inked). Sharp text has most of its ink in its strokes' solid middles."""
    left, top, _, bottom = plot_box(image)
    labels = image.crop(0, top, max(1, left - round(6 * ratio)), bottom + 1)
    ground = channels(Counter(labels.pixels).most_common(1)[0][0])
    contrast = [max(abs(a - b) for a, b in zip(channels(p), ground)) for p in labels.pixels]
    full = max(contrast)
    if full == 0:
        return 0.0, 0.0
    coverage = [c / full for c in contrast if c > 0]
    ink = sum(coverage)
    return ink, sum(c for c in coverage if c >= 0.75) / ink


class CrispTest(PageTest):
    def assert_crisp(self, image, ratio, what):
        rows = straight_lines(image, True)
        columns = straight_lines(image, False)
        # The frame's two sides and grid lines between them, each way.
        self.assertGreaterEqual(len(rows), 4, f"{what}: lines across {rows}")
        self.assertGreaterEqual(len(columns), 4, f"{what}: lines down {columns}")
        faults = [f for line in rows for f in line_faults(image, line, True, device_width(ratio))]
        faults += [f for line in columns for f in line_faults(image, line, False, device_width(ratio))]
        self.assertEqual(faults, [], what)

    def assert_whole_device_pixels(self, page, ratio):
        left, top, right, bottom = rect_of(page, CHART)
        size = page.evaluate(f"[({CHART}).width, ({CHART}).height]")
        self.assertEqual(size, [round((right - left) * ratio), round((bottom - top) * ratio)])
        return left, top, right, bottom

    def repainted_at(self, page, ratio):
        """Whether the canvas is sized for `ratio` and the chart painted on it since: sizing a
        canvas clears it until its next paint."""
        if not page.evaluate(
            f"({CHART}).width === Math.round(({CHART}).getBoundingClientRect().width * {ratio})"
        ):
            return False
        try:
            plot_box(self.chart_image(page))
        except AssertionError:
            return False
        return True

    def test_every_line_is_one_device_width_at_each_ratio(self):
        for ratio in RATIOS:
            with self.subTest(ratio=ratio):
                page = self.open(ratio=ratio)
                self.assert_whole_device_pixels(page, ratio)
                self.assert_crisp(self.chart_image(page), ratio, f"the canvas at {ratio}")
                self.close_quietly(page)

    def test_the_composed_page_shows_the_lines_as_crisp_at_each_ratio(self):
        # On a screen of the ratio (browser_at_ratio): the page as the browser composes it, where a
        # canvas placed between device pixels, or a backing store of another size than the box it
        # fills, would come out resampled.
        for ratio in RATIOS:
            with self.subTest(ratio=ratio), pagetest.browser_at_ratio(ratio) as browser:
                page = self.open(ratio=0, browser=browser)
                self.assertEqual(page.evaluate("devicePixelRatio"), ratio)
                box = self.assert_whole_device_pixels(page, ratio)
                screenshot = self.screenshot_image(page, box, ratio)
                self.assert_crisp(screenshot, ratio, f"the screenshot at {ratio}")

    def test_the_text_is_drawn_at_the_device_resolution_at_each_ratio(self):
        inks = {}
        for ratio in RATIOS:
            page = self.open(ratio=ratio)
            inks[ratio] = text_ink(self.chart_image(page), ratio)
            self.close_quietly(page)
        ink_at_one, solid_at_one = inks[1]
        self.assertGreater(ink_at_one, 0, "no labels left of the plot")
        for ratio in RATIOS:
            with self.subTest(ratio=ratio):
                ink, solid = inks[ratio]
                # Sharp labels have well over half their ink in solid pixels, blurred ones a
                # quarter or less, whatever the font.
                self.assertGreaterEqual(solid, 0.4, inks)
                # As large as the ratio makes it (not drawn at CSS pixels into the device ones).
                self.assertAlmostEqual(ink / (ratio * ratio * ink_at_one), 1, delta=0.2, msg=inks)
                # As sharp: stretched text has about a third of the share at ratio 1.
                self.assertGreaterEqual(solid, 0.85 * solid_at_one, inks)

    def test_a_change_of_ratio_while_open_resizes_the_canvas_to_it(self):
        page = self.open(ratio=1)
        # A browser zoom: the ratio grows and the viewport's CSS size shrinks by as much.
        for ratio in (2, 1.5):
            page.set_viewport(round(1280 / ratio), round(900 / ratio), ratio)
            wait_until(lambda: self.repainted_at(page, ratio),
                       what=f"the chart repainted at ratio {ratio}")
            self.next_change(page)
            self.assert_whole_device_pixels(page, ratio)
            self.assert_crisp(self.chart_image(page), ratio, f"the canvas after the change to {ratio}")


if __name__ == "__main__":
    pagetest.main()
