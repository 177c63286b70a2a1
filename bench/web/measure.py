#!/usr/bin/env python3
"""The page's figures beside its floor pages, measured in one run in headless Chromium.

    measure.py --page DIR --floor DIR [--runs N] [--seconds S] [--json FILE]

DIR for --page is the built page's folder (its index.html and the program's files), for --floor
the floor pages' folder (floor.html, js-floor.html: bench/web/CMakeLists.txt). Everything is
opened from file://, as the page is meant to work; every tab has bench/web/probe.js installed
before its own scripts, the same for every page. The floor pages draw at the CSS size of the
page's chart at the benchmarks' viewport (read from the page first), so that every page draws
as many pixels.

- Start-up: from navigation to the first animation frame in which the chart's canvas shows the
  series, for the page and for the WebAssembly floor (floor.html), in N interleaved runs each in a
  new tab after one unmeasured run of each; medians and the ratio of the medians (goal <= 1.5).
- Scrolling: the CPU time of the renderer processes (from /proc: user and system) over S seconds
  of scrolling, for the page and for the plain JavaScript floor (js-floor.html), each in a browser
  of its own, side by side in the same S seconds, three rounds; also the whole browser's CPU and
  the page's main-thread task time (Performance.getMetrics). Two windows of S seconds follow each
  other: the first from just after start-up, holding V8's one-time optimising compile of the
  page's hot code; the second, scrolling alone, is the goal's. Median round's ratio of each
  (goal <= 1.3 for the second).
- Memory after the S seconds of the first round: the JavaScript heap in use
  (Runtime.getHeapUsage), the heap still in use after a full collection (what the page keeps),
  and the WebAssembly memory's size.
- Weight: every file of the page's folder, its size and its size gzipped at level 9 (goal: the
  total gzipped <= 400 KB).
- The repaint of a tick, with probe.js's drawing record: per tick the box of canvas pixels the
  drawing could touch, the texts drawn and the measureText calls, over 20 ticks; the box must
  hold the series and be less than the canvas, no text be drawn and the measure calls not grow.

Benchmarks only: never run by the tests. The machine's speed wanders; ratios are of figures taken
side by side in one run.
"""

import argparse
import gzip
import json
import os
import statistics
import sys
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests" / "web"))
from devtools import Browser  # noqa: E402

VIEWPORT = (1280, 900)
PROBE = (HERE / "probe.js").read_text()
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# Resolves with performance.now() of the first frame showing the chart.
FIRST_CHART = """new Promise(resolve => {
  const wait = () => window.__probe && __probe.firstChart !== null
    ? resolve(__probe.firstChart) : requestAnimationFrame(wait);
  wait();
})"""

# Resets the drawing record, then resolves with it once something was drawn and three frames
# have passed with nothing more: one repaint.
ONE_REPAINT = """new Promise(resolve => {
  __probe.reset();
  const total = () => Object.values(__probe.calls).reduce((a, b) => a + b, 0);
  let seen = 0, quiet = 0;
  const frame = () => {
    const now = total();
    if (now > 0 && now === seen) {
      if (++quiet >= 3) {
        resolve({calls: __probe.calls, painted: __probe.painted(), texts: __probe.texts});
        return;
      }
    } else {
      seen = now;
      quiet = 0;
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
})"""

# The pixels in the series' exact colour, per canvas: [x, y, x, y, ...].
SERIES_PIXELS = """[...document.querySelectorAll('canvas')].map(canvas => {
  const context = canvas.getContext('2d');
  const {width, height} = canvas;
  const data = context.getImageData(0, 0, width, height).data;
  const points = [];
  for (let i = 0; i < data.length; i += 4)
    if (data[i] === 68 && data[i + 1] === 102 && data[i + 2] === 163)
      points.push((i / 4) % width, Math.floor(i / 4 / width));
  return points;
})"""


# The CSS size of the page's largest canvas (the chart's) once it shows the chart.
CHART_SIZE = """[...document.querySelectorAll('canvas')]
  .map(c => [c.getBoundingClientRect().width, c.getBoundingClientRect().height])
  .reduce((a, b) => (b[0] * b[1] > a[0] * a[1] ? b : a), [0, 0])"""


def page_url(folder, name, size=None):
    url = (Path(folder).resolve() / name).as_uri()
    return f"{url}?width={size[0]:g}&height={size[1]:g}" if size else url


def chart_size(page_dir):
    """The chart's CSS size in the page at the benchmarks' viewport: the floor pages draw at it."""
    with Browser(window_size=VIEWPORT) as browser:
        page, _ = open_page(browser, page_url(page_dir, "index.html"))
        size = page.evaluate(CHART_SIZE)
        page.close()
    return size


def open_page(browser, url, count=False):
    page = browser.new_page()
    page.set_viewport(*VIEWPORT)
    page.add_script(("window.__probeOptions = {count: true};\n" if count else "") + PROBE)
    page.navigate(url, timeout=60)
    first = page.evaluate(FIRST_CHART, timeout=60)
    return page, first


