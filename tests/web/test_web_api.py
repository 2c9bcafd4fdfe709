"""The JSON API of `radphys serve` over HTTP: the numbers of the command,
errors at their line, and the refusals that keep a local server safe."""

import json
import re
import subprocess
import time
import urllib.error
import urllib.request

import pytest

from conftest import RADPHYS, SOURCE_DIR, Server


def call(server, method, path, body=None, headers=None):
    data = body.encode() if isinstance(body, str) else body
    req = urllib.request.Request(server.url + path, data=data, method=method, headers=headers or {})
    try:
        with urllib.request.urlopen(req, timeout=120) as r:
            return r.status, json.loads(r.read())
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read())


def docs_examples():
    """The YAML model blocks of the docs that follow a bold title (the page's examples)."""
    text = (SOURCE_DIR / "docs" / "volume_sources.md").read_text()
    return re.findall(r"\*\*([^*\n]+)\*\*[^`]*```yaml\n([^`]*)```", text)


def command_csv(tmp_path, text):
    path = tmp_path / "model.yaml"
    path.write_text(text)
    out = subprocess.run([str(RADPHYS), "model", str(path), "--csv"], capture_output=True, text=True, check=True).stdout
    header, *rows = out.strip().split("\n")
    return header.split(","), [[float(v) for v in row.split(",")] for row in rows]


@pytest.mark.parametrize("title,text", docs_examples(), ids=lambda v: v[:20])
def test_model_rates_are_the_commands_to_the_last_bit(server, tmp_path, title, text):
    header, rows = command_csv(tmp_path, text)
    status, r = call(server, "POST", "/api/model", text)
    assert status == 200, r
    assert header[-1] == "total_" + r["responseKey"] + "_" + r["unit"]
    assert len(r["detectors"]) == len(rows)
    for d, row in zip(r["detectors"], rows):
        # the CSV's shortest round-trip decimals read back to the same doubles
        assert [d["x"], d["y"], d["z"], d["tolerance"], d["uncollided"], d["total"]] == row
        assert d["converged"] is True and d["buildup"]


def test_a_map_job_gives_the_commands_numbers_and_keeps_left_out_points_as_gaps(server, tmp_path):
    text = """sources:
  - {shape: cylinder, center: [0, 0, 0], axis: z, radius: 20, length: 40, material: water, photons: [[0.662, 1e9]]}
shields:
  - {shape: slab, axis: x, from: 30, to: 40, material: lead}
ray-budget: 20000
detectors: {grid: {x: [-60, 60, 7], y: [-60, 60, 5], z: 0}}
"""
    _, rows = command_csv(tmp_path, text)
    status, job = call(server, "POST", "/api/jobs", text)
    assert status == 202, job
    for _ in range(600):
        status, s = call(server, "GET", "/api/jobs/" + job["id"])
        if s["state"] not in ("queued", "running"):
            break
        time.sleep(0.1)
    assert s["state"] == "done", s
    r = s["result"]
    assert r["grid"] == {"x": [-60, -40, -20, 0, 20, 40, 60], "y": [-60, -30, 0, 30, 60], "z": [0]}
    got = [[d["x"], d["y"], d["z"], d["tolerance"], d["uncollided"], d["total"]] for d in r["detectors"]]
    assert got == rows
    # of the 35 points only (0, 0) lies inside the tank: (20, 0) is on its surface and x = 40 on the
    # slab's face, both outside
    assert r["gridPointsLeftOut"] == 1 and len(rows) == 34
    assert s["done"] == s["total"] == 34


