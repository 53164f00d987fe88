/*
 * Builds the column lists of the data pump's sources on demand. GetColumns calls the subclass's
 * InitColumns once: a relation wraps its schema columns, while a custom query is opened on its own
 * connection and described by its result fields. Columns without a schema column get their type
 * from the client field type instead.
 */
#include "uDataPumpObjects.h"

#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBObjects.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_Statement.h"
#include "uKLR_StringList.h"

TDPResultSet::~TDPResultSet() = default;

std::vector<std::unique_ptr<TDPResultsetColumn>>& TDPResultSet::GetColumns() {
    if (!m_columnsMade) {
        // Marked first: a fill that raises is not run again, the list stays as far as it came
        m_columnsMade = true;
        InitColumns();
    }
    return Columns;
}

void TDPRelationResultset::InitColumns() {
    TKLR_InterfaceList* columns = Relation->GetColumns();
    // A relation without a column list yields no columns, and entries that are not IKLR_Column are
    // skipped.
    for (int i = 0; columns && i < columns->Count(); ++i)
        if (auto* c = Supports<IKLR_Column>(columns->Get(i)))
            Columns.push_back(std::make_unique<TDPResultsetColumn>(this, c));
}

TDPSQLResultset::TDPSQLResultset(TKLR_Connection* sourceConnection) {
    Connection.reset(KLR_CloneConnection(sourceConnection, true));
    Transaction.reset(KLR_GetTransaction(Connection.get(), true));
}

TDPSQLResultset::~TDPSQLResultset() {
    Dataset.reset();
    Transaction.reset();
    Connection.reset();
}

void TDPSQLResultset::InitColumns() {
    // The SQL text is read here, so a SetSQL after the columns were made does not change them.
    if (!Dataset) {
        Dataset.reset(KLR_GetDataset(Connection.get(), QStringLiteral("TDPSQLResultset.InitColumns")));
        Dataset->SetTransaction(Transaction.get());
        KStringList sql;
        sql.SetText(SQL);
        Dataset->SetSQL(sql);
    }
    Dataset->Open(false);
    // Closes the dataset on every way out of the function. The destructor must swallow errors,
    // because an exception leaving a destructor ends the program.
    struct TCloseScope {
        TKLR_Dataset* d;
        ~TCloseScope() {
            try {
                d->Close();
            } catch (...) {
                // closing after a failed read: the read's error is the one to show
            }
        }
    } closeScope{Dataset.get()};
    const int count = Dataset->GetFieldCount();
    for (int i = 0; i < count; ++i) {
        const QString name = Dataset->GetFieldName(i);
        auto column = std::make_unique<TDPResultsetColumn>(this, nullptr, Dataset->GetFieldType(i), Dataset->GetFieldSize(i),
                                                           Dataset->FieldIsFixedLength(name));
        column->SetName(name);
        Columns.push_back(std::move(column));
    }
}

TDPResultsetColumn::TDPResultsetColumn(TDPResultSet* resultSet, IKLR_Column* column, TFieldType fieldType, int size,
                                       bool fixedLength)
    : Column(column), ResultSet(resultSet) {
    // With a schema column these fields keep their defaults, since the getters ask the column.
    if (!column) {
        Datatype = FieldTypeToKLRDatatype(fieldType, size, fixedLength);
        DatatypeString = DPResultFieldTypeString(Datatype, size);
    }
}

QString DPResultFieldTypeString(TKLR_Datatype datatype, int size) {
    QString s = KLR_DatatypeToString(datatype, nullptr, 0);
    // A character field of size 20 gets "(20)" after its type name; other types show the name
    // alone.
    if (IsCharacterDatatype(datatype) && !IsTextBlobDatatype(datatype)) s += QStringLiteral("(%1)").arg(size);
    return s;
}
