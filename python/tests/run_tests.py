"""Runs the Python module's tests with pytest, as CTest does: exits 77
(a skip) when pytest is missing."""

import os
import sys

try:
    import pytest
except ImportError:
    print("The Python module's tests are skipped: pytest is missing (Debian's python3-pytest)")
    sys.exit(77)

sys.exit(pytest.main(["-q", "-rs", "-p", "no:cacheprovider", os.path.dirname(os.path.abspath(__file__))]))
