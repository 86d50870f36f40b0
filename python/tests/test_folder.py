"""An opened data folder answers as tessaly-query does on the same folder."""

import io
import warnings
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import tessaly
from conftest import run_tool, write_table

SAMPLE = Path(__file__).resolve().parents[2] / "sample" / "nci"


def tsv(text):
    return pd.read_csv(io.StringIO(text), sep="\t", keep_default_na=False, dtype=str)


def plain(values):
    return [f"{v:.4f}" for v in values]


@pytest.fixture(scope="module")
def folder(built):
    return tessaly.open(built[1])


def test_descriptors_and_matrices_are_the_files(folder, built):
    listed = pd.read_csv(built[1] / "properties.txt", sep="\t")
    assert folder.symbols == list(listed["symbol"])
    assert folder.names == list(listed["full name"])
    entropies = folder.entropies
    assert list(entropies.index) == folder.symbols
    for column, kind in zip(listed.columns[3:], ["min", "mean", "max"]):
        assert plain(entropies[kind]) == list(listed[column].map(lambda v: f"{v:.4f}"))
    for kind in ["min", "mean", "max"]:
        matrix = folder.matrix(kind)
        expected = np.loadtxt(built[1] / f"corrmat_{kind}.txt", dtype=np.float32, ndmin=2)
        assert matrix.dtype == np.float32
        np.testing.assert_array_equal(matrix, expected)
        assert folder.matrix(kind) is matrix  # decoded once
        with pytest.raises(ValueError):
            matrix[0, 0] = 0.5  # shared between calls, so never changed


@pytest.mark.parametrize("symbol, options, arguments", [
    ("MolWt", {}, []),
    ("LogP", {"positive": 0.7, "uncorrelated": 0.35, "negative": -0.7, "matrix": "mean"},
     ["--pos", "0.7", "--nocorr", "0.35", "--neg", "-0.7", "--matrix", "mean"]),
    ("TPSA", {"positive": "0.10", "negative": -0.1, "entropy": 0.5, "matrix": "max"},
     ["--pos", "0.10", "--neg", "-0.1", "--entropy", "0.5", "--matrix", "max"]),
])
def test_lists_are_the_windows_lists(folder, built, symbol, options, arguments):
    lists = folder.lists(symbol, **options)
    if "--matrix" not in arguments:
        arguments = arguments + ["--matrix", "min"]
    common = ["--data", built[1], "--descriptor", symbol, *arguments]
    expected = tsv(run_tool("tessaly-query", *common, "--format", "tsv").stdout)
    lines = run_tool("tessaly-query", *common).stdout
    shown = []
    for kind in ["positive", "uncorrelated", "negative"]:
        got = getattr(lists, kind)
        want = expected[expected["kind"] == kind]
        assert list(got["symbol"]) == list(want["symbol"])
        assert plain(got["correlation"]) == list(want["correlation"])
        assert plain(got["entropy"]) == list(want["entropy"])
        assert list(got["name"]) == list(want["name"])
        shown += [f"[{kind}]", *got["line"]]
    assert shown == lines.splitlines()
    assert sum(len(part) for part in lists) > 0


def test_pair_has_the_figures_of_tessaly_query(folder, built):
    pair = folder.pair("MolWt", "LogP")
    rows = [line.split("\t") for line in
            run_tool("tessaly-query", "--data", built[1], "--pair", "MolWt", "LogP")
            .stdout.splitlines()]
    figures = {row[0]: row[1:] for row in rows if row[0] != "dataset"}
    for kind in ["min", "mean", "max"]:
        assert plain(getattr(pair, kind)) == figures[kind]
    assert plain([pair.worst, pair.spread]) == figures["worst"] + figures["spread"]
    assert plain(pair.entropy["LogP"]) == figures["entropy LogP"]
    datasets = [row[1:] for row in rows if row[0] == "dataset"]
    assert len(datasets) == 4
    got = pair.datasets
    assert list(got["dataset"]) == [row[0] for row in datasets]
    assert plain(got["r"]) == [row[1] for row in datasets]
    assert list(got["molecules"]) == [int(row[2]) for row in datasets]
    assert [("supported" if s else "unsupported") for s in got["supported"]] == \
        [row[3] for row in datasets]


def test_pair_without_evidence_warns(folder, built, tmp_path):
    for name in ["properties.txt", "corrmat_min.txt", "corrmat_mean.txt", "corrmat_max.txt"]:
        (tmp_path / name).write_bytes((built[1] / name).read_bytes())
    with pytest.warns(UserWarning, match="no figures per dataset"):
        pair = tessaly.open(tmp_path).pair("MolWt", "LogP")
    assert pair.datasets is None
    assert pair.worst == folder.pair("MolWt", "LogP").worst


