"""The page of `radphys serve` in a real browser: headless Chromium driven by
Selenium. Skipped (with the reason) when Chromium, its driver or Selenium
is not installed; tools/setup-debian.sh installs all three."""

import os
import pathlib
import shutil
import subprocess
import tempfile
import time

import pytest

from conftest import BUILD_DIR, RADPHYS

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    webdriver = None

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
DRIVER = shutil.which("chromedriver") or ("/usr/bin/chromedriver" if os.path.exists("/usr/bin/chromedriver") else None)
MISSING = ", ".join(n for n, ok in [("python3-selenium", webdriver), ("chromium", CHROMIUM), ("chromium-driver", DRIVER)]
                    if not ok)
pytestmark = pytest.mark.skipif(bool(MISSING), reason="browser tests skipped: %s not installed" % MISSING)

SHOTS = pathlib.Path(os.environ.get("RADPHYS_SCREENSHOT_DIR", BUILD_DIR / "web-screenshots"))


@pytest.fixture(scope="module")
def browser():
    profile = tempfile.mkdtemp(prefix="radphys-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=1400,1000",
                 # WebGL for the 3-D view from the software renderer, headless and without a GPU
                 "--use-angle=swiftshader", "--enable-unsafe-swiftshader"]:
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    driver.set_page_load_timeout(60)
    SHOTS.mkdir(parents=True, exist_ok=True)
    yield driver
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


def wait(driver, condition, timeout=60):
    return WebDriverWait(driver, timeout, poll_frequency=0.1).until(lambda d: d.execute_script(condition))


def canvas_ink(driver, canvas_id):
    """Pixels of a canvas that are not white (a drawn view has many)."""
    return driver.execute_script("""
        const c = document.getElementById(arguments[0]);
        const probe = document.createElement('canvas'); probe.width = c.width; probe.height = c.height;
        const p = probe.getContext('2d'); p.drawImage(c, 0, 0);
        const d = p.getImageData(0, 0, c.width, c.height).data;
        let n = 0; for (let k = 0; k < d.length; k += 4) if (d[k] < 245 || d[k+1] < 245 || d[k+2] < 245) n++;
        return n;""", canvas_id)


def load_drum(driver, server):
    driver.get(server.url + "/")
    wait(driver, "return document.body.dataset.ready === '1' && document.getElementById('examples').options.length > 1")
    select = Select(driver.find_element(By.ID, "examples"))
    select.select_by_visible_text("A 200-litre concrete waste drum")
    wait(driver, "return document.getElementById('section-xy').dataset.drawn === '2'")


def set_model(driver, text):
    driver.execute_script("document.querySelector('.CodeMirror').CodeMirror.setValue(arguments[0])", text)


def test_the_drum_drawn_in_three_sections_and_in_3d(browser, server):
    load_drum(browser, server)
    browser.execute_script("document.getElementById('cut-z').value = 44; document.getElementById('cut-z')"
                           ".dispatchEvent(new Event('input'))")
    for view in ["section-xy", "section-xz", "section-yz"]:
        assert browser.find_element(By.ID, view).get_attribute("data-drawn") == "2"  # the drum and the slab
        assert canvas_ink(browser, view) > 5000
    # the 3-D view: the two bodies, the detector and the axes in the scene, drawn by WebGL
    wait(browser, "return +document.getElementById('view3d').dataset.drawn >= 4")
    assert canvas_ink(browser, "view3d") > 5000
    # the section through the drum's axis shows the orange source and the blue-grey slab
    colours = browser.execute_script("""
        const d = document.getElementById('section-xz').getContext('2d').getImageData(0, 0, 420, 320).data;
        const seen = new Set(); for (let k = 0; k < d.length; k += 4) seen.add(d[k] + ',' + d[k+1] + ',' + d[k+2]);
        return Array.from(seen);""")
    reds = [c for c in colours if int(c.split(",")[0]) > 200 and int(c.split(",")[2]) < 150]
    blues = [c for c in colours if int(c.split(",")[2]) > int(c.split(",")[0]) + 20]
    assert reds and blues
    browser.save_screenshot(str(SHOTS / "editor.png"))


def test_the_drum_run_gives_the_commands_numbers(browser, server, tmp_path):
    load_drum(browser, server)
    browser.find_element(By.ID, "run").click()
    wait(browser, "return document.querySelectorAll('#rates tr').length === 2")
    row = browser.find_elements(By.CSS_SELECTOR, "#rates tr")[1]
    example = BUILD_DIR / "share" / "radphys" / "web" / "examples" / "1.yaml"
    out = subprocess.run([str(RADPHYS), "model", str(example), "--csv"], capture_output=True, text=True,
                         check=True).stdout.strip().split("\n")[1].split(",")
    # the build-up material the command's table names for the detector
    table = subprocess.run([str(RADPHYS), "model", str(example)], capture_output=True, text=True,
                           check=True).stdout.split("\n")
    out_buildup = table[next(k for k, line in enumerate(table) if line.startswith("x_cm")) + 1].split()[-1]
    assert float(row.get_attribute("data-total")) == float(out[5])
    assert float(row.get_attribute("data-uncollided")) == float(out[4])
    cells = [td.text for td in row.find_elements(By.TAG_NAME, "td")]
    assert cells[-1] == out_buildup
    # the table shows the command's rate, in the command's six digits
    assert float(cells[3]) == pytest.approx(float(out[5]), rel=1e-4)
    # the table's PNG: the table drawn on a canvas, a row of cells per row of the table
    picture = browser.execute_script("""
        const c = tableToCanvas(document.getElementById('rates'), 'drum');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let n = 0; for (let k = 0; k < d.length; k += 4) if (d[k] < 200) n++;
        return [c.width, c.height, n, c.toDataURL('image/png').length];""")
    assert picture[0] > 300 and picture[1] == 26 + 2 * 22 + 2 and picture[2] > 500 and picture[3] > 1000
    browser.save_screenshot(str(SHOTS / "run.png"))


