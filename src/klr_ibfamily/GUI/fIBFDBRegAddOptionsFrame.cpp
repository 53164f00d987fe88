/*
 * Builds a two-page options form and carries its values to and from the REGOPTION.* entries of one
 * registration's option list. Attach must come first, because GetAttributes and SetAttributes
 * return at once while no database is set. GetAttributes then fills the widgets from the stored
 * texts, TestOptions judges what the widgets hold, and SetAttributes writes them back. Edits stay
 * in the widgets until that last call. The log file name is the one value with a stored form of
 * its own: quoted in the list, plain in the field.
 */
#include "fIBFDBRegAddOptionsFrame.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "uIBAdminSettings.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"

namespace {

const QString kCharset = QStringLiteral("REGOPTION.CHARSET");
const QString kUpper = QStringLiteral("REGOPTION.UPPERCASEIDENTIFIERS");
const QString kPreload = QStringLiteral("REGOPTION.PRELOADOBJECTS");
const QString kTimestamp = QStringLiteral("REGOPTION.LOG.INCLUDETIMESTAMP");
const QString kDDL = QStringLiteral("REGOPTION.LOG.DDLCHANGES");
const QString kFile = QStringLiteral("REGOPTION.LOG.DDLFILENAME");

// Missing, empty or non-numeric text gives the fallback instead of 0, so an option that was never
// stored can have its own default: " 1 " gives 1, "yes" gives the fallback.
int IntOf(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The stored file name without its quotes: a quoted text loses the enclosing quotes and gets its
// doubled ones back as single quotes, so a name with a quote reads back as it was written
QString UnquotedFileName(const QString& stored) {
    // A lone quote both starts and ends with a quote, so the length test keeps it out of this
    // branch. The stored text 'it''s.ddl' becomes it's.ddl here.
    if (stored.size() >= 2 && stored.startsWith(QLatin1Char('\'')) && stored.endsWith(QLatin1Char('\''))) {
        QString inner = stored.mid(1, stored.size() - 2);
        return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    // Text that is not fully enclosed loses every single quote it has: 'a.sql without a closing
    // quote reads as a.sql.
    QString bare = stored;
    return bare.remove(QLatin1Char('\''));
}

QString Flag(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

const QStringList& TfrmIBFDBRegAddOptionsFrame::FontCharsets() {
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // names themselves are what gets stored, so the order matters only for display.
    static const QStringList items = {
        QStringLiteral("ANSI_CHARSET"),    QStringLiteral("DEFAULT_CHARSET"),    QStringLiteral("SYMBOL_CHARSET"),
        QStringLiteral("MAC_CHARSET"),     QStringLiteral("SHIFTJIS_CHARSET"),   QStringLiteral("HANGEUL_CHARSET"),
        QStringLiteral("JOHAB_CHARSET"),   QStringLiteral("GB2312_CHARSET"),     QStringLiteral("CHINESEBIG5_CHARSET"),
        QStringLiteral("GREEK_CHARSET"),   QStringLiteral("TURKISH_CHARSET"),    QStringLiteral("HEBREW_CHARSET"),
        QStringLiteral("ARABIC_CHARSET"),  QStringLiteral("BALTIC_CHARSET"),     QStringLiteral("RUSSIAN_CHARSET"),
        QStringLiteral("THAI_CHARSET"),    QStringLiteral("EASTEUROPE_CHARSET"), QStringLiteral("OEM_CHARSET")};
    return items;
}

// The setting name is kept as a bare pointer and read again in GetAttributes, so the caller's text
// must outlive the frame.
TfrmIBFDBRegAddOptionsFrame::TfrmIBFDBRegAddOptionsFrame(QWidget* owner, const char* upperCaseSetting)
    : TfrmIBSFrame(owner), m_upperCaseSetting(upperCaseSetting) {
    setObjectName(QStringLiteral("frmIBDBRegAddOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    layout->addWidget(pcOptions);

    auto* general = new QWidget(pcOptions);
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto* g = new QFormLayout(general);
    cbFontCharset = new QComboBox(general);
    cbFontCharset->setObjectName(QStringLiteral("cbFontCharset"));
    cbFontCharset->addItems(FontCharsets());
    g->addRow(tr("Font Characterset:"), cbFontCharset);
    chkUpperCase = new QCheckBox(tr("Uppercase Identifiers"), general);
    chkUpperCase->setObjectName(QStringLiteral("chkUpperCase"));
    g->addRow(chkUpperCase);
    chkPreload = new QCheckBox(tr("Preload Database Objects"), general);
    chkPreload->setObjectName(QStringLiteral("chkPreload"));
    g->addRow(chkPreload);
    pcOptions->addTab(general, tr("General"));

    auto* logs = new QWidget(pcOptions);
    logs->setObjectName(QStringLiteral("tsLogFiles"));
    auto* l = new QFormLayout(logs);
    // The doubled ampersand shows as one; a single one would mark a shortcut key.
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
    connect(btnLogFile, &QToolButton::clicked, this, &TfrmIBFDBRegAddOptionsFrame::BrowseLogFile);
}

void TfrmIBFDBRegAddOptionsFrame::BrowseLogFile() {
    const QString chosen = Prompter().GetSaveFileName(
        tr("Log File"), edLogFile->text(),
        QStringLiteral("All SQL & Script Files (*.sql, *.ddl, *.dml)|*.sql;*.ddl;*.dml|SQL Files (*.sql)|*.sql|DDL Files "
                       "(*.ddl)|*.ddl|DML Files (*.dml)|*.dml|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
        QStringLiteral("ddl"), this);
    // An empty result leaves the name already in the field. A chosen one changes only the field
    // and reaches the registration with SetAttributes.
    if (!chosen.isEmpty()) edLogFile->setText(chosen);
}

// Only remembers the database: the widgets keep their former contents until GetAttributes is
// called. The pointer must stay valid as long as either transfer method may run.
void TfrmIBFDBRegAddOptionsFrame::Attach(TKLR_AvailableDatabaseConnection* database) {
    pcOptions->setCurrentIndex(0);
    m_database = database;
}

void TfrmIBFDBRegAddOptionsFrame::GetAttributes() {
    if (!m_database) return;
    const KStringList& o = m_database->RegistrationOptions();
    QString charset = o.Values(kCharset);
    if (charset.isEmpty()) charset = QStringLiteral("DEFAULT_CHARSET");
    // The search is exact and case-sensitive, so a known name in other letter case also counts as
    // unknown and gets an entry of its own.
    int index = cbFontCharset->findText(charset);
    if (index < 0) {
        // A set this list does not know stays as it is stored
        cbFontCharset->addItem(charset);
        // The new entry is the last one: added to the 18 built-in names it gets index 18. It stays
        // in the list for later calls.
        index = cbFontCharset->count() - 1;
    }
    cbFontCharset->setCurrentIndex(index);
    // Only this option takes its default from a setting; the three below start unchecked when
    // nothing is stored. A stored "0" wins over a setting of 1, and any nonzero number counts as
    // checked.
    chkUpperCase->setChecked(IntOf(o.Values(kUpper), IBSettingInt(m_upperCaseSetting, 1)) != 0);
    chkPreload->setChecked(IntOf(o.Values(kPreload), 0) != 0);
    chkTimestamp->setChecked(IntOf(o.Values(kTimestamp), 0) != 0);
    chkLogDDL->setChecked(IntOf(o.Values(kDDL), 0) != 0);
    edLogFile->setText(UnquotedFileName(o.Values(kFile)));
}

void TfrmIBFDBRegAddOptionsFrame::SetAttributes() {
    if (!m_database) return;
    // A reference, not a copy: each SetValue below changes the registration's own list directly.
    KStringList& o = m_database->RegistrationOptions();
    // With no entry selected the text would be empty, so the same default as in GetAttributes is
    // written.
    const QString charset = cbFontCharset->currentIndex() < 0 ? QStringLiteral("DEFAULT_CHARSET") : cbFontCharset->currentText();
    o.SetValue(kCharset, charset);
    o.SetValue(kUpper, Flag(chkUpperCase));
    o.SetValue(kPreload, Flag(chkPreload));
    o.SetValue(kTimestamp, Flag(chkTimestamp));
    o.SetValue(kDDL, Flag(chkLogDDL));
    const QString file = edLogFile->text();
    if (file.trimmed().isEmpty()) {
        // A name of nothing but spaces counts as none and is passed on as empty text, not as a
        // pair of quotes.
        o.SetValue(kFile, QString());
    } else {
        QString quoted = file;
        // Inner quotes are doubled before the enclosing ones are added; the other way round the
        // enclosing ones would be doubled too. it's.ddl becomes 'it''s.ddl', which
        // UnquotedFileName turns back.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        o.SetValue(kFile, QLatin1Char('\'') + quoted + QLatin1Char('\''));
    }
}

// Looks at the widgets, not at the stored options, so it gives its answer before anything is
// written. SetAttributes does not call it; that is up to the caller. A file name with logging
// switched off is no obstacle.
QStringList TfrmIBFDBRegAddOptionsFrame::TestOptions() const {
    QStringList messages;
    if (chkLogDDL->isChecked() && edLogFile->text().isEmpty())
        messages << tr("Cannot automatically log metadata changes without a log file.");
    return messages;
}
