/*
 * Builds the option panels for CSV export and INSERT script export and turns their controls into
 * NAME=VALUE lines. A constructor only makes the controls; the INSERT panel fills its engine list
 * in AfterCreate, because that needs the schema, which is stored after construction. GetOptions
 * may be called repeatedly: it writes the current choices into the same Options list, so an entry
 * that no longer applies has to be deleted first. The combos keep a fixed item order, since the
 * CSV panel maps entries to values by index.
 */
#include "fIBSExportOptionsFrame.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "uShellServices.h"
#include "uImageConst.h"
#include "uKLR_Connection.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_GUIFactory.h"
#include "uKLR_Types.h"
#include "uModuleManager.h"

// The two bracketed names are matched exactly, case included. Other text gives its first
// character, so ";" gives ';' and "ab" gives 'a'. The emptiness test must come first, because
// front() needs at least one character.
QChar KLR_DelimiterChar(const QString& text, QChar empty) {
    if (text.isEmpty()) return empty;
    if (text == QLatin1String("[space]")) return QLatin1Char(' ');
    if (text == QLatin1String("[tab]")) return QLatin1Char('\t');
    return text.front();
}

namespace {

// An editable combo that takes one typed character
QComboBox* DelimiterCombo(QWidget* parent, const QString& name, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed text must not become a list item: GetOptions switches on item indexes, so the list has
    // to stay as it was filled.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    // Keeps the last character typed: with "," in the field, typing "x" after it makes ",x", which
    // is no list entry and is cut to "x". Entries such as "[tab]" are longer than one character
    // but are found in the list and left alone. setText does not emit textEdited, so the handler
    // does not call itself.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo](const QString& text) {
        if (combo->findText(text) < 0 && text.size() > 1) combo->lineEdit()->setText(text.right(1));
    });
    combo->setCurrentIndex(0);
    return combo;
}

}  // namespace

TfrmIBSExportImportOptionsFrame::TfrmIBSExportImportOptionsFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    setFrameShape(QFrame::NoFrame);
}

// ---- CSV ------------------------------------------------------------------------------------

TfrmExportOptionsCSVFrame::TfrmExportOptionsCSVFrame(QWidget* owner) : TfrmIBSExportImportOptionsFrame(owner) {
    setObjectName(QStringLiteral("frmExportOptionsCSV"));
    cbColumnDelimiter = DelimiterCombo(this, QStringLiteral("cbColumnDelimiter"),
                                       {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("[space]"), QStringLiteral("[tab]")});
    cbTextDelimiter = DelimiterCombo(this, QStringLiteral("cbTextDelimiter"),
                                     {QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("[none]"), QStringLiteral("[space]")});
    cbUseWindowsSettings = new QCheckBox(tr("Use Windows Settings"), this);
    cbUseWindowsSettings->setObjectName(QStringLiteral("cbUseWindowsSettings"));
    cbUseWindowsSettings->setChecked(true);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Column Delimiter"), cbColumnDelimiter);
    form->addRow(tr("Text Delimiter"), cbTextDelimiter);
    form->addRow(tr("Date/Time Format"), cbUseWindowsSettings);
}

// Translates what the combos show into the values stored in the options. Listed entries go by
// their index, so "[tab]" at index 3 becomes a real tab, and typed text gives findText -1 and
// lands in the default branch. An empty column delimiter falls back to a comma, an empty text
// delimiter to "#0".
KStringList& TfrmExportOptionsCSVFrame::GetOptions() {
    const QString column = cbColumnDelimiter->currentText();
    const int columnItem = cbColumnDelimiter->findText(column);
    QString columnValue;
    switch (columnItem) {
    case 0: columnValue = QStringLiteral(","); break;
    case 1: columnValue = QStringLiteral(";"); break;
    case 2: columnValue = QStringLiteral(" "); break;
    case 3: columnValue = QStringLiteral("\t"); break;
    default: columnValue = column.isEmpty() ? QStringLiteral(",") : column.left(1); break;
    }
    const QString text = cbTextDelimiter->currentText();
    QString textValue;
    switch (cbTextDelimiter->findText(text)) {
    case 0: textValue = QStringLiteral("\""); break;
    case 1: textValue = QStringLiteral("'"); break;
    case 2: textValue = QStringLiteral("NONE"); break;
    case 3: textValue = QStringLiteral(" "); break;
    default: textValue = text.isEmpty() ? QStringLiteral("#0") : text.left(1); break;
    }
    Options.SetValue(QStringLiteral("COLUMN_DELIMITER"), columnValue);
    Options.SetValue(QStringLiteral("TEXT_DELIMITER"), textValue);
    // The switch counts by its presence: the entry is removed first and written again only while
    // the box is checked, so a value from an earlier call cannot survive unchecking.
    const int at = Options.IndexOfName(QStringLiteral("DATEFORMAT_USEWINDOWS"));
    if (at >= 0) Options.Delete(at);
    if (cbUseWindowsSettings->isChecked()) Options.SetValue(QStringLiteral("DATEFORMAT_USEWINDOWS"), QStringLiteral("1"));
    return Options;
}

