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


def line_stems(energies_ev, yields, ax=None, log=True, min_yield=0.0, label=None, title=None):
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
    ax.set_title(title or "Photon lines (%d drawn%s)" % (len(x), ", yield above %g" % min_yield if min_yield else ""))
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


def chain_layers(chain):
    """A layered layout of a chain: {node or dummy: (layer, slot)} and the
    route of each edge as a list of keys from parent to daughter.

    Each nuclide sits one layer below its lowest parent (the longest path
    from the root), so every arrow points down. An edge that spans several
    layers passes through a dummy slot in each layer between, reserved so
    that no box sits on its path. The order within each layer is settled by
    a few barycentre sweeps, down and up, which untangle most crossings.
    """
    count = len(chain.nodes)
    parents = {k: [] for k in range(count)}
    for e in chain.edges:
        parents[e.daughter].append(e.parent)
    layer = {}
    pending = list(range(count))
    while pending:  # decay chains are acyclic; a node is placed once all its parents are
        progressed = False
        for k in list(pending):
            if all(p in layer for p in parents[k]):
                layer[k] = max((layer[p] + 1 for p in parents[k]), default=0)
                pending.remove(k)
                progressed = True
        if not progressed:  # a loop (not in decay data): fall back on the generation
            for k in pending:
                layer[k] = chain.nodes[k].generation
            break
    layers = {}
    for k in range(count):
        layers.setdefault(layer[k], []).append(k)
    routes, links = [], []
    for index, e in enumerate(chain.edges):
        route = [e.parent]
        for depth in range(layer[e.parent] + 1, layer[e.daughter]):
            dummy = ("via", index, depth)
            layer[dummy] = depth
            layers.setdefault(depth, []).append(dummy)
            route.append(dummy)
        route.append(e.daughter)
        routes.append(route)
        links += list(zip(route, route[1:]))
    up = {}
    down = {}
    for a, b in links:
        down.setdefault(a, []).append(b)
        up.setdefault(b, []).append(a)
    position = {key: float(k) for members in layers.values() for k, key in enumerate(members)}
    depths = sorted(layers)
    for _sweep in range(6):
        for order, neighbours in ((depths[1:], up), (depths[-2::-1], down)):
            for depth in order:
                members = layers[depth]
                centre = {key: (sum(position[n] for n in neighbours.get(key, ())) / len(neighbours[key])
                                if neighbours.get(key) else position[key]) for key in members}
                members.sort(key=lambda key: centre[key])
                for k, key in enumerate(members):
                    position[key] = float(k)
    # Coordinates, top down: each key wishes to sit under the mean of its
    # parents; the wishes of a layer are met as closely as a slot's spacing
    # allows (siblings spread evenly about their parent), so a straight run
    # of the chain stays straight.
    x = {}
    for depth in depths:
        members = layers[depth]
        wishes = [sum(x[n] for n in up[key]) / len(up[key]) if up.get(key) else float(k)
                  for k, key in enumerate(members)]
        for key, value in zip(members, _spread(wishes)):
            x[key] = value
    left = min(x.values())
    place = {key: (x[key] - left, layer[key]) for key in x}
    width = max(v for v, _d in place.values()) + 1.0
    return place, routes, width, max(depths) + 1


def _spread(wishes):
    """Positions a slot apart at least, in the given order, as close to
    ``wishes`` as can be: runs that would collide are pooled into blocks
    centred on the mean of their wishes."""
    blocks = []  # [first position, wishes]
    for wish in wishes:
        blocks.append([wish, [wish]])
        while len(blocks) > 1 and blocks[-2][0] + len(blocks[-2][1]) > blocks[-1][0]:
            last = blocks.pop()
            merged = blocks[-1][1] + last[1]
            blocks[-1] = [sum(w - k for k, w in enumerate(merged)) / len(merged), merged]
    return [first + k for first, members in blocks for k in range(len(members))]


#: The half-height of a nuclide's box in layer units, where arrows start and end.
_BOX_HALF_HEIGHT = 0.2
_SLOT_INCHES, _LAYER_INCHES = 1.45, 0.8


