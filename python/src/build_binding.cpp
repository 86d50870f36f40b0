// Data folders built from frames in memory (their columns read where they lie) and from molecule
// files, with tessaly-build's options, rules and messages.
#include "bindings.h"

#include "builder/build_command.h"
#include "builder/build_options.h"
#include "builder/data_builder.h"
#include "builder/memory_rows.h"
#include "data/errors.h"
#include "data/table_format.h"
#ifdef TESSALY_RDKIT
#include "molecules/molecule_table.h"
#endif

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace py = pybind11;

namespace tessaly::python {

namespace {

// tessaly-build's command line for the options given as its arguments; a wrong one is a
// ValueError with the program's text.
BuildOptions parseOptions(const std::vector<std::string>& arguments) {
    try {
        BuildCommand command = ParseBuildArguments(arguments);
        return command.options;
    } catch (const TessalyError& e) {
        throw py::value_error(e.what());
    }
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// One frame's columns as the build reads them. Float columns are borrowed as they are; a column
// of objects is converted once: None is missing, numbers are numbers, and text reads as a
// table's cell would (another spelling of a missing value, True, inf, or text).
struct FrameColumns {
    MemoryTable table;
    std::vector<py::array> borrowed; // kept until the build is done
    std::vector<std::unique_ptr<double[]>> converted;
};

void noteOdd(FrameColumns& frame, std::size_t column, std::size_t row, double value,
             const std::string& quote, std::vector<char>& seen) {
    const CellKind kind = KindOf(value);
    if (kind != CellKind::Text && kind != CellKind::Infinite)
        return;
    char& was = seen[column * 2 + (kind == CellKind::Text ? 0 : 1)];
    if (was)
        return;
    was = 1;
    OddCell cell;
    cell.column = column;
    cell.line = row;
    cell.kind = kind;
    cell.quote = quote;
    frame.table.odd.push_back(cell);
}

double objectCell(const py::handle& cell, const CellRules& rules, std::string& quote) {
    if (cell.is_none())
        return std::nan("");
    if (py::isinstance<py::str>(cell)) {
        quote = trimmed(cell.cast<std::string>());
        return ReadCell(quote, rules);
    }
    if (py::isinstance<py::bool_>(cell))
        return cell.cast<bool>() ? 1.0 : 0.0;
    if (PyNumber_Check(cell.ptr()) && !py::isinstance<py::str>(cell)) {
        try {
            const double value = cell.cast<double>();
            quote = py::str(cell).cast<std::string>();
            return value;
        } catch (const py::cast_error&) {
        }
    }
    quote = py::str(cell).cast<std::string>();
    return kTextCell;
}

FrameColumns readFrame(const py::dict& frame, const CellRules& rules) {
    FrameColumns out;
    MemoryTable& table = out.table;
    table.name = frame["name"].cast<std::string>();
    table.moleculeColumn = frame["molecule_column"].cast<std::string>();
    table.rows = frame["rows"].cast<std::size_t>();
    table.symbols = frame["symbols"].cast<std::vector<std::string>>();
    const py::list columns = frame["columns"];
    std::vector<char> seen(table.symbols.size() * 2, 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const py::array column = columns[c];
        if (static_cast<std::size_t>(column.size()) != table.rows)
            throw py::value_error(table.name + ": column \"" + table.symbols[c] + "\" holds " +
                                  std::to_string(column.size()) + " values for " +
                                  std::to_string(table.rows) + " rows");
        if (column.dtype().kind() == 'f') {
            const auto values = column.cast<py::array_t<double, py::array::c_style>>();
            const double* data = values.data();
            table.columns.push_back(data);
            out.borrowed.push_back(values);
            for (std::size_t r = 0; r < table.rows; ++r)
                if (std::isinf(data[r]))
                    noteOdd(out, c, r, data[r], data[r] > 0 ? "inf" : "-inf", seen);
            continue;
        }
        auto values = std::make_unique<double[]>(table.rows);
        const py::list cells = column.attr("tolist")();
        for (std::size_t r = 0; r < table.rows; ++r) {
            std::string quote;
            values[r] = objectCell(cells[r], rules, quote);
            noteOdd(out, c, r, values[r], quote, seen);
        }
        table.columns.push_back(values.get());
        out.converted.push_back(std::move(values));
    }
    // Messages name rows as the frame's index does.
    const py::object rowName = frame["row_name"];
    for (const OddCell& cell : table.odd)
        table.rowNames[cell.line] = rowName(cell.line).cast<std::string>();
    if (table.rows > 0)
        table.rowNames[table.rows - 1] = rowName(table.rows - 1).cast<std::string>();
    if (frame.contains("datasets") && !frame["datasets"].is_none())
        table.datasets = frame["datasets"].cast<std::vector<std::uint32_t>>();
    return out;
}

// What a build made, for the folder object: the datasets, the descriptors kept and left out,
// and the warnings to pass on.
py::dict resultOf(const BuildResult& result, const std::vector<std::string>& warnings) {
    py::dict out;
    out["molecules"] = result.molecules;
    out["datasets"] = result.datasets;
    out["molecules_per_dataset"] = result.moleculesPerDataset;
    out["kept"] = result.kept;
    out["dropped"] = result.dropped;
    out["identifiers"] = result.identifiers;
    out["warnings"] = warnings;
    return out;
}

// Warnings are kept for Python's warnings; steps and summaries are not shown.
Progress collect(std::vector<std::string>& warnings) {
    return [&warnings](ProgressKind kind, const std::string& line) {
        if (kind == ProgressKind::Warning)
            warnings.push_back(line);
    };
}

// frames: dicts of name, molecule_column, rows, symbols, columns (NumPy arrays of float64 or
// objects), row_name (a function naming row i) and, grouped by a column, datasets (each
// row's dataset, 2**32 - 1 for none). arguments: tessaly-build's, naming one table per frame.
py::dict buildFrames(const py::list& frames, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& datasetNames,
                     const std::map<std::string, std::string>& fullNames) {
    BuildOptions options = parseOptions(arguments);
    options.tables.clear();
    options.fullNames = fullNames;
    const CellRules rules{TableFormat{}, options.missing};
    std::vector<FrameColumns> read;
    std::vector<MemoryTable> tables;
    for (const py::handle frame : frames)
        read.push_back(readFrame(frame.cast<py::dict>(), rules));
    for (FrameColumns& frame : read)
        tables.push_back(frame.table);
    DatasetRule rule;
    rule.slices = options.splits;
    rule.split = options.split;
    rule.seed = options.seed;
    if (tables.size() > 1) {
        rule.kind = DatasetRule::Kind::Files;
    } else if (!options.datasetColumn.empty()) {
        rule.kind = DatasetRule::Kind::Column;
        rule.column = options.datasetColumn;
    }
    std::vector<std::string> warnings;
    BuildResult result;
    {
        py::gil_scoped_release unlocked;
        const std::unique_ptr<RowSource> rows =
            OpenMemoryRows(std::move(tables), datasetNames, rule);
        result = BuildDataFolder(*rows, options, collect(warnings));
    }
    return resultOf(result, warnings);
}

#ifdef TESSALY_RDKIT
py::dict buildMolecules(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& datasetNames) {
    BuildOptions options = parseOptions(arguments);
    options.datasetNames = datasetNames;
    std::vector<std::string> warnings;
    BuildResult result;
    {
        py::gil_scoped_release unlocked;
        result = BuildFromMolecules(options, WriteMoleculeTable, collect(warnings));
    }
    return resultOf(result, warnings);
}
#endif

std::string kindName(OptionKind kind) {
    switch (kind) {
    case OptionKind::Flag:
        return "flag";
    case OptionKind::Repeated:
        return "repeated";
    case OptionKind::List:
        return "list";
    case OptionKind::Value:
    case OptionKind::Pair:
    case OptionKind::Many:
        break;
    }
    return "value";
}

// The keywords of the module's builds, from tessaly-build's option table: each with its option,
// how that takes its values, and whether only a build from molecules takes it.
py::list buildOptions() {
    py::list options;
    for (const BuildOption& row : BuildOptionTable())
        if (!row.python.empty())
            options.append(py::make_tuple(row.python, row.spec.name, kindName(row.spec.kind),
                                          row.moleculesOnly));
    return options;
}

} // namespace

void BindBuild(py::module_& module) {
    module.def("build_options", &buildOptions);
    module.def("build_frames", &buildFrames, py::arg("frames"), py::arg("arguments"),
               py::arg("dataset_names"), py::arg("full_names"));
#ifdef TESSALY_RDKIT
    module.def("build_molecules", &buildMolecules, py::arg("arguments"), py::arg("dataset_names"));
#endif
    module.attr("has_rdkit") = py::bool_(
#ifdef TESSALY_RDKIT
        true
#else
        false
#endif
    );
}

} // namespace tessaly::python
