// The constraint editor's decisions offscreen on the generic fake schema: which types the
// new-constraint dialog offers and selects, its refusal of OK without a valid type, and the names
// a new constraint gets on each server; and its save runner over the replay library, where a
// server that cannot run here decides the order of drop, create and commits.
#include <QtCore/QRegularExpression>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "EditorFakes.h"
#include "Editors/fNewConstraint.h"
#include "Editors/uConstraintSave.h"
#include "KlrReplay.h"
#include "ShellFixture.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uRecorder.h"

namespace {

KPromptAnswer Answer(int result) {
    KPromptAnswer a;
    a.result = result;
    return a;
}

class ConstraintEditor : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MakeMain();
        schema = std::make_unique<fake::TFakeSchema>();
        schema->SetName(QStringLiteral("FAKE"));
        schema->Type = stFirebird;
        withKey = new fake::TFakeTable;
        withKey->SetName(QStringLiteral("CUSTOMERS"));
        auto* pk = new fake::TFakePrimaryKey;
        pk->SetName(QStringLiteral("PK_CUST"));
        withKey->AddConstraint(pk);
        withoutKey = new fake::TFakeTable;
        withoutKey->SetName(QStringLiteral("ORDERS"));
    }
    void TearDown() override {
        FreeObject(withKey);
        FreeObject(withoutKey);
        schema.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<fake::TFakeSchema> schema;
    fake::TFakeTable* withKey = nullptr;
    fake::TFakeTable* withoutKey = nullptr;
};

}  // namespace

TEST_F(ConstraintEditor, TheDialogOffersWhatTheTableAndServerAllow) {
    struct Case {
        const char* name;
        bool table, hasKey;
        TKLR_ConstraintTypes unsupported;
        bool pk, check, unique;
        TKLR_ConstraintType selected;
    };
    const Case cases[] = {
        {"a table without a key", true, false, {}, true, true, true, ctPrimaryKeyConstraint},
        {"a table with a key", true, true, {}, false, true, true, ctCheckConstraint},
        {"no table", false, false, {}, false, true, true, ctCheckConstraint},
        {"no check constraints", true, true, {ctCheckConstraint}, false, false, true, ctUniqueConstraint},
        {"neither check nor unique", true, true, {ctCheckConstraint, ctUniqueConstraint}, false, false, false,
         ctForeignKeyConstraint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        schema->Options().UnsupportedConstraints = c.unsupported;
        IKLR_Table* table = c.table ? (c.hasKey ? withKey : withoutKey) : nullptr;
        const TNewConstraintChoice choice = KLR_NewConstraintChoice(schema->GetSchemaOptions(), table);
        EXPECT_EQ(choice.PrimaryKey, c.pk);
        EXPECT_EQ(choice.Check, c.check);
        EXPECT_EQ(choice.Unique, c.unique);
        EXPECT_TRUE(choice.ForeignKey);
        EXPECT_EQ(choice.Selected, c.selected);

        TfrmNewConstraint dialog;
        dialog.Setup(schema.get(), table);
        EXPECT_EQ(dialog.rbPrimKey->isEnabled(), c.pk);
        EXPECT_EQ(dialog.rbCheck->isEnabled(), c.check);
        EXPECT_EQ(dialog.rbUnique->isEnabled(), c.unique);
        // The preselected button is accepted as it stands
        dialog.btnOKClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ConstraintType, c.selected);
    }
}

TEST_F(ConstraintEditor, TheDialogRefusesOKWithoutAValidTypeAndAnswersTheChoice) {
    {
        TfrmNewConstraint dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Constraint"));
        dialog.Setup(schema.get(), withKey);
        // A selected button that is disabled is no choice
        dialog.rbPrimKey->setChecked(true);
        prompter.Push(mrOk);
        dialog.btnOKClick();
        ASSERT_EQ(prompter.Requests().size(), 1u);
        EXPECT_EQ(prompter.Requests()[0].text, QStringLiteral("Select a valid constraint type first."));
        EXPECT_EQ(prompter.Requests()[0].type, mtError);
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(dialog.ConstraintType, ctUnknown);
    }
    // Through Execute: the user's choice, and Cancel
    prompter.SetHandler([](const KPromptRequest& r) {
        auto* d = qobject_cast<TfrmNewConstraint*>(r.dialog);
        if (!d) return Answer(mrCancel);
        d->rbRef->setChecked(true);
        d->btnOKClick();
        return Answer(d->result() == QDialog::Accepted ? mrOk : mrCancel);
    });
    EXPECT_EQ(TfrmNewConstraint::Execute(schema.get(), withoutKey), ctForeignKeyConstraint);
    prompter.SetHandler([](const KPromptRequest&) { return Answer(mrCancel); });
    EXPECT_EQ(TfrmNewConstraint::Execute(schema.get(), withoutKey), ctUnknown);
}

