#include "uSchemaMigrationGeneral.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <vector>

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"

void AddMessage(TMigrationMessageList& messages, int index, TMessageLevel level, const QString& text,
                const QString& detail) {
    if (index < 0 || size_t(index) >= messages.size())
        throw EListError(QStringLiteral("Message index out of bounds (%1)").arg(index));
    std::unique_ptr<TMigrationMessages>& entry = messages[size_t(index)];
    if (!entry) entry = std::make_unique<TMigrationMessages>();
    entry->Add(level, detail.isEmpty() ? text : text + QLatin1Char('|') + detail);
}

namespace {

// pHeader: the procedure headers; pKeys: the constraints but foreign keys, pForeignKeys: the
// foreign keys, once every key they may refer to exists
enum TPass : uint8_t { pHeader, pOther, pKeys, pForeignKeys };

// The passes in order: kind and which of its objects
struct TCreatePass {
    TKLR_ObjectType Kind;
    TPass Pass;
};
const TCreatePass PASSES[] = {
    {otExternalFunction, pOther}, {otDefault, pOther},    {otRule, pOther},   {otSequence, pOther},
    {otException, pOther},        {otStoredProcedure, pHeader}, {otStoredFunction, pOther},
    {otDomain, pOther},           {otTable, pOther},      {otConstraint, pKeys}, {otConstraint, pForeignKeys}, {otIndex, pOther},
    {otView, pOther},             {otTrigger, pOther},    {otRole, pOther},   {otStoredProcedure, pOther},
};

const QString CRLF = QStringLiteral("\n\r");

// Thrown to end the run after the target connection was lost
struct TConnectionLost {};

bool IdentifierChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Whether `text` names `name` as a whole identifier (case-insensitive, plain or delimited)
bool Names(const QString& text, const QString& name) {
    if (name.isEmpty()) return false;
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !IdentifierChar(text[at - 1])) && (end >= text.size() || !IdentifierChar(text[end]))) return true;
    }
    return false;
}

// The positions of the list's views, each after the views its source reads (list order
// otherwise, and for views that read each other)
std::vector<int> ViewsByDependencies(TKLR_InterfaceList* list, int total) {
    std::vector<int> views;
    std::vector<QString> names, sources;
    for (int i = 0; i < total; ++i) {
        IKLR_BaseInterface* object = list->Get(i);
        if (!object || object->GetObjectType() != otView) continue;
        views.push_back(i);
        names.push_back(object->GetName());
        auto* view = Supports<IKLR_View>(object);
        KStringList* source = view ? view->GetViewSource() : nullptr;
        sources.push_back(source ? source->Text() : QString());
    }
    std::vector<int> order;
    std::vector<uint8_t> state(views.size(), 0);  // 0 not placed, 1 being placed, 2 placed
    std::function<void(size_t)> place = [&](size_t v) {
        if (state[v] != 0) return;
        state[v] = 1;
        for (size_t w = 0; w < views.size(); ++w)
            if (w != v && state[w] == 0 && Names(sources[v], names[w])) place(w);
        state[v] = 2;
        order.push_back(views[v]);
    };
    for (size_t v = 0; v < views.size(); ++v) place(v);
    return order;
}

}  // namespace

int CreateObjectsRank(TKLR_ObjectType kind) {
    for (int i = 0; i < int(std::size(PASSES)); ++i)
        if (PASSES[i].Kind == kind) return i;
    return int(std::size(PASSES));
}

