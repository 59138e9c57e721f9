#pragma once

// A page that is no file, read by the front end for the run.

#include <functional>
#include <string>
#include <string_view>

namespace nimbrell {

// A page that is no file (a download, say): the front end reads it and hands
// the run its bytes as they come.
class PageReader {
 public:
  virtual ~PageReader() = default;

  // How the run names the page: in its claims on table files, and so in the
  // failures of other pages that meet them ("https://host/page.html").
  virtual std::string Name() const = 0;
  // What the page's table files begin with (see InputBaseName).
  virtual std::string BaseName() const = 0;

  // Reads the page from its start to its end, handing take each piece of its
  // bytes, in order. A failure to read it throws an exception whose what()
  // tells what failed ("HTTP 404"); it ends the run as a failure. An
  // exception from take is let through, after the reading stops. While it
  // waits, the reader asks goOn now and then whether to go on; once goOn
  // says no, it stops and returns, and the run ends as stopped.
  virtual void Read(const std::function<void(std::string_view bytes)>& take,
                    const std::function<bool()>& goOn) = 0;

  // The charset label the page's transport named (the charset of a
  // Content-Type header), or "" for none; asked once the page is read. The
  // grid reading decodes the page in it, when it is a known label and no
  // byte order mark says otherwise; the classic reading ignores it.
  virtual std::string TransportEncoding() const = 0;
};

}  // namespace nimbrell