TEST_F(ConstraintEditor, NewConstraintNamesFollowTheTemplatesAndTheServer) {
    struct Case {
        const char* name;
        TKLR_SchemaType schemaType;
        TKLR_ConstraintType type;
        QString setting;  // the type's template setting, empty for the default
        QString expected;
        bool editable;
    };
    const Case cases[] = {
        {"check", stFirebird, ctCheckConstraint, {}, QStringLiteral("C_ORDERS"), true},
        {"unique", stFirebird, ctUniqueConstraint, {}, QStringLiteral("U_ORDERS"), true},
        {"primary key", stFirebird, ctPrimaryKeyConstraint, {}, QStringLiteral("PK_ORDERS"), true},
        {"foreign key keeps %REFTAB%", stFirebird, ctForeignKeyConstraint, {}, QStringLiteral("FK_ORDERS_%REFTAB%"), true},
        {"a template of the user's", stFirebird, ctUniqueConstraint, QStringLiteral("UQ_%TAB%_1"), QStringLiteral("UQ_ORDERS_1"), true},
        {"MySQL primary key", stMySQL, ctPrimaryKeyConstraint, {}, QStringLiteral("[system generated]"), false},
        {"MySQL foreign key", stMySQL, ctForeignKeyConstraint, {}, QStringLiteral("FK_ORDERS_%REFTAB%"), true},
        {"MySQL check keeps the factory's name", stMySQL, ctCheckConstraint, QStringLiteral("X_%TAB%"), QStringLiteral("NEW_CONSTRAINT"), true},
        {"MySQL unique keeps the factory's name", stMySQL, ctUniqueConstraint, {}, QStringLiteral("NEW_CONSTRAINT"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TNewConstraintName n = KLR_NewConstraintName(
            c.schemaType, c.type, QStringLiteral("ORDERS"), QStringLiteral("NEW_CONSTRAINT"),
            [&](const QString&, const QString& fallback) {
                return c.setting.isEmpty() ? fallback : c.setting;
            });
        EXPECT_EQ(n.Name, c.expected);
        EXPECT_EQ(n.Editable, c.editable);
    }
}

TEST_F(ConstraintEditor, OnlyInterBaseAndFirebirdReplaceAConstraintInOneTransaction) {
    for (TKLR_ConnectionType t : {ctInterBase, ctFirebird}) EXPECT_TRUE(KLR_ReplaceConstraintInOneTransaction(t)) << int(t);
    for (TKLR_ConnectionType t : {ctODBC, ctADO, ctMSSQL, ctMySQL}) EXPECT_FALSE(KLR_ReplaceConstraintInOneTransaction(t)) << int(t);
}

namespace {

// A unique key whose create and drop statements the test writes
class TScriptedUnique : public fake::TFakeUnique, public virtual IKLR_Dropable {
public:
    KLR_DECLARE_NEW_INSTANCE(TScriptedUnique)
    QString Create = QStringLiteral("CREATE UQ");
    QString GetCreateSQL() override { return Create; }
    QString GetDropSQL() override { return QStringLiteral("DROP UQ"); }
    bool GetCanDrop() override { return true; }
};

// The saver over the replay library of a connection type: what reached the server, in order,
// and what the recorder holds
class ConstraintSaveReplay : public ShellTest {
protected:
    void Open(TKLR_ConnectionType type) {
        MakeMain();
        replay = klrreplay::KReplay::Install(type);
        replay->SetStrict(false);
        connection.reset(KLR_GetConnection(type));
        connection->Connect();
        action.reset(KLR_GetStatement(connection.get(), QStringLiteral("Constraint Editor")));
        action->SetParamCheck(false);
        description.reset(KLR_GetStatement(connection.get(), QStringLiteral("Constraint Editor")));
        transaction.reset(KLR_GetTransaction(connection.get(), true));
        action->SetTransaction(transaction.get());
        description->SetTransaction(transaction.get());
        RecorderManager()->DestroyRecorder(connection.get());
        RecorderManager()->CreateRecorder(connection.get());
        RecorderManager()->StartRecording(connection.get(), rtRegular, QString());
        replay->ClearLog();
    }
    void TearDown() override {
        action.reset();
        description.reset();
        transaction.reset();
        if (connection) RecorderManager()->DestroyRecorder(connection.get());
        connection.reset();
        replay.reset();
        ShellTest::TearDown();
    }
    TConstraintSaver Saver(bool singleLineComments = true) {
        TConstraintStatements s;
        s.Connection = connection.get();
        s.Action = action.get();
        s.Description = description.get();
        s.Transaction = transaction.get();
        s.SingleLineComments = singleLineComments;
        return TConstraintSaver(s);
    }
    void Refuse(const QString& sql) {
        klrreplay::Reply r;
        r.Errors = {QStringLiteral("refused: ") + sql};
        replay->OnSql(sql, r);
    }
    QStringList Calls() const {
        QStringList r;
        for (const QString& line : replay->CallLines())
            if (!line.startsWith(QLatin1String("prepare"))) r << line;
        return r;
    }
    QStringList Recorded() const {
        return RecorderManager()->StatementList(connection.get()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*(CREATE|DROP|/\\*)")));
    }

    std::shared_ptr<klrreplay::KReplay> replay;
    std::unique_ptr<TKLR_Connection> connection;
    std::unique_ptr<TKLR_Statement> action, description;
    std::unique_ptr<TKLR_Transaction> transaction;
};

}  // namespace

TEST_F(ConstraintSaveReplay, ElsewhereTheDropCommitsFirstAndARetryOnlyCreates) {
    Open(ctMySQL);
    TScriptedUnique key;
    Refuse(QStringLiteral("CREATE UQ"));
    bool dropped = false;
    EXPECT_ANY_THROW(Saver().SaveChanged(&key, dropped));
    EXPECT_TRUE(dropped) << "the server no longer holds the old key";
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: DROP UQ"), QStringLiteral("commit"),
                                    QStringLiteral("start"), QStringLiteral("execute: CREATE UQ"), QStringLiteral("rollback")}));
    EXPECT_EQ(Recorded(), QStringList{QStringLiteral("DROP UQ;")});

    replay->Reset();
    replay->SetStrict(false);
    replay->ClearLog();
    Saver().SaveChanged(&key, dropped);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(replay->Statements(), QStringList{QStringLiteral("CREATE UQ")});
    EXPECT_EQ(Recorded(), (QStringList{QStringLiteral("DROP UQ;"), QStringLiteral("CREATE UQ;")}));
}