def descendants(root):
    """The process ids of `root` and every process under it."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def cpu_seconds(browser):
    """(renderer processes' CPU, whole browser's CPU) in seconds, user and system."""
    renderer = total = 0.0
    for pid in descendants(browser._process.pid):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                # A child may rewrite its arguments as one string: look for the switch in all.
                arguments = cmdline.read().replace(b"\0", b" ")
        except OSError:
            continue
        seconds = (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
        total += seconds
        if b" --type=renderer " in arguments + b" ":
            renderer += seconds
    return renderer, total


def task_seconds(page):
    metrics = page.send("Performance.getMetrics")["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def measure_startup(page_dir, floor_dir, runs, size):
    pages = {"page": page_url(page_dir, "index.html"),
             "floor": page_url(floor_dir, "floor.html", size)}
    times = {name: [] for name in pages}
    with Browser(window_size=VIEWPORT) as browser:
        for run in range(runs + 1):
            order = list(pages) if run % 2 == 0 else list(reversed(pages))
            for name in order:
                page, first = open_page(browser, pages[name])
                page.close()
                if run > 0:
                    times[name].append(first)
    medians = {name: statistics.median(values) for name, values in times.items()}
    return {
        "runs": runs,
        "page_ms": medians["page"],
        "floor_ms": medians["floor"],
        "ratio": medians["page"] / medians["floor"],
        "page_all_ms": times["page"],
        "floor_all_ms": times["floor"],
    }


def cpu_window(browsers, pages, seconds):
    """Each page's renderer, browser and main-thread seconds over the next `seconds`."""
    start = {name: (cpu_seconds(browsers[name]), task_seconds(pages[name])) for name in pages}
    time.sleep(seconds)
    end = {name: (cpu_seconds(browsers[name]), task_seconds(pages[name])) for name in pages}
    figures = {}
    for name in pages:
        (renderer0, total0), task0 = start[name]
        (renderer1, total1), task1 = end[name]
        figures[name] = {
            "renderer_s": renderer1 - renderer0,
            "browser_s": total1 - total0,
            "main_thread_s": task1 - task0,
        }
    return figures


