"""The decay chain of a nuclide as a graph, from the host library (the same
graph as ``radphys chain --dot``): Graphviz DOT text, the nodes and edges,
and a matplotlib drawing for when Graphviz is not installed.

    >>> print(radphys.chain_dot("Cs-137"))        # pipe into: dot -Tpng
    >>> radphys.plot_chain("Ra-226")              # matplotlib Axes
"""

import ctypes
from collections import namedtuple

from . import _host, _library
from ._finite import INT32_MAX, whole_number
from .errors import InputError, NuclideNotFoundError
from .nuclides import parse_nuclide

_TABLE, _DOT = 0, 1
_MESSAGE_SIZE = 1024

#: A nuclide of the chain: ``name``, ``half_life`` in s (0 stable, -1 not in
#: the data set or the fission fragments), ``generation`` (0 for the root),
#: ``life`` the half-life as the command writes it ("30.08 y", "stable").
ChainNode = namedtuple("ChainNode", "name half_life generation life")
#: A branch: node indices ``parent`` and ``daughter``, ``mode``, ``percent``.
ChainEdge = namedtuple("ChainEdge", "parent daughter mode percent")
#: ``nodes`` (the root first) and ``edges``.
Chain = namedtuple("Chain", "nodes edges")


def _text(nuclide, max_depth, form):
    n = parse_nuclide(nuclide)
    if max_depth is not None and (isinstance(max_depth, bool) or int(max_depth) != max_depth or max_depth < 1):
        raise InputError("max_depth must be a whole number of generations, 1 or more, not %r" % (max_depth,))
    depth = -1 if max_depth is None else whole_number(max_depth, "max_depth", 1, INT32_MAX)
    h = _host.host()
    fn = h.cdll.rphost_decay_chain
    if fn.argtypes is None:
        fn.restype = ctypes.c_int32
        fn.argtypes = [ctypes.c_int32] * 5 + [ctypes.c_char_p, ctypes.c_int32, ctypes.c_char_p, ctypes.c_int32]
    message = ctypes.create_string_buffer(_MESSAGE_SIZE)
    capacity = 4096
    with _library.library_lock():
        while True:
            text = ctypes.create_string_buffer(capacity)
            length = fn(n.z, n.a, n.i, depth, form, text, capacity, message, _MESSAGE_SIZE)
            if length >= capacity:
                capacity = length + 1
                continue
            break
    if length == -6:
        raise NuclideNotFoundError("HALFLIFE", n.name)
    if length < 0:
        raise InputError(message.value.decode("utf-8", "replace"))
    return text.value.decode("utf-8")


def chain_dot(nuclide, max_depth=None):
    """The decay chain as Graphviz DOT text (``radphys chain --dot``)."""
    return _text(nuclide, max_depth, _DOT)


def chain_graph(nuclide, max_depth=None):
    """The decay chain as a :class:`Chain` of nodes and edges (every nuclide once)."""
    nodes, edges = [], []
    for line in _text(nuclide, max_depth, _TABLE).splitlines():
        fields = line.split("\t")
        if fields[0] == "node":
            nodes.append(ChainNode(fields[2], float(fields[3]), int(fields[4]), fields[5]))
        elif fields[0] == "edge":
            edges.append(ChainEdge(int(fields[1]), int(fields[2]), fields[3], float(fields[4])))
    return Chain(nodes, edges)


def plot_chain(nuclide, ax=None, max_depth=None):
    """Draws the decay chain with matplotlib: one box per nuclide, a row per
    generation, an arrow per branch labelled with its mode and branching;
    stable nuclides shaded. Returns the Axes."""
    from .plotting import chain_figure
    return chain_figure(chain_graph(nuclide, max_depth), ax=ax)
