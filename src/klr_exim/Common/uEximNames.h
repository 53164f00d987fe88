// What the readers of the export/import library need apart from the export side: the message of
// any exception, and table and column names from a file made fit for a statement.
#pragma once

#include <exception>

#include <QtCore/QString>

class TKLR_Connection;

// The message of the exception in flight (the program's, the XML package's or any other)
QString EximMessageOf(const std::exception_ptr& error);

// A table or column name from a file made fit for a statement of `connection`: a plain
// identifier (a letter, then letters, digits, "_" and "$") stays as it is, any other name is
// quoted with the server's quote characters; a name with a control character, or an empty one,
// raises
QString EximSQLName(const QString& name, TKLR_Connection* connection);
