// The trigger editor on the Firebird test server through the InterBase module's trigger objects,
// with the test GUI factory's pages standing in for the module's (the test edits the window's
// trigger as a user would): a trigger made from the shipped template created, altered, described
// and dropped; the recorder holding exactly the committed statements in order; trigger files
// saved and loaded onto another table, and bad files and folders leaving the edited trigger
// alone; two windows on one trigger; an attachment ended before a save.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "fEditTrigger.h"
#include "uObjectEditors.h"
#include "KlrFirebirdConnectionSupport.h"
#include "NavigatorFixture.h"
#include "fMessage.h"
#include "uKLR_Connection.h"
#include "uKLR_InterfaceList.h"
#include "uRecorder.h"

using namespace navtest;

namespace {

KPromptAnswer TriggerReply(int result, const QString& value = QString()) {
    KPromptAnswer a;
    a.result = result;
    a.value = value;
    return a;
}

QStringList TriggerColumn(TKLR_Connection* c, const QString& sql) { return klrfbtest::FirstColumn(c, sql); }
void TriggerExec(TKLR_Connection* c, const QString& sql) { klrfbtest::Execute(c, sql); }

class TriggerEditorServers : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        KLR_REQUIRE_SERVER(klrtest::Server::Firebird);
        KLR_InstallObjectEditors();
        second = Database().Connect();
        TriggerExec(second.get(), QStringLiteral("create table TR56_T (ID integer, NAME varchar(20))"));
        TriggerExec(second.get(), QStringLiteral("create table TR56_U (ID integer)"));
        TriggerExec(second.get(), QStringLiteral("create trigger TR56_T_BI for TR56_T active before insert position 0 as begin new.NAME = 'x'; end"));
        entry = Entry(QStringLiteral("triggereditor"));
        navigator = Open(entry.get());
        schema = navigator->GetDefaultSchema();
        gui = std::make_unique<klrtest::TTestGUIFactory>(schema->GetSchemaType());
        RecorderManager()->StartRecording(navigator->GetConnection(), rtRegular, QString());
        Push({});
    }
    void TearDown() override {
        for (const QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        gui.reset();
        second.reset();
        NavigatorTest::TearDown();
    }
    template <class T>
    T* Keep(T* w) {
        windows << QPointer<QWidget>(w);
        return w;
    }
    // The answers in turn: a number answers a question, a text a file dialog; messages are
    // collected, the messages window confirmed when it lets the user go on
    void Push(std::initializer_list<QVariant> answers) {
        for (const QVariant& a : answers) m_answers << a;
        strict.SetHandler([this](const KPromptRequest& r) {
            if (auto* m = qobject_cast<TfrmMessage*>(r.dialog)) {
                Shown << m->RowsText();
                return TriggerReply(m->btnContinue->isEnabled() ? mrOk : mrCancel);
            }
            if (r.kind == KPromptRequest::Message) {
                Messages << r.text;
                return TriggerReply(mrOk);
            }
            if (m_answers.isEmpty()) {
                ADD_FAILURE() << "a question the test did not expect: " << r.text.toStdString();
                return TriggerReply(mrCancel);
            }
            const QVariant a = m_answers.takeFirst();
            Asked << (r.kind == KPromptRequest::Confirmation ? r.value : r.text);
            if (a.typeId() == QMetaType::QString) return TriggerReply(mrOk, a.toString());
            return TriggerReply(a.toInt());
        });
    }
    QStringList Recorded() const {
        return RecorderManager()->StatementList(navigator->GetConnection()).Lines().filter(
            QRegularExpression(QStringLiteral("^\\s*(CREATE|ALTER|DROP|COMMENT)"), QRegularExpression::CaseInsensitiveOption));
    }
    IKLR_Relation* Relation(const QString& name) {
        return Supports<IKLR_Relation>(schema->GetRelations()->ByName(name, QString(), false));
    }
    TfrmEditTrigger* OpenOn(const QString& relation) {
        return Keep(TfrmEditTrigger::Create(navigator, schema, navigator->GetSchemaList(), Relation(relation), nullptr));
    }
    // A new trigger of the relation made from the template, before insert
    TfrmEditTrigger* NewTrigger(const QString& relation, const QString& name) {
        auto* e = Keep(TfrmEditTrigger::CreateNew(navigator, schema, navigator->GetSchemaList(), Relation(relation)));
        e->cbTriggers->setEditText(name);
        e->Trigger()->SetFireTiming({tftBefore});
        e->Trigger()->SetFireOperations({tfoInsert});
        return e;
    }
    QString Source(const QString& trigger) {
        return TriggerColumn(second.get(), QStringLiteral("select rdb$trigger_source from rdb$triggers where rdb$trigger_name = '%1'").arg(trigger))
            .value(0);
    }
    QStringList Triggers(const QString& relation) {
        return TriggerColumn(second.get(), QStringLiteral("select rdb$trigger_name from rdb$triggers where rdb$relation_name = '%1' "
                                                   "and coalesce(rdb$system_flag, 0) = 0 order by 1").arg(relation));
    }

    QStringList Shown, Messages, Asked;
    QList<QVariant> m_answers;
    std::unique_ptr<klrtest::TTestRegisteredDatabase> entry;
    TfrmDatabaseNavigator* navigator = nullptr;
    IKLR_Schema* schema = nullptr;
    std::unique_ptr<klrtest::TTestGUIFactory> gui;
    std::unique_ptr<TKLR_Connection> second;
    QList<QPointer<QWidget>> windows;
};

}  // namespace

