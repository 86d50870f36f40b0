"""tessaly.build makes from a frame the data folder tessaly-build makes from the same table,
with the program's options, rules and messages."""

import gc
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import tessaly
from conftest import descriptor_frame, run_tool, write_table

# Every file but about.txt, which names the inputs and the time of the build.
SAME_FILES = ["properties.txt", "corrmat_min.txt", "corrmat_mean.txt", "corrmat_max.txt",
              "build-report.tsv", "evidence.bin"]


def assert_same_folders(python, cli):
    for name in SAME_FILES:
        assert (Path(python) / name).read_bytes() == (Path(cli) / name).read_bytes(), name


def grouped_frame():
    frame = descriptor_frame(rows=90, seed=3)
    frame.insert(0, "Series", np.resize(["train", "test", "", "valid"], 90))
    return frame


def test_built_folder_equals_the_command_lines(built):
    folder, cli = built
    assert_same_folders(folder.path, cli)
    result = folder.build_result
    assert result["identifiers"] == ["SMILES"]
    assert result["dropped"] == ["Charge", "Halogens"]
    assert result["datasets"] == ["slice 1", "slice 2", "slice 3", "slice 4"]
    about = (Path(folder.path) / "about.txt").read_text()
    assert "frame = frame\n" in about and "split = round-robin\n" in about


@pytest.mark.parametrize("case", ["column", "frames", "random spearman"])
def test_datasets_and_methods_equal_the_command_lines(case, tmp_path):
    if case == "column":
        frame = grouped_frame()
        write_table(frame, tmp_path / "t.tsv")
        cli_arguments = [tmp_path / "t.tsv", "--dataset-column", "Series"]
        with pytest.warns(tessaly.BuildWarning,
                          match='22 rows have no value in the dataset column "Series"'):
            folder = tessaly.build(frame, tmp_path / "py", datasets="Series", min_shared=5)
        assert folder.build_result["datasets"] == ["train", "test", "valid"]
    elif case == "frames":
        frames = [descriptor_frame(rows=40, seed=s) for s in (1, 2, 3)]
        names = ["north", "south", "east"]
        for f, name in zip(frames, names):
            write_table(f, tmp_path / f"{name}.tsv")
        cli_arguments = [tmp_path / f"{name}.tsv" for name in names]
        folder = tessaly.build(frames, tmp_path / "py", datasets=names, min_shared=5)
    else:
        frame = descriptor_frame(rows=70, seed=5)
        write_table(frame, tmp_path / "t.tsv")
        options = {"splits": 3, "split": "random", "seed": 11, "method": "spearman", "bins": 8}
        cli_arguments = [tmp_path / "t.tsv", "--splits", "3", "--split", "random", "--seed",
                         "11", "--method", "spearman", "--bins", "8"]
        folder = tessaly.build(frame, tmp_path / "py", min_shared=5, **options)
    run_tool("tessaly-build", *cli_arguments, "--out", tmp_path / "cli", "--min-shared", "5",
             "--quiet")
    assert_same_folders(folder.path, tmp_path / "cli")


def test_cells_read_as_a_tables_cells():
    frame = descriptor_frame(rows=40, seed=9)
    texts = frame.astype({"MolWt": object, "LogP": object, "Noise": object, "Rings": object})
    texts.loc[texts.index[1], "MolWt"] = None
    texts.loc[texts.index[2], "LogP"] = "NA"
    texts.loc[texts.index[3], "LogP"] = " n.d. "
    texts.loc[texts.index[4], "Noise"] = "?"
    texts.loc[texts.index[5], "Rings"] = str(texts.iloc[5]["Rings"])
    numbers = frame.copy()
    numbers.loc[numbers.index[1], "MolWt"] = np.nan
    numbers.loc[numbers.index[[2, 3]], "LogP"] = np.nan
    numbers.loc[numbers.index[4], "Noise"] = np.nan
    from_text = tessaly.build(texts, min_shared=5, missing="n.d.")
    from_numbers = tessaly.build(numbers, min_shared=5)
    assert_same_folders(from_text.path, from_numbers.path)


def test_arrays_with_names_build_as_frames():
    frame = descriptor_frame(rows=40, seed=4).drop(columns=["SMILES"]).reset_index(drop=True)
    expected = tessaly.build(frame, min_shared=5)
    plain = tessaly.build(frame.to_numpy(), columns=list(frame.columns), min_shared=5)
    structured = tessaly.build(frame.to_records(index=False), min_shared=5)
    for folder in (plain, structured):
        assert folder.symbols == expected.symbols
        np.testing.assert_array_equal(folder.matrix("mean"), expected.matrix("mean"))


