"""Tessaly in a notebook: data folders built from pandas frames or molecule files, and the
questions tessaly-query answers (correlation lists, a pair's figures, a proposed set of
descriptors that stay apart) as pandas and NumPy values.

    import tessaly
    folder = tessaly.build(frame, min_shared=10)
    chosen = folder.propose(0.9, min_entropy=0.3)
    folder.plot_pair("MolWt", "LogP")  # a notebook shows the picture
"""

import builtins
import shutil
import tempfile
import warnings
import weakref
from dataclasses import dataclass
from typing import NamedTuple, Optional

import numpy as np
import pandas as pd

from . import _tessaly

__all__ = ["Error", "BuildWarning", "Folder", "Lists", "Pair", "Picture", "open", "build",
           "build_molecules"]
__version__ = _tessaly.__version__

#: A failure the user can act on, with the text the command-line tools print for it.
Error = _tessaly.Error


class BuildWarning(UserWarning):
    """A warning of the build, with tessaly-build's text."""


class Lists(NamedTuple):
    """The three result lists of one descriptor, as the correlation window shows them: each a
    DataFrame with the columns symbol, correlation, entropy, name and line (the window's text),
    top line first."""

    positive: pd.DataFrame
    uncorrelated: pd.DataFrame
    negative: pd.DataFrame


@dataclass(frozen=True)
class Pair:
    """Two descriptors' figures: their correlations in each matrix (a with b, then b with a),
    the worst case, the spread (max minus min), each one's entropies (min, mean, max), and per
    dataset of the build (None for a folder without an evidence file)."""

    a: str
    b: str
    min: tuple
    mean: tuple
    max: tuple
    worst: float
    spread: float
    entropy: dict
    datasets: Optional[pd.DataFrame]


@dataclass(frozen=True, repr=False)
class Picture:
    """A picture of a data folder, the drawing tessaly-plot writes: data holds the bytes of the
    PNG image or the SVG drawing (format "png" or "svg"), size is its (width, height) in
    pixels. A notebook shows it; bytes(picture) and picture.data are the file's bytes, and
    save(path) writes them."""

    data: bytes
    format: str
    size: tuple

    def __repr__(self):
        width, height = self.size
        return f"<tessaly.Picture {self.format} {width}x{height}, {len(self.data)} bytes>"

    def __bytes__(self):
        return self.data

    def _repr_png_(self):
        return self.data if self.format == "png" else None

    def _repr_svg_(self):
        return self.data.decode("utf-8") if self.format == "svg" else None

    def save(self, path):
        """Writes the picture to path (which should end in .png or .svg as its format)."""
        with builtins.open(path, "wb") as file:
            file.write(self.data)


def _picture(function, *arguments, format, size):
    if not _tessaly.has_plots:
        raise NotImplementedError("this Tessaly was built without Qt: its pictures are not "
                                  "available")
    if size is not None:
        try:
            width, height = size
        except (TypeError, ValueError):
            raise ValueError(f"size must be (width, height) in pixels, not {size!r}") from None
        if not all(isinstance(side, (int, np.integer)) and not isinstance(side, (bool, np.bool_))
                   for side in (width, height)):
            raise ValueError(f"size must be (width, height) in pixels, not {size!r}")
        size = (int(width), int(height))
    if not isinstance(format, str):
        raise ValueError(f'format must be "png" or "svg", not {format!r}')
    format = format.lower()
    data, width, height = function(*arguments, format, size)
    return Picture(data, format, (width, height))


_MATRICES = ("min", "mean", "max")


def _threshold_text(value):
    # A threshold goes to the engine as its decimal text, which it reads as the window reads
    # its selectors, so 0.9 compares equal to a stored 0.90.
    if isinstance(value, str):
        return value
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.number)):
        raise TypeError(f"a threshold is a number, not {value!r}")
    return repr(float(value))