TEST_F(TriggerEditorServers, ATriggerFromTheTemplateIsCreatedAlteredDescribedAndDropped) {
    TfrmEditTrigger* e = NewTrigger(QStringLiteral("TR56_T"), QStringLiteral("TR56_T_NEW"));
    // The shipped template's source as it stands: its AS is not written a second time
    Push({mrYes});  // "Create new trigger?"
    e->aSave->trigger();
    ASSERT_EQ(Triggers(QStringLiteral("TR56_T")), (QStringList{QStringLiteral("TR56_T_BI"), QStringLiteral("TR56_T_NEW")}))
        << Shown.join('|').toStdString() << Messages.join('|').toStdString();
    EXPECT_TRUE(Source(QStringLiteral("TR56_T_NEW")).contains(QLatin1String("trigger body")));
    ASSERT_NE(e->Trigger(), nullptr);
    EXPECT_FALSE(e->Trigger()->IsNew());
    EXPECT_EQ(e->cbTriggers->currentText(), QStringLiteral("TR56_T_NEW"));

    // Altered: the body changes on the server
    e->Trigger()->SetSource(QStringLiteral("BEGIN\r\n  new.NAME = 'altered';\r\nEND"));
    Push({mrYes});  // "Alter trigger TR56_T_NEW?"
    e->aSave->trigger();
    EXPECT_TRUE(Source(QStringLiteral("TR56_T_NEW")).contains(QLatin1String("'altered'"))) << Messages.join('|').toStdString();

    // Described, with a quote and a line break
    const QString description = QStringLiteral("It's the\nnew one");
    e->memDescription->setPlainText(description);
    EXPECT_TRUE(e->IsObjectModified());
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(TriggerColumn(second.get(), QStringLiteral("select rdb$description from rdb$triggers where rdb$trigger_name = 'TR56_T_NEW'"))
                  .value(0)
                  .replace(QLatin1String("\r\n"), QLatin1String("\n")),
              description)
        << Messages.join('|').toStdString();

    // Dropped
    Push({mrYes});  // "Drop trigger TR56_T_NEW?"
    e->btnDropClick();
    EXPECT_EQ(Triggers(QStringLiteral("TR56_T")), QStringList{QStringLiteral("TR56_T_BI")});
    EXPECT_FALSE(schema->GetTriggers()->ByName(QStringLiteral("TR56_T_NEW"), QString(), false));
    EXPECT_EQ(Asked, (QStringList{QStringLiteral("editor.trigger.createnew"), QStringLiteral("editor.trigger.alter"),
                                  QStringLiteral("editor.trigger.alter"), QStringLiteral("editor.trigger.drop")}));

    // The recorder holds what was committed, in order
    const QStringList recorded = Recorded();
    ASSERT_GE(recorded.size(), 4) << recorded.join('|').toStdString();
    EXPECT_TRUE(recorded.first().startsWith(QLatin1String("CREATE TRIGGER")));
    EXPECT_TRUE(recorded.last().startsWith(QLatin1String("DROP TRIGGER")));
    EXPECT_EQ(recorded.filter(QStringLiteral("COMMENT ON TRIGGER")).size(), recorded.filter(QStringLiteral("COMMENT ON")).size());
}

