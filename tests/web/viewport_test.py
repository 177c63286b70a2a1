#!/usr/bin/env python3
"""The window's box on viewports smaller than its layout (1024x768, 800x600, a 390x844 phone at
ratio 3): the box fits the viewport, the chart and the slider lie whole inside it, each keeping
the distances to the client area's edges that its anchors hold (the chart all four, the slider
left, right and bottom), and at the desktop sizes the page has no horizontal scroll bar. At each
size the slider's tick marks lie under the thumb's centre at their positions."""

import pagetest
from pagetest import CHART, PageTest, rect_of, wait_until

FORM = "document.querySelector('.loopchart-form')"
CLIENT = "document.querySelector('.loopchart-client')"
SLIDER = "document.querySelector('input[type=range]').parentElement"

# The stored layout's distances from the client area's edges (852 x 524): left, top, right, bottom.
CHART_EDGES = (48, 32, 852 - 48 - 737, 524 - 32 - 393)
SLIDER_EDGES = (16, None, 852 - 16 - 817, 524 - 471 - 45)

VIEWPORTS = [(1024, 768, 1, False), (800, 600, 1, False), (390, 844, 3, True)]

# The slider's tick marks: [found, wanted], the centres in CSS pixels from the input's left of the
# marks drawn on its ticks canvas (across its middle row), and of the thumb, as the page's script
# places it for the pointer and the tip, at every position that has a mark: every Frequency (10
# in the stored layout) from Min on, and Max. A mark is one CSS pixel wide on the pixel grid, so
# its centre is the thumb's rounded down to the grid, and a half.
MARKS = """(() => {
  const input = document.querySelector('input[type=range]');
  const ticks = input.parentElement.querySelector('canvas');
  const data = ticks.getContext('2d').getImageData(0, 0, ticks.width, ticks.height).data;
  const row = Math.floor(ticks.height / 2), ratio = ticks.width / ticks.getBoundingClientRect().width;
  const found = [];
  let start = -1;
  for (let x = 0; x <= ticks.width; ++x) {
    const inked = x < ticks.width && data[4 * (row * ticks.width + x) + 3] > 0;
    if (inked && start < 0) start = x;
    if (!inked && start >= 0) { found.push((start + x) / 2 / ratio); start = -1; }
  }
  const min = Number(input.min), max = Number(input.max), wanted = [];
  for (let value = min; value < max + 10; value += 10)
    wanted.push(Math.floor(input._centre(Math.min(value, max))) + 0.5);
  return [found, wanted];
})()"""



def marks_astray(page, ratio):
    """Why the slider's tick marks are not under the thumb's centres, or None when they are."""
    found, wanted = page.evaluate(MARKS)
    if len(found) == len(wanted) and all(abs(got - want) <= 1 / ratio for got, want in zip(found, wanted)):
        return None
    return f"marks at {found}, thumb centres {wanted}"


class ViewportTest(PageTest):
    def test_the_window_fits_each_viewport_with_its_controls_whole(self):
        for width, height, ratio, mobile in VIEWPORTS:
            with self.subTest(viewport=f"{width}x{height}@{ratio}"):
                page = self.open(width, height, ratio, mobile)
                inner = page.evaluate("[document.documentElement.clientWidth, document.documentElement.clientHeight]")
                form = rect_of(page, FORM)
                client = rect_of(page, CLIENT)
                self.assertGreaterEqual(form[0], -0.5)
                self.assertGreaterEqual(form[1], -0.5)
                self.assertLessEqual(form[2], inner[0] + 0.5, f"the box {form} in {inner}")
                self.assertLessEqual(form[3], inner[1] + 0.5, f"the box {form} in {inner}")
                for name, selector, edges in (("chart", CHART, CHART_EDGES), ("slider", SLIDER, SLIDER_EDGES)):
                    box = rect_of(page, selector)
                    self.assertGreater(box[2] - box[0], 0, name)
                    self.assertGreater(box[3] - box[1], 0, name)
                    distances = (box[0] - client[0], box[1] - client[1], client[2] - box[2], client[3] - box[3])
                    for want, got in zip(edges, distances):
                        if want is not None:
                            self.assertAlmostEqual(got, want, delta=1, msg=f"{name} {box} in {client}")
                if not mobile:
                    self.assertLessEqual(
                        page.evaluate("document.documentElement.scrollWidth"), inner[0], "a horizontal scroll bar")
                self.close_quietly(page)

    def test_the_slider_marks_follow_the_thumb_at_each_size(self):
        for width, height, ratio, mobile in VIEWPORTS + [(1280, 900, 1.5, False)]:
            with self.subTest(viewport=f"{width}x{height}@{ratio}"):
                page = self.open(width, height, ratio, mobile)
                self.assertIsNone(marks_astray(page, ratio))
                self.close_quietly(page)

    def test_the_slider_marks_follow_the_thumb_when_the_viewport_changes(self):
        page = self.open(1024, 768)
        # The window narrows as a browser window does, and then the ratio changes (a zoom).
        for width, height, ratio in ((800, 600, 1), (800, 600, 2)):
            page.set_viewport(width, height, ratio)
            wait_until(lambda: marks_astray(page, ratio) is None,
                       what=f"the marks under the thumb at {width}x{height}@{ratio}")


if __name__ == "__main__":
    pagetest.main()