TEST_F(ConstraintSaveReplay, OnFirebirdARefusedCreateTakesTheDropBackWithIt) {
    Open(ctFirebird);
    TScriptedUnique key;
    Refuse(QStringLiteral("CREATE UQ"));
    bool dropped = false;
    EXPECT_ANY_THROW(Saver().SaveChanged(&key, dropped));
    EXPECT_FALSE(dropped);
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("start"), QStringLiteral("execute: DROP UQ"),
                                    QStringLiteral("execute: CREATE UQ"), QStringLiteral("rollback")}));
    EXPECT_TRUE(Recorded().isEmpty());
    // A refused new constraint: rolled back, nothing recorded
    EXPECT_ANY_THROW(Saver().SaveNew(&key));
    EXPECT_TRUE(Recorded().isEmpty());
    EXPECT_FALSE(transaction->GetInTransaction());
    // Accepted: both recorded, in the order they ran
    replay->Reset();
    replay->SetStrict(false);
    Saver().SaveChanged(&key, dropped);
    const QStringList recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_TRUE(recorded[0].startsWith(QLatin1String("DROP UQ")));
    EXPECT_TRUE(recorded[1].startsWith(QLatin1String("CREATE UQ")));
}

TEST_F(ConstraintSaveReplay, WithoutSingleLineCommentsTheCreateIsReCommented) {
    Open(ctFirebird);
    TScriptedUnique key;
    key.Create = QStringLiteral("CREATE UQ -- the key\r\n  (A)");
    Saver(false).SaveNew(&key);
    ASSERT_EQ(replay->Statements().size(), 1);
    EXPECT_FALSE(replay->Statements()[0].contains(QLatin1String("--"))) << replay->Statements()[0].toStdString();
    EXPECT_TRUE(replay->Statements()[0].contains(QLatin1String("the key")));
    replay->ClearLog();
    Saver(true).SaveNew(&key);
    EXPECT_EQ(replay->Statements(), QStringList{key.Create.trimmed()});
}

TEST_F(ConstraintEditor, TheEditorsQuestionsAreInTheLanguageFileWithTheirArguments) {
    std::unique_ptr<TfrmNewConstraint> form(KLR_CreateForm<TfrmNewConstraint>());
    const struct {
        const char* key;
        int arguments;
    } keys[] = {{"text.editor.savebeforeclosing", 0}, {"text.editor.createnew", 1},     {"text.editor.alterobject", 2},
                {"text.editor.dropobject", 2},        {"text.editor.cancelcreation", 1}, {"text.objecttype.Index", 0},
                {"text.objecttype.Constraint", 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        const QString text = form->LanguageText(QLatin1String(k.key));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(int(text.count(QStringLiteral("%s"))), k.arguments) << text.toStdString();
    }
}
