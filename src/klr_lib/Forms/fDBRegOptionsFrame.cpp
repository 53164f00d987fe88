/*
 * Edits the development options of one registered database through a two-tab frame that can sit in
 * the dialog below or in another host. Data makes a round trip: Attach sets the database,
 * GetAttributes copies its RegistrationOptions into the controls, and SetAttributes writes the
 * controls back. Until SetAttributes runs, edits live in the widgets alone. The dialog drives this
 * order itself, loading in SetFrame and saving in done when the result is mrOk.
 */
#include "fDBRegOptionsFrame.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uGeneralGUI.h"
#include "uKLR_GUI.h"

namespace {

// Keys shared by GetAttributes and SetAttributes. Changing one means values stored under the old
// key are no longer found and load as defaults.
const QString kCharset = QStringLiteral("REGOPTION.CHARSET");
const QString kPreload = QStringLiteral("REGOPTION.PRELOADOBJECTS");
const QString kTimestamp = QStringLiteral("REGOPTION.LOG.INCLUDETIMESTAMP");
const QString kDDL = QStringLiteral("REGOPTION.LOG.DDLCHANGES");
const QString kFile = QStringLiteral("REGOPTION.LOG.DDLFILENAME");

// Writes the form that IntOption reads back: "1" loads as checked, "0" as unchecked.
QString Flag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

// The entries' text, not their index, is what gets stored, so reordering the list leaves existing
// registrations valid, while renaming an entry does not.
const QStringList& TfrmDBRegOptionsFrame::FontCharsets() {
    static const QStringList items = {
        QStringLiteral("ANSI_CHARSET"),    QStringLiteral("DEFAULT_CHARSET"),    QStringLiteral("SYMBOL_CHARSET"),
        QStringLiteral("MAC_CHARSET"),     QStringLiteral("SHIFTJIS_CHARSET"),   QStringLiteral("HANGEUL_CHARSET"),
        QStringLiteral("JOHAB_CHARSET"),   QStringLiteral("GB2312_CHARSET"),     QStringLiteral("CHINESEBIG5_CHARSET"),
        QStringLiteral("GREEK_CHARSET"),   QStringLiteral("TURKISH_CHARSET"),    QStringLiteral("HEBREW_CHARSET"),
        QStringLiteral("ARABIC_CHARSET"),  QStringLiteral("BALTIC_CHARSET"),     QStringLiteral("RUSSIAN_CHARSET"),
        QStringLiteral("THAI_CHARSET"),    QStringLiteral("EASTEUROPE_CHARSET"), QStringLiteral("OEM_CHARSET")};
    return items;
}

// Reverses the quoting done in SetAttributes: 'it''s.ddl' becomes it's.ddl. The size test keeps a
// lone quote, which both starts and ends with one, out of the first branch.
QString TfrmDBRegOptionsFrame::UnquotedFileName(const QString& stored) {
    if (stored.size() >= 2 && stored.startsWith(QLatin1Char('\'')) && stored.endsWith(QLatin1Char('\''))) {
        QString inner = stored.mid(1, stored.size() - 2);
        return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    // Text that is not enclosed in quotes loses every quote it contains, so it's.ddl comes back as
    // its.ddl.
    QString bare = stored;
    return bare.remove(QLatin1Char('\''));
}

// Missing or non-numeric text gives the fallback, so " 1 " yields 1 and "yes" yields the fallback.
// Callers treat any nonzero number as checked.
int TfrmDBRegOptionsFrame::IntOption(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

TfrmDBRegOptionsFrame::TfrmDBRegOptionsFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    layout->addWidget(pcOptions);

    auto* general = new QWidget(pcOptions);
    general->setObjectName(QStringLiteral("tsGeneral"));
    m_general = new QFormLayout(general);
    cbFontCharset = new QComboBox(general);
    cbFontCharset->setObjectName(QStringLiteral("cbFontCharset"));
    cbFontCharset->addItems(FontCharsets());
    m_general->addRow(tr("Font Characterset:"), cbFontCharset);
    chkPreload = new QCheckBox(tr("Preload Database Objects"), general);
    chkPreload->setObjectName(QStringLiteral("chkPreload"));
    m_general->addRow(chkPreload);
    pcOptions->addTab(general, tr("General"));

    auto* logs = new QWidget(pcOptions);
    logs->setObjectName(QStringLiteral("tsLogFiles"));
    auto* l = new QFormLayout(logs);
    // The doubled ampersand shows as a single one; a lone & would mark a keyboard shortcut.
    chkTimestamp = new QCheckBox(tr("Include date && time in log files"), logs);
    chkTimestamp->setObjectName(QStringLiteral("chkTimestamp"));
    l->addRow(chkTimestamp);
    chkLogDDL = new QCheckBox(tr("Log metadata changes"), logs);
    chkLogDDL->setObjectName(QStringLiteral("chkLogDDL"));
    l->addRow(chkLogDDL);
    edLogFile = new QLineEdit(logs);
    edLogFile->setObjectName(QStringLiteral("edLogFile"));
    btnLogFile = new QToolButton(logs);
    btnLogFile->setObjectName(QStringLiteral("btnLogFile"));
    btnLogFile->setText(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edLogFile, 1);
    fileRow->addWidget(btnLogFile);
    l->addRow(tr("Filename:"), fileRow);
    pcOptions->addTab(logs, tr("Log Files"));
    connect(btnLogFile, &QToolButton::clicked, this, &TfrmDBRegOptionsFrame::BrowseLogFile);
}

void TfrmDBRegOptionsFrame::BrowseLogFile() {
    const QString chosen = Prompter().GetSaveFileName(
        tr("Log File"), edLogFile->text(),
        QStringLiteral("All SQL & Script Files (*.sql, *.ddl, *.dml)|*.sql;*.ddl;*.dml|SQL Files (*.sql)|*.sql|DDL Files "
                       "(*.ddl)|*.ddl|DML Files (*.dml)|*.dml|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
        QStringLiteral("ddl"), this);
    // An empty result keeps the name already in the field.
    if (!chosen.isEmpty()) edLogFile->setText(chosen);
}

// Must come before GetAttributes or SetAttributes, which both do nothing while the database is
// null. It loads no values itself, so the controls keep their old content until GetAttributes is
// called.
void TfrmDBRegOptionsFrame::Attach(TKLR_AvailableDatabaseConnection* database) {
    pcOptions->setCurrentIndex(0);
    m_database = database;
}

void TfrmDBRegOptionsFrame::GetAttributes() {
    if (!m_database) return;
    const KStringList& o = m_database->RegistrationOptions();
    QString charset = o.Values(kCharset);
    if (charset.isEmpty()) charset = QStringLiteral("DEFAULT_CHARSET");
    // The match is exact and case-sensitive. With KeepUnknownCharset set, an unlisted name is
    // appended and later loads find it there. Otherwise the index stays -1, the combo shows no
    // selection, and the next SetAttributes stores DEFAULT_CHARSET.
    int index = cbFontCharset->findText(charset);
    if (index < 0 && KeepUnknownCharset) {
        cbFontCharset->addItem(charset);
        index = cbFontCharset->count() - 1;
    }
    cbFontCharset->setCurrentIndex(index);
    chkPreload->setChecked(IntOption(o.Values(kPreload), 0) != 0);
    chkTimestamp->setChecked(IntOption(o.Values(kTimestamp), 0) != 0);
    chkLogDDL->setChecked(IntOption(o.Values(kDDL), 0) != 0);
    edLogFile->setText(UnquotedFileName(o.Values(kFile)));
}

void TfrmDBRegOptionsFrame::SetAttributes() {
    if (!m_database) return;
    // A reference, so the changes go straight into the database's own option list.
    KStringList& o = m_database->RegistrationOptions();
    const QString charset = cbFontCharset->currentText();
    o.SetValue(kCharset, charset.isEmpty() ? QStringLiteral("DEFAULT_CHARSET") : charset);
    o.SetValue(kPreload, Flag(chkPreload));
    o.SetValue(kTimestamp, Flag(chkTimestamp));
    o.SetValue(kDDL, Flag(chkLogDDL));
    const QString file = edLogFile->text();
    // A name of blanks alone counts as no file; any other name keeps its surrounding spaces.
    if (file.trimmed().isEmpty()) {
        o.SetValue(kFile, QString());
    } else {
        QString quoted = file;
        // Inner quotes are doubled before the outer pair is added, or the enclosing quotes would
        // be doubled too.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        o.SetValue(kFile, QLatin1Char('\'') + quoted + QLatin1Char('\''));
    }
}

// Checks the controls rather than the stored options, so it can run before SetAttributes. An empty
// list means no objection.
QStringList TfrmDBRegOptionsFrame::TestOptions() const {
    QStringList messages;
    if (chkLogDDL->isChecked() && edLogFile->text().isEmpty())
        messages << tr("Cannot automatically log metadata changes without a log file.");
    return messages;
}

TfrmDBRegOptionsDialog::TfrmDBRegOptionsDialog(QWidget* owner, int helpContext) : TfrmIBSPropertySheet(owner) {
    setWindowTitle(tr("Database Development Options"));
    lblTitle->setText(tr("Database Development Options"));
    lblSubTitle->setText(tr("Development options to use with Keldara"));
    setProperty("HelpContext", helpContext);
    resize(460, 380);
    connect(btnHelp, &QPushButton::clicked, this, [] { CallHelp(0); });
}

// Call once per dialog, since pnlBody can hold just one layout. Adding the frame to that layout
// also makes it a child of the panel, which then deletes it.
void TfrmDBRegOptionsDialog::SetFrame(TfrmDBRegOptionsFrame* frame, TKLR_AvailableDatabaseConnection* database) {
    m_frame = frame;
    auto* body = new QVBoxLayout(pnlBody);
    body->addWidget(m_frame);
    m_frame->Attach(database);
    m_frame->GetAttributes();
}

// Any result other than mrOk leaves the database's options untouched. The null test covers a
// dialog closed before SetFrame.
void TfrmDBRegOptionsDialog::done(int result) {
    // The options dialog saves what is shown; the log-file check belongs to the wizard's Finish
    if (result == mrOk && m_frame) m_frame->SetAttributes();
    TfrmIBSPropertySheet::done(result);
}