class Folder:
    """An opened data folder. The descriptor list is read at once, each matrix when it is first
    asked for; a matrix, once decoded into a NumPy array, is kept for later calls."""

    def __init__(self, path, *, _temporary=None, _built=None):
        self._folder = _tessaly.Folder(str(path))
        if _temporary is not None:
            # A temporary folder lives as long as the object that opened it.
            weakref.finalize(self, shutil.rmtree, _temporary, ignore_errors=True)
        self._matrices = {}
        #: What the build that made the folder found, when this session built it.
        self.build_result = _built

    def __repr__(self):
        return f"<tessaly.Folder {self.path!r}: {len(self.symbols)} descriptors>"

    @property
    def path(self):
        """The data folder, ending with "/"."""
        return self._folder.path

    @property
    def symbols(self):
        """The descriptors' symbols, in the folder's order."""
        return self._folder.symbols

    @property
    def names(self):
        """The descriptors' full names, in the folder's order."""
        return self._folder.names

    @property
    def entropies(self):
        """The standardized entropies: one row per descriptor (indexed by symbol), columns
        min, mean and max."""
        frame = pd.DataFrame(self._folder.entropies(), columns=list(_MATRICES))
        frame.index = pd.Index(self.symbols, name="symbol")
        return frame

    def matrix(self, which="min"):
        """The correlation matrix "min", "mean" or "max" as a read-only float32 array: row i,
        column j is descriptor i's correlation with descriptor j."""
        if which not in self._matrices:
            array = self._folder.matrix(which)
            array.flags.writeable = False
            self._matrices[which] = array
        return self._matrices[which]

    def lists(self, symbol, positive=0.9, uncorrelated=0.1, negative=-0.9, entropy=0.0,
              matrix="min"):
        """The descriptors positively correlated with symbol (correlation >= positive), those
        not correlated with it (|correlation| <= uncorrelated) and those negatively correlated
        with it (<= negative), each counting only descriptors whose entropy for the matrix is at
        least entropy: the correlation window's lists, in its order."""
        found = self._folder.lists(symbol, _threshold_text(positive),
                                   _threshold_text(uncorrelated), _threshold_text(negative),
                                   _threshold_text(entropy), matrix)
        return Lists(*(pd.DataFrame(found[kind]) for kind in Lists._fields))

    def pair(self, a, b):
        """The figures of descriptors a and b (see Pair); a folder without an evidence file
        gives no rows per dataset, with a warning."""
        found = self._folder.pair(a, b)
        if found["no_datasets"]:
            warnings.warn(found["no_datasets"], stacklevel=2)
        datasets = None if found["datasets"] is None else pd.DataFrame(found["datasets"])
        first, second = found["entropy"]
        return Pair(a, b, found["min"], found["mean"], found["max"], found["worst"],
                    found["spread"], {a: tuple(first), b: tuple(second)}, datasets)

    def propose(self, max_r, min_entropy=0.0, matrix="worst", keep=(), rank="entropy",
                min_relevance=None):
        """A set of descriptors that stay apart, as tessaly-query --propose --format tsv gives
        it: one row per descriptor with status (pinned, kept, dropped, low-entropy), symbol,
        entropy, partner and redundancy (dropped rows only), and the reason in words. The
        pinned descriptors (keep) come first; the others are candidates when their entropy is at
        least min_entropy and are taken by entropy, highest first; a candidate is kept when its
        redundancy with every descriptor kept so far is below max_r. The chosen set is
        frame[frame.status.isin(["pinned", "kept"])].symbol.

        With rank="relevance" (a folder built with an activity) the candidates are taken by
        stable relevance instead, as tessaly-query --rank relevance takes them; min_relevance
        leaves those below it out (status low-relevance), and the frame adds a relevance
        column."""
        if isinstance(keep, str):
            keep = [keep]
        found = self._folder.propose(
            _threshold_text(max_r), _threshold_text(min_entropy), matrix, list(keep), rank,
            "" if min_relevance is None else _threshold_text(min_relevance))
        for line in found["warnings"].splitlines():
            warnings.warn(line.removeprefix("warning: "), stacklevel=2)
        frame = pd.DataFrame(found["columns"])
        frame["partner"] = frame["partner"].where(frame["partner"] != "", None)
        return frame

    # The pictures. Each returns a Picture; size=None gives tessaly-plot's size for it, format
    # and size are checked (ValueError) before anything is drawn.

    def plot_pair(self, a, b, format="png", size=None):
        """The sampled molecules' values of a and b, one colour per dataset, with each
        dataset's r and molecules in the legend and the datasets where too few molecules
        support the pair marked: tessaly-plot --pair a b. size is (width, height) in pixels,
        each 16 to 20000 (default 900 x 650); format is "png" or "svg". Needs the folder's
        evidence file (tessaly.Error says how to rebuild it otherwise)."""
        return _picture(_tessaly.plot_pair, self._folder, a, b, format=format, size=size)

    def plot_histogram(self, symbol, format="png", size=None):
        """The histograms of one descriptor per dataset (the bins of its entropy), each with
        the dataset's values, range and entropy: tessaly-plot --descriptor-info symbol. The
        default size is 900 wide and 140 a dataset high, up to 40 datasets (the rest counted
        below them); otherwise as plot_pair."""
        return _picture(_tessaly.plot_histogram, self._folder, symbol, format=format, size=size)

    def plot_heatmap(self, symbols, matrix="worst", format="png", size=None):
        """The correlations of the descriptors named in symbols (a list of symbols, or the
        frame propose() returns, whose pinned and kept rows are drawn), ordered so that
        correlated ones sit together, with a caption: tessaly-plot --heatmap. matrix is
        "worst" (the largest magnitude in the minimum and maximum matrices, with its sign),
        "min", "mean" or "max". The default size gives each cell 16 pixels, less where the
        picture would pass 4000 pixels; otherwise as plot_pair."""
        if isinstance(symbols, pd.DataFrame) and {"status", "symbol"} <= set(symbols.columns):
            symbols = symbols[symbols["status"].isin(["pinned", "kept"])]["symbol"]
        if isinstance(symbols, str):
            symbols = [symbols]
        return _picture(_tessaly.plot_heatmap, self._folder, [str(s) for s in symbols], matrix,
                        format=format, size=size)