void CreateObjects(TKLR_InterfaceList* resultList, TMigrationMessageList& messages, TKLR_Connection* connection,
                   const TObjIndexToMessageMap& objIndexToMessageMap, const TMigrationCallback& callback) {
    std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(connection));
    statement->SetParamCheck(false);
    std::unique_ptr<TKLR_Transaction> transaction(KLR_GetTransaction(connection, false));
    statement->SetTransaction(transaction.get());
    const int total = resultList ? resultList->Count() : 0;
    int counter = 0;
    auto progress = [&](const QString& text) {
        if (callback) callback(nullptr, text, counter, total);
    };
    // The text of the statement run last (empty before the first)
    auto sqlText = [&] { return statement->GetSQL().Lines().join(QLatin1Char('\n')); };
    try {
        std::vector<int> inListOrder(size_t(std::max(total, 0)));
        std::iota(inListOrder.begin(), inListOrder.end(), 0);
        const std::vector<int> views = ViewsByDependencies(resultList, total);
        for (const TCreatePass& pass : PASSES) {
            for (int i : pass.Kind == otView ? views : inListOrder) {
                IKLR_BaseInterface* object = resultList->Get(i);
                if (!object || object->GetObjectType() != pass.Kind) continue;
                if (pass.Pass == pKeys || pass.Pass == pForeignKeys) {
                    auto* constraint = Supports<IKLR_Constraint>(object);
                    const bool foreign = constraint && constraint->GetConstraintType() == ctForeignKeyConstraint;
                    if (foreign != (pass.Pass == pForeignKeys)) continue;
                }
                const int messageIndex = objIndexToMessageMap.at(size_t(i));
                QString name = object->GetName();
                if (auto* constraint = Supports<IKLR_Constraint>(object); constraint && name.isEmpty())
                    name = QStringLiteral("constraint on %1").arg(constraint->GetRelationName());  // the server names it
                ++counter;
                TMetadataExtractOptions options{meoObjectDescription, meoPrimaryKeyConstraint, meoVolatile};
                options += pass.Pass == pHeader ? meoProcedureHeader : meoProcedureBody;
                TDDLList* ddl = nullptr;
                try {
                    auto* extractable = Supports<IKLR_DDLExtractable>(object);
                    if (!extractable) throw Exception(QStringLiteral("Object does not support IKLR_DDLExtractable"));
                    ddl = extractable->ExtractDDL(options);
                } catch (const std::exception& e) {
                    progress(QStringLiteral("Error while getting DDL for object \"%1\"...").arg(name));
                    AddMessage(messages, messageIndex, mlError,
                               QStringLiteral("Error while getting DDL for object (%1)").arg(name),
                               sqlText() + CRLF + QString::fromUtf8(e.what()));
                    continue;
                }
                if (!ddl || ddl->Count() == 0) continue;
                bool failed = false;
                try {
                    transaction->StartTransaction();
                } catch (const std::exception& e) {
                    progress(QStringLiteral("Error while creating object \"%1\"...").arg(name));
                    const bool lost = !connection->GetConnected();
                    AddMessage(messages, messageIndex, mlError,
                               lost ? QStringLiteral("Connection to the target database lost.")
                                    : QStringLiteral("Error while trying to create object (%1)").arg(name),
                               sqlText() + CRLF + QString::fromUtf8(e.what()));
                    if (lost) throw TConnectionLost{};
                    continue;
                }
                for (int d = 0; d < ddl->Count(); ++d) {
                    statement->GetSQL().SetText(ddl->Get(d)->SQL);
                    try {
                        statement->Execute();
                    } catch (const std::exception& e) {
                        const QString error = QString::fromUtf8(e.what());
                        progress(QStringLiteral("Error while creating object \"%1\"...").arg(name));
                        if (!connection->GetConnected()) {
                            AddMessage(messages, messageIndex, mlError,
                                       QStringLiteral("Connection to the target database lost."),
                                       sqlText() + CRLF + error);
                            throw TConnectionLost{};
                        }
                        AddMessage(messages, messageIndex, mlError,
                                   QStringLiteral("Error while trying to create object (%1)").arg(name),
                                   sqlText() + CRLF + error);
                        failed = true;
                    }
                }
                try {
                    transaction->Commit();
                    if (!failed) {
                        AddMessage(messages, messageIndex, mlMessage,
                                   QStringLiteral("Successfully created object (%1) in target database.").arg(name));
                        progress(QStringLiteral("Successfully created object \"%1\"...").arg(name));
                    }
                } catch (const std::exception& e) {
                    progress(QStringLiteral("Error while creating object \"%1\"...").arg(name));
                    try {
                        transaction->Rollback();
                    } catch (const std::exception&) {
                    }
                    if (!connection->GetConnected()) {
                        AddMessage(messages, messageIndex, mlError, QStringLiteral("Connection to the target database lost."),
                                   sqlText() + CRLF + QString::fromUtf8(e.what()));
                        throw TConnectionLost{};
                    }
                    AddMessage(messages, messageIndex, mlError,
                               QStringLiteral("Error while trying to create object (%1)").arg(name),
                               sqlText() + CRLF + QString::fromUtf8(e.what()));
                }
            }
        }
    } catch (const TConnectionLost&) {
        // The transaction of the object being created goes with the connection
        try {
            if (transaction->GetInTransaction()) transaction->Rollback();
        } catch (const std::exception&) {
        }
    }
}
