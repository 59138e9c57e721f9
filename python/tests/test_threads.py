"""Pages converted on several threads at once (the engine runs without the
GIL), and a stop by Ctrl-C (SIGINT) as KeyboardInterrupt."""

import _thread
import concurrent.futures
import threading

import pytest

import nimbrell
from conftest import grid_pages


def test_threads_read_what_one_thread_reads():
    pages = grid_pages() * 4
    alone = [nimbrell.tables(page, links=True) for page in pages]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(lambda page: nimbrell.tables(page, links=True), pages))
    assert together == alone


def test_interrupt_stops_the_run_with_keyboard_interrupt():
    big = b"<table>" + b"<tr><td>a<td>b<td>c" * 400000 + b"</table>"
    started = threading.Event()

    def interrupt():
        started.wait()
        _thread.interrupt_main()

    helper = threading.Thread(target=interrupt)
    helper.start()
    with pytest.raises(KeyboardInterrupt):
        started.set()
        nimbrell.tables(big)
    helper.join()
    assert nimbrell.tables(b"<table><tr><td>after</table>")[0]["cells"] == [["after"]]
