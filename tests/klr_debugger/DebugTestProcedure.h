// A debug procedure for the tests: expressions evaluate from a table (or raise a chosen error),
// a small parser builds assignments and blocks from text, and leaves record that they ran.
#pragma once

#include <map>
#include <ostream>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include "uDebugProcedure.h"
#include "uDebugRoutines.h"
#include "uKLR_Connection.h"

// Readable failure output
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isValid() ? v.metaType().name() : "invalid") << ':' << v.toString().toStdString();
}

namespace dbgtest {

// One text per value, the same for the server's and the engine's types
inline QString Norm(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : dt.toString(Qt::ISODate);
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d == double(qlonglong(d))) return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    default: return v.toString();
    }
}

// An error with the codes a server would report
class TFakeServerError : public Exception {
public:
    TFakeServerError(const QString& message, const QString& sqlCode, const QString& gdsCode)
        : Exception(message), SQLCode(sqlCode), GDSCode(gdsCode) {}
    TFakeServerError(const QString& message, const char* sqlCode, const char* gdsCode)
        : TFakeServerError(message, QString::fromLatin1(sqlCode), QString::fromLatin1(gdsCode)) {}
    QString SQLCode, GDSCode;
};

// Answers the codes of TFakeServerError, and a settable dialect
class TFakeConnection : public TKLR_Connection {
public:
    int32_t Dialect = 3;
    int32_t GetSQLDialect() override { return Dialect; }
    QString GetExceptionAttribute(const std::exception& e, const QString& name) override {
        if (auto* f = dynamic_cast<const TFakeServerError*>(&e)) {
            if (name == QLatin1String("SQLCODE")) return f->SQLCode;
            if (name == QLatin1String("GDSCODE")) return f->GDSCode;
        }
        return QString();
    }
};

// A leaf that records its text when it runs; a text "raise <sqlcode> <gdscode>" raises instead
class TTestLeaf : public TDebugSingleStatement {
public:
    static QStringList& Trace() {
        static QStringList t;
        return t;
    }

protected:
    void DoExecute() override {
        const QStringList parts = Text.split(QLatin1Char(' '));
        if (parts.value(0).startsWith(QLatin1String("raise")))
            throw TFakeServerError(Text, parts.value(1), parts.value(2));
        Trace().append(Text);
    }
};

// A leaf that reports a row count, as DML statements do
class TTestRowsLeaf : public TDebugSingleStatement, public IDebugRowsAffected {
public:
    int32_t Rows = 0;
    int32_t GetRowsAffected() const override { return Rows; }
};

class TFakeProcedure : public TDebugProcedure {
public:
    std::map<QString, QVariant> Values;          // expression -> value
    std::map<QString, QList<QVariant>> Series;   // expression -> a value per evaluation, the last kept
    std::map<QString, QString> Errors;           // expression -> message of the error it raises
    QStringList Evaluated;                       // every expression asked for, in order

    void EvalExpression(const QString& expression, QVariant& value, int32_t& status, TKLR_Datatype datatype) override {
        status = 0;
        value = QVariant();
        Evaluated.append(expression);
        if (const auto e = Errors.find(expression); e != Errors.end()) throw TFakeServerError(e->second, "-802", "335544321");
        TDebugProcedure::EvalExpression(expression, value, status, datatype);
        if (value.isValid()) return;
        if (auto s = Series.find(expression); s != Series.end() && !s->second.isEmpty()) {
            value = s->second.size() > 1 ? s->second.takeFirst() : s->second.first();
            return;
        }
        const auto it = Values.find(expression);
        if (it != Values.end()) value = it->second;
    }

    // DECLARE VARIABLE <name> <type>; ... BEGIN <name> = <expression>; | BEGIN ... END ... END
    void CreateExecutionTree(const QString& source) override {
        ClearCodeList(Words);
        Messages.Clear();
        ProcessToSeperateWords(source.trimmed(), QStringLiteral("^"), Words);
        int i = 0;
        while (i < Words.Count() && Words[i].toUpper() == QLatin1String("DECLARE")) {
            TDebugVariable* v = NewVariable();
            v->Name = Words[i + 2];
            v->TypeText = Words[i + 3];
            v->Datatype = v->TypeText.toUpper() == QLatin1String("INTEGER") ? dtInt32 : dtVarChar;
            v->Length = 100;
            v->DeclaredAt = Words.InfoRef(i + 2);
            i += 5;
        }
        if (i < Words.Count() && Words[i].toUpper() == QLatin1String("BEGIN")) ++i;
        Block(this, i);
    }

private:
    void Block(TDebugMultiStatement* parent, int& i) {
        while (i < Words.Count()) {
            const QString w = Words[i].toUpper();
            if (w == QLatin1String("END")) {
                EndLine = Words.Info(i)->Line;
                ++i;
                return;
            }
            if (w == QLatin1String("BEGIN")) {
                auto* b = TDebugStatement::Create<TDebugBeginEndBlock>(parent, QStringLiteral("BEGIN..END BLOCK"),
                                                                        Words.InfoRef(i));
                ++i;
                Block(b, i);
                continue;
            }
            const int at = i;
            i += 2;  // name and "="
            const QString expr = MakeExprStr(this, Words, i, QStringLiteral(";"), &Messages, true, false);
            auto* a = TDebugStatement::Create<TDebugAssignmentStatement>(parent, expr, Words.InfoRef(at));
            a->Variable = GetVariable(Words[at]);
            ++i;  // ";"
        }
    }
};

// Steps from the procedure to the end (at most `limit` steps); answers the steps taken
inline int RunToEnd(TDebugProcedure* p, int limit = 1000) {
    int steps = 0;
    for (TDebugStatement* s = p; s && steps < limit; ++steps) s = s->Execute();
    return steps;
}

}  // namespace dbgtest
