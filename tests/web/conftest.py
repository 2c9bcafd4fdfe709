"""A `radphys serve` of this build for the web tests: bound to 127.0.0.1
on a free port, stopped at the end (and by itself after ten minutes, should
a test run be killed)."""

import os
import pathlib
import signal
import subprocess

import pytest

BUILD_DIR = pathlib.Path(os.environ.get("RADPHYS_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
RADPHYS = BUILD_DIR / "radphys"


class Server:
    def __init__(self, *args):
        self.process = subprocess.Popen([str(RADPHYS), "serve", "--port", "0", "--stop-after", "10min", *args],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "open http://" not in line:
            self.stop()
            raise RuntimeError("radphys serve did not start: " + line + self.process.stderr.read())
        self.url = line.split("open ")[1].split()[0].rstrip("/")
        self.port = int(self.url.rsplit(":", 1)[1])

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()
        return self.process.returncode


@pytest.fixture(scope="module")
def server():
    s = Server("--threads", "2")
    yield s
    s.stop()
