// QString values shown as quoted text in failure messages. At namespace scope, so that the test
// framework's printer finds it beside QString; included, never copied, so that units compiled in
// one batch share it.
#pragma once

#include <QtCore/QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
