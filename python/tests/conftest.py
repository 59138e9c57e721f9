"""What the Python module's tests share: the converter they compare with,
the fixture pages, and pages written for a test."""

import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
FIXTURES = pathlib.Path(os.environ.get("NIMBRELL_FIXTURES", ROOT / "tests" / "fixtures"))
CONVERT = os.environ.get("NIMBRELL_CONVERT", str(ROOT / "build" / "cli" / "nimbrell-convert"))


def grid_pages():
    return sorted(FIXTURES.glob("grid/*.html"))


def convert_to_csv(page, out_dir, *extra):
    """The table files nimbrell-convert --grid -s comma writes for the page,
    in the order of their tables, as its list of tables names them."""
    done = subprocess.run([CONVERT, "--grid", "-s", "comma", *extra, "-o", str(out_dir), str(page)],
                          capture_output=True, text=True, check=True)
    names = [line.split(" - ", 1)[1].split(" = ", 1)[0]
             for line in done.stdout.splitlines() if " - " in line and " = " in line]
    return [pathlib.Path(out_dir) / name for name in names]


@pytest.fixture
def page(tmp_path):
    """Writes a page of the bytes given and returns its path."""
    def write(html, name="page.html"):
        path = tmp_path / name
        path.write_bytes(html.encode("utf-8") if isinstance(html, str) else html)
        return path
    return write