TEST_F(TriggerEditorServers, ARefusedCreateAndAnEndedAttachmentRecordNothing) {
    TfrmEditTrigger* e = NewTrigger(QStringLiteral("TR56_T"), QStringLiteral("TR56_T_BAD"));
    e->Trigger()->SetSource(QStringLiteral("BEGIN\r\n  new.NO_SUCH_COLUMN = 1;\r\nEND"));
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(Triggers(QStringLiteral("TR56_T")), QStringList{QStringLiteral("TR56_T_BI")});
    EXPECT_TRUE(Recorded().isEmpty());
    ASSERT_NE(e->Trigger(), nullptr);
    EXPECT_TRUE(e->Trigger()->IsNew());
    EXPECT_TRUE(e->NamingNewTrigger());
    EXPECT_FALSE(Messages.isEmpty() && Shown.isEmpty());

    // The attachment ended from a second connection: the save fails and the trigger stays new
    e->Trigger()->SetSource(QStringLiteral("BEGIN\r\nEND"));
    const QString id = TriggerColumn(navigator->GetConnection(), QStringLiteral("select current_connection from rdb$database")).value(0);
    TriggerExec(second.get(), QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(id));
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(Triggers(QStringLiteral("TR56_T")), QStringList{QStringLiteral("TR56_T_BI")});
    EXPECT_TRUE(Recorded().isEmpty());
    ASSERT_NE(e->Trigger(), nullptr);
    EXPECT_TRUE(e->Trigger()->IsNew());
}

TEST_F(TriggerEditorServers, ATriggerFileIsLoadedOntoTheSelectedTableAndBadFilesChangeNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("bi.trf"));
    TfrmEditTrigger* e = OpenOn(QStringLiteral("TR56_T"));
    ASSERT_NE(e->Trigger(), nullptr);
    ASSERT_EQ(e->Trigger()->GetName(), QStringLiteral("TR56_T_BI"));

    // "Save" without a name asks for one; an unwritable folder keeps the old name
    Push({QStringLiteral("/nonexistent/folder/x.trf")});
    EXPECT_ANY_THROW(e->aSaveToFileExecute());
    EXPECT_EQ(e->FileName(), QStringLiteral("-Unnamed-"));
    Push({file});
    e->aSaveToFileExecute();
    EXPECT_EQ(e->FileName(), file);
    ASSERT_TRUE(QFile::exists(file));

    // Bad files: malformed, a procedure's, missing. The edited (changed) trigger stays as it was
    const QString malformed = dir.filePath(QStringLiteral("malformed.trf"));
    const QString procedure = dir.filePath(QStringLiteral("proc.trf"));
    {
        QFile f(malformed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>\n<TRIGGER NAME=\"X\"");
        QFile p(procedure);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write("<?xml version=\"1.0\"?>\n<PROCEDURE NAME=\"P\" SOURCE=\"begin end\"></PROCEDURE>\n");
    }
    e->Trigger()->SetSource(QStringLiteral("BEGIN\r\n  new.NAME = 'edited';\r\nEND"));
    IKLR_Trigger* edited = e->Trigger();
    for (const QString& bad : {malformed, procedure, dir.filePath(QStringLiteral("missing.trf"))}) {
        SCOPED_TRACE(bad.toStdString());
        Push({bad});
        EXPECT_ANY_THROW(e->aLoadFromFileExecute());
        EXPECT_EQ(e->Trigger(), edited);
        EXPECT_TRUE(e->Trigger()->GetSource().contains(QLatin1String("'edited'")));
        EXPECT_EQ(e->FileName(), file);
        EXPECT_FALSE(e->NamingNewTrigger());
    }

    // Loaded onto another table: the unsaved edits are asked about first, and the file's trigger
    // takes the selected table, whatever the file names
    Asked.clear();
    Push({file, mrCancel});  // "save before creating a new trigger?": cancel keeps everything
    e->aLoadFromFileExecute();
    EXPECT_EQ(Asked.value(1), QStringLiteral("editor.trigger.beforenew"));
    EXPECT_EQ(e->Trigger(), edited);
    EXPECT_FALSE(e->NamingNewTrigger());
    Push({mrNo});  // "save before selecting a different trigger?"
    e->cbRelations->setCurrentIndex(e->cbRelations->findText(QStringLiteral("TR56_U")));
    ASSERT_EQ(e->Relation(), Relation(QStringLiteral("TR56_U")));
    EXPECT_EQ(e->Trigger(), nullptr);
    Push({file});
    e->aLoadFromFileExecute();
    ASSERT_NE(e->Trigger(), nullptr);
    EXPECT_TRUE(e->Trigger()->IsNew());
    EXPECT_TRUE(e->NamingNewTrigger());
    EXPECT_EQ(e->Trigger()->GetRelationName(), QStringLiteral("TR56_U"));
    EXPECT_EQ(e->FileName(), file);
    e->cbTriggers->setEditText(QStringLiteral("TR56_U_BI"));
    e->Trigger()->SetSource(QStringLiteral("BEGIN\r\nEND"));
    Push({mrYes});
    e->aSave->trigger();
    EXPECT_EQ(Triggers(QStringLiteral("TR56_U")), QStringList{QStringLiteral("TR56_U_BI")}) << Messages.join('|').toStdString();
}

