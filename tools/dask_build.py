#!/usr/bin/python3
"""Runs a tessaly-build in shards on a Dask cluster (docs/partial-builds.md).

Usage:
  dask_build.py --out DIR [--scheduler ADDRESS | --workers N | --serial] [--work DIR]
                [--tessaly-build PROGRAM] [--molecules] SHARD... [-- BUILD OPTIONS...]

Each SHARD is a descriptor table (or with --molecules a molecule file) that a job of its own
reads. The jobs run in two rounds: every shard's ranges, one merge of them, every shard's sums
given the merged ranges, and the merge of the sums into the data folder DIR. BUILD OPTIONS go to
every shard's job (say --dataset-column series, --min-shared 20); a shard's datasets come from
its data: --dataset-column, or one dataset per table or molecule file.

--scheduler ADDRESS runs the jobs on a running Dask scheduler (tcp://host:8786); its workers must
see the shards, the work folder and DIR at the same paths (a shared file system) and run
tessaly-build. Without it a LocalCluster of --workers processes (default 2) on this machine runs
them; --serial runs them here one after another, without Dask.

Prints each round's time and the slowest job's. Exits 0 when DIR is written, 1 when a job fails
(its message is shown), 2 for a bad command line, 77 when Dask cannot start here.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time


def run_job(command):
    """Runs one tessaly-build; returns its seconds, or raises with its message."""
    start = time.monotonic()
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    except OSError as error:  # no such program on this worker, say
        raise RuntimeError("%s cannot run: %s" % (command[0], error)) from None
    if done.returncode != 0:
        raise RuntimeError("%s failed (exit status %d):\n%s" %
                           (" ".join(command), done.returncode, done.stderr.strip()))
    return time.monotonic() - start


def stem(path):
    name = os.path.basename(path)
    if name.endswith(".gz"):
        name = name[:-3]
    return os.path.splitext(name)[0]


class Serial:
    """Runs the jobs here, one after another."""

    def map(self, commands):
        return [run_job(command) for command in commands]

    def close(self):
        pass


class OnDask:
    """Runs the jobs as tasks of a Dask cluster: one tessaly-build process per task."""

    def __init__(self, scheduler, workers):
        from dask.distributed import Client, LocalCluster

        self.cluster = None
        if scheduler:
            self.client = Client(scheduler, timeout="60s")
        else:
            # Processes, one thread each: tessaly-build itself uses the machine's threads.
            self.cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                        dashboard_address=None)
            self.client = Client(self.cluster)

    def map(self, commands):
        futures = self.client.map(run_job, commands, pure=False)
        return self.client.gather(futures)

    def close(self):
        self.client.close()
        if self.cluster is not None:
            self.cluster.close()


def build(engine, program, shards, options, work, out, molecules):
    quiet = ["--quiet"]
    names = [stem(s) for s in shards]
    if len(set(names)) != len(names):
        raise RuntimeError("two shards have the same name; the shards' files need names of "
                           "their own")
    ranges = [os.path.join(work, n + ".ranges") for n in names]
    sums = [os.path.join(work, n + ".sums") for n in names]
    # A shard of molecules keeps its descriptor table, named after it, for its sums job.
    tables = [os.path.join(work, n + ".tsv") for n in names] if molecules else list(shards)
    merged = os.path.join(work, "all.ranges")
    rounds = []

    def round_of(name, commands):
        start = time.monotonic()
        seconds = engine.map(commands)
        rounds.append((name, len(commands), time.monotonic() - start, max(seconds)))

    first = []
    for shard, table, part in zip(shards, tables, ranges):
        source = ["--molecules", shard, "--write-table", table] if molecules else [shard]
        first.append([program] + source + options + quiet + ["--partial", "ranges", "--out", part])
    round_of("ranges", first)
    round_of("merge ranges", [[program, "--merge"] + ranges + quiet + ["--out", merged]])
    round_of("sums", [[program, table] + options + quiet +
                      ["--partial", "sums", "--ranges", merged, "--out", part]
                      for table, part in zip(tables, sums)])
    round_of("merge sums",
             [[program, "--merge"] + sums + quiet + ["--ranges", merged, "--out", out]])
    return rounds


def main(argv):
    parser = argparse.ArgumentParser(
        description="Runs a tessaly-build in shards on a Dask cluster.",
        usage="%(prog)s --out DIR [options] SHARD... [-- BUILD OPTIONS...]")
    parser.add_argument("--out", required=True, help="the data folder to write")
    parser.add_argument("--scheduler", help="a running Dask scheduler's address")
    parser.add_argument("--workers", type=int, default=2,
                        help="workers of the local cluster (default 2)")
    parser.add_argument("--serial", action="store_true", help="run the jobs here, without Dask")
    parser.add_argument("--work", help="where the partial results go (default: a temporary "
                                       "folder beside --out, removed afterwards)")
    parser.add_argument("--tessaly-build", help="the tessaly-build program the workers run "
                                                "(default: the one on PATH)")
    parser.add_argument("--molecules", action="store_true", help="the shards are molecule files")
    parser.add_argument("shards", nargs="+", help="tables (or molecule files), one per shard")
    own, options = argv, []
    if "--" in argv:
        at = argv.index("--")
        own, options = argv[:at], argv[at + 1:]
    args = parser.parse_args(own)
    if args.workers < 1:
        parser.error("--workers needs at least 1")
    program = args.tessaly_build or shutil.which("tessaly-build")
    if not program:
        parser.error("no tessaly-build on PATH; give --tessaly-build")
    if os.sep in program:
        program = os.path.abspath(program)

    if args.serial:
        engine = Serial()
    else:
        try:
            engine = OnDask(args.scheduler, args.workers)
        except Exception as error:  # no Dask, or no cluster could start here
            print("dask_build.py: Dask cannot start here: %s" % error, file=sys.stderr)
            return 77
    out = os.path.abspath(args.out)
    work = args.work or tempfile.mkdtemp(prefix=".tessaly-shards-",
                                         dir=os.path.dirname(out) or ".")
    os.makedirs(work, exist_ok=True)
    try:
        rounds = build(engine, program,
                       [os.path.abspath(s) for s in args.shards], options, work, out,
                       args.molecules)
    except RuntimeError as error:
        print("dask_build.py: %s" % error, file=sys.stderr)
        return 1
    finally:
        engine.close()
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    for name, jobs, seconds, slowest in rounds:
        print("%-13s %4d job%s %8.2f s (slowest job %.2f s)" %
              (name, jobs, "" if jobs == 1 else "s", seconds, slowest))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
