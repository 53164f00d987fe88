// The completion front end's insert rules for the routine kinds besides procedures (stored and
// external functions), sequences per server, and where the caret scan places a delimited name.
#include <gtest/gtest.h>

#include "InsightFixtures.h"
#include "uKLR_DBInterfaces.h"

using namespace insighttest;

namespace {

class TFunction : public fake::TFakeSearchable, public virtual IKLR_StoredFunction {
public:
    int Inputs = 0;
    TKLR_ObjectType GetObjectType() override { return otStoredFunction; }
    TKLR_RoutineSQLIndication GetSQLIndication() override { return rsqlWritesSQL; }
    void SetSQLIndication(TKLR_RoutineSQLIndication) override {}
    TKLR_RoutineSQLSecurity GetSQLSecurity() override { return rsecInvoker; }
    void SetSQLSecurity(TKLR_RoutineSQLSecurity) override {}
    bool GetDeterministic() override { return false; }
    void SetDeterministic(bool) override {}
    IKLR_RoutineParameter* CreateParameter(TKLR_RoutineParamType) override { return nullptr; }
    void AddParameter(IKLR_RoutineParameter*) override {}
    void RemoveParameter(IKLR_RoutineParameter*) override {}
    IKLR_RoutineParameter* ParamByName(const QString&, TKLR_RoutineParamType) override { return nullptr; }
    KStringList* GetFunctionSource() override { return &m_lines; }
    void SetFunctionSource(const KStringList& v) override { m_lines = v; }
    QString GetFunctionDef(bool withName) override { return withName ? GetName() : QString(); }
    int GetInputCount() override { return Inputs; }
    IKLR_RoutineParameter* GetInputParameter(int) override { return nullptr; }
    IKLR_RoutineParameter* GetResult() override { return nullptr; }
    TKLR_FunctionNullCallBehaviour GetNullCallBehaviour() override { return fncbCalledOnNullInput; }
    void SetNullCallBehaviour(TKLR_FunctionNullCallBehaviour) override {}
    bool GetIsSelectable() override { return false; }
    void MoveParameter(const QString&, TKLR_Direction) override {}

private:
    KStringList m_lines;
};

class TExternalFunction : public fake::TFakeObject, public virtual IKLR_ExternalFunction {
public:
    TKLR_ObjectType GetObjectType() override { return otExternalFunction; }
    QString GetFunctionDef(bool withName) override { return withName ? GetName() : QString(); }
    QString GetDLLName() override { return QStringLiteral("ib_udf"); }
};

struct InsertRulesTest : ::testing::Test, TOwnedObjects {
    TRegisteredFactory registered;
    TTypedSchema* ib = new TTypedSchema(stInterBase);
    TTypedSchema* fb = new TTypedSchema(stFirebird);
    TTypedSchema* mssql = new TTypedSchema(stMSSQL);
    TTypedSchema* oracle = new TTypedSchema(stOracle);
    ~InsertRulesTest() override {
        for (TObject* o : owned) FreeObject(o);
        owned.clear();
        for (TTypedSchema* s : {ib, fb, mssql, oracle}) FreeObject(s);
    }
    // Asks for a list at the marked caret, so the front end knows where the caret stands
    void At(const char* marked) {
        TFakeMemo memo(QString::fromUtf8(marked));
        TSQLInsightItems items;
        bool allow = true;
        TPopupType type = ptListBox;
        QString start;
        QPoint pos = memo.Caret;
        SQLInsight().GetCodeInsightItems(memo, ib, items, allow, type, start, pos);
    }
};

}  // namespace

TEST_F(InsertRulesTest, FunctionsExternalFunctionsAndSequencesByServerAndStatement) {
    auto* ibFunc = Make<TFunction>("F_TAX", ib);
    ibFunc->Inputs = 1;
    auto* ibFuncNoInput = Make<TFunction>("F_NOW", ib);
    auto* msFunc = Make<TFunction>("F_TAX", mssql, "dbo");
    msFunc->Inputs = 2;
    auto* udf = Make<TExternalFunction>("STRLEN", ib);
    auto* fbGen = Make<TSequence>("GEN_ORDER", fb);
    auto* oraSeq = Make<TSequence>("SEQ_ORDER", oracle, "SHOP");
    At("SELECT |");
    struct Case {
        const char* what;
        TKLR_StatementType st;
        IInterface* object;
        const char* expected;
    } cases[] = {
        {"IB function with inputs in a SELECT", stSelect, ibFunc, "F_TAX ("},
        {"IB function with inputs in an UPDATE", stUpdate, ibFunc, "F_TAX ("},
        {"IB function with inputs in DDL", stDDL, ibFunc, "F_TAX"},
        {"IB function without inputs", stSelect, ibFuncNoInput, "F_NOW"},
        {"MS SQL function: no bracket, unqualified with one schema", stSelect, msFunc, "F_TAX"},
        {"external function", stSelect, udf, "STRLEN("},
        {"external function in DDL", stDDL, udf, "STRLEN"},
        {"Firebird generator", stSelect, fbGen, "GEN_ORDER, 1)"},
        {"Firebird generator in DDL", stDDL, fbGen, "GEN_ORDER"},
        {"Oracle sequence: just the qualified name", stSelect, oraSeq, "SHOP.SEQ_ORDER"},
    };
    for (const Case& c : cases) {
        QString text = QStringLiteral("~X~");
        SQLInsight().InsertHint(c.st, text, c.object, nullptr);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.what;
    }
    mssql->Options().MultipleSchemas = true;
    QString text = QStringLiteral("~X~");
    SQLInsight().InsertHint(stSelect, text, msFunc, nullptr);
    EXPECT_EQ(text, QStringLiteral("dbo.F_TAX"));
}

TEST_F(InsertRulesTest, CaretStateScanAcrossLinesAndQuotes) {
    // (text with the caret marked, expected state with brackets counted)
    struct Case {
        const char* marked;
        TCaretTextState state;
    } cases[] = {
        {"SELECT \"A B|", TCaretTextState::DoubleQuoted},
        {"SELECT \"A\" |", TCaretTextState::Normal},
        {"SELECT [A B|", TCaretTextState::Bracketed},
        {"SELECT [A] |", TCaretTextState::Normal},
        {"SELECT 'a [b' |", TCaretTextState::Normal},       // a bracket inside a literal opens nothing
        {"SELECT '\"' , [x|", TCaretTextState::Bracketed},  // nor a double quote
        {"-- note\nSELECT |", TCaretTextState::Normal},      // a line comment ends at the line break
        {"/* a\n b */ SELECT |", TCaretTextState::Normal},
        {"/* a\n b |", TCaretTextState::BlockComment},
        {"SELECT '/* x' , |", TCaretTextState::Normal},
        {"SELECT '|", TCaretTextState::Normal},  // the last character is not a position of its own
    };
    for (const Case& c : cases) {
        TFakeMemo memo(QString::fromUtf8(c.marked));
        EXPECT_EQ(int(KLR_ScanCaretState(memo.Lines, memo.Caret, true)), int(c.state)) << c.marked;
    }
    // Without the bracket state "[" is a plain character
    TFakeMemo memo(QStringLiteral("SELECT [A -- B|"));
    EXPECT_TRUE(KLR_CaretInComment(memo.Lines, memo.Caret));
    // A caret beyond the last line scans the whole text
    EXPECT_TRUE(KLR_CaretInComment(QStringList{QStringLiteral("/* open")}, QPoint(0, 5)));
}
