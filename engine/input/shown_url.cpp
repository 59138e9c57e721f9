#include "input/shown_url.h"

#include "ada.h"
#include "nimbrell/url_page.h"

namespace nimbrell {
namespace {

// A URL the parser refuses is cut by hand: the parser gives none of its pieces.
std::string WithoutUserInfo(std::string_view url) {
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::string(url);
  const std::size_t hostStart = schemeEnd + 3;
  const std::size_t pathStart = std::min(url.find_first_of("/?#\\", hostStart), url.size());
  const std::size_t at = url.substr(0, pathStart).rfind('@');
  if (at == std::string_view::npos || at < hostStart) return std::string(url);
  return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

}  // namespace

std::string UrlWithoutPassword(std::string_view url) {
  auto parsed = ada::parse<ada::url_aggregator>(url);
  if (!parsed) return WithoutUserInfo(url);
  parsed->set_password("");
  return std::string(parsed->get_href());
}

std::string ShownFileName(const std::string& file) {
  return IsUrl(file) ? UrlWithoutPassword(file) : file;
}

std::string WithoutPassword(std::string text, std::string_view password) {
  if (password.empty()) return text;
  std::string secret(1, ':');
  secret.append(password).push_back('@');
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, from)) {
    out.append(text, from, at - from).push_back('@');
    from = at + secret.size();
  }
  return out.append(text, from);
}

}  // namespace nimbrell