def test_a_small_grid_gives_a_colour_map(browser, server):
    load_drum(browser, server)
    text = browser.execute_script("return document.querySelector('.CodeMirror').CodeMirror.getValue()")
    grid = text.replace("detectors:\n  - [128.6, 0, 44]",
                        "detectors: {grid: {x: [-100, 100, 21], y: [-100, 100, 21], z: 44}}")
    assert grid != text
    set_model(browser, grid)
    wait(browser, "return document.getElementById('section-xy').dataset.drawn === '2'")
    time.sleep(0.5)
    browser.find_element(By.ID, "run").click()
    wait(browser, "return !document.getElementById('map-figure').hidden && +document.getElementById('map').dataset.drawn > 0",
         timeout=300)
    # 441 points less those inside the drum and the slab, each coloured
    drawn = int(browser.find_element(By.ID, "map").get_attribute("data-drawn"))
    assert 250 < drawn < 441
    assert canvas_ink(browser, "map") > 100000
    # hover gives the value at a point
    ActionChains(browser).move_to_element_with_offset(browser.find_element(By.ID, "map"), -200, 0).perform()
    assert "Sv/h" in browser.find_element(By.ID, "map-hover").text or "inside" in browser.find_element(By.ID, "map-hover").text
    browser.execute_script("document.getElementById('map-figure').scrollIntoView()")
    browser.save_screenshot(str(SHOTS / "map.png"))


def test_an_error_is_marked_at_its_line(browser, server):
    load_drum(browser, server)
    text = browser.execute_script("return document.querySelector('.CodeMirror').CodeMirror.getValue()")
    # the slab's density, on line 5 of the drum example, made negative
    assert text.split("\n")[4].endswith("density: 2.3}")
    set_model(browser, text.replace("density: 2.3}", "density: -2}", 1))
    wait(browser, "return document.getElementById('model-error').dataset.line !== ''")
    box = browser.find_element(By.ID, "model-error")
    marked = browser.find_elements(By.CSS_SELECTOR, ".CodeMirror .cm-error-line")
    assert box.get_attribute("data-line") == "5" and "density" in box.text
    assert len(marked) == 1
    line_text = browser.execute_script("return arguments[0].parentElement.textContent", marked[0])
    assert "from: 60, to: 70" in line_text
    # fixing it clears the mark
    set_model(browser, text)
    wait(browser, "return document.getElementById('model-error').hidden")
    set_model(browser, text.replace("density: 2.3}", "density: -2}", 1))
    wait(browser, "return document.getElementById('model-error').dataset.line !== ''")
    browser.save_screenshot(str(SHOTS / "error.png"))


def test_a_decay_shows_the_chain_and_the_curves(browser, server):
    browser.get(server.url + "/")
    wait(browser, "return document.body.dataset.ready === '1'")
    browser.find_element(By.ID, "tab-decay").click()
    field = browser.find_element(By.ID, "inventory")
    field.clear()
    field.send_keys("Sr-90=1GBq Cs-137=1GBq")
    browser.find_element(By.ID, "decay-run").click()
    wait(browser, "return +document.getElementById('chain').dataset.drawn > 0 && +document.getElementById('heat').dataset.drawn > 0")
    # Sr-90, Y-90, Zr-90, Cs-137, Ba-137m, Ba-137 in the chain; a curve per nuclide and the total
    assert browser.find_element(By.ID, "chain").get_attribute("data-drawn") == "6"
    assert int(browser.find_element(By.ID, "curves").get_attribute("data-drawn")) >= 5
    for view in ["chain", "curves", "heat"]:
        assert canvas_ink(browser, view) > 3000
    # the photon spectrum at the end (30 y): stems of Cs-137's chain (Ba-137m's 661.657 keV gamma the
    # strongest) and of Y-90's weak gamma and X-rays
    wait(browser, "return +document.getElementById('spectrum').dataset.drawn > 0")
    assert canvas_ink(browser, "spectrum") > 3000
    top = browser.execute_script("const l = state.spectrumPlot.lines; return l.reduce((a, b) => b.yield > a.yield ? b : a)")
    assert top["energy"] == 661.657
    # hovering over its stem names it
    x = browser.execute_script("return state.spectrumPlot.X(661.657)")
    canvas = browser.find_element(By.ID, "spectrum")
    ActionChains(browser).move_to_element_with_offset(canvas, int(round(x - canvas.size["width"] / 2)), 0).perform()
    wait(browser, "return document.getElementById('spectrum-hover').textContent.startsWith('661.657 keV')", timeout=10)
    # another time: at 1 d the inventory is younger, the spectrum is redrawn for it
    field = browser.find_element(By.ID, "spectrum-time")
    field.send_keys("1d")
    browser.find_element(By.ID, "decay-run").click()
    wait(browser, "return state.spectrum && state.spectrum.timeText === '1 d'")
    browser.set_window_size(1400, 1300)
    browser.save_screenshot(str(SHOTS / "decay.png"))
    browser.set_window_size(1400, 1000)
