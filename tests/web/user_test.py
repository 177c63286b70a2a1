#!/usr/bin/env python3
"""The built page as a user meets it, with real keys and clicks: it starts in a browser without
Uint8Array.fromBase64, the line scrolls one sample per tick of 500 ms, End and Home zoom to the
left half and to the 1 % view, the position tip follows a drag of the thumb, a click on the chart
leaves the keys on the slider, and after a forced error the report's dialog closes by the
keyboard onto a chart that goes on scrolling, the focus back on the slider."""

import statistics

import pagetest
from pagetest import SERIES, PageTest, best_shift, rect_of, wait_until

SLIDER = "document.querySelector('input[type=range]')"


def height(points):
    ys = [y for _, y in points]
    return max(ys) - min(ys)


def span(points):
    xs = [x for x, _ in points]
    return (min(xs), max(xs)) if xs else None


class UserTest(PageTest):
    def test_the_page_starts_in_a_browser_without_a_base64_decoder_of_its_own(self):
        # Uint8Array.fromBase64 is recent; without it the program's WebAssembly is decoded by atob.
        page = self.open(scripts=["delete Uint8Array.fromBase64;"])
        self.assertEqual(page.evaluate("typeof Uint8Array.fromBase64"), "undefined")
        image = self.chart_image(page)
        left, right = span(self.plot_points(image))
        self.assertGreater(right - left, 0.9 * image.width, "the line across the chart")

    def test_the_line_scrolls_one_sample_per_tick_of_500_ms(self):
        page = self.open()
        seen = self.changes(page, 5)
        times = [time for time, _ in seen[1:]]
        points = [points for _, points in seen[1:]]
        left, right = span(points[0])
        step = (right - left) / 249  # device pixels from one sample to the next at 100 %
        for before, after in zip(points, points[1:]):
            shift = best_shift(before, after, int(3 * step) + 2)
            self.assertLessEqual(abs(shift - step), 1.5, f"a tick moved the line {shift} px, a sample is {step:.2f}")
        # Each change was one sample; over four ticks the clock keeps 500 ms (a frame's lateness
        # in seeing a change is what varies).
        gaps = [b - a for a, b in zip(times, times[1:])]
        self.assertAlmostEqual(statistics.mean(gaps), 500, delta=100, msg=f"changes {gaps} ms apart")

    def test_end_and_home_zoom_to_the_left_half_and_to_the_1_percent_view(self):
        page = self.open()
        page.evaluate(f"{SLIDER}.focus()")
        full = self.plot_points(self.chart_image(page))
        left, right = span(full)
        page.key("End")
        wait_until(lambda: self.slider_value(page) == 200, what="the slider at 200")
        half_left, half_right = span(self.next_change(page))
        self.assertAlmostEqual(half_left, left, delta=2)
        self.assertAlmostEqual(half_right - half_left, (right - left) / 2, delta=3)
        page.key("Home")
        wait_until(lambda: self.slider_value(page) == 1, what="the slider at 1")
        narrow = self.next_change(page)
        narrow_left, narrow_right = span(narrow)
        # X from 0 to 2.49 across the plot: the line of three or four neighbouring samples, which
        # differ by at most 125 of the data's 1225, crosses the plot.
        self.assertAlmostEqual(narrow_left, left, delta=2)
        self.assertGreaterEqual(narrow_right - narrow_left, 0.75 * (right - left))
        self.assertLess(height(narrow), 0.4 * height(full))

    def test_the_position_tip_follows_a_drag_of_the_thumb(self):
        page = self.open()
        left, top, right, bottom = rect_of(page, SLIDER)
        y = (top + bottom) / 2
        # The thumb at 100 of 1..200; the track's ends are half a thumb inside the box.
        x = left + (right - left) * 99 / 199
        page.mouse("mouseMoved", x, y)
        page.mouse("mousePressed", x, y, buttons=1, button="left")
        seen = []
        for step in range(1, 6):
            x += (right - left) / 20
            page.mouse("mouseMoved", x, y, buttons=1, button="left")
            tip = wait_until(
                lambda: page.evaluate(
                    f"""(() => {{
                      const slider = {SLIDER};
                      const tip = [...document.querySelectorAll('body *')].find(e =>
                        e !== slider && e.offsetParent !== null && !e.children.length &&
                        e.textContent === String(slider.valueAsNumber) &&
                        e.getBoundingClientRect().top >= slider.getBoundingClientRect().top);
                      if (!tip) return null;
                      const r = tip.getBoundingClientRect();
                      return {{value: slider.valueAsNumber, centre: (r.left + r.right) / 2, top: r.top}};
                    }})()"""
                ),
                what="the position tip showing the slider's position",
            )
            seen.append(tip)
            self.assertAlmostEqual(tip["centre"], x, delta=12, msg=f"tip {tip} under the pointer at {x}")
            self.assertGreaterEqual(tip["top"], y)
        page.mouse("mouseReleased", x, y, button="left")
        values = [t["value"] for t in seen]
        self.assertEqual(values, sorted(values))
        self.assertGreater(values[-1], 100)

    def test_a_click_on_the_chart_leaves_the_keys_on_the_slider(self):
        page = self.open()
        chart_left, chart_top, chart_right, chart_bottom = rect_of(page, pagetest.CHART)
        page.click((chart_left + chart_right) / 2, (chart_top + chart_bottom) / 2)
        wait_until(lambda: self.focused(page), what="the focus on the slider")
        page.key("ArrowRight")
        wait_until(lambda: self.slider_value(page) == 101, what="the slider at 101")
        page.key("PageDown")
        wait_until(lambda: self.slider_value(page) == 91, what="the slider at 91")
        self.assertTrue(self.focused(page))

    def test_after_a_forced_error_the_report_closes_onto_a_scrolling_chart(self):
        page = self.open(which="faulty")
        for close_key in ("Enter", "Escape"):
            page.evaluate("loopchartTestFailNextTick()")
            dialog = wait_until(
                lambda: page.evaluate(
                    "(() => { const d = document.querySelector('dialog[open]');"
                    " return d && {text: d.textContent, focus: d.contains(document.activeElement)}; })()"
                ),
                what="the report's dialog",
            )
            self.assertIn("The tick failed on purpose", dialog["text"])
            self.assertTrue(dialog["focus"], "the keyboard focus inside the report")
            # The chart goes on scrolling behind the report.
            self.next_change(page)
            self.next_change(page)
            page.key(close_key)
            wait_until(lambda: page.evaluate("!document.querySelector('dialog[open]')"), what="the report closed")
            wait_until(lambda: self.focused(page), what="the focus back on the slider")
            self.next_change(page)


if __name__ == "__main__":
    pagetest.main()
