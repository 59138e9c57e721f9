// The extension nimbrell._engine: a page's tables read by the engine, with
// the GIL released while it reads, as Python objects. The package
// (nimbrell/__init__.py) makes its options and data frames.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "bytes_page.h"
#include "nimbrell/page_tables.h"
#include "nimbrell/url_page.h"
#include "python_view.h"
#include "table_objects.h"

namespace nimbrell::python {
namespace {

namespace py = pybind11;

// nimbrell.Error, made once with the module.
PyObject* errorType = nullptr;

[[noreturn]] void RaiseError(const std::string& message, const FailureReport* failure = nullptr) {
  py::object error = py::reinterpret_borrow<py::object>(errorType)(message);
  error.attr("table") = failure != nullptr ? failure->tableNo : 0;
  error.attr("row_text") = failure != nullptr ? failure->rowText : std::string();
  error.attr("cell_text") = failure != nullptr ? failure->cellText : std::string();
  PyErr_SetObject(errorType, error.ptr());
  throw py::error_already_set();
}

// The failure in the converter's words (its "Go error" left out); a
// download's failure as the download words it.
[[noreturn]] void RaiseFailure(const PythonView& view,
                               const std::optional<std::string>& downloadFailure) {
  if (downloadFailure) RaiseError(*downloadFailure);
  if (!view.failure()) RaiseError("The page's tables could not be read");
  const FailureReport& failure = *view.failure();
  std::string message = failure.description;
  if (failure.overMemoryBudget) message += "; see max_memory";
  RaiseError(message, &failure);
}

RunOptions OptionsOf(const std::vector<std::pair<std::int64_t, std::int64_t>>& numbers,
                     const std::string& pattern, bool ignoreCase, std::int64_t minRows,
                     std::int64_t minColumns, const std::vector<std::string>& kinds, bool links,
                     std::uint64_t maxMemory) {
  RunOptions options;
  options.reading = TableReading::Grid;
  for (const auto& [first, last] : numbers) options.selection.numbers.push_back({first, last});
  options.selection.pattern = pattern;
  options.selection.ignoreCase = ignoreCase;
  options.selection.minRows = minRows;
  options.selection.minColumns = minColumns;
  options.selection.kinds = kinds;
  options.keepLinks = links;
  options.maxMemory = maxMemory;
  if (const auto problem = PatternProblem(pattern, ignoreCase); problem && !pattern.empty()) {
    RaiseError("bad match pattern '" + pattern + "': " + *problem);
  }
  return options;
}

// Reads the page's tables without the GIL: source is a path or an http or
// https URL (a str), or the page's bytes.
std::vector<PageTable> ReadTables(const py::object& source, const RunOptions& options) {
  std::vector<PageTable> tables;
  PythonView view;
  RunOutcome outcome = RunOutcome::Failed;
  std::optional<std::string> downloadFailure;
  if (py::isinstance<py::bytes>(source)) {
    char* data = nullptr;
    Py_ssize_t size = 0;
    PyBytes_AsStringAndSize(source.ptr(), &data, &size);
    BytesPage page(std::string_view(data, static_cast<std::size_t>(size)));
    py::gil_scoped_release unlocked;
    outcome = ReadPageTables(page, view, options, tables);
  } else {
    const std::string name = source.cast<std::string>();
    py::gil_scoped_release unlocked;
    if (IsUrl(name)) {
      UrlReader page(name, UrlLimits{});
      page.Begin([&view] { return view.Yield(); });
      outcome = ReadPageTables(page, view, options, tables);
      downloadFailure = page.failure();
    } else {
      outcome = ReadPageTables(name, view, options, tables);
    }
  }
  view.RaiseSignalError();
  if (outcome == RunOutcome::Stopped) {  // only a signal stops the run, and it raised
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    throw py::error_already_set();
  }
  if (outcome != RunOutcome::Finished) RaiseFailure(view, downloadFailure);
  return tables;
}

py::list Read(const py::object& source, const std::vector<std::pair<std::int64_t, std::int64_t>>& numbers,
              const std::string& pattern, bool ignoreCase, std::int64_t minRows,
              std::int64_t minColumns, const std::vector<std::string>& kinds, bool links,
              std::uint64_t maxMemory, bool byColumns) {
  const RunOptions options =
      OptionsOf(numbers, pattern, ignoreCase, minRows, minColumns, kinds, links, maxMemory);
  const std::vector<PageTable> tables = ReadTables(source, options);
  return byColumns ? TablesAsColumns(tables, links) : TablesAsDicts(tables);
}

}  // namespace
}  // namespace nimbrell::python

PYBIND11_MODULE(_engine, module) {
  namespace py = pybind11;
  using namespace nimbrell::python;
  errorType = PyErr_NewException("nimbrell.Error", PyExc_Exception, nullptr);
  module.attr("Error") = py::handle(errorType);
  module.attr("version") = NIMBRELL_VERSION;
  module.def("read", &Read, py::arg("source"), py::arg("numbers"), py::arg("pattern"),
             py::arg("ignore_case"), py::arg("min_rows"), py::arg("min_cols"), py::arg("kinds"),
             py::arg("links"), py::arg("max_memory"), py::arg("by_columns"),
             "The tables of the page at source (a path, an http or https URL, or bytes).");
}
