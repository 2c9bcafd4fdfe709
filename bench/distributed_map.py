#!/usr/bin/env python3
"""A dose map beside the docs' water tank computed three ways: serially, on
two threads, and on a Dask LocalCluster of two worker processes; then the
overhead of one Dask part, from a map whose detectors cost next to nothing.

    PYTHONPATH=build/python /usr/bin/python3 bench/distributed_map.py [--grid 60] [--tolerance 0.02]

Needs dask.distributed (Debian: python3-distributed). Prints the machine's
load with the figures: on a shared machine the wall times mean little
without it, so the CPU seconds are given too (for the cluster, the workers').
"""

import argparse
import os
import time

import radphys

TANK = """tolerance: {tolerance}
sources:
  - {{shape: cylinder, center: [0, 0, 100], axis: z, radius: 100, length: 200, material: water,
     nuclides: {{Cs-137: 10 GBq}}}}
shields:
  - {{shape: cylinder-shell, axis: z, center: [0, 0, 100], inner-radius: 100, outer-radius: 101.5,
     length: 200, material: iron, density: 7.87}}
detectors: {{grid: {{x: [110, 400, {n}], y: [-150, 150, {n}], z: 100}}}}
"""
# A point in vacuum without build-up: a detector costs microseconds, so a
# map of it in parts of one detector measures what a part costs beyond its work.
CHEAP = """medium: vacuum
buildup: none
sources:
  - {{shape: point, center: [0, 0, 0], photons: [[1.0, 1e9]]}}
detectors: {{grid: {{x: [10, 100, {n}], y: [10, 100, 10], z: 0}}}}
"""


def load():
    return "load average %.1f %.1f %.1f on %d cores" % (*os.getloadavg(), os.cpu_count())


def timed(fn):
    wall, cpu = time.perf_counter(), time.process_time()
    result = fn()
    return result, time.perf_counter() - wall, time.process_time() - cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--grid", type=int, default=60)
    parser.add_argument("--tolerance", type=float, default=0.02)
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--chunk-size", type=int, default=None)
    args = parser.parse_args()
    from dask.distributed import Client, LocalCluster

    model = radphys.Model.from_text(TANK.format(tolerance=args.tolerance, n=args.grid), "tank map")
    print("%d x %d map beside the tank, tolerance %g; %s" % (args.grid, args.grid, args.tolerance, load()))
    serial, wall, cpu = timed(lambda: model.dose_rates(threads=1))
    n = len(serial)
    print("| run | wall s | CPU s | ms per detector (CPU) |\n|---|---|---|---|")
    print("| serial (1 thread) | %.1f | %.1f | %.2f |" % (wall, cpu, 1000 * cpu / n))
    threads, wall, cpu = timed(lambda: model.dose_rates(threads=2))
    print("| threads (2) | %.1f | %.1f | %.2f |" % (wall, cpu, 1000 * cpu / n))
    assert list(threads) == list(serial)

    started = time.perf_counter()
    with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        startup = time.perf_counter() - started
        cheap = radphys.Model.from_text(CHEAP.format(n=40), "cheap map")
        cheap.dose_rates(client=client, progress=False)  # the workers import and load radphys first
        before = sum(client.run(time.process_time).values())
        cluster_rates, wall, _ = timed(lambda: model.dose_rates(client=client, chunk_size=args.chunk_size,
                                                                progress=False))
        cpu = sum(client.run(time.process_time).values()) - before
        from radphys.distributed import chunk_size_for
        chunk = args.chunk_size or chunk_size_for(n, args.workers)
        print("| LocalCluster (%d workers), parts of %d | %.1f | %.1f (workers) | %.2f |"
              % (args.workers, chunk, wall, cpu, 1000 * cpu / n))
        assert list(cluster_rates) == list(serial)
        print("\n%d detectors; the three runs equal to the bit; cluster start-up %.1f s; %s" % (n, startup, load()))

        m = cheap._detector_count()
        _, one, _ = timed(lambda: cheap.dose_rates(client=client, chunk_size=m, progress=False))
        _, many, _ = timed(lambda: cheap.dose_rates(client=client, chunk_size=1, progress=False))
        print("per part: %d parts of 1 detector took %.2f s, 1 part of %d took %.2f s: %.1f ms per part on %d "
              "workers, %.1f ms of a worker's time per part; %s"
              % (m, many, m, one, 1000 * (many - one) / (m - 1), args.workers,
                 1000 * args.workers * (many - one) / (m - 1), load()))


if __name__ == "__main__":
    main()
