"""Reads the runs bench/measure.sh appends, one per line: "NAME wall-seconds CPU-seconds peak-KB"."""
import collections
import statistics

Summary = collections.namedtuple("Summary", "wall cpu peak_mb walls")


def summaries(path):
    """Per program, in the order of its first run: median wall and CPU seconds, median peak in
    MB, and the wall time of each run."""
    runs = {}
    for line in open(path):
        name, wall, cpu, peak = line.split()
        runs.setdefault(name, []).append((float(wall), float(cpu), int(peak)))
    return {
        name: Summary(statistics.median(v[0] for v in values),
                      statistics.median(v[1] for v in values),
                      statistics.median(v[2] for v in values) / 1024,
                      [v[0] for v in values])
        for name, values in runs.items()
    }
