"""An opened folder's pictures are tessaly-plot's drawings, as PNG or SVG bytes in memory."""

import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

import pytest

import tessaly
from conftest import run_tool

pytestmark = pytest.mark.skipif(not tessaly._tessaly.has_plots,
                                reason="this build has no pictures (no Qt)")

DATASETS = ["slice 1", "slice 2", "slice 3", "slice 4"]

# Each picture: how the folder draws it, the same with tessaly-plot, and texts it must show.
PICTURES = {
    "pair": (lambda f, **o: f.plot_pair("MolWt", "LogP", **o), ["--pair", "MolWt", "LogP"],
             DATASETS + ["MolWt", "LogP"]),
    "histogram": (lambda f, **o: f.plot_histogram("TPSA", **o), ["--descriptor-info", "TPSA"],
                  DATASETS + ["TPSA"]),
    "heatmap": (lambda f, **o: f.plot_heatmap(["MolWt", "LogP", "TPSA", "MolWt"], **o),
                ["--heatmap", "set.txt"], ["MolWt", "LogP", "TPSA", "3 descriptors - folder"]),
}


@pytest.fixture(scope="module")
def folder(built):
    return tessaly.open(built[1])


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24])


def svg_texts(data):
    return " ".join(ET.fromstring(data).itertext())


def tessaly_plot(folder_path, arguments, picture, *extra):
    run_tool("tessaly-plot", "--data", folder_path, *arguments, "--plot", picture, *extra)
    return picture.read_bytes()


@pytest.mark.parametrize("kind", PICTURES)
def test_pictures_have_the_size_asked_for_and_name_what_they_show(folder, kind):
    draw, _, shown = PICTURES[kind]
    png = draw(folder, size=(333, 222))
    assert (png.format, png.size, png_size(png.data)) == ("png", (333, 222), (333, 222))
    assert png._repr_png_() == bytes(png) == png.data and png._repr_svg_() is None
    svg = draw(folder, format="SVG", size=(480, 360))
    assert svg.format == "svg" and svg._repr_png_() is None
    texts = svg_texts(svg._repr_svg_())
    for text in shown:
        assert text in texts


@pytest.mark.parametrize("kind", PICTURES)
def test_pictures_are_what_tessaly_plot_writes(folder, built, tmp_path, kind):
    draw, arguments, _ = PICTURES[kind]
    (tmp_path / "set.txt").write_text("MolWt\nLogP\nTPSA\n")
    arguments = [str(tmp_path / a) if a == "set.txt" else a for a in arguments]
    for form in ["png", "svg"]:
        for size in [None, (640, 480)]:
            written = tessaly_plot(built[1], arguments, tmp_path / f"cli.{form}",
                                   *(["--size", "%dx%d" % size] if size else []))
            picture = draw(folder, format=form, size=size)
            if kind != "heatmap":
                assert picture.data == written, (form, size)
            elif form == "png":
                # The caption names the set's file on the command line, so only the size is
                # the same.
                assert png_size(picture.data) == png_size(written)
    picture.save(tmp_path / "saved.svg")
    assert (tmp_path / "saved.svg").read_bytes() == picture.data


def test_a_proposal_draws_its_chosen_descriptors(folder):
    proposal = folder.propose(0.9, keep=["Noise"])
    chosen = list(proposal[proposal.status.isin(["pinned", "kept"])].symbol)
    assert folder.plot_heatmap(proposal, format="svg").data == \
        folder.plot_heatmap(chosen, format="svg").data


def test_mistakes_have_tessaly_plots_texts(folder, built, tmp_path):
    without = tmp_path / "without"
    without.mkdir()
    for name in ["properties.txt", "corrmat_min.txt", "corrmat_mean.txt", "corrmat_max.txt"]:
        (without / name).write_bytes((built[1] / name).read_bytes())
    told = [
        (lambda: folder.plot_pair("molwt", "LogP"), [built[1], "--pair", "molwt", "LogP"],
         "did you mean: MolWt"),
        (lambda: tessaly.open(without).plot_histogram("TPSA"),
         [without, "--descriptor-info", "TPSA"], "rebuild the data folder with tessaly-build"),
    ]
    for call, arguments, text in told:
        wrong = run_tool("tessaly-plot", "--data", *arguments, "--plot", tmp_path / "p.png",
                         check=False)
        with pytest.raises(tessaly.Error, match=text) as raised:
            call()
        assert f"tessaly-plot: {raised.value}\n" == wrong.stderr
    values = [
        (lambda: folder.plot_pair("MolWt", "MolWt"), "two different descriptors"),
        (lambda: folder.plot_pair("MolWt", "LogP", format="jpg"), 'not "jpg"'),
        (lambda: folder.plot_pair("MolWt", "LogP", format=None), "not None"),
        (lambda: folder.plot_pair("MolWt", "LogP", size=(10, 600)), "each 16 to 20000"),
        (lambda: folder.plot_pair("MolWt", "LogP", size=(600, 20001)), r"not \(600, 20001\)"),
        (lambda: folder.plot_pair("MolWt", "LogP", size="640x480"), "not '640x480'"),
        (lambda: folder.plot_pair("MolWt", "LogP", size=(640.5, 480)), "in pixels"),
        (lambda: folder.plot_histogram("TPSA", size=(True, 480)), "in pixels"),
        (lambda: folder.plot_heatmap([]), "at least one symbol"),
        (lambda: folder.plot_heatmap(["MolWt"], matrix="avg"), 'not "avg"'),
    ]
    for call, text in values:
        with pytest.raises(ValueError, match=text):
            call()