def open(path):  # noqa: A001 - the module's verb, as tessaly.open(path) reads
    """Opens the data folder at path (holding properties.txt and the matrix files)."""
    return Folder(path)


def _option_keywords():
    """build()'s and build_molecules()'s keywords, from tessaly-build's option table: each one's
    option and how that takes its values."""
    frames, molecules = {}, {}
    for keyword, option, kind, molecules_only in _tessaly.build_options():
        molecules[keyword] = (option, kind)
        if not molecules_only:
            frames[keyword] = (option, kind)
    return frames, molecules


_BUILD_OPTIONS, _MOLECULE_OPTIONS = _option_keywords()


def _arguments(function, options, allowed):
    arguments = []
    names = None
    for key, value in options.items():
        if key == "names" and isinstance(value, dict):
            names = {str(k): str(v) for k, v in value.items()}
            continue
        if key not in allowed:
            raise TypeError(f"{function}() got an unexpected keyword argument '{key}'")
        flag, kind = allowed[key]
        if kind == "flag":
            if value:
                arguments.append(flag)
        elif kind == "list":
            columns = [value] if isinstance(value, str) else list(value)
            arguments.append(flag + "=" + ",".join(str(c) for c in columns))
        elif kind == "repeated":
            for text in [value] if isinstance(value, str) else list(value):
                arguments.append(flag + "=" + str(text))
        else:
            arguments.append(flag + "=" + str(value))
    return arguments, names or {}


def _target(path):
    """The folder to write, and the temporary folder holding it when path is None."""
    if path is not None:
        return str(path), None
    temporary = tempfile.mkdtemp(prefix="tessaly-")
    return temporary + "/data", temporary


def _frame_of(table, columns):
    if isinstance(table, pd.DataFrame):
        if columns is not None:
            raise TypeError("columns names the columns of a NumPy array, not of a DataFrame")
        return table
    if isinstance(table, np.ndarray):
        if table.dtype.names:
            return pd.DataFrame(table)
        if table.ndim != 2:
            raise ValueError(f"a NumPy array to build from has two dimensions, not {table.ndim}")
        if columns is None:
            raise ValueError("a NumPy array needs its column names: build(array, columns=[...])")
        return pd.DataFrame(table, columns=list(columns))
    raise TypeError(f"build() takes a pandas DataFrame or a NumPy array, not {type(table).__name__}")


