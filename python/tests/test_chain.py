"""The decay chain as a graph from the host library (as radphys chain --dot)."""

import pytest

import radphys


def test_the_chain_as_graphviz_text_and_as_a_graph():
    # Cs-137: 94.7 % to Ba-137m, 5.3 % straight to Ba-137, Ba-137m to Ba-137.
    chain = radphys.chain_graph("Cs-137")
    assert [(n.name, n.life) for n in chain.nodes] == [("Cs-137", "30.08 y"), ("Ba-137", "stable"),
                                                       ("Ba-137m", "2.552 min")]
    edges = {(chain.nodes[e.parent].name, chain.nodes[e.daughter].name): e.percent for e in chain.edges}
    assert edges == pytest.approx({("Cs-137", "Ba-137"): 5.300549, ("Cs-137", "Ba-137m"): 94.69945,
                                   ("Ba-137m", "Ba-137"): 100.0})
    dot = radphys.chain_dot("Cs-137")
    assert dot.startswith("digraph chain {") and dot.count("->") == 3
    assert len(radphys.chain_graph("U-238", max_depth=1).nodes) < len(radphys.chain_graph("U-238").nodes)
    with pytest.raises(radphys.NuclideNotFoundError):
        radphys.chain_graph("Co-1")