def chain_figure(chain, ax=None):
    """Draws a :class:`radphys.chains.Chain` in layers (see :func:`chain_layers`):
    one box per nuclide, stable ones shaded, one arrow per branch, routed
    between the boxes, with its mode and branching on it."""
    place, routes, width, depth = chain_layers(chain)
    if ax is None:
        _figure, ax = pyplot().subplots(figsize=(max(5.0, width * _SLOT_INCHES), max(3.0, depth * _LAYER_INCHES)),
                                        layout="constrained")
    for index, node in enumerate(chain.nodes):
        x, y = place[index]
        ax.text(x, -y, node.name + "\n" + node.life, ha="center", va="center", fontsize=8, zorder=3,
                gid="nuclide", bbox=dict(boxstyle="round", facecolor="#dddddd" if node.half_life == 0 else "white"))
    siblings = {}
    for edge, route in zip(chain.edges, routes):
        sibling = siblings[edge.parent] = siblings.get(edge.parent, -1) + 1
        points = [(place[key][0], -place[key][1]) for key in route]
        # Leave the parent's box at its bottom, enter the daughter's at its top.
        points[0] = (points[0][0], points[0][1] - _BOX_HALF_HEIGHT)
        points[-1] = (points[-1][0], points[-1][1] + _BOX_HALF_HEIGHT)
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        ax.plot(xs[:-1], ys[:-1], color="0.4", linewidth=1, zorder=1, gid="branch")
        ax.annotate("", xy=points[-1], xytext=points[-2], zorder=1,
                    arrowprops=dict(arrowstyle="->", color="0.4", shrinkA=0, shrinkB=0))
        # The label sits on the first stretch, between the parent's layer
        # and the next, where no box can be; the branches of one parent
        # take turns high and low, so that their labels do not meet.
        (x0, y0), (x1, y1) = points[0], points[1]
        t = 0.22 if sibling % 2 == 0 else 0.72
        ax.text(x0 + t * (x1 - x0), y0 + t * (y1 - y0), "%s %.4g %%" % (edge.mode, edge.percent), fontsize=6,
                ha="center", va="center", color="0.2", zorder=2, gid="branch label",
                bbox=dict(boxstyle="square,pad=0.1", facecolor="white", edgecolor="none", alpha=0.85))
    ax.set_xlim(-0.6, width - 0.4)
    ax.set_ylim(-depth + 0.5, 0.5)
    ax.set_title("Decay chain of %s" % chain.nodes[0].name if chain.nodes else "Decay chain")
    ax.set_axis_off()
    return ax


#: The dimension of each base unit a model's rates come in, for unit_factor.
_RATE_DIMENSIONS = {"Sv/h": "dose rate", "Gy/h": "absorbed dose rate", "R/h": "exposure rate"}


def rate_unit(base_unit, peak, unit=None):
    """(factor, shown) that turn rates in ``base_unit`` into ``unit``, or into
    the prefixed unit in which ``peak`` reads between 1 and 1000 ("uSv/h")."""
    from .quantities import unit_factor
    dimension = _RATE_DIMENSIONS[base_unit]
    stem = base_unit.split("/")[0]
    if unit is not None:
        factor, shown = unit_factor(unit, dimension, "unit")
        return 1.0 / factor, shown.replace("u" + stem, "µ" + stem)
    for prefix in ("", "m", "u", "n", "p"):
        factor, shown = unit_factor(prefix + base_unit, dimension, "unit")
        if peak / factor >= 1.0 or prefix == "p":
            return 1.0 / factor, shown.replace("u" + stem, "µ" + stem)
    return 1.0, base_unit


def round_levels(low, high, most=12):
    """Contour levels at round values (1, 2, 5 times a power of ten, or whole
    decades when those would be more than ``most``) from ``low`` to ``high``."""
    first, last = math.floor(math.log10(low)), math.ceil(math.log10(high))
    for steps in ((1.0, 2.0, 5.0), (1.0, 3.0), (1.0,)):
        levels = [m * 10.0 ** e for e in range(first, last + 1) for m in steps]
        levels = [v for v in levels if low <= v <= high]
        if len(levels) <= most:
            break
    if len(levels) > most:  # more decades than levels: every k-th decade
        k = math.ceil(len(levels) / most)
        levels = levels[::k]
    return levels


def dose_map(xs, ys, rates, base_unit, ax=None, unit=None, levels=12, title=None):
    """Filled contours of ``rates`` (rates[j][i] at (xs[i], ys[j]), NaN where
    left out) on a log colour scale, with contour lines at round values
    labelled in ``unit`` (by default the prefixed unit in which the highest
    rate reads 1 to 1000: "µSv/h"). ``levels``: the most levels drawn, or
    a list of values in ``unit``. Returns the Axes."""
    from matplotlib import colors
    ax = _axes(ax)
    finite = [v for row in rates for v in row if v == v and v > 0]
    if not finite:
        ax.set_title("no rate above 0 on this plane")
        return ax
    factor, shown = rate_unit(base_unit, max(finite), unit)
    values = [[v * factor if v == v and v > 0 else math.nan for v in row] for row in rates]
    low, high = min(finite) * factor, max(finite) * factor
    marks = sorted(levels) if isinstance(levels, (list, tuple)) else round_levels(low, high, int(levels))
    if len(marks) < 2:
        marks = [low, high] if high > low else [low / 2.0, high * 2.0]
    bounds = [min(low, marks[0])] + [m for m in marks if min(low, marks[0]) < m < max(high, marks[-1])] + \
        [max(high, marks[-1]) * 1.0001]
    norm = colors.LogNorm(vmin=bounds[0], vmax=bounds[-1])
    filled = ax.contourf(xs, ys, values, levels=bounds, norm=norm, cmap="viridis")
    lines = ax.contour(xs, ys, values, levels=marks, colors="black", linewidths=0.6)
    ax.clabel(lines, fmt=lambda v: "%g %s" % (v, shown),
              fontsize=7, inline=True)
    bar = ax.figure.colorbar(filled, ax=ax, ticks=marks)
    bar.ax.set_yticklabels(["%g" % m for m in marks])
    bar.set_label("%s (%s)" % ("dose rate" if base_unit == "Sv/h" else
                               "air-kerma rate" if base_unit == "Gy/h" else "exposure rate", shown))
    ax.set_xlabel("x (cm)")
    ax.set_ylabel("y (cm)")
    ax.set_aspect("equal")
    if title:
        ax.set_title(title)
    return ax
