// What the readers of the export/import library need apart from the export side: the message of
// any exception, and table and column names from a file made fit for a statement.
#pragma once

#include <exception>

#include <QtCore/QString>

class TKLR_Connection;
class IKLR_Schema;

// The message of the exception in flight (the program's, the XML package's or any other)
QString EximMessageOf(const std::exception_ptr& error);

// A table or column name from a file written so that a statement of `connection` reaches exactly
// the object of that name, letter case included: the target schema's delimited name when a
// schema is given (its server's quoting rules and dialect), else the name enclosed in the
// server's quote characters. InterBase and Firebird in dialect 1 have no delimited names: a
// plain identifier (an ASCII letter, then ASCII letters, digits, "_" and "$") stays bare there,
// any other name raises. A name with a control character, or an empty one, raises.
QString EximSQLName(const QString& name, TKLR_Connection* connection, IKLR_Schema* schema = nullptr);
