#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "nimbrell/page_reader.h"

namespace nimbrell::python {

// A page a script hands over as bytes (or read from its file object). Its
// relative links stay unresolved: it has no location but its name, "page".
class BytesPage final : public PageReader {
 public:
  // The bytes must outlive the page.
  explicit BytesPage(std::string_view bytes) : bytes_(bytes) {}

  std::string Name() const override { return "page"; }
  std::string BaseName() const override { return "page"; }
  void Read(const std::function<void(std::string_view bytes)>& take,
            const std::function<bool()>& goOn) override;
  std::string TransportEncoding() const override { return ""; }

 private:
  std::string_view bytes_;
};

}  // namespace nimbrell::python
