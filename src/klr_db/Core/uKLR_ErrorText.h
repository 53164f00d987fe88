// The text a window shows for an error it caught: the program's own exceptions carry their
// message as the user should read it, any other exception its what() in UTF-8.
#pragma once

#include <exception>

#include <QtCore/QString>

#include "uKLR_Exceptions.h"

inline QString KLR_ErrorText(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
    return QString::fromUtf8(e.what());
}
