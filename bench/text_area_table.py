#!/usr/bin/env python3
"""Turns the JSON output of bench_gui_text_area_keys into markdown tables.

    build/release/bench_gui_text_area_keys --benchmark_out=keys.json \\
        --benchmark_out_format=json
    python3 bench/text_area_table.py keys.json [--before earlier.json] > keys.md

The first table has a row for each shape of text and each operation: its time at
10 KB, 4 MB and 10 MB, the large sizes against 10 KB, and the memory the operation
took at the large sizes in copies of its line. A row misses the goal ("MISS", the
figure at fault in bold) where, at 4 MB or at 10 MB, the time is over 30 ms and over
5 times the time at 10 KB, or the memory is over 2 copies of the line. A peak under
1 MiB is what any operation takes for the lines in view, whatever the text (a line
of 76 characters is 152 bytes), and does not count.

The second table has the operations on the whole text at 4 MB and 10 MB, each against
converting the text once ("Raw/FromUtf8") and, given --before, against the same row of
an earlier run; a row is marked where it is more than 10 % slower than there, or
where a paste of 4 MB takes over 0.5 s.
"""

import argparse
import json
import statistics
import sys

SMALL = 10 << 10
LARGE = (4 << 20, 10 << 20)
SIZE_NAMES = {SMALL: "10 KB", 4 << 20: "4 MB", 10 << 20: "10 MB"}
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

TIME_LIMIT_MS = 30.0
TIME_FACTOR = 5.0
COPIES_LIMIT = 2.0
MEMORY_FLOOR_KB = 1024.0
SLOWER_THAN_BEFORE = 1.10
PASTE_LIMIT_MS = 500.0


def load(path):
    """{(kind, operation, shape): {bytes: figures}}, in the order of the run; the
    median of each figure where the run repeated a benchmark."""
    with open(path, encoding="utf-8") as source:
        data = json.load(source)
    runs = {}
    for bench in data.get("benchmarks", []):
        if bench.get("run_type", "iteration") != "iteration" or bench.get("error_occurred"):
            continue
        # "Key/Type/base64/10240/iterations:20": the parts without a colon.
        parts = [part for part in bench["run_name"].split("/") if ":" not in part]
        if len(parts) != 4 or not parts[3].isdigit():
            continue
        kind, operation, shape, size = parts
        figures = {
            "ms": bench["real_time"] * TO_MS[bench.get("time_unit", "ns")],
            "copies": bench.get("copies"),
            "peak_kb": bench.get("peak_KB"),
            "ratio": bench.get("ratio"),
        }
        runs.setdefault((kind, operation, shape), {}).setdefault(int(size), []).append(figures)
    return {
        key: {size: median(repeats) for size, repeats in sizes.items()}
        for key, sizes in runs.items()
    }


def median(repeats):
    figures = {}
    for name in repeats[0]:
        values = [r[name] for r in repeats if r[name] is not None]
        figures[name] = statistics.median(values) if values else None
    return figures


def ms_text(value):
    if value is None:
        return "–"
    return f"{value:.0f}" if value >= 100 else f"{value:.1f}" if value >= 10 else f"{value:.2f}"


def times_text(value):
    return "–" if value is None else f"{value:.0f}×" if value >= 10 else f"{value:.1f}×"


def copies_text(value):
    return "–" if value is None else f"{value:.1f}"


def bold(text, miss):
    return f"**{text}**" if miss else text


def key_table(runs):
    lines = [
        "| shape | operation | 10 KB ms | 4 MB ms | 10 MB ms | 4 MB ÷ 10 KB | 10 MB ÷ 10 KB "
        "| copies 4 MB | copies 10 MB | goal |",
        "|---|---|---:|---:|---:|---:|---:|---:|---:|---|",
    ]
    rows = misses = 0
    for (kind, operation, shape), sizes in runs.items():
        if kind != "Key":
            continue
        small = sizes.get(SMALL, {}).get("ms")
        cells = {"ms": [], "ratio": [], "copies": []}
        missed = False
        for size in LARGE:
            figures = sizes.get(size, {})
            ms = figures.get("ms")
            ratio = ms / small if ms is not None and small else None
            slow = ms is not None and ms > TIME_LIMIT_MS and (ratio is None or ratio > TIME_FACTOR)
            copies = figures.get("copies")
            heavy = (
                copies is not None
                and copies > COPIES_LIMIT
                and (figures.get("peak_kb") or 0) > MEMORY_FLOOR_KB
            )
            cells["ms"].append(bold(ms_text(ms), slow))
            cells["ratio"].append(bold(times_text(ratio), slow))
            cells["copies"].append(bold(copies_text(copies), heavy))
            missed = missed or slow or heavy
        rows += 1
        misses += missed
        lines.append(
            f"| {shape} | {operation} | {ms_text(small)} | "
            + " | ".join(cells["ms"] + cells["ratio"] + cells["copies"])
            + f" | {'**MISS**' if missed else 'ok'} |"
        )
    lines.append("")
    lines.append(f"{misses} of {rows} rows miss the goal.")
    return lines


def bulk_table(runs, before):
    header = "| shape | operation |"
    rule = "|---|---|"
    for size in LARGE:
        name = SIZE_NAMES[size]
        header += f" {name} ms | ÷ raw | copies |"
        rule += "---:|---:|---:|"
        if before is not None:
            header += f" before {name} |"
            rule += "---:|"
    lines = [header + " mark |", rule + "---|"]
    for (kind, operation, shape), sizes in runs.items():
        if kind not in ("Raw", "Bulk"):
            continue
        row = f"| {shape} | {kind}/{operation} |"
        marks = []
        for size in LARGE:
            figures = sizes.get(size, {})
            ms = figures.get("ms")
            row += f" {ms_text(ms)} | {times_text(figures.get('ratio'))} | {copies_text(figures.get('copies'))} |"
            if before is not None:
                earlier = before.get((kind, operation, shape), {}).get(size, {}).get("ms")
                slower = ms is not None and earlier is not None and ms > SLOWER_THAN_BEFORE * earlier
                row += f" {bold(ms_text(earlier), slower)} |"
                if slower:
                    marks.append(f"slower than before at {SIZE_NAMES[size]}")
            if operation == "Paste" and size == 4 << 20 and ms is not None and ms > PASTE_LIMIT_MS:
                marks.append("paste of 4 MB over 0.5 s")
        lines.append(row + f" {'**' + '; '.join(marks) + '**' if marks else ''} |")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("json", help="the benchmark's --benchmark_out file")
    parser.add_argument("--before", help="an earlier run's file, for the bulk operations")
    arguments = parser.parse_args()
    runs = load(arguments.json)
    before = load(arguments.before) if arguments.before else None
    out = ["## One operation, in a short text and in long ones", ""]
    out += key_table(runs)
    out += ["", "## The whole text at once", ""]
    out += bulk_table(runs, before)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
