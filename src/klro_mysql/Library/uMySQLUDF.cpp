#include "uMySQLUDF.h"

#include "uKLR_DDLList.h"

// "INTEGER", "REAL", "STRING", else "<unknown>"
template <class F>
QString TMySQLModule::ExternalResultText(F& udf) {
    switch (udf.ResultType()) {
    case dtInt32:
        return QStringLiteral("INTEGER");
    case dtDouble:
        return QStringLiteral("REAL");
    case dtCString:
        return QStringLiteral("STRING");
    default:
        return QStringLiteral("<unknown>");
    }
}

// CREATE [AGGREGATE] FUNCTION name RETURNS type SONAME 'library'
template <class F>
QString TMySQLModule::CreateExternalFunction(F& udf) {
    // The library as a string literal: double quotes would be an identifier under ANSI_QUOTES,
    // and a quote in the name would end the text
    return QStringLiteral("CREATE ") + (udf.Kind() == klrmy::utAggregate ? QStringLiteral("AGGREGATE ") : QString()) +
           QStringLiteral("FUNCTION ") + udf.GetDelimitedName() + QStringLiteral(" RETURNS ") + ExternalResultText(udf) +
           QStringLiteral(" SONAME ") + MySQLStringLiteral(udf.GetDLLName());
}

template class klrmodel::TExternalFunctionT<TMySQLSchemaObject, TMySQLModule>;

void TMySQLUDF::New() {
    TExternalFunctionT::New();
    m_s.Kind = klrmy::utFunction;
    m_s.ResultType = dtCString;
}

TDDLList* TMySQLUDF::ExtractDDL(TMetadataExtractOptions options) {
    TMySQLSchemaObject::ExtractDDL(options);
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";") : QString();
    if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + terminator, QStringLiteral("Drop Function"), LoadedCreateSQL());
    AddDDLItem(GetCreateSQL() + terminator, QStringLiteral("Create Function"));
    return GetDDL();
}