TEST_F(TriggerEditorServers, ASaveInOneWindowReloadsTheOtherAskingFirstWhenItHasEdits) {
    TfrmEditTrigger* first = OpenOn(QStringLiteral("TR56_T"));
    TfrmEditTrigger* other = OpenOn(QStringLiteral("TR56_T"));
    ASSERT_NE(first->Trigger(), nullptr);
    ASSERT_NE(other->Trigger(), nullptr);
    first->Trigger()->SetSource(QStringLiteral("BEGIN\r\n  new.NAME = 'first';\r\nEND"));
    Push({mrYes});
    first->aSave->trigger();
    TfrmMain::ProcessMessages();
    ASSERT_NE(other->Trigger(), nullptr);
    EXPECT_TRUE(other->Trigger()->GetSource().contains(QLatin1String("'first'")));
    EXPECT_FALSE(other->Trigger()->IsChanged());

    // With edits of its own the other window asks; No takes the saved trigger
    other->Trigger()->SetSource(QStringLiteral("BEGIN\r\n  new.NAME = 'mine';\r\nEND"));
    first->Trigger()->SetSource(QStringLiteral("BEGIN\r\n  new.NAME = 'second';\r\nEND"));
    Asked.clear();
    Push({mrYes, mrNo});
    first->aSave->trigger();
    TfrmMain::ProcessMessages();
    EXPECT_EQ(Asked, (QStringList{QStringLiteral("editor.trigger.alter"), QStringLiteral("editor.trigger.selectnew")}));
    ASSERT_NE(other->Trigger(), nullptr);
    EXPECT_TRUE(other->Trigger()->GetSource().contains(QLatin1String("'second'")));
    EXPECT_TRUE(Source(QStringLiteral("TR56_T_BI")).contains(QLatin1String("'second'")));
}

TEST_F(TriggerEditorServers, ATriggerWithAQuoteABlankAndANonAsciiLetterInItsNameIsCreatedAndDropped) {
    const QString name = QStringLiteral("TR56 \"Ö\" bi");
    TfrmEditTrigger* e = NewTrigger(QStringLiteral("TR56_T"), name);
    Push({mrYes});
    e->aSave->trigger();
    ASSERT_EQ(Triggers(QStringLiteral("TR56_T")), (QStringList{name, QStringLiteral("TR56_T_BI")}))
        << Shown.join('|').toStdString() << Messages.join('|').toStdString();
    ASSERT_NE(e->Trigger(), nullptr);
    EXPECT_EQ(e->cbTriggers->currentText(), name);
    Push({mrYes});
    e->aDrop->trigger();
    EXPECT_EQ(Triggers(QStringLiteral("TR56_T")), QStringList{QStringLiteral("TR56_T_BI")}) << Shown.join('|').toStdString();
    EXPECT_EQ(Recorded().size(), 2) << Recorded().join('|').toStdString();
}