def median_round(results, key):
    ratios = sorted(r[key]["page"]["renderer_s"] / r[key]["js_floor"]["renderer_s"] for r in results)
    ratio = ratios[len(ratios) // 2]
    middle = next(r for r in results if r[key]["page"]["renderer_s"] / r[key]["js_floor"]["renderer_s"] == ratio)
    return middle[key], ratio, ratios


def measure_scrolling(page_dir, floor_dir, seconds, size, rounds=3):
    """Two windows of `seconds` one after the other in each round: the first from just after
    start-up, the second once the page has scrolled that long. In the first, V8 compiles the
    page's hot WebAssembly functions again with its optimising tier (after some ticks of use), a
    one-time cost; the second is scrolling alone, the figure the goal is for."""
    pages = {
        "page": page_url(page_dir, "index.html"),
        "js_floor": page_url(floor_dir, "js-floor.html", size),
        "wasm_floor": page_url(floor_dir, "floor.html", size),
    }
    results = []
    memory = None
    for round_index in range(rounds):
        browsers = {name: Browser(window_size=VIEWPORT) for name in pages}
        try:
            opened = {}
            for name, url in pages.items():
                page, _ = open_page(browsers[name], url)
                page.send("Performance.enable")
                opened[name] = page
            # A tick or two first, so that start-up's work is over in every page.
            time.sleep(1.5)
            first = cpu_window(browsers, opened, seconds)
            if round_index == 0:
                memory = {}
                for name, page in opened.items():
                    heap = page.send("Runtime.getHeapUsage")
                    # What the page keeps, beside what it has used: the heap after a full
                    # collection (done before the second window, so that neither window pays it).
                    page.send("HeapProfiler.collectGarbage")
                    memory[name] = {
                        "js_heap_used": heap["usedSize"],
                        "js_heap_total": heap["totalSize"],
                        "js_heap_live": page.send("Runtime.getHeapUsage")["usedSize"],
                        "wasm_bytes": page.evaluate("__probe.wasmBytes()"),
                    }
            steady = cpu_window(browsers, opened, seconds)
            results.append({"first": first, "steady": steady})
        finally:
            for browser in browsers.values():
                browser.close()
    steady, ratio, ratios = median_round(results, "steady")
    first, first_ratio, first_ratios = median_round(results, "first")
    return {"seconds": seconds, "rounds": results, "median_round": steady, "ratio": ratio,
            "ratios": ratios, "first_median_round": first, "first_ratio": first_ratio,
            "first_ratios": first_ratios, "memory": memory}


def measure_weight(page_dir):
    files = []
    for path in sorted(Path(page_dir).rglob("*")):
        if path.is_file():
            data = path.read_bytes()
            files.append({"file": str(path.relative_to(page_dir)), "bytes": len(data),
                          "gzip_bytes": len(gzip.compress(data, 9))})
    return {"files": files, "gzip_total": sum(f["gzip_bytes"] for f in files)}


def measure_ticks(page_dir, ticks=20):
    with Browser(window_size=VIEWPORT) as browser:
        page, _ = open_page(browser, page_url(page_dir, "index.html"), count=True)
        page.evaluate(ONE_REPAINT, timeout=10)  # whatever is being drawn now, to its end
        repaints = [page.evaluate(ONE_REPAINT, timeout=10) for _ in range(ticks)]
        series = page.evaluate(SERIES_PIXELS)
        page.close()
    chart = max(range(len(repaints[0]["painted"])), key=lambda i: repaints[0]["painted"][i]["size"][0] * repaints[0]["painted"][i]["size"][1])
    boxes = [r["painted"][chart]["box"] for r in repaints]
    size = repaints[0]["painted"][chart]["size"]
    measures = [r["calls"].get("measureText", 0) for r in repaints]
    texts = sorted({t for r in repaints for t in r["texts"]})
    union = [min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes)]
    # The series' pixels that every tick's box holds: all of the line and its dots, but for the
    # legend's swatch, which lies beside the plot.
    pixels = list(zip(series[chart][0::2], series[chart][1::2]))
    inside = [p for p in pixels if all(b[0] <= p[0] < b[2] and b[1] <= p[1] < b[3] for b in boxes)]
    holds_series = len(inside) / max(1, len(pixels))
    return {
        "ticks": ticks,
        "canvas": size,
        "painted_union": union,
        "painted_share": (union[2] - union[0]) * (union[3] - union[1]) / (size[0] * size[1]),
        "holds_series": holds_series,
        "texts_drawn": texts,
        "measure_calls": measures,
        "measure_calls_grow": max(measures[ticks // 2:]) > max(measures[: ticks // 2]),
        "calls_first_tick": repaints[0]["calls"],
    }


def kib(n):
    return f"{n / 1024:.1f} KiB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--json")
    args = parser.parse_args()
    if not Browser.find_chromium():
        sys.exit("no Chromium: install chromium or set LOOPCHART_CHROMIUM")
    print(f"Chromium: {Browser.find_chromium()}, viewport {VIEWPORT[0]}x{VIEWPORT[1]} at ratio 1")

    weight = measure_weight(args.page)
    print("\n== weight (gzip -9), goal: total <= 400 KB")
    for f in weight["files"]:
        print(f"  {f['file']:32} {kib(f['bytes']):>12} {kib(f['gzip_bytes']):>12} gzipped")
    print(f"  {'total':32} {'':>12} {kib(weight['gzip_total']):>12} ({weight['gzip_total']} bytes)")

    size = chart_size(args.page)
    print(f"\nthe chart's canvas: {size[0]:g}x{size[1]:g} CSS pixels; the floor pages draw at that size")

    startup = measure_startup(args.page, args.floor, args.runs, size)
    print(f"\n== start-up: navigation to the first frame showing the chart, median of {args.runs}, goal <= 1.5x")
    print(f"  page {startup['page_ms']:.1f} ms, floor {startup['floor_ms']:.1f} ms: {startup['ratio']:.2f}x")

    # The CPU rounds run three browsers side by side; the tick record after them runs alone.
    scrolling = measure_scrolling(args.page, args.floor, args.seconds, size)
    for window, label in (("first_", f"the first {args.seconds:g} s after start-up"),
                          ("", f"the next {args.seconds:g} s (the goal's)")):
        m = scrolling[f"{window}median_round"]
        print(f"\n== CPU over {label}, median of 3 rounds, goal <= 1.3x the JavaScript page")
        for name in ("page", "js_floor", "wasm_floor"):
            f = m[name]
            print(f"  {name:10} renderer {f['renderer_s']:.3f} s, browser {f['browser_s']:.3f} s, main thread {f['main_thread_s']:.3f} s")
        print(f"  renderer ratio {scrolling[f'{window}ratio']:.2f}x (rounds: {', '.join(f'{r:.2f}' for r in scrolling[f'{window}ratios'])})")
    print(f"\n== memory after {args.seconds:g} s")
    for name, f in scrolling["memory"].items():
        print(f"  {name:10} JS heap {kib(f['js_heap_used'])} used of {kib(f['js_heap_total'])}, "
              f"{kib(f['js_heap_live'])} after a collection, wasm memory {kib(f['wasm_bytes'])}")

    ticks = measure_ticks(args.page)
    print(f"\n== repaint of a tick, over {ticks['ticks']} ticks")
    u = ticks["painted_union"]
    print(f"  canvas {ticks['canvas'][0]}x{ticks['canvas'][1]}, painted at most [{u[0]:.0f}, {u[1]:.0f}, {u[2]:.0f}, {u[3]:.0f}]"
          f" ({100 * ticks['painted_share']:.0f} % of it), {100 * ticks['holds_series']:.1f} % of the series' pixels inside it")
    print(f"  texts drawn: {ticks['texts_drawn'] or 'none'}; measureText calls per tick: {ticks['measure_calls']}"
          f" ({'growing' if ticks['measure_calls_grow'] else 'not growing'})")

    if args.json:
        Path(args.json).write_text(json.dumps(
            {"weight": weight, "chart_size": size, "startup": startup, "scrolling": scrolling, "ticks": ticks}, indent=2))


if __name__ == "__main__":
    main()