def test_pictures_are_xml_whatever_the_names(frame, tmp_path):
    """Markup in a name stays text, and characters XML cannot hold are shown as U+FFFD."""
    script = "x</title><script>alert(1)</script><title>"
    hostile = frame[["MolWt", "LogP", "TPSA"]].rename(columns={"MolWt": script})
    folder = tessaly.build([hostile.iloc[:40], hostile.iloc[40:]], tmp_path / "R&D\x01",
                           datasets=["a&b\x01", "<i>\x08"], min_shared=10,
                           names={"LogP": "R&D \x01\x08"})
    pictures = {
        (script, "a&b\ufffd"): folder.plot_pair(script, "LogP", format="svg"),
        (script,): folder.plot_histogram(script, format="svg"),
        ("R&D \ufffd\ufffd", "<i>\ufffd"): folder.plot_histogram("LogP", format="svg"),
        (script, "folder R&D\ufffd"): folder.plot_heatmap([script, "LogP", "TPSA"],
                                                           format="svg"),
    }
    for shown, picture in pictures.items():
        svg = ET.fromstring(picture.data)
        assert not svg.findall(".//{*}script")
        # A replaced character splits a text in pieces, drawn one after the other.
        texts = "".join(e.text or "" for e in svg.iter()
                        if e.tag.rsplit("}", 1)[-1] in ("title", "text"))
        for text in shown:
            assert text in texts


def test_threads_draw_at_once(folder):
    first = folder.plot_pair("MolWt", "TPSA", format="svg")
    with ThreadPoolExecutor(4) as pool:
        drawn = list(pool.map(lambda _: folder.plot_pair("MolWt", "TPSA", format="svg"),
                              range(8)))
    assert all(picture == first for picture in drawn)


# A notebook on a server: no display, no platform chosen, the interpreter's locale as it was.
FIRST_PICTURE = """
import ctypes, locale, sys, tessaly
before = locale.setlocale(locale.LC_ALL)
picture = tessaly.open(sys.argv[1]).plot_pair("MolWt", "LogP")
assert picture.size == (900, 650), picture
assert locale.setlocale(locale.LC_ALL) == before, (before, locale.setlocale(locale.LC_ALL))
libc = ctypes.CDLL(None)
libc.getenv.restype = ctypes.c_char_p
assert libc.getenv(b"QT_QPA_PLATFORM") is None  # programs started later choose their own
"""


def test_the_first_picture_starts_qt_offscreen_and_quietly(built):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                "XDG_RUNTIME_DIR")}
    environment["LC_ALL"] = "C.UTF-8"
    done = subprocess.run([sys.executable, "-c", FIRST_PICTURE, str(built[1])],
                          capture_output=True, text=True, env=environment, check=False)
    assert done.returncode == 0 and done.stderr == "", done.stderr


# A notebook that runs Qt already (%gui qt, a window of its own) keeps its application.
RUNNING_QT = """
import sys, tessaly
from PyQt6 import QtCore, QtWidgets
application = (QtWidgets.QApplication if sys.argv[2] == "gui" else QtCore.QCoreApplication)(
    ["notebook", "-platform", "offscreen"])
try:
    print(tessaly.open(sys.argv[1]).plot_histogram("TPSA").size)
except tessaly.Error as e:
    print(e)
assert QtCore.QCoreApplication.instance() is application
"""


@pytest.mark.parametrize("running, told", [
    ("gui", "(900, 620)"),
    ("core", "pictures need a QGuiApplication, and this process runs a Qt application without "
             "one"),
])
def test_a_running_qt_application_is_used(built, running, told):
    pytest.importorskip("PyQt6.QtWidgets")
    done = subprocess.run([sys.executable, "-c", RUNNING_QT, str(built[1]), running],
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    assert done.stdout == told + "\n"