// ---- INSERT ---------------------------------------------------------------------------------

TfrmExportOptionsINSERTFrame::TfrmExportOptionsINSERTFrame(QWidget* owner) : TfrmIBSExportImportOptionsFrame(owner) {
    setObjectName(QStringLiteral("frmExportOptionsINSERT"));
    cbTargetEngine = new QComboBox(this);
    cbTargetEngine->setObjectName(QStringLiteral("cbTargetEngine"));
    cbTargetEngine->setIconSize(QSize(16, 16));
    auto* form = new QFormLayout(this);
    form->addRow(tr("Target database engine"), cbTargetEngine);
}

void TfrmExportOptionsINSERTFrame::AfterCreate() {
    QList<TKLR_ServerTypeItem> types;
    try {
        KLR_GetAvailableServerTypeStrings(types, false);
    } catch (const std::exception&) {
        // No object module installed: the schema's own type is still offered below
    }
    TKLR_Connection* connection = Schema ? Schema->GetConnection() : nullptr;
    // -1 stands for a schema without a connection; it prevents both the extra entry and the
    // preselection below.
    const int own = connection ? int(connection->GetConnectionType()) : -1;
    bool listed = false;
    for (const TKLR_ServerTypeItem& t : types) listed = listed || int(t.ConnectionType) == own;
    // The schema's own type is put first when the list lacks it, so it can still be selected. An
    // unnamed schema appears as "Current".
    if (!listed && own >= 0) types.prepend({Schema->GetName().isEmpty() ? tr("Current") : Schema->GetName(), TKLR_ConnectionType(own)});
    for (const TKLR_ServerTypeItem& t : types) {
        QIcon icon;
        // The image is decoration: if looking it up raises, the entry is added with an empty icon.
        if (ShellServices().Images) {
            try {
                icon = ShellServices().Images->Icon(GetServertypeImage(KLR_ConnectionTypeToSchemaType(t.ConnectionType)));
            } catch (const std::exception&) {
            }
        }
        cbTargetEngine->addItem(icon, t.Text, int(t.ConnectionType));
    }
    // Preselects the schema's own type, else the first entry, or nothing when the list is empty.
    if (own < 0 || !SelectConnectionType(own)) cbTargetEngine->setCurrentIndex(cbTargetEngine->count() ? 0 : -1);
}

bool TfrmExportOptionsINSERTFrame::SelectConnectionType(int connectionType) {
    // Finds the entry by the number stored as its item data, so the shown text plays no part.
    const int at = cbTargetEngine->findData(connectionType);
    if (at < 0) return false;
    cbTargetEngine->setCurrentIndex(at);
    return true;
}

// Writes the target type only when it differs from the schema's own connection type. With own type
// 3, choosing 3 leaves the option out and choosing 5 writes TARGET_CONNECTION_TYPE=5. Without a
// connection there is nothing to compare with, so a valid choice is written. An empty combo has
// invalid data and writes nothing.
KStringList& TfrmExportOptionsINSERTFrame::GetOptions() {
    const int at = Options.IndexOfName(QStringLiteral("TARGET_CONNECTION_TYPE"));
    if (at >= 0) Options.Delete(at);
    TKLR_Connection* connection = Schema ? Schema->GetConnection() : nullptr;
    const QVariant chosen = cbTargetEngine->currentData();
    if (chosen.isValid() && (!connection || chosen.toInt() != int(connection->GetConnectionType())))
        Options.SetValue(QStringLiteral("TARGET_CONNECTION_TYPE"), QString::number(chosen.toInt()));
    return Options;
}
