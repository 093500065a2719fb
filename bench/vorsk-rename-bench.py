#!/usr/bin/env python3
"""A dry run of vorsk-rename over vorsk-bench's corpus, against the parallel
floor and the window's intake of the same packages.

    vorsk-rename-bench.py --bench BUILD/bench/vorsk-bench
                          --rename-bench BUILD/bench/vorsk-rename-bench
                          --rename BUILD/cli/vorsk-rename
                          --count N [--corpus DIR] [--rounds R] [--repeats P] [--cold]

Each repeat runs, by turns, vorsk-bench (--count N --corpus DIR --rounds R),
which writes the corpus or reuses it and measures the window's intake, and
vorsk-rename-bench (--corpus DIR --rounds R), which measures in alternating
rounds the parallel floor (every file of the folder read into memory and
scanned on as many threads as intake has workers, results taken in order),
the real program's dry run over the folder, as a script starts it, with its
report going to /dev/null, and its peak memory, and the same run inside the
benchmark's process, as the floor runs. Whatever else the
machine does falls on both. Without --corpus the corpus goes into a
temporary folder that is removed at the end; --cold drops the corpus from
the page cache before each pass.

It prints one figure a line, as vorsk-bench does: the medians over the
repeats; rename_vs_parallel_floor is the median of the ratios of the same
round, rename_vs_intake the median of the ratios of the same repeat.
"""

import argparse
import shutil
import statistics
import subprocess
import sys
import tempfile


# What vorsk-rename-bench measures, in the order printed.
RENAME_FIGURES = ["parallel_floor_ms", "rename_dry_run_ms", "rename_dry_run_json_ms", "rename_in_process_ms",
                  "parallel_floor_cpu_ms", "rename_dry_run_cpu_ms", "rename_in_process_cpu_ms",
                  "rename_in_process_vs_parallel_floor", "rename_vs_parallel_floor"]


def figures_of(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)
    if done.returncode != 0:
        sys.exit(f"{command[0]} ended with {done.returncode}:\n{done.stdout}{done.stderr}")
    figures = {}
    for line in done.stdout.splitlines():
        parts = line.split()
        try:
            figures[parts[0]] = float(parts[1])
        except (IndexError, ValueError):
            pass
    return figures


def require(figures, names, program):
    for name in names:
        if name not in figures:
            sys.exit(f"{program} printed no {name}: {figures}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", required=True)
    parser.add_argument("--rename-bench", required=True)
    parser.add_argument("--rename", required=True)
    parser.add_argument("--count", type=int, required=True)
    parser.add_argument("--corpus")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--cold", action="store_true")
    options = parser.parse_args()

    private = options.corpus is None
    corpus = tempfile.mkdtemp(prefix="vorsk-rename-bench-") if private else options.corpus
    cold = ["--cold"] if options.cold else []
    try:
        series = {}
        peak = 0.0
        for _ in range(options.repeats):
            window = figures_of([options.bench, "--count", str(options.count), "--corpus", corpus,
                                 "--rounds", str(options.rounds)] + cold)
            require(window, ["intake_ms"], "vorsk-bench")
            rename = figures_of([options.rename_bench, "--program", options.rename, "--corpus", corpus,
                                 "--rounds", str(options.rounds)] + cold)
            require(rename, RENAME_FIGURES + ["rename_peak_rss_mb"], "vorsk-rename-bench")
            for name in RENAME_FIGURES:
                series.setdefault(name, []).append(rename[name])
            series.setdefault("intake_ms", []).append(window["intake_ms"])
            series.setdefault("rename_vs_intake", []).append(rename["rename_dry_run_ms"] / window["intake_ms"])
            peak = max(peak, rename["rename_peak_rss_mb"])
        for name in RENAME_FIGURES[:4] + ["intake_ms"] + RENAME_FIGURES[4:] + ["rename_vs_intake"]:
            value = statistics.median(series[name])
            unit = " ms" if name.endswith("_ms") else ""
            print(f"{name} {value:.3f}{unit}" if value < 10 else f"{name} {value:.1f}{unit}")
        print(f"rename_peak_rss_mb {peak:.1f} MB")
    finally:
        if private:
            shutil.rmtree(corpus, ignore_errors=True)


if __name__ == "__main__":
    main()