def _check_frame(frame, name):
    if len(frame) == 0:
        raise ValueError(f"{name} has no rows: a build needs one row per molecule")
    if not any(pd.api.types.is_numeric_dtype(t) or pd.api.types.is_bool_dtype(t)
               for t in frame.dtypes):
        raise ValueError(
            f"{name} has no numeric column: descriptors are numbers, one column each (its "
            f"columns hold text; was the table read with the right separator?)")
    if len(frame) == 1:
        raise ValueError(
            f"{name} has a single row: a build needs one row per molecule, descriptors in "
            f"columns (is it transposed?)")


def _row_namer(index):
    def name(row):
        label = index[row]
        return f'"{label}"' if isinstance(label, str) else str(label)
    return name


def _column_values(series):
    if series.dtype == np.float64:
        # Read where it lies when the column is contiguous, as in a frame read from a file.
        return np.ascontiguousarray(series.to_numpy())
    if pd.api.types.is_bool_dtype(series) or (
            pd.api.types.is_numeric_dtype(series) and series.dtype.kind in "iufb"):
        return np.ascontiguousarray(series.to_numpy(dtype=np.float64, na_value=np.nan))
    if pd.api.types.is_float_dtype(series):
        # Nullable floats: their missing values become NaN.
        return np.ascontiguousarray(series.to_numpy(dtype=np.float64, na_value=np.nan))
    values = series.astype(object)
    return values.where(values.notna(), None).to_numpy(dtype=object)


def _frame_dict(frame, name, groups=None):
    _check_frame(frame, name)
    index_name = frame.index.name
    part = {
        "name": name,
        "molecule_column": "" if index_name is None else str(index_name),
        "rows": len(frame),
        "symbols": [str(c) for c in frame.columns],
        "columns": [_column_values(frame.iloc[:, i]) for i in range(frame.shape[1])],
        "row_name": _row_namer(frame.index),
        "datasets": groups,
    }
    return part


def _groups(column):
    """Each row's dataset by the column's values, in order of first appearance (an empty or
    missing value: none), and the datasets' names."""
    labels = column.astype(object)
    labels = labels.where(labels.notna(), "").map(str).map(str.strip)
    names, codes = [], []
    numbers = {}
    for label in labels:
        if label == "":
            codes.append(0xFFFFFFFF)
            continue
        if label not in numbers:
            numbers[label] = len(names)
            names.append(label)
        codes.append(numbers[label])
    return codes, names


def _built_folder(path, temporary, run):
    """Runs the build and opens its folder; a temporary folder goes when the build fails."""
    try:
        result = run()
        folder = Folder(path, _temporary=temporary, _built=result)
    except BaseException:
        if temporary is not None:
            shutil.rmtree(temporary, ignore_errors=True)
        raise
    for line in result["warnings"]:
        warnings.warn(line, BuildWarning, stacklevel=3)
    return folder


def _with_activity(frame, values):
    """The frame with the activity given as values (a Series aligned by the frame's index, or a
    sequence in its row order) as a column of its own, and that column's name."""
    if isinstance(values, pd.Series):
        values = values.reindex(frame.index)
    name = getattr(values, "name", None)
    if not isinstance(name, str) or not name or name in frame.columns:
        name = "activity"
        while name in frame.columns:
            name = "_" + name
    return frame.assign(**{name: np.asarray(values, dtype=float)}), name


