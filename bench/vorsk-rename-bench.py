#!/usr/bin/env python3
"""A dry run of vorsk-rename over vorsk-bench's corpus, against the parallel
floor and the window's intake of the same packages.

    vorsk-rename-bench.py --bench BUILD/bench/vorsk-bench --rename BUILD/cli/vorsk-rename
                          --count N [--corpus DIR] [--rounds R] [--repeats P] [--cold]

Each repeat runs vorsk-bench once (--count N --corpus DIR --rounds R), which
writes the corpus or reuses it and measures in its own process the parallel
floor (every info.dat read into memory and scanned on as many threads as
intake has workers) and the window's intake; then it times R dry runs of the
real program over the corpus folder, the report written to /dev/null, as a
script would run it: wall time from start to end of the process, and its peak
resident memory. The repeats alternate the two, so that whatever else the
machine does falls on both. Without --corpus the corpus goes into a
temporary folder that is removed at the end. --cold drops the corpus from the
page cache before each run (vorsk-bench does the same before each of its
passes).

It prints one figure a line, as vorsk-bench does: the medians over the
repeats, and the ratios of the same repeat's medians.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def bench_figures(bench, count, corpus, rounds, cold):
    command = [bench, "--count", str(count), "--corpus", corpus, "--rounds", str(rounds)]
    if cold:
        command.append("--cold")
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)
    if done.returncode != 0:
        sys.exit(f"vorsk-bench ended with {done.returncode}:\n{done.stdout}{done.stderr}")
    figures = {}
    for line in done.stdout.splitlines():
        parts = line.split()
        if len(parts) >= 2:
            try:
                figures[parts[0]] = float(parts[1])
            except ValueError:
                pass
    for name in ("parallel_floor_ms", "intake_ms"):
        if name not in figures:
            sys.exit(f"vorsk-bench printed no {name}:\n{done.stdout}")
    return figures


def evict(corpus):
    for entry in os.scandir(corpus):
        if entry.is_file():
            descriptor = os.open(entry.path, os.O_RDONLY)
            try:
                os.posix_fadvise(descriptor, 0, 0, os.POSIX_FADV_DONTNEED)
            finally:
                os.close(descriptor)


def dry_run(rename, corpus, json_output):
    """Wall milliseconds and peak resident megabytes of one run."""
    command = [rename, "--json", corpus] if json_output else [rename, corpus]
    start = time.perf_counter()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.perf_counter() - start) * 1000.0
    child.returncode = os.waitstatus_to_exitcode(status)
    errors = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    # 1: some packages of the corpus cannot be renamed; that is a result.
    if child.returncode not in (0, 1) or errors:
        sys.exit(f"vorsk-rename ended with {child.returncode}: {errors}")
    return wall, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", required=True)
    parser.add_argument("--rename", required=True)
    parser.add_argument("--count", type=int, required=True)
    parser.add_argument("--corpus")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--cold", action="store_true")
    options = parser.parse_args()

    private = options.corpus is None
    corpus = tempfile.mkdtemp(prefix="vorsk-rename-bench-") if private else options.corpus
    try:
        series = {name: [] for name in ("parallel_floor_ms", "intake_ms", "rename_dry_run_ms",
                                        "rename_dry_run_json_ms", "rename_vs_parallel_floor",
                                        "rename_vs_intake")}
        peak = 0.0
        for _ in range(options.repeats):
            figures = bench_figures(options.bench, options.count, corpus, options.rounds, options.cold)
            runs = {False: [], True: []}
            for _ in range(options.rounds):
                for json_output in (False, True):
                    if options.cold:
                        evict(corpus)
                    wall, megabytes = dry_run(options.rename, corpus, json_output)
                    runs[json_output].append(wall)
                    peak = max(peak, megabytes)
            table = statistics.median(runs[False])
            series["parallel_floor_ms"].append(figures["parallel_floor_ms"])
            series["intake_ms"].append(figures["intake_ms"])
            series["rename_dry_run_ms"].append(table)
            series["rename_dry_run_json_ms"].append(statistics.median(runs[True]))
            series["rename_vs_parallel_floor"].append(table / figures["parallel_floor_ms"])
            series["rename_vs_intake"].append(table / figures["intake_ms"])
        for name, values in series.items():
            value = statistics.median(values)
            unit = " ms" if name.endswith("_ms") else ""
            print(f"{name} {value:.3f}{unit}" if value < 10 else f"{name} {value:.1f}{unit}")
        print(f"rename_peak_rss_mb {peak:.1f} MB")
    finally:
        if private:
            shutil.rmtree(corpus, ignore_errors=True)


if __name__ == "__main__":
    main()
