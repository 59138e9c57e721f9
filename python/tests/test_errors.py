"""Failures as nimbrell.Error with the converter's words, never a crash;
pages downloaded from a server of the test's own on 127.0.0.1."""

import http.server
import re
import threading

import pytest

import nimbrell

PAGE = b"<table><tr><td>served</table>"


def test_missing_and_odd_files(tmp_path):
    missing = tmp_path / "missing.html"
    with pytest.raises(nimbrell.Error) as failure:
        nimbrell.read_html(missing)
    assert str(failure.value) == "File not found: %s" % missing
    assert failure.value.table == 0
    with pytest.raises(nimbrell.Error, match="^Not a regular file: "):
        nimbrell.tables(tmp_path)


@pytest.mark.parametrize("call, message", [
    (lambda: nimbrell.tables(b"", match="("), "bad match pattern '(': missing closing parenthesis"),
])
def test_refused_options(call, message):
    with pytest.raises(nimbrell.Error, match=re.escape(message)):
        call()


def test_sources_that_are_none():
    with pytest.raises(TypeError, match="source must be a path, a URL, bytes or a file object"):
        nimbrell.tables(42)


class Pages(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/page.html":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(PAGE)))
            self.end_headers()
            self.wfile.write(PAGE)
        else:
            self.send_error(404)

    def log_message(self, *args):
        pass


@pytest.fixture
def server():
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Pages)
    thread = threading.Thread(target=httpd.serve_forever, daemon=True)
    thread.start()
    yield "http://127.0.0.1:%d" % httpd.server_address[1]
    httpd.shutdown()
    httpd.server_close()
    thread.join()


def test_urls_are_downloaded(server):
    assert nimbrell.tables(server + "/page.html")[0]["cells"] == [["served"]]
    with pytest.raises(nimbrell.Error, match="^HTTP 404$"):
        nimbrell.tables(server + "/missing.html")


def test_a_refused_connection(server):
    port = int(server.rsplit(":", 1)[1])
    closed = http.server.HTTPServer(("127.0.0.1", 0), Pages)
    address = "http://127.0.0.1:%d/page.html" % closed.server_address[1]
    closed.server_close()
    with pytest.raises(nimbrell.Error, match="^Connection refused"):
        nimbrell.tables(address)
    assert port
