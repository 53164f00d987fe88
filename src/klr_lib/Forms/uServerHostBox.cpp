/*
 * Couples an editable host combo box with a background name lookup and an alias field. m_thread
 * doubles as the running flag: StartLookup sets it, and the end handler or the destructor clears
 * it. HostLeft remembers in m_suggested what it wrote to the alias, and eventFilter compares the
 * two to decide whether a key press replaces the text.
 */
#include "uServerHostBox.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "uServerList.h"

TServerHostBox::TServerHostBox(QWidget* page) : QObject(page) {
    m_edit = new QComboBox(page);
    m_edit->setObjectName(QStringLiteral("edServer"));
    m_edit->setEditable(true);
    m_browse = new QToolButton(page);
    m_browse->setObjectName(QStringLiteral("btnBrowse"));
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(tr("Browse for server"));
    m_browse->hide();  // no network computer browser on this platform
    m_row = new QHBoxLayout;
    m_row->addWidget(m_edit, 1);
    m_row->addWidget(m_browse);
    connect(m_edit->lineEdit(), &QLineEdit::editingFinished, this, &TServerHostBox::HostLeft);
}

TServerHostBox::~TServerHostBox() {
    // The end handler captures this object, so it must be dropped before the box goes; the thread
    // is not deleted here because it deletes itself when finished.
    if (m_thread) {
        m_thread->ForceTerminate();
        m_thread = nullptr;
    }
}

void TServerHostBox::StartLookup(int serverTypeMask, bool sqlServerBrowse, std::unique_ptr<IKLR_ServerBrowser> browser) {
    if (m_thread) return;
    m_thread = GetServerNamesThread(serverTypeMask, m_edit, sqlServerBrowse, [this] { m_thread = nullptr; }, std::move(browser));
}

void TServerHostBox::HostLeft() {
    if (!m_alias || !m_alias->text().isEmpty()) return;
    m_alias->setText(m_edit->currentText());
    // Read back from the alias, since the field may have shortened the text and eventFilter
    // compares for equality.
    m_suggested = m_alias->text();
}

void TServerHostBox::SetAliasBox(QLineEdit* alias) {
    if (m_alias) m_alias->removeEventFilter(this);
    m_alias = alias;
    m_suggested.clear();
    if (!m_alias) return;
    m_alias->installEventFilter(this);
    // An alias edited by the user is the user's own, no longer the host's copy
    connect(m_alias, &QLineEdit::textEdited, this, [this] { m_suggested.clear(); });
}

bool TServerHostBox::eventFilter(QObject* watched, QEvent* event) {
    // The host copied into the alias is a suggestion, as a selected text: the first character
    // typed replaces it instead of being added to the host's name
    if (watched == m_alias && event->type() == QEvent::KeyPress && !m_suggested.isEmpty() && m_alias->text() == m_suggested) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            m_alias->clear();
    }
    // The key still reaches the alias: with "db1" suggested, typing "x" clears the field and then
    // gives "x", not "db1x". Backspace is not printable and edits the suggestion normally.
    return QObject::eventFilter(watched, event);
}

QLineEdit* TServerHostBox::AddRows(QFormLayout* form, QWidget* page, const QString& hostCaption) {
    form->addRow(hostCaption, m_row);
    auto* alias = new QLineEdit(page);
    alias->setObjectName(QStringLiteral("edAlias"));
    SetAliasBox(alias);
    form->addRow(tr("Alias:"), alias);
    return alias;
}
