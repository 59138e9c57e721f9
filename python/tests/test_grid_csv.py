"""Every cell as the grid CSV holds it, on every fixture page of the grid
reading: read back with Python's csv module, the converter's files give the
same rows as tables() and read_html()."""

import csv

import pytest

import nimbrell
from conftest import convert_to_csv, grid_pages


def csv_rows(path):
    with open(path, newline="", encoding="utf-8") as file:
        return list(csv.reader(file))


def cell_text(cell):
    """A cell of tables() as the CSV shows it."""
    if isinstance(cell, str):
        return cell
    return " ".join(([cell["text"]] if cell["text"] else []) + ["<%s>" % u for u in cell["links"]])


@pytest.mark.parametrize("links", [False, True], ids=["text", "links"])
@pytest.mark.parametrize("page", grid_pages(), ids=lambda path: path.name)
def test_tables_are_the_grid_csv(page, links, tmp_path):
    files = convert_to_csv(page, tmp_path, *(["--links"] if links else []))
    tables = nimbrell.tables(page, links=links)
    assert [table["number"] for table in tables] == list(range(1, len(files) + 1))
    for table, file in zip(tables, files):
        rows = [[cell_text(cell) for cell in row] for row in table["cells"]]
        assert rows == csv_rows(file), file.name
        assert table["rows"] == len(rows)


@pytest.mark.parametrize("links", [False, True], ids=["text", "links"])
@pytest.mark.parametrize("page", grid_pages(), ids=lambda path: path.name)
def test_frames_are_the_grid_csv(page, links, tmp_path):
    pandas = pytest.importorskip("pandas", reason="pandas is missing (Debian's python3-pandas)")
    files = convert_to_csv(page, tmp_path, *(["--links"] if links else []))
    frames = nimbrell.read_html(page, links=links, header=None)
    assert len(frames) == len(files)
    for frame, file in zip(frames, files):
        assert isinstance(frame, pandas.DataFrame)
        expected = csv_rows(file)
        assert frame.values.tolist() == expected, file.name
        assert all(type(cell) is str for row in frame.itertuples(index=False) for cell in row)
        heads = frame.attrs["head_rows"]
        detected = nimbrell.read_html(page, links=links, tables=frame.attrs["number"])[0]
        assert detected.values.tolist() == expected[heads:], file.name