@pytest.mark.parametrize("text,line,key,words", [
    ("sources:\n  - {shape: box, center: [0, 0, 0], dimensions: [10, 10, 10], photons: [[1, 1e6]]}\n"
     "tolerance: 2\ndetectors: [[50, 0, 0]]\n", 3, "tolerance", "between 1e-6 and 1"),
    ("sources:\n  - {shape: box, center: [0, 0, 0], dimensions: [10, 10, 10], photons: [[1, 1e6]]}\n"
     "shields:\n  - {shape: slab, axis: x, from: 20, to: 30, material: unobtainium}\ndetectors: [[50, 0, 0]]\n",
     4, None, "unobtainium"),
    ("sources:\n  - {shape: box, center: [0, 0, 0], dimensions: [10, 10, 10], photons: [[1, 1e6]]}\n"
     "detectors:\n  - [2, 0, 0]\n", 4, "detector 1", "inside source 1"),
    ("sources: [\n", None, None, "not valid YAML"),
])
def test_a_bad_model_is_a_400_with_its_line_and_key(server, tmp_path, text, line, key, words):
    status, r = call(server, "POST", "/api/model", text)
    assert status == 400
    e = r["error"]
    assert words in e["message"]
    if line is not None:
        assert e["line"] == line
    if key is not None:
        assert e["key"] == key
    # the command says the same, under the file's name
    path = tmp_path / "model.yaml"
    path.write_text(text)
    run = subprocess.run([str(RADPHYS), "model", str(path)], capture_output=True, text=True)
    assert run.returncode == 2
    assert e["message"].replace("model:", "", 1).split(":", 1)[-1] in run.stderr


def test_geometry_draws_overlapping_bodies_and_names_the_overlap(server):
    text = ("sources:\n  - {shape: box, center: [0, 0, 0], dimensions: [40, 40, 40], photons: [[1, 1e6]]}\n"
            "shields:\n  - {shape: slab, axis: x, from: 10, to: 30, material: lead}\ndetectors: [[50, 0, 0]]\n")
    status, g = call(server, "POST", "/api/geometry", text)
    assert status == 200
    assert [b["shape"] for b in g["sources"]] == ["box"] and g["shields"][0]["material"] == "lead"
    assert g["shields"][0]["line"] == 4 and g["problem"]["line"] in (2, 4)
    assert "overlap" in g["problem"]["message"]


def test_decay_is_the_decay_commands_table(server):
    status, r = call(server, "POST", "/api/decay",
                     json.dumps({"inventory": "Cs-137=1GBq Co-60=10mCi", "end": "30y", "points": 4}))
    assert status == 200, r
    out = subprocess.run([str(RADPHYS), "decay", "Cs-137=1GBq", "Co-60=10mCi", "--end", "30y", "--points", "4",
                          "--csv"], capture_output=True, text=True, check=True).stdout.strip().split("\n")
    assert out[0].split(",") == ["time (y)"] + [c["heading"] + " (Bq)" for c in r["columns"]]
    for k, row in enumerate(out[1:]):
        assert [float(v) for v in row.split(",")] == [r["times"][k]] + [c["values"][k] for c in r["columns"]]
    # Cs-137 after one half-life (30.08 y per the data): about half of 1 GBq at 30 y
    cs = next(c for c in r["columns"] if c["heading"] == "Cs-137")
    assert cs["values"][0] == 1e9 and 0.49e9 < cs["values"][-1] < 0.51e9
    status, r = call(server, "POST", "/api/decay", json.dumps({"inventory": "Xx-999=1GBq", "end": "1y"}))
    assert status == 400 and "Xx-999" in r["error"]["message"]


@pytest.mark.parametrize("request_,args", [
    ({"inventory": "Cs-137=1GBq Co-60=10mCi", "end": "30y"}, ["Cs-137=1GBq", "Co-60=10mCi", "--end", "30y"]),
    ({"inventory": "Cs-137=1g", "end": "1y", "gamma": True}, ["Cs-137=1g", "--end", "1y", "--gamma"]),
    ({"inventory": "Cs-137=1GBq Eu-152=1GBq", "end": "100d", "points": 5, "minYield": "0.05", "equilibrium": True},
     ["Cs-137=1GBq", "Eu-152=1GBq", "--end", "100d", "--points", "5", "--min-yield", "0.05", "--equilibrium"]),
    # more lines than the library's work list: combined by the host, with its note
    ({"inventory": "Ag-97=1g Eu-146=1g", "end": "1s"}, ["Ag-97=1g", "Eu-146=1g", "--end", "1s"]),
], ids=["mixture", "gamma", "min-yield", "combined"])
def test_spectrum_is_the_spectrum_commands_list(server, request_, args):
    status, r = call(server, "POST", "/api/spectrum", json.dumps(request_))
    assert status == 200, r
    out = subprocess.run([str(RADPHYS), "spectrum", *args, "--csv"], capture_output=True, text=True, check=True)
    header, *rows = out.stdout.strip().split("\n")
    assert header == "energy (keV),yield (per decay),photons/s"
    assert [[l["energy"], l["yield"], l["photons"]] for l in r["lines"]] == [[float(v) for v in row.split(",")]
                                                                          for row in rows]
    assert bool(r["notes"]) == ("combined here" in out.stderr)
    assert (r["leftOut"] > 0) == ("left out" in out.stderr)