def build(df, path=None, datasets=None, activity=None, *, columns=None, **options):
    """Builds a data folder from a descriptor table in memory and opens it.

    df is a pandas DataFrame (one row per molecule, its index naming the molecules, one column
    per descriptor), a NumPy array (structured, or two-dimensional with columns=[names]), or a
    list of frames, each one dataset (named by datasets, a list, else "frame 1", "frame 2",
    ...). datasets may instead name a column whose values put the rows in datasets; without
    it one frame is sliced into splits datasets. path is the folder to write (replaced only by
    complete output), or None for a temporary one that lasts as long as the returned folder.

    The options are tessaly-build's, each named as its option without the dashes and with _
    for -: splits, split ("roundrobin" or "random"), seed, bins, min_shared, names (a file or
    a dict of full names), id_columns, missing, method ("pearson" or "spearman"),
    source_program, strict. Text columns are skipped as identifiers; None, NaN and the usual
    spellings of missing values are missing. activity names the column being modelled
    (tessaly-build --activity), or gives its values (a Series aligned by the index, or one
    value per row): it is no descriptor, and the folder keeps every descriptor's correlation
    with it per dataset for propose(rank="relevance"). Bad options raise ValueError, bad data
    tessaly.Error, each with tessaly-build's text, naming the frame's row and column where the
    program names a line and a field; warnings are BuildWarnings.
    """
    frames = df if isinstance(df, (list, tuple)) else [df]
    if not frames:
        raise ValueError("build() needs a frame")
    frames = [_frame_of(f, columns) for f in frames]
    several = len(frames) > 1
    if activity is not None and not isinstance(activity, str):
        if several:
            raise TypeError("with several frames, activity names a column of each frame")
        frames[0], activity = _with_activity(frames[0], activity)
    grouping = datasets if isinstance(datasets, str) else None
    if several:
        names = list(datasets) if datasets is not None else []
        if isinstance(datasets, str):
            raise ValueError("--dataset-column groups the rows of one table")
        if len(names) > len(frames):
            raise ValueError(f"{len(names)} dataset names for {len(frames)} frames")
        names += [f"frame {i + 1}" for i in range(len(names), len(frames))]
        if len(set(names)) != len(names):
            raise ValueError("two frames have the same dataset name; rename one of them")
    elif datasets is not None and grouping is None:
        raise TypeError("datasets names a column of the frame, or the datasets of a list of "
                        "frames")
    arguments, full_names = _arguments("build", options, _BUILD_OPTIONS)
    if activity is not None:
        arguments.append("--activity=" + str(activity))
    out, temporary = _target(path)
    parts, dataset_names = [], []
    if several:
        labels = [f"frame {i + 1}" for i in range(len(frames))]
        parts = [_frame_dict(f, label) for f, label in zip(frames, labels)]
        dataset_names = names
    else:
        labels = ["frame"]
        groups = None
        if grouping is not None:
            if grouping not in frames[0].columns:
                raise Error(f'frame: --dataset-column names "{grouping}", which is no column')
            groups, dataset_names = _groups(frames[0][grouping])
            arguments.append("--dataset-column=" + grouping)
        parts = [_frame_dict(frames[0], "frame", groups)]
    return _built_folder(out, temporary, lambda: _tessaly.build_frames(
        parts, labels + ["--out=" + out] + arguments, dataset_names, full_names))


def build_molecules(files, path=None, datasets=None, **options):
    """Builds a data folder from molecule files (SMILES or SD, gzipped too), computing every 2D
    descriptor of RDKit, and opens it: each of several files is one dataset (named by datasets,
    a list, else by the files' names), one file is sliced into splits datasets. The options
    are build()'s and max_atoms. Needs a Tessaly built with RDKit."""
    if not _tessaly.has_rdkit:
        raise NotImplementedError("this Tessaly was built without RDKit: build_molecules is "
                                  "not available; compute the descriptors and use build()")
    files = [str(files)] if isinstance(files, (str, bytes)) or hasattr(files, "__fspath__") \
        else [str(f) for f in files]
    arguments, full_names = _arguments("build_molecules", options, _MOLECULE_OPTIONS)
    if full_names:
        raise TypeError("build_molecules() takes names as a file; RDKit names its descriptors")
    out, temporary = _target(path)
    names = [] if datasets is None else list(datasets)
    return _built_folder(out, temporary, lambda: _tessaly.build_molecules(
        ["--molecules", *files, "--out=" + out] + arguments, names))
