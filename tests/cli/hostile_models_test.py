"""Hostile model files, pipes, signals and names, run through the command as a
user would: each refusal comes with its exit code, a message that names the
line and the limit, and a bound on the memory of the process (its peak
resident size from wait4, never a timing). Every run is killed after a
generous wall-clock cap so that a regression fails instead of hanging CI.

usage: hostile_models_test.py PATH/TO/radphys
"""
import math
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from concurrent.futures import ThreadPoolExecutor

RADPHYS = None
CAP_SECONDS = 300  # a hang, not a measurement
# A build under AddressSanitizer: its shadow memory and quarantine make a
# process's peak memory the sanitizer's, so the memory bounds are checked in
# the plain build only, and the name round trip takes a sample there.
SANITIZED = False

POINT = "sources:\n  - {shape: point, photons: [[1, 1e9]]}\n"


def run(args, stdin=subprocess.DEVNULL, stdout=None, send=None):
    """Runs radphys; returns (exit code or -signal, stdout, stderr, peak RSS in MB).
    `send`: (signal, text) sends the signal once stderr shows the text."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.Popen([RADPHYS] + args, stdin=stdin, stdout=stdout or out, stderr=err)
        deadline = time.monotonic() + CAP_SECONDS
        sent = False
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            if send and not sent:
                err.seek(0)
                if send[1].encode() in err.read():
                    p.send_signal(send[0])
                    sent = True
            if time.monotonic() > deadline:
                p.kill()
                pid, status, usage = os.wait4(p.pid, 0)
                raise AssertionError("radphys %s still running after %d s" % (args, CAP_SECONDS))
            time.sleep(0.05)
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return p.returncode, out.read().decode(errors="replace"), err.read().decode(errors="replace"), \
            usage.ru_maxrss / 1024


class HostileModelFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_refusals_name_the_cause_and_stay_small(self):
        big_aliases = POINT.replace("- {", "- &s {") + "  - *s\n" * 200000 + "detectors: [[100, 0, 0]]\n"
        nested_aliases = ("a: &a [[1, 1e6], [1, 1e6], [1, 1e6], [1, 1e6], [1, 1e6], [1, 1e6], [1, 1e6], [1, 1e6]]\n"
                          + "".join("%s: &%s [*%s, *%s, *%s, *%s, *%s, *%s, *%s, *%s]\n"
                                    % ((chr(ord('b') + k), chr(ord('b') + k)) + (chr(ord('a') + k),) * 8)
                                    for k in range(8)) + POINT + "detectors: [[1, 1, 1]]\n")
        many_lines = "sources:\n  - {shape: point, photons: [%s]}\ndetectors: [[100, 0, 0]]\n" % ", ".join(
            "[%g, 1e6]" % (0.01 + k * 1e-5) for k in range(50000))
        many_listed = POINT + "detectors:\n" + "".join("  - [%d, 1, 1]\n" % (k + 10) for k in range(100001))
        many_sources = "sources:\n" + "  - {shape: point, photons: [[1, 1]]}\n" * 1001 + "detectors: [[5, 5, 5]]\n"
        grid = POINT + "detectors: {grid: {x: [1, 2, 1001], y: [1, 2, 1001], z: [1, 2, 2]}}\n"
        slab = POINT + "shields:\n  - {shape: slab, axis: x, from: %s, to: %s, material: lead}\ndetectors: [[50, 0, 0]]\n"
        cases = [
            # (name, file text or path, exit, pattern of the message)
            ("device", "/dev/zero", 2, r"'/dev/zero' is a device, not a regular file"),
            ("directory", self.dir.name, 2, r"is a directory, not a model file"),
            ("aliases", big_aliases, 2, r":\d+: the model holds more than \d+ YAML values, each alias counted"),
            ("alias bomb", nested_aliases, 2, r":\d+: the model holds more than \d+ YAML values"),
            ("photon lines", many_lines, 2, r":2: source 1.photons: .*more than 10000 photon lines.*"
                                            r"--limit photon-lines=N"),
            ("listed detectors", many_listed, 2, r":4: detectors: 100001 listed points, more than 100000 "
                                                 r"\(the limit 'detectors'"),
            ("sources", many_sources, 2, r":2: sources: 1001 sources, more than 1000 \(the limit 'sources'"),
            ("grid points", grid, 2, r":3: detectors.grid: 2.004e\+06 points, more than 1002001"),
            ("second document", POINT + "detectors: [[50, 0, 0]]\n---\n" + POINT + "detectors: [[5, 0, 0]]\n",
             2, r":4: a model file is one YAML document; a second one begins here"),
            ("after the end", POINT + "detectors: [[50, 0, 0]]\n...\nshields: []\n", 2,
             r":5: a model file is one YAML document"),
            ("nesting", "sources: " + "[" * 600 + "]" * 600 + "\n", 2,
             r":1: lists and maps nested more than 64 deep"),
            ("NUL in a name", "sources:\n  - {shape: point, nuclides: {\"Cs-137\\0x\": 1 GBq}}\n"
                              "detectors: [[50, 0, 0]]\n", 2, r":2: source 1.nuclides: 'Cs-137\\x00x' is not"),
            ("slab at -1e18", slab % ("-1e18", "20"), 2, r":4: shield 1.from: -1e\+18 cm is beyond the 1e9 cm"),
            ("grid span", POINT + "detectors: {grid: {x: [-1.7e308, 1.7e308, 3], y: 0, z: 0}}\n", 2,
             r":3: grid x: -1.7e\+308 cm is beyond the 1e9 cm"),
            ("400 digits", POINT + "detectors: [[%s, 50, 0]]\n" % ("1" * 400), 2,
             r":3: detector 1: '1{80}\.\.\. \(400 characters\)' is beyond the largest number"),
        ]
        for name, text, code, pattern in cases:
            with self.subTest(name):
                path = text if text.startswith("/") and "\n" not in text else self.write("m.yaml", text)
                rc, out, err, mb = run(["model", path])
                self.assertEqual(rc, code, err)
                self.assertRegex(err, pattern)
                self.assertNotRegex(err, r"std::|yaml-cpp|bad file|bad conversion")
                # The reader's memory stays near 100 times the file's size
                # (and a refusal of a device or a deep file costs nothing).
                size_mb = os.path.getsize(path) / 2**20 if os.path.isfile(path) else 0
                if not SANITIZED:
                    self.assertLess(mb, 60 + 110 * size_mb, "%s: peak %.0f MB" % (name, mb))

    def test_limits_are_raised_by_the_option(self):
        text = "sources:\n" + "  - {shape: point, photons: [[1, 1]]}\n" * 3 + "detectors: [[5, 5, 5]]\n"
        path = self.write("m.yaml", text)
        rc, out, err, _ = run(["model", path, "--limit", "sources=2"])
        self.assertEqual(rc, 2)
        self.assertIn("3 sources, more than 2 (the limit 'sources' is 2", err)
        rc, out, err, _ = run(["model", path, "--limit", "sources=3,detectors=5"])
        self.assertEqual(rc, 0, err)
        rc, out, err, _ = run(["model", path, "--limit", "cakes=3"])
        self.assertEqual(rc, 2)
        self.assertIn("unknown limit 'cakes'", err)
        rc, out, err, _ = run(["model", path, "--limit", "file-size=0.0001 MB"])
        self.assertEqual(rc, 2)
        self.assertIn("more than the", err)

    def test_geometry_at_the_reach_is_computed_right_and_beyond_it_refused(self):
        # A point source at 0 inside a lead slab whose far face is at 20 cm:
        # the photons cross 20 cm of lead however far the near face lies.
        slab = POINT + ("shields:\n  - {shape: slab, axis: x, from: %s, to: 20, material: lead}\n"
                        "detectors: [[50, 0, 0]]\nbuildup: none\n")
        rates = []
        for near in ("-10", "-1e9"):
            rc, out, err, _ = run(["model", self.write("s.yaml", slab % near), "--csv"])
            self.assertEqual(rc, 0, err)
            rates.append(float(out.splitlines()[1].split(",")[5]))
        self.assertGreater(rates[0], 0)
        self.assertAlmostEqual(rates[1] / rates[0], 1, places=9)
        # A detector 40 cm inside a huge slab is inside it: the surface margin
        # does not grow with the body.
        inside = POINT + ("shields:\n  - {shape: slab, axis: x, from: 10, to: 1e9, material: lead}\n"
                          "detectors: [[50, 0, 0]]\n")
        rc, out, err, _ = run(["model", self.write("i.yaml", inside)])
        self.assertEqual(rc, 2)
        self.assertIn("lies inside shield 1", err)

    def test_an_interrupted_map_writes_what_it_finished(self):
        tank = ("sources:\n  - {shape: cylinder, center: [0, 0, 0], axis: z, radius: 150, length: 300,"
                " material: water, photons: [[0.662, 1e12]]}\n"
                "detectors: {grid: {x: [200, 1200, 1001], y: [-500, 500, 1001], z: 0}}\n")
        path = self.write("tank.yaml", tank)
        for sig, code in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(signal.Signals(sig).name):
                rc, out, err, _ = run(["model", path, "--csv", "--threads", "1"], send=(sig, "estimated from"))
                self.assertEqual(rc, code, err[-500:])
                lines = out.splitlines()
                self.assertTrue(lines[0].startswith("x_cm,y_cm,z_cm"))
                m = re.fullmatch(r"# INTERRUPTED by (SIG\w+): (\d+) of 1002001 detectors computed and written "
                                 r"above; (\d+) missing", lines[-1])
                self.assertIsNotNone(m, lines[-1])
                self.assertEqual(m.group(1), signal.Signals(sig).name)
                rows = [r.split(",") for r in lines[1:-1]]
                self.assertEqual(len(rows), int(m.group(2)))
                self.assertGreaterEqual(len(rows), 1)
                self.assertEqual(int(m.group(2)) + int(m.group(3)), 1002001)
                self.assertRegex(err, r"interrupted by %s; missing: detector \d+ at \(" % m.group(1))
                # A written row is the detector as an uninterrupted run gives it.
                x, y, z, _, _, total = rows[0]
                one = tank.split("detectors:")[0] + "detectors: [[%s, %s, %s]]\n" % (x, y, z)
                rc1, out1, err1, _ = run(["model", self.write("one.yaml", one), "--csv"])
                self.assertEqual(rc1, 0, err1)
                self.assertEqual(out1.splitlines()[1].split(",")[5], total)


class PipesAndNames(unittest.TestCase):
    def test_a_closed_pipe_is_exit_1_with_one_line(self):
        for args in (["nuclides"], ["info", "Cs-137"]):
            with self.subTest(args):
                r, w = os.pipe()
                os.close(r)  # the reader has gone before the first byte
                rc, _, err, _ = run(args, stdout=w)
                os.close(w)
                self.assertEqual(rc, 1)
                self.assertEqual(err, "radphys: cannot write the output: the reader of the pipe has gone "
                                      "(broken pipe)\n")
        with open("/dev/full", "w") as full:
            rc, _, err, _ = run(["info", "Cs-137"], stdout=full)
        self.assertEqual(rc, 1)
        self.assertIn("No space left on device", err)

    def test_every_listed_name_reads_back_as_the_same_nuclide(self):
        rc, out, err, _ = run(["nuclides", "--csv"])
        self.assertEqual(rc, 0, err)
        listed = [tuple(line.split(",")[:4]) for line in out.splitlines()[1:]]
        self.assertGreater(len(listed), 3000)
        self.assertIn(("Zn-61m1", "30", "61", "1"), listed)
        rc, text, err, _ = run(["nuclides"])
        self.assertEqual([line.split()[0] for line in text.splitlines()[1:len(listed) + 1]],
                         [row[0] for row in listed], "the table and the CSV print the same names")

        def back(row):
            name, z, a, i = row
            p = subprocess.run([RADPHYS, "info", name, "--csv"], capture_output=True, text=True,
                               timeout=CAP_SECONDS)
            return row, p.returncode, p.stdout, p.stderr

        # Every name in the plain build; under the sanitizers, where each
        # process starts ten times slower, every 25th (the isomers included).
        checked = listed if not SANITIZED else [r for k, r in enumerate(listed) if k % 25 == 0 or r[3] != "0"]
        with ThreadPoolExecutor(4) as pool:
            for (name, z, a, i), rc, out, err in pool.map(back, checked):
                self.assertEqual(rc, 0, "%s: %s" % (name, err))
                self.assertRegex(out, r"(?m)^nuclide,%s\s*,?" % re.escape(name), name)

    def test_long_arguments_are_quoted_short(self):
        long = "x" * 100000
        for args in (["info", long], ["dose", "Cs-137=" + long], ["mu", long, "1MeV"], ["nuclides", "--element", long],
                     ["decay", "Cs-137", "--activity", "1GBq", "--end", long], ["model", long],
                     ["dose", "Cs-137=1GBq", "--layer", long + ":1cm"], ["info", "Cs-137", long]):
            with self.subTest(args[:2]):
                rc, _, err, _ = run(args)
                self.assertEqual(rc, 2)
                self.assertLess(len(err), 1000, err[:300])
                self.assertIn("(100000 characters)", err)

    def test_a_decay_below_the_table_says_why(self):
        rc, out, err, _ = run(["decay", "H-4", "--activity", "1GBq", "--end", "1s"])
        self.assertEqual(rc, 1)
        self.assertIn("at or below the 1e-25 g the decay table lists", err)
        self.assertNotIn("98", err)
        # The threshold quoted is the activity of 1e-25 g: above it, it works.
        bq = float(re.search(r"for H-4, ([0-9.e+]+) Bq", err).group(1))
        self.assertTrue(math.isfinite(bq))
        rc, out, err, _ = run(["decay", "H-4", "--activity", "%gBq" % (bq * 10), "--end", "1e-21s"])
        self.assertEqual(rc, 0, err)


if __name__ == "__main__":
    RADPHYS = os.path.abspath(sys.argv.pop(1))
    sys.argv = [arg for arg in sys.argv if arg]  # CMake passes "" where --sanitized is not given
    if "--sanitized" in sys.argv:
        sys.argv.remove("--sanitized")
        SANITIZED = True
    unittest.main()
