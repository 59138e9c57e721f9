#include "python_view.h"

namespace nimbrell::python {

namespace py = pybind11;

bool PythonView::Yield() {
  if (stopped_) return false;
  if (yields_++ % kYieldsPerCheck != 0) return true;
  py::gil_scoped_acquire gil;
  if (PyErr_CheckSignals() == 0) return true;
  signalError_.emplace();  // takes the error the handler raised
  stopped_ = true;
  return false;
}

void PythonView::RaiseSignalError() {
  if (!signalError_) return;
  py::error_already_set error = std::move(*signalError_);
  signalError_.reset();
  throw error;
}

}  // namespace nimbrell::python
