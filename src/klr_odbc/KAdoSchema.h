// Schema rowsets of the ADO layer: the catalogue of a connection as rowsets with the columns of
// the OLE DB standard (TABLES, COLUMNS, PRIMARY_KEYS, INDEXES, FOREIGN_KEYS), and the provider's
// rule for writing names (its literal information), so that readers of a provider's schema need
// not know where the rows come from. KAdoConnection builds them from its ODBC connection's
// catalog calls and driver information; a test library may answer them from recorded rows.
#pragma once

#include <memory>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

class KDataSet;

enum class KAdoSchemaKind { Tables, Columns, PrimaryKeys, Indexes, ForeignKeys };

// "TABLES", "COLUMNS", "PRIMARY_KEYS", "INDEXES", "FOREIGN_KEYS"
QString KAdoSchemaKindName(KAdoSchemaKind kind);

// Collation of an index column in the INDEXES rowset
inline constexpr int kAdoCollationAscending = 1;
inline constexpr int kAdoCollationDescending = 2;

// How the provider writes names in its SQL (OLE DB's literal information): the characters around a
// delimited identifier (a suffix character inside the name is doubled) and the separators
// between a catalog or a schema name and the name it qualifies. Empty where the provider has
// none: a provider without quote characters delimits no name.
struct KAdoNameLiterals {
    QString QuotePrefix, QuoteSuffix;
    QString CatalogSeparator, SchemaSeparator;
};

class KAdoSchemaSource {
public:
    virtual ~KAdoSchemaSource() = default;
    // The rowset of `kind`, positioned on its first row. Restrictions are exact values in the
    // standard's order (an invalid QVariant or a missing one restricts nothing):
    //   Tables       catalog, schema, table, table type
    //   Columns      catalog, schema, table, column
    //   PrimaryKeys  catalog, schema, table
    //   Indexes      catalog, schema, index, type, table
    //   ForeignKeys  pk catalog, pk schema, pk table, fk catalog, fk schema, fk table
    // Errors of the data source are raised as EOdbcError.
    virtual std::unique_ptr<KDataSet> OpenSchema(KAdoSchemaKind kind, const QList<QVariant>& restrictions) = 0;
    // The provider's name literals; errors of the data source are raised as EOdbcError
    virtual KAdoNameLiterals NameLiterals() = 0;
    // Whether the source is connected (a link lost on the way leaves it not connected)
    virtual bool Connected() const = 0;
};

// The OLE DB type code (DBTYPE) an ODBC SQL type is reported as; 0 for types without one
int KAdoDbTypeOfSqlType(int sqlType);
// An ODBC referential action (SQL_CASCADE, ...) as the rule text of the FOREIGN_KEYS rowset
QString KAdoRuleText(const QVariant& odbcRule);
