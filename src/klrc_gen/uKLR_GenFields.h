// Field and parameter rules that the ADO and ODBC classes of this library share: values of the
// current row read from the query component's fields, BLOB fields to and from streams, and the
// parameter conversions.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "KOdbcQuery.h"
#include "uKLR_DataSet.h"

class QIODevice;

namespace klrgen {

QString FieldAsString(KField& f);
int32_t FieldAsInteger(KField& f);   // a boolean field gives 1 or 0
int64_t FieldAsInt64(KField& f);     // a large-integer field's own value, others sign-extended
double FieldAsFloat(KField& f);
bool FieldAsBoolean(KField& f);
QVariant FieldAsVariant(KField& f);
QDateTime FieldAsDateTime(KField& f);
// Puts the data set in edit mode and gives the field the stream's bytes
void LoadFieldFromStream(KDataSet& ds, KField& f, QIODevice* stream, const char* unit);
void LoadFieldFromFile(KDataSet& ds, KField& f, const QString& fileName, const char* unit);
void SaveFieldToStream(KField& f, QIODevice* stream, const char* unit);
// The whole of a stream (from its start), or an assertion naming `unit` for a missing stream
QByteArray ReadStream(QIODevice* stream, const char* unit);

// Text into a parameter by index: text for text types, the text's bytes for binary types, text
// of the string type for a parameter of no type yet, and the text converted to the parameter's
// type for every other type.
void SetParamText(KOdbcParam& p, const QString& text);
// Variant into a parameter: a boolean into a non-boolean parameter becomes 1 or 0; text types
// take the variant as text; others take it as it comes.
void SetParamVariant(KOdbcParam& p, const QVariant& v);
int32_t ParamAsInteger(const KOdbcParam& p);
double ParamAsFloat(const KOdbcParam& p);
QDateTime ParamAsDateTime(const KOdbcParam& p);

// "select", "insert", "update", "delete" at the start of the trimmed, lower-cased text
int StatementTypeOfText(const QString& sql);  // a TKLR_StatementType value

}  // namespace klrgen
