#include "uServerHostBox.h"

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
    if (m_thread) {
        m_thread->ForceTerminate();
        m_thread = nullptr;
    }
}

void TServerHostBox::StartLookup() {
    if (m_thread) return;
    // All server types, not the SQL Server browse
    m_thread = GetServerNamesThread(-1, m_edit, false, [this] { m_thread = nullptr; });
}

void TServerHostBox::HostLeft() {
    if (m_alias && m_alias->text().isEmpty()) m_alias->setText(m_edit->currentText());
}

QLineEdit* TServerHostBox::AddRows(QFormLayout* form, QWidget* page, const QString& hostCaption) {
    form->addRow(hostCaption, m_row);
    auto* alias = new QLineEdit(page);
    alias->setObjectName(QStringLiteral("edAlias"));
    SetAliasBox(alias);
    form->addRow(tr("Alias:"), alias);
    return alias;
}