@pytest.mark.parametrize("where, options, arguments", [
    ("built", {"max_r": 0.9}, ["--max-r", "0.9"]),
    ("built", {"max_r": 0.5, "min_entropy": 0.4, "matrix": "mean", "keep": ["Noise", "MolWt"]},
     ["--max-r", "0.5", "--min-entropy", "0.4", "--matrix", "mean", "--keep", "Noise,MolWt"]),
    ("sample", {"max_r": "0.95", "min_entropy": 0.3}, ["--max-r", "0.95", "--min-entropy", "0.3"]),
])
def test_propose_is_the_tsv_of_tessaly_query(built, where, options, arguments):
    path = built[1] if where == "built" else SAMPLE
    proposal = tessaly.open(path).propose(**options)
    expected = tsv(run_tool("tessaly-query", "--data", path, "--propose", *arguments,
                            "--format", "tsv").stdout)
    assert list(proposal.columns) == ["status", "symbol", "entropy", "partner", "redundancy",
                                      "reason"]
    assert list(proposal["status"]) == list(expected["status"])
    assert list(proposal["symbol"]) == list(expected["symbol"])
    assert plain(proposal["entropy"]) == list(expected["entropy"])
    assert list(proposal["partner"].fillna("")) == list(expected["partner"])
    assert [("" if np.isnan(r) else f"{r:.4f}") for r in proposal["redundancy"]] == \
        list(expected["redundancy"])
    dropped = proposal[proposal["status"] == "dropped"].iloc[0]
    assert dropped["reason"].startswith(f"redundancy {dropped['redundancy']:.4f} with "
                                        f"{dropped['partner']}")


def test_propose_warns_of_pinned_pairs(folder):
    with pytest.warns(UserWarning, match="pinned MolWt and LogP have redundancy"):
        proposal = folder.propose(0.9, keep=["MolWt", "LogP"])
    assert list(proposal["status"][:2]) == ["pinned", "pinned"]


def test_wrong_questions_have_the_tools_texts(folder, built):
    wrong = run_tool("tessaly-query", "--data", built[1], "--matrix", "min", "--descriptor",
                     "molwt", check=False)
    with pytest.raises(tessaly.Error) as raised:
        folder.lists("molwt")
    assert f"tessaly-query: {raised.value}\n" == wrong.stderr
    assert "did you mean: MolWt" in str(raised.value)

    wrong = run_tool("tessaly-query", "--data", built[1], "--propose", "--max-r", "1.5",
                     check=False)
    with pytest.raises(ValueError) as raised:
        folder.propose(1.5)
    assert f"tessaly-query: {raised.value}\nsee --help\n" == wrong.stderr

    cases = [
        (lambda: folder.matrix("worst"), ValueError, 'must be min, mean or max, not "worst"'),
        (lambda: folder.lists("MolWt", positive="high"), ValueError, "positive: "),
        (lambda: folder.propose(0.9, rank="activity"), ValueError,
         'rank must be entropy or relevance, not "activity"'),
        (lambda: folder.propose(0.9, rank="relevance"), ValueError, "built without an activity"),
        (lambda: folder.propose(0.9, min_relevance=0.1), ValueError, "needs --rank relevance"),
        (lambda: tessaly.open(built[1] / "none"), tessaly.Error, "is missing"),
    ]
    for call, kind, text in cases:
        with pytest.raises(kind, match=text):
            call()


def test_a_folder_rebuilt_after_opening_is_not_mixed(frame, tmp_path):
    folder = tessaly.build(frame, tmp_path / "data", min_shared=10)
    tessaly.build(frame.drop(columns=["Noise"]), tmp_path / "data", min_shared=10)
    with pytest.raises(tessaly.Error, match="has changed since it was opened"):
        folder.matrix("max")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert folder.matrix("min").shape == (len(folder.symbols),) * 2


def test_threads_share_a_folder(built):
    from concurrent.futures import ThreadPoolExecutor
    folder = tessaly.open(built[1])
    asks = [lambda: folder.matrix("max").shape, lambda: folder.pair("MolWt", "TPSA").worst,
            lambda: len(folder.propose(0.9)), lambda: len(folder.lists("LogP", matrix="mean")[0])]
    with ThreadPoolExecutor(4) as pool:
        answers = [pool.submit(ask) for ask in asks * 3]
    assert len({str(a.result(timeout=60)) for a in answers}) == 4


def test_propose_by_relevance_is_the_tsv_of_tessaly_query(frame, tmp_path):
    with_activity = frame.assign(Activity=frame["MolWt"] / 50 + frame["TPSA"] / 20)
    table = write_table(with_activity, tmp_path / "table.tsv")
    run_tool("tessaly-build", table, "--activity", "Activity", "--min-shared", "10", "--out",
             tmp_path / "cli", "--quiet")
    folder = tessaly.build(with_activity, tmp_path / "python", activity="Activity", min_shared=10)
    assert (tmp_path / "python" / "relevance.tsv").read_bytes() == \
        (tmp_path / "cli" / "relevance.tsv").read_bytes()
    proposal = folder.propose(0.9, rank="relevance", min_relevance=0.05)
    expected = tsv(run_tool("tessaly-query", "--data", tmp_path / "cli", "--propose", "--max-r",
                            "0.9", "--rank", "relevance", "--min-relevance", "0.05", "--format",
                            "tsv").stdout)
    assert list(proposal["symbol"]) == list(expected["symbol"])
    assert list(proposal["status"]) == list(expected["status"])
    assert plain(proposal["relevance"]) == list(expected["relevance"])
    assert "Activity" not in folder.symbols
    assert proposal["symbol"].iloc[0] != "Noise"
