/*
 * Builds the store link from the encoded application identifier and opens it.
 */
#include "core/RateUsSO.h"

#include <cctype>

#include "services/Application.h"

namespace Vorning {
namespace {
// Percent-encodes everything but the unreserved characters of a URL query value.
std::string QueryValue(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because isalnum is undefined for negative values and the shift below needs 0 to 255.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High half first, then low: '/' is 0x2F, giving "%2F".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}
}  // namespace

std::string RateUsSO::StoreLink() {
  return "market://details?id=" + QueryValue(engine::Application::identifier());
}

void RateUsSO::Play() { engine::Application::OpenURL(StoreLink()); }

}  // namespace Vorning
