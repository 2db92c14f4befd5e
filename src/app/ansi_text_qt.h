#pragma once

#include <QString>
#include <string>

#include "platform/ansi_string.h"

namespace nox {

// Texts cross from the logic's code page 1252 to the widgets' Unicode here;
// line breaks are "\r\n" in the logic and "\n" on the screen.
inline QString QtFromAnsi(const std::string& ansi) {
  std::string utf8 = Utf8FromAnsi(ansi);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
      .replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

inline std::string AnsiFromQt(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return AnsiFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace nox