def test_options_names_and_temporary_folder(frame):
    folder = tessaly.build(frame, min_shared=10, id_columns=["Rings"],
                           names={"MolWt": "Molecular weight"}, source_program="numpy")
    assert "Rings" not in folder.symbols
    assert folder.names[folder.symbols.index("MolWt")] == "Molecular weight"
    assert folder.build_result["identifiers"] == ["SMILES", "Rings"]
    path = Path(folder.path)
    assert (path / "about.txt").read_text().count("program = numpy\n") == 1
    del folder
    gc.collect()
    assert not path.exists()


def test_warnings_are_the_programs(frame):
    sparse = frame.copy()
    sparse["Early"] = np.where(np.arange(80) < 12, np.arange(80.0), np.nan)
    sparse["Late"] = np.where(np.arange(80) >= 60, np.arange(80.0), np.nan)
    with pytest.warns(tessaly.BuildWarning, match="no dataset that supports"):
        tessaly.build(sparse, min_shared=3, splits=1)


def test_wrong_builds_have_the_programs_texts(frame, tmp_path):
    odd = frame.astype({"MolWt": object})
    odd.loc["mol4", "MolWt"] = "12,5x"
    infinite = frame.copy()
    infinite.loc["mol2", "LogP"] = -np.inf
    cases = [
        (frame, {"min_shared": 2}, ValueError,
         '--min-shared needs a whole number of at least 3, not "2"'),
        (frame, {"method": "kendall"}, ValueError, '--method is pearson or spearman, not "kendall"'),
        ([frame, frame], {"splits": 2}, ValueError, "--splits slices one input"),
        (frame, {"splits": 100}, tessaly.Error,
         'frame, row "mol79": the table ends after 80 molecules, fewer than the 100 datasets'),
        (frame, {"datasets": "Batch"}, tessaly.Error, '--dataset-column names "Batch"'),
        (odd, {"strict": True}, tessaly.Error,
         'frame, row "mol4", column "MolWt": "12,5x" is not a number'),
        (infinite, {"strict": True}, tessaly.Error,
         'frame, row "mol2", column "LogP": "-inf" is not a number'),
        ([frame, frame.drop(columns=["Noise"])], {}, tessaly.Error,
         'frame 2, column 9: nothing where frame 1 has "Noise"'),
        (frame[["SMILES"]], {}, ValueError, "no numeric column"),
        (frame.iloc[:1], {}, ValueError, "single row"),
        (frame.iloc[:0], {}, ValueError, "no rows"),
        (frame, {"frobnicate": 1}, TypeError, "unexpected keyword argument 'frobnicate'"),
        (frame, {"activity": "pIC50"}, tessaly.Error, '--activity names "pIC50", which is no '
         'column'),
        ([frame, frame], {"activity": frame["MolWt"]}, TypeError, "names a column of each"),
    ]
    for table, options, kind, text in cases:
        with pytest.raises(kind) as raised:
            tessaly.build(table, tmp_path / "out", **options)
        assert text in str(raised.value)
    assert not (tmp_path / "out").exists()

    # The same mistake in a table file: the program names line and column instead.
    write_table(odd, tmp_path / "odd.tsv")
    done = run_tool("tessaly-build", tmp_path / "odd.tsv", "--out", tmp_path / "cli",
                    "--strict", check=False)
    assert done.returncode == 1
    assert 'line 6, column 3: "12,5x" is not a number' in done.stderr


@pytest.mark.skipif(not tessaly._tessaly.has_rdkit, reason="built without RDKit")
def test_build_molecules_equals_the_command_line(tmp_path):
    smiles = tmp_path / "m.smi"
    smiles.write_text("".join(f"{'C' * (1 + i % 9)}{'O' * (i % 3)}{'N' * (i % 4)} m{i}\n"
                              for i in range(40)))
    folder = tessaly.build_molecules(smiles, tmp_path / "py", min_shared=3, splits=2)
    run_tool("tessaly-build", "--molecules", smiles, "--out", tmp_path / "cli", "--min-shared",
             "3", "--splits", "2", "--quiet")
    assert_same_folders(folder.path, tmp_path / "cli")
    assert "MolWt" in folder.symbols
