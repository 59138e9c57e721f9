"""The Python module against pandas.read_html on the same pages, both in
Debian's python3: the time of each (the median of the runs), the speed
ratio, and whether each gives the cells verbatim, as the converter's grid
CSV (nimbrell-convert --grid -s comma) holds them.

    python_vs_pandas.py CONVERT RUNS PAGE...

Prints one line of figures, and exits 0 when the module is at
least 100 times as fast as pandas with every cell verbatim, 1 when not, 2
when it cannot measure (the module, pandas or lxml missing).
"""

import csv
import io
import statistics
import subprocess
import sys
import tempfile
import time
import pathlib
import warnings

# A grid CSV's field is a cell's text, of any length.
csv.field_size_limit(sys.maxsize)

TARGET = 100


def grid_csv(convert, page, out):
    done = subprocess.run([convert, "--grid", "-s", "comma", "-o", out, page],
                          capture_output=True, text=True, check=True)
    names = [line.split(" - ", 1)[1].split(" = ", 1)[0]
             for line in done.stdout.splitlines() if " - " in line and " = " in line]
    tables = []
    for name in names:
        with open(pathlib.Path(out) / name, newline="", encoding="utf-8") as file:
            tables.append(list(csv.reader(file)))
    return tables


def median_time(runs, read, pages):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        for page in pages:
            read(page)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def pandas_frames(pandas, page):
    try:
        return pandas.read_html(page, flavor="lxml", keep_default_na=False)
    except ValueError:  # "No tables found"
        return []


def as_rows(frame):
    """A frame's head and rows as text, as pandas gives them."""
    head = [[str(name) for name in frame.columns]]
    return head + [[str(cell) for cell in row] for row in frame.itertuples(index=False)]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    convert, runs, pages = argv[0], int(argv[1]), argv[2:]
    try:
        import nimbrell
        import pandas
        import lxml  # noqa: F401 (pandas.read_html's parser)
    except ImportError as missing:
        print("skipped (%s)" % missing)
        return 2
    warnings.simplefilter("ignore")
    verbatim = True
    pandas_verbatim = 0
    tables = 0
    with tempfile.TemporaryDirectory() as out:
        for page in pages:
            expected = grid_csv(convert, page, out)
            ours = nimbrell.read_html(page, header=None)
            verbatim = verbatim and [frame.values.tolist() for frame in ours] == expected
            theirs = pandas_frames(pandas, page)
            tables += len(expected)
            pandas_verbatim += sum(1 for frame, rows in zip(theirs, expected)
                                   if as_rows(frame) == rows or as_rows(frame)[1:] == rows)
    size = sum(pathlib.Path(page).stat().st_size for page in pages)
    ours_s = median_time(runs, lambda page: nimbrell.read_html(page), pages)
    theirs_s = median_time(runs, lambda page: pandas_frames(pandas, page), pages)
    ratio = theirs_s / ours_s if ours_s > 0 else float("inf")
    print("%d pages, %.1f MB, %d tables: nimbrell.read_html %.3f s, pandas.read_html "
          "(lxml) %.3f s, %.0f x as fast; cells verbatim: nimbrell %s, pandas %d of %d tables"
          % (len(pages), size / 1e6, tables, ours_s, theirs_s, ratio,
             "yes" if verbatim else "NO", pandas_verbatim, tables))
    return 0 if verbatim and ratio >= TARGET else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
