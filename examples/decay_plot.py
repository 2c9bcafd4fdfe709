#!/usr/bin/env python3
"""Activity of every member of the U-238 decay chain over a billion years.

Decays 1 g of U-238 with radphys on a logarithmic time grid from one minute to
1e9 years and draws each member's activity on log-log axes with matplotlib.
Without matplotlib it says so, writes the table as CSV instead and exits 0.

    PYTHONPATH=build/python python3 examples/decay_plot.py -o decay_plot.png
    PYTHONPATH=build/python python3 examples/decay_plot.py --csv u238_chain.csv

From a checkout whose build directory is build/, PYTHONPATH can be left out.

The library counts atoms, so in secular equilibrium every member of the main
chain has U-238's activity times the branchings that lead to it. The legend
lists the members in the order in which they enter the plot, which reads down
the chain.
"""

import argparse
import csv
import os
import sys

try:
    import radphys
except ImportError:  # run from a checkout: use the package of the source tree
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "python"))
    import radphys

SECONDS_PER_YEAR = 365.25 * 86400.0


def chain_activity(parent="U-238", grams=1.0, years=1e9, points=400, first_seconds=60.0):
    """The decay table of the parent in Bq: 0, then geometric points from first_seconds to `years`."""
    return radphys.decay({parent: "%r g" % grams}, end=years * SECONDS_PER_YEAR, points=points,
                         start=first_seconds, quantity="activity")


def write_csv(result, path):
    with open(path, "w", newline="") as f:
        out = csv.writer(f)
        out.writerow(["time_s", "time_y"] + ["%s_Bq" % name for name in result.nuclides])
        for t, row in zip(result.times, result.table):
            out.writerow([repr(float(t)), repr(float(t) / SECONDS_PER_YEAR)] + [repr(float(v)) for v in row])


def plot(result, path, parent, grams):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    years = [t / SECONDS_PER_YEAR for t in result.times][1:]  # time 0 has no place on a log axis
    parent_activity = result.column(parent)[0]
    floor = parent_activity * 1e-9
    fig, ax = plt.subplots(figsize=(11, 6.5))
    colors = plt.get_cmap("tab10").colors
    styles = ["-", "--", "-.", ":"]
    # Draw (and so list in the legend) the members in the order in which they
    # enter the plot, which reads down the chain: at the time point where
    # several first pass the floor, the larger one is further up the chain.
    entering = []
    for name in result.nuclides:
        values = list(result.column(name))[1:]
        if max(values) <= floor:
            continue  # stable, or a branch too weak to reach the plot
        first = next(k for k, v in enumerate(values) if v > floor)
        entering.append((first, -values[first], name))
    drawn = 0
    for _first, _value, name in sorted(entering):
        values = list(result.column(name))[1:]
        shown = [v if v > 0 else float("nan") for v in values]  # log axes skip the zeros
        if name == parent:
            style = dict(color="black", linestyle="-", linewidth=2.6)
        else:
            style = dict(color=colors[drawn % len(colors)],
                         linestyle=styles[(drawn // len(colors)) % len(styles)], linewidth=1.5)
            drawn += 1
        ax.plot(years, shown, label=name, **style)
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_ylim(floor, parent_activity * 3)
    ax.set_xlim(years[0], years[-1])
    ax.set_xlabel("time (years)")
    ax.set_ylabel("activity (Bq)")
    ax.set_title("Decay chain of %g g of %s: activity of each member (radphys, ENDF/B-VIII.1)"
                 % (grams, parent))
    ax.grid(True, which="major", alpha=0.3)
    ax.legend(loc="center left", bbox_to_anchor=(1.01, 0.5), fontsize=8, ncol=1, frameon=False)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-o", "--output", default="decay_plot.png", help="PNG to write (default %(default)s)")
    parser.add_argument("--csv", help="also write the table as CSV to this file")
    parser.add_argument("--parent", default="U-238", help="parent nuclide (default %(default)s)")
    parser.add_argument("--grams", type=float, default=1.0, help="amount of the parent, g")
    parser.add_argument("--years", type=float, default=1e9, help="last time point, years")
    parser.add_argument("--points", type=int, default=400, help="number of time points (1..1000)")
    args = parser.parse_args(argv)

    result = chain_activity(args.parent, args.grams, args.years, args.points)
    if args.csv:
        write_csv(result, args.csv)
        print("wrote %s (%d times x %d nuclides)" % (args.csv, len(result.times), len(result.nuclides)))
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        fallback = args.csv or os.path.splitext(args.output)[0] + ".csv"
        if not args.csv:
            write_csv(result, fallback)
        print("matplotlib is not installed: no plot drawn; the table is in %s" % fallback)
        return 0
    plot(result, args.output, args.parent, args.grams)
    print("wrote %s" % args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
