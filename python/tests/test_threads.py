"""Pages converted on several threads at once (the engine runs without the
GIL), and a stop by Ctrl-C (SIGINT) as KeyboardInterrupt."""

import _thread
import concurrent.futures
import sys
import threading

import nimbrell
from nimbrell import _engine
from conftest import grid_pages


def test_threads_read_what_one_thread_reads():
    pages = grid_pages() * 4
    alone = [nimbrell.tables(page, links=True) for page in pages]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(lambda page: nimbrell.tables(page, links=True), pages))
    assert together == alone


def interrupted_call(page):
    """The engine's calls on the page as the profiler sees them ("c_call",
    then "c_return" or "c_exception"), with SIGINT arriving while the call
    runs: a thread waits for the call to begin, then interrupts the main
    thread. An interrupt that came before the call began (the thread won the
    race) is taken again."""
    for _ in range(20):
        events = []
        started = threading.Event()

        def profile(frame, event, arg):
            if event.startswith("c_") and arg is _engine.read:
                events.append(event)
                started.set()

        def interrupt():
            started.wait()
            _thread.interrupt_main()

        interval = sys.getswitchinterval()
        sys.setswitchinterval(1000)  # the thread runs only once the engine lets the GIL go
        helper = threading.Thread(target=interrupt)
        helper.start()
        sys.setprofile(profile)
        try:
            nimbrell.tables(page)
        except KeyboardInterrupt:
            pass
        finally:
            sys.setprofile(None)
            sys.setswitchinterval(interval)
            started.set()
            helper.join()
        if events:
            return events
    raise AssertionError("the interrupt never came during the call")


def test_interrupt_stops_the_run_with_keyboard_interrupt():
    big = b"<table>" + b"<tr><td>a<td>b<td>c" * 400000 + b"</table>"
    # The call itself raised: the run stopped, it did not finish first.
    assert interrupted_call(big) == ["c_call", "c_exception"]
    assert nimbrell.tables(b"<table><tr><td>after</table>")[0]["cells"] == [["after"]]


def test_other_threads_run_while_a_page_is_read():
    big = b"<table>" + b"<tr><td>a<td>b<td>c" * 400000 + b"</table>"
    started = threading.Event()
    ran = threading.Event()
    seen_at_return = []

    def profile(frame, event, arg):
        if arg is _engine.read:
            if event == "c_call":
                started.set()
            else:
                seen_at_return.append(ran.is_set())

    def other():
        started.wait()
        ran.set()

    # Without a switch asked for, a thread that waits gets the GIL only when
    # its holder lets it go: while the engine reads, or never during the call.
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    helper = threading.Thread(target=other)
    helper.start()
    sys.setprofile(profile)
    try:
        nimbrell.tables(big)
    finally:
        sys.setprofile(None)
        sys.setswitchinterval(interval)
        started.set()
        helper.join()
    # The other thread ran Python code before the call returned.
    assert seen_at_return == [True]
