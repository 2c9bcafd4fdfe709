"""Figures with matplotlib (optional): line spectra, decay curves, decay chains.

Each draws on the Axes given, or on a new figure, and returns the Axes.
They are built to show the data: a spectrum's axis spans the yields present;
decay curves get a distinct colour and line style each, for any number of
curves, with the legend beside the axes rather than over the data.
"""

import math

#: Line styles cycled with the colours: with n colours drawn from a map and
#: these four styles, no two curves look alike for any n.
LINE_STYLES = ("-", "--", "-.", ":")


def pyplot():
    """matplotlib.pyplot, or an ImportError naming the Debian package."""
    try:
        from matplotlib import pyplot as plt
    except ImportError:
        raise ImportError("matplotlib is not installed; it is optional for radphys "
                          "(Debian: python3-matplotlib)") from None
    return plt


def _axes(ax):
    if ax is not None:
        return ax
    _figure, new = pyplot().subplots(layout="constrained")
    return new


def curve_styles(count):
    """``count`` (colour, line style) pairs, all different: the ten-colour cycle
    up to ten curves, else colours spread over a perceptual map."""
    plt = pyplot()
    if count <= 10:
        colours = [plt.get_cmap("tab10")(k) for k in range(count)]
    else:
        cmap = plt.get_cmap("turbo")
        colours = [cmap(0.05 + 0.9 * k / (count - 1)) for k in range(count)]
    return [(colours[k], LINE_STYLES[k % len(LINE_STYLES)]) for k in range(count)]


def line_stems(energies_ev, yields, ax=None, log=True, min_yield=0.0, label=None):
    """A stem plot of photon lines: yield against energy in keV.

    Lines with a yield at or below ``min_yield`` are left out. On a log axis
    the axis spans the yields present (a decade below the weakest line drawn
    to a factor above the strongest), so weak lines are not cut off; stems
    start at the bottom of that axis.
    """
    ax = _axes(ax)
    kept = [(e / 1000.0, y) for e, y in zip(energies_ev, yields) if y > min_yield and y > 0]
    ax.set_xlabel("energy (keV)")
    ax.set_ylabel("yield (photons per decay)")
    if not kept:
        ax.set_title("no lines above a yield of %g" % min_yield)
        return ax
    x = [e for e, _ in kept]
    y = [v for _, v in kept]
    if log:
        bottom, top = min(y) / 10.0, max(y) * 2.0
        ax.set_yscale("log")
    else:
        bottom, top = 0.0, max(y) * 1.1
    ax.vlines(x, bottom, y, colors="C0", linewidth=1.2, label=label)
    ax.plot(x, y, "o", color="C0", markersize=3)
    ax.set_ylim(bottom, top)
    span = max(x) - min(x)
    margin = span * 0.05 if span > 0 else max(x) * 0.05 + 1.0
    ax.set_xlim(max(0.0, min(x) - margin), max(x) + margin)
    return ax


def decay_curves(times, curves, ax=None, log=True, time_label="time", value_label="value", log_time=False,
                 decades=10.0, title=None):
    """One curve per (name, values) in ``curves`` over ``times``, each with its
    own colour and line style, the legend outside the axes on the right.

    ``log_time``: a logarithmic time axis (points at time 0 are left out).
    On a log value axis the axis spans ``decades`` decades below the largest
    value drawn (or down to the smallest, when that is higher): a daughter
    growing in from 1e-30 or a stable end member's first atoms do not
    stretch the axis over 30 decades of nothing.
    """
    ax = _axes(ax)
    styles = curve_styles(len(curves))
    drawn = []
    for (name, values), (colour, style) in zip(curves, styles):
        points = [(t, v) for t, v in zip(times, values) if not log_time or t > 0]
        ax.plot([t for t, _ in points], [v for _, v in points], label=name, color=colour, linestyle=style)
        drawn += [v for _, v in points if v > 0 and math.isfinite(v)]
    ax.set_xlabel(time_label)
    ax.set_ylabel(value_label)
    if log_time:
        ax.set_xscale("log")
    if log:
        ax.set_yscale("log")
        if drawn:
            top = max(drawn)
            bottom = max(min(drawn), top / 10.0 ** decades)
            ax.set_ylim(bottom / 2.0 if bottom < top else top / 10.0, top * 2.0)
    if title:
        ax.set_title(title)
    if curves:
        columns = max(1, math.ceil(len(curves) / 25))
        ax.legend(loc="upper left", bbox_to_anchor=(1.02, 1.0), borderaxespad=0.0, ncol=columns,
                  fontsize="small" if len(curves) > 10 else None)
    return ax


def chain_figure(chain, ax=None):
    """Draws a :class:`radphys.chains.Chain`: generations top to bottom, one
    text box per node, one arrow per edge (mode and branching at its middle)."""
    ax = _axes(ax)
    rows = {}
    for index, node in enumerate(chain.nodes):
        rows.setdefault(node.generation, []).append(index)
    place = {}
    for generation, members in rows.items():
        for k, index in enumerate(members):
            place[index] = ((k + 1) / (len(members) + 1), -float(generation))
    for index, node in enumerate(chain.nodes):
        x, y = place[index]
        ax.text(x, y, node.name + "\n" + node.life, ha="center", va="center", fontsize=8,
                bbox=dict(boxstyle="round", facecolor="#dddddd" if node.half_life == 0 else "white"))
    for edge in chain.edges:
        (x0, y0), (x1, y1) = place[edge.parent], place[edge.daughter]
        ax.annotate("", xy=(x1, y1 + 0.18), xytext=(x0, y0 - 0.18),
                    arrowprops=dict(arrowstyle="->", color="0.4", shrinkA=0, shrinkB=0))
        ax.text((x0 + x1) / 2, (y0 + y1) / 2, "%s %.4g %%" % (edge.mode, edge.percent), fontsize=6,
                ha="center", va="center", color="0.3")
    deepest = max(rows) if rows else 0
    ax.set_xlim(0, 1)
    ax.set_ylim(-deepest - 0.5, 0.5)
    ax.set_axis_off()
    return ax
