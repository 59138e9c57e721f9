#include "input/content_type.h"

#include "nimbrell/front_end.h"

namespace nimbrell {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsCharsetName(std::string_view name) { return EqualsCaseless(name, "charset"); }

// A quoted value without its quotes and with its backslash escapes undone;
// the rest of the parameter after the closing quote is ignored.
std::string Unquoted(std::string_view value) {
  std::string out;
  for (std::size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out.push_back(value[i]);
  }
  return out;
}

// Where the parameter that begins at `from` (after a ";") ends: at the next
// ";" outside quotes.
std::size_t ParameterEnd(std::string_view text, std::size_t from) {
  bool quoted = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\\' && quoted) {
      ++i;
    } else if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == ';' && !quoted) {
      return i;
    }
  }
  return text.size();
}

}  // namespace

std::string CharsetOfContentType(std::string_view contentType) {
  std::size_t at = contentType.find(';');
  while (at < contentType.size()) {  // npos ends it too
    const std::size_t end = ParameterEnd(contentType, at + 1);
    const std::string_view parameter = contentType.substr(at + 1, end - at - 1);
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos && IsCharsetName(Trimmed(parameter.substr(0, equals)))) {
      const std::string_view value = Trimmed(parameter.substr(equals + 1));
      return value.starts_with('"') ? Unquoted(value) : std::string(value);
    }
    at = end;
  }
  return {};
}

}  // namespace nimbrell