def test_spectrum_of_cesium_after_a_year(server):
    # Ba-137m in equilibrium: 0.9469945 x T(Cs) / (T(Cs) - T(Ba-137m)) of the parent's activity, a share of
    # 0.48639 of the inventory, so 0.899 x 0.48639 = 0.43726 photons of 661.657 keV per decay
    status, r = call(server, "POST", "/api/spectrum", json.dumps({"inventory": "Cs-137=1GBq", "end": "1y",
                                                                  "gamma": True}))
    assert status == 200, r
    assert r["nuclides"] == 3 and r["timeText"] == "1 y"
    assert r["lines"][0]["energy"] == 661.657 and abs(r["lines"][0]["yield"] - 0.43726) < 1e-5
    # 1 GBq of Cs-137 after a year (30.08 y): 0.97722 GBq, and Ba-137m's 0.9469945 x that again
    assert abs(r["activity"] / (0.97722e9 * (1 + 0.9469945)) - 1) < 2e-4
    assert r["lines"][0]["photons"] == r["lines"][0]["yield"] * r["activity"]
    for bad, words in [({"inventory": "Cs-137=1GBq", "end": "-1y"}, "--end"),
                       ({"inventory": "Xx-999=1GBq", "end": "1y"}, "Xx-999"),
                       ({"inventory": "Cs-137=1GBq", "end": "1y", "minYield": "-3"}, "--min-yield"),
                       ({"inventory": "Cs-137=1GBq", "end": "1y", "path": "/etc/passwd"}, "unknown key 'path'")]:
        status, r = call(server, "POST", "/api/spectrum", json.dumps(bad))
        assert status == 400 and words in r["error"]["message"], (bad, r)


def test_chain_materials_and_nuclides(server):
    status, c = call(server, "GET", "/api/chain/Sr-90")
    assert status == 200
    assert [n["name"] for n in c["nodes"]] == ["Sr-90", "Y-90", "Zr-90"]
    assert [(e["from"], e["to"], e["mode"]) for e in c["edges"]] == [(0, 1, "beta-"), (1, 2, "beta-")]
    status, m = call(server, "GET", "/api/materials")
    keys = {x["key"] for x in m["materials"]}
    assert {"Pb", "water", "concrete-ans", "concrete-nist"} <= keys
    status, n = call(server, "GET", "/api/nuclides?prefix=co6")
    assert "Co-60" in n["nuclides"] and all(x.startswith("Co-6") for x in n["nuclides"])


# --- the refusals of a local server ---------------------------------------------

@pytest.mark.parametrize("host", ["evil.example", "evil.example:{port}", "127.0.0.1:1", "localhost.evil.example:{port}"])
def test_a_foreign_host_header_is_refused(server, host):
    status, r = call(server, "GET", "/api/materials", headers={"Host": host.format(port=server.port)})
    assert status == 403 and "Host header" in r["error"]["message"]


@pytest.mark.parametrize("host", ["127.0.0.1:{port}", "localhost:{port}", "LOCALHOST:{port}"])
def test_the_served_names_are_answered(server, host):
    status, _ = call(server, "GET", "/api/materials", headers={"Host": host.format(port=server.port)})
    assert status == 200


@pytest.mark.parametrize("headers", [{"Origin": "http://evil.example"}, {"Origin": "null"},
                                     {"Origin": "http://127.0.0.1:1"}, {"Sec-Fetch-Site": "cross-site"}])
def test_a_post_from_another_origin_is_refused(server, headers):
    status, r = call(server, "POST", "/api/decay", json.dumps({"inventory": "Cs-137=1GBq", "end": "1y"}), headers)
    assert status == 403 and "another origin" in r["error"]["message"]


def test_a_post_from_the_page_itself_is_answered(server):
    status, _ = call(server, "POST", "/api/decay", json.dumps({"inventory": "Cs-137=1GBq", "end": "1y"}),
                     {"Origin": server.url, "Sec-Fetch-Site": "same-origin"})
    assert status == 200


def test_a_body_over_the_cap_is_refused(server):
    status, r = call(server, "POST", "/api/model", "#" * (1024 * 1024 + 1))
    assert status == 413 and "1024 KiB" in r["error"]["message"]


def test_maps_over_the_limits_are_refused_with_a_clear_message(server):
    base = "sources:\n  - {shape: point, center: [0, 0, 0], photons: [[1, 1e6]]}\n"
    status, r = call(server, "POST", "/api/jobs", base + "detectors: {grid: {x: [1, 500, 202], y: [1, 500, 201], z: 0}}\n")
    assert status == 400 and "40602 detector points" in r["error"]["message"]
    assert "40401" in r["error"]["message"] and "radphys model" in r["error"]["message"]
    # a request that waits for its answer takes at most 1000 points, and says to use a job
    status, r = call(server, "POST", "/api/model", base + "detectors: {grid: {x: [1, 500, 40], y: [1, 500, 26], z: 0}}\n")
    assert status == 400 and "1040 detector points" in r["error"]["message"] and "/api/jobs" in r["error"]["message"]


def test_no_file_is_read_from_a_path_in_a_request(server):
    for path in ["/../../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/api/chain/..%2f..%2fetc%2fpasswd"]:
        req = urllib.request.Request(server.url + path)
        try:
            with urllib.request.urlopen(req, timeout=10) as r:
                body = r.read()
        except urllib.error.HTTPError as e:
            body = e.read()
        assert b"root:" not in body


def test_a_cancelled_job_stops_and_frees_the_worker():
    s = Server("--threads", "1")
    try:
        # a slow map: many points near a big self-absorbing source at a tight tolerance
        slow = ("sources:\n  - {shape: cylinder, center: [0, 0, 0], axis: z, radius: 100, length: 200, "
                "material: concrete, photons: [[0.662, 1e9]]}\ntolerance: 1e-5\n"
                "detectors: {grid: {x: [101, 300, 200], y: [-100, 100, 200], z: 0}}\n")
        status, job = call(s, "POST", "/api/jobs", slow)
        assert status == 202
        time.sleep(0.5)
        status, c = call(s, "DELETE", "/api/jobs/" + job["id"])
        assert status == 200
        small = ("sources:\n  - {shape: point, center: [0, 0, 0], photons: [[1, 1e6]]}\n"
                 "detectors: {grid: {x: [10, 20, 2], y: [0, 0, 1], z: 0}}\n")
        status, nxt = call(s, "POST", "/api/jobs", small)
        assert status == 202
        start = time.monotonic()
        while time.monotonic() - start < 60:
            _, first = call(s, "GET", "/api/jobs/" + job["id"])
            _, second = call(s, "GET", "/api/jobs/" + nxt["id"])
            if second["state"] == "done":
                break
            time.sleep(0.1)
        assert first["state"] == "cancelled" and first["done"] < first["total"] == 40000
        assert second["state"] == "done"
        # the worker is free: the slow map stopped well before its end
    finally:
        assert s.stop() == 0


def test_the_server_binds_loopback_and_warns_for_any_other_address():
    s = Server()
    try:
        assert s.url.startswith("http://127.0.0.1:")
    finally:
        s.stop()
    p = subprocess.Popen([str(RADPHYS), "serve", "--port", "0", "--bind", "0.0.0.0", "--stop-after", "2s"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out, err = p.communicate(timeout=60)
    assert p.returncode == 0
    assert "warning: listening on 0.0.0.0" in err and "no password" in err
    assert "radphys serve: stopped" in out
