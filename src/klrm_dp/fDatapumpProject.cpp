// The project side of the data pump window: building the project from the window, saving,
// loading (reconnecting both sides and restoring the links), and running it with the engine.
#include "fDatapump.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <optional>

#include "KPrompter.h"
#include "fIBSOptionsFrame.h"
#include "fMessage.h"
#include "fWaitAMoment.h"
#include "uDataPumpEngine.h"
#include "uDataPumpProject.h"
#include "uGeneralGUI.h"
#include "uKLR_Connection.h"
#include "uKLR_DBEvents.h"
#include "uKLR_Exceptions.h"
#include "uKLR_GUI.h"
#include "uOpenWindows.h"
#include "uProjectFile.h"
#include "uServerProjectManager.h"

namespace {

const QString kFilter = QStringLiteral("Data Pump Files (*.pmp)|*.pmp|All Files (*.*)|*.*");

QString MessageOf(const std::exception& e) {
    if (auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromLocal8Bit(e.what());
}

// Splits a connection string at the semicolons outside braces
QStringList SplitPairs(const QString& text) {
    QStringList pairs;
    QString current;
    int depth = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('{')) ++depth;
        else if (c == QLatin1Char('}') && depth > 0) --depth;
        if (c == QLatin1Char(';') && depth == 0) {
            pairs << current;
            current.clear();
        } else {
            current += c;
        }
    }
    pairs << current;
    return pairs;
}

}  // namespace

// The password pairs of a connection string (what KLR_StripConnectionStringPasswords removes)
QString DPConnectionStringSecret(const QString& text) {
    QStringList secret;
    for (const QString& pair : SplitPairs(text)) {
        const QString p = pair.trimmed();
        if (!p.isEmpty() && p.contains(QLatin1Char('=')) && KLR_StripConnectionStringPasswords(p).trimmed().isEmpty()) secret << p;
    }
    return secret.join(QLatin1Char(';'));
}

// The string with its password pairs put back
QString DPJoinConnectionString(const QString& stripped, const QString& secret) {
    if (secret.isEmpty()) return stripped;
    QString s = stripped.trimmed();
    if (!s.isEmpty() && !s.endsWith(QLatin1Char(';'))) s += QLatin1Char(';');
    return s + secret;
}

void TfrmDatapump::WriteSideParams(TSide& side, KStringList& params, const QString& prefix, QString& password) {
    auto set = [&](const char* key, const QString& value) { params.SetValue(prefix + QLatin1String(key), value); };
    const TKLR_ConnectionType type = side.SelectedType();
    const int page = DPGetPageIndex(type);
    if (page == 0 || page == 1) {
        auto& p = side.IB[page];
        set("CONNECT", p.edDB->text());
        set("SERVER", p.cbServer->currentText());
        set("PROTOCOL", QString::number(p.cbProtocol->currentIndex()));
        set("ROLE", p.edRole->text());
        set("DIALECT", p.cbDialect->currentText());
        set("CHARSET", p.cbCharset->currentText());
        set("USER", p.edUsername->text());
        password = p.edPassword->text();
    } else if (page == 6) {
        set("CONNECT", side.cbODBCDSN->currentText());
        set("USER", side.edODBCUsername->text());
        password = side.edODBCPassword->text();
    } else if (page == 7) {
        // The file and the history hold the string without its password, the secret store the rest
        const QString text = side.edADOConnection->currentText();
        set("CONNECT", KLR_StripConnectionStringPasswords(text));
        password = DPConnectionStringSecret(text);
    } else if (page == 2 || page == 3) {
        auto& p = side.Server[page - 2];
        set("SERVER", p.cbServer->currentText());
        set("CONNECT", p.cbDatabase->currentText());
    } else if (page == 4 || page == 5) {
        auto& p = side.Server[page - 2];
        const int i = p.cbServer->currentIndex();
        auto* r = i < 0 ? nullptr : static_cast<TKLR_ServerRegistration*>(p.cbServer->itemData(i).value<void*>());
        if (!r) return;
        if (page == 4) {
            if (r->Attributes.Values(QStringLiteral("CONNECTTYPE")) != QLatin1String("DIRECT")) {
                set("CONNECT_TYPE", QStringLiteral("TNS"));
                set("CONNECT", r->Host.trimmed());
            } else {
                set("CONNECT_TYPE", QStringLiteral("DIRECT"));
                set("HOST", r->Host);
                set("PORT", r->Attributes.Values(QStringLiteral("PORT")));
                set("SID", r->Attributes.Values(QStringLiteral("SERVICENAME")));
            }
            set("USER", p.cbDatabase->currentText());
        } else {
            set("HOST", r->Host);
            set("PORT", r->Attributes.Values(QStringLiteral("PORT")));
            set("CONNECT_TYPE", r->Attributes.Values(QStringLiteral("PROTOCOL")));
            set("SCHEMA", p.cbDatabase->currentText());
        }
    }
}

TDataPumpProject* TfrmDatapump::BuildProject() {
    m_project = std::make_unique<TDataPumpProject>();
    TDataPumpProject& project = *m_project;
    auto bit = [](QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    project.Options.SetValue(QStringLiteral("OPT_ROWS_PER_TRANSACTION"), QString::number(edPumpRecordsPerTransaction->value()));
    project.Options.SetValue(QStringLiteral("OPT_USE_SINGLE_TRANSACTION"), bit(cbTransPumpAllInOneTransaction));
    project.Options.SetValue(QStringLiteral("OPT_ROLLBACK_AFTER_ERRORS"), bit(cbTransNeverCommitOnErrors));
    project.Options.SetValue(QStringLiteral("OPT_NAME1"), bit(cbMatchCaseInsensitive));
    project.Options.SetValue(QStringLiteral("OPT_NAME2"), bit(cbMatchNoWeirdCharacters));
    project.Options.SetValue(QStringLiteral("OPT_EMPTY_TABLES_BEFORE_TRANSFER"), bit(cbEmptyTablesBeforeTransfer));
    if (OptionsFrame) {
        KStringList frameOptions;
        OptionsFrame->SaveOptionsToStrings(frameOptions);
        for (int i = 0; i < frameOptions.Count(); ++i)
            project.Options.SetValue(frameOptions.Names(i), frameOptions.ValueFromIndex(i));
    }
    if (m_src.cbConnectionType->currentIndex() >= 0) {
        project.SrcDBType = m_src.SelectedType();
        WriteSideParams(m_src, project.SrcParams, QStringLiteral("SRC_"), project.SrcPassword);
    }
    if (m_dest.cbConnectionType->currentIndex() >= 0) {
        project.DestDBType = m_dest.SelectedType();
        WriteSideParams(m_dest, project.DestParams, QStringLiteral("DEST_"), project.DestPassword);
    }
    project.SrcDelimiter = project.SrcDBType == ctADO ? TDelimiterType(std::max(0, m_src.cbADODelimiter->currentIndex())) : dtNone;
    project.DestDelimiter = project.DestDBType == ctADO ? TDelimiterType(std::max(0, m_dest.cbADODelimiter->currentIndex())) : dtNone;
    m_links.BuildTransfers(project);
    return m_project.get();
}

void TfrmDatapump::btnSaveClick() {
    BuildProject();
    const QString file = Prompter().GetSaveFileName(BaseCaption, QString(), kFilter, QStringLiteral("pmp"), this);
    if (file.isEmpty()) return;
    SaveProjectFile(file);
}

void TfrmDatapump::SaveProjectFile(const QString& fileName) {
    if (!m_project) BuildProject();
    try {
        // A password no keyring took is told once for the save, however many sides had one
        TSecretsNotStored notStored;
        if (!m_project->SaveToFile(fileName, &notStored) && notStored.Any())
            Prompter().MessageDlg(
                KLR_PasswordsNotStoredText(QStringLiteral("The project \"%1\"").arg(QFileInfo(fileName).fileName()), notStored),
                mtWarning, mbOK, this);
    } catch (const std::exception& e) {
        Prompter().MessageDlg(MessageOf(e), mtError, mbOK, this);
        return;
    }
    setWindowTitle(QStringLiteral("%1 [%2]").arg(BaseCaption, QFileInfo(fileName).fileName()));
    if (IKLR_OpenWindowsFrame* frame = GetOpenWindowsFrame()) frame->UpdateForm(this);
}

void TfrmDatapump::btnLoadClick() {
    const QString file = Prompter().GetOpenFileName(BaseCaption, QString(), kFilter, this);
    if (file.isEmpty()) return;
    LoadProjectFile(file);
}

void TfrmDatapump::FillSideFromParams(TSide& side, TKLR_ConnectionType type, const KStringList& params, const QString& password) {
    const QString prefix = side.Source ? QStringLiteral("SRC_") : QStringLiteral("DEST_");
    auto get = [&](const char* key) { return params.Values(prefix + QLatin1String(key)); };
    auto selectText = [](QComboBox* c, const QString& t) { c->setCurrentIndex(c->findText(t, Qt::MatchExactly)); };
    const int page = DPGetPageIndex(type);
    if (page == 0 || page == 1) {
        auto& p = side.IB[page];
        p.edDB->setText(get("CONNECT"));
        p.cbServer->setEditText(get("SERVER"));
        bool ok = false;
        const QString protocol = get("PROTOCOL");
        const int n = protocol.trimmed().toInt(&ok);
        if (!ok) throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(protocol));
        p.cbProtocol->setCurrentIndex(n >= 0 && n < p.cbProtocol->count() ? n : -1);
        p.edRole->setText(get("ROLE"));
        selectText(p.cbDialect, get("DIALECT"));
        if (p.cbCharset->isEditable()) p.cbCharset->setEditText(get("CHARSET"));
        else selectText(p.cbCharset, get("CHARSET"));
        p.edUsername->setText(get("USER"));
        p.edPassword->setText(password);
    } else if (page == 6) {
        ODBCDropDown(side);
        selectText(side.cbODBCDSN, get("CONNECT"));
        side.edODBCUsername->setText(get("USER"));
        side.edODBCPassword->setText(password);
    } else if (page == 7) {
        side.edADOConnection->setEditText(DPJoinConnectionString(get("CONNECT"), password));
    } else if (page >= 2 && page <= 5) {
        const int sp = page - 2;
        auto& p = side.Server[sp];
        ServerDropDown(side, sp);
        int found = -1;
        if (page <= 3) {
            found = p.cbServer->findText(get("SERVER"), Qt::MatchExactly);
        } else {
            for (int i = 0; i < p.cbServer->count() && found < 0; ++i) {
                auto* r = static_cast<TKLR_ServerRegistration*>(p.cbServer->itemData(i).value<void*>());
                const QString ct = r->Attributes.Values(QStringLiteral("CONNECTTYPE"));
                if (page == 4) {
                    const bool direct = r->Host == get("HOST") && ct == get("CONNECT_TYPE") && ct == QLatin1String("DIRECT") &&
                                        r->Attributes.Values(QStringLiteral("PORT")) == get("PORT") &&
                                        r->Attributes.Values(QStringLiteral("SERVICENAME")) == get("SID");
                    // Saving trims the TNS name, so the host is compared trimmed
                    const bool tns = r->Host.trimmed() == get("CONNECT") && ct == QLatin1String("TNS");
                    if (direct || tns) found = i;
                } else if (r->Host == get("HOST") && r->Attributes.Values(QStringLiteral("PROTOCOL")) == get("CONNECT_TYPE") &&
                           r->Attributes.Values(QStringLiteral("PORT")) == get("PORT")) {
                    found = i;
                }
            }
        }
        p.cbServer->setCurrentIndex(found);
        ServerChange(side, sp);
        selectText(p.cbDatabase, get(page == 4 ? "USER" : page == 5 ? "SCHEMA" : "CONNECT"));
    }
}

void TfrmDatapump::LoadProjectFile(const QString& fileName) {
    if (m_transferring) return;
    ScreenWaitCursor();
    struct TEnd {
        ~TEnd() {
            TfrmWaitAMoment::HideForm();
            ScreenNormalCursor();
        }
    } end;
    auto project = std::make_unique<TDataPumpProject>();
    try {
        project->LoadFromFile(fileName);
    } catch (const std::exception& e) {
        // A file that cannot be read changes nothing in the window
        Prompter().MessageDlg(MessageOf(e), mtError, mbOK, this);
        return;
    }
    m_project = std::move(project);
    TDataPumpProject& p = *m_project;
    setWindowTitle(QStringLiteral("%1 [%2]").arg(BaseCaption, QFileInfo(fileName).fileName()));
    if (IKLR_OpenWindowsFrame* frame = GetOpenWindowsFrame()) frame->UpdateForm(this);

    auto number = [&](const char* key, bool& ok) { return p.Options.Values(QLatin1String(key)).trimmed().toLongLong(&ok); };
    bool ok = false;
    const qint64 records = number("OPT_ROWS_PER_TRANSACTION", ok);
    if (ok) edPumpRecordsPerTransaction->setValue(int(std::clamp<qint64>(records, 0, edPumpRecordsPerTransaction->maximum())));
    const struct {
        QCheckBox* box;
        const char* key;
    } boxes[] = {{cbTransPumpAllInOneTransaction, "OPT_USE_SINGLE_TRANSACTION"},
                 {cbTransNeverCommitOnErrors, "OPT_ROLLBACK_AFTER_ERRORS"},
                 {cbMatchCaseInsensitive, "OPT_NAME1"},
                 {cbMatchNoWeirdCharacters, "OPT_NAME2"}};
    for (const auto& b : boxes) {
        const qint64 v = number(b.key, ok);
        if (ok) b.box->setChecked(v != 0);
    }
    const qint64 empty = number("OPT_EMPTY_TABLES_BEFORE_TRANSFER", ok);
    cbEmptyTablesBeforeTransfer->setChecked(ok && empty != 0);
    m_src.cbADODelimiter->setCurrentIndex(int(p.SrcDelimiter) <= 2 ? int(p.SrcDelimiter) : 0);
    m_dest.cbADODelimiter->setCurrentIndex(int(p.DestDelimiter) <= 2 ? int(p.DestDelimiter) : 0);
    SyncMatchOptions();

    // Source: its errors stop the load here
    if (p.SrcDBType != ctUndefined && !(m_src.Connection && m_src.Connection->GetConnected())) {
        const int index = IndexOfConnectionType(m_src.cbConnectionType, p.SrcDBType);
        if (index >= 0) {
            m_src.cbConnectionType->setCurrentIndex(index);
            ConnectionTypeChanged(m_src);
            try {
                FillSideFromParams(m_src, p.SrcDBType, p.SrcParams, p.SrcPassword);
                ToggleConnect(m_src, p.SrcDBType);
            } catch (const std::exception& e) {
                Prompter().MessageDlg(MessageOf(e), mtError, mbOK, this);
                return;
            }
        }
    }
    // Destination: its errors are reported, the load goes on
    if (p.DestDBType != ctUndefined && !(m_dest.Connection && m_dest.Connection->GetConnected())) {
        try {
            const int index = IndexOfConnectionType(m_dest.cbConnectionType, p.DestDBType);
            if (index >= 0) {
                m_dest.cbConnectionType->setCurrentIndex(index);
                ConnectionTypeChanged(m_dest);
                FillSideFromParams(m_dest, p.DestDBType, p.DestParams, p.DestPassword);
                const int page = DPGetPageIndex(p.DestDBType);
                if (!((page == 0 || page == 1) && m_dest.IB[page].edDB->text().isEmpty())) ToggleConnect(m_dest, p.DestDBType);
            }
        } catch (const std::exception& e) {
            TfrmMessage::Execute(Text("TfrmDatapump.ErrorConnectingDestination") + QLatin1Char(0x0A) + MessageOf(e), mlError);
        }
    }
    if (OptionsFrame) OptionsFrame->LoadOptionsFromStrings(p.Options);
    // The queries become custom sources, on the source connection only
    QStringList skipped;
    for (const auto& q : p.Queries) {
        if (!m_src.Connection) {
            skipped << q->Name;
            continue;
        }
        try {
            auto item = std::make_unique<TDPSQLResultset>(m_src.Connection.get());
            item->SetName(q->Name);
            item->SetSQL(q->SQL);
            m_links.AddSource(std::move(item));
        } catch (const std::exception& e) {
            Prompter().MessageDlg(MessageOf(e), mtError, mbOK, this);
            return;
        }
    }
    FillSourceTree();
    TfrmWaitAMoment::ShowForm(BaseCaption, QStringLiteral("Restoring the links..."), true, int(p.Transfers.size()));
    TfrmWaitAMoment::EnableCancel();
    QPointer<TfrmDatapump> self(this);
    QStringList notRestored;
    // Names looked up in an index while the transfers are restored (until the trees are filled)
    std::optional<TDPLinkModel::TLookupScope> lookups(std::in_place, m_links);
    // The tables of the transfers read their columns at once, not one query per table
    bool readFailed = false;
    try {
        std::vector<TDPSourceRoot*> sources;
        std::vector<TDPDestRoot*> dest;
        for (const auto& t : p.Transfers) {
            if (!t->SrcTable.isEmpty()) sources.push_back(m_links.FindSourceNode(t->SrcTable));
            dest.push_back(m_links.FindDestNode(t->DestTable));
        }
        m_links.ReadColumnsOf(sources, dest);
    } catch (const std::exception& e) {
        Prompter().MessageDlg(MessageOf(e), mtError, mbOK, this);
        readFailed = true;
    }
    for (auto it = p.Transfers.rbegin(); !readFailed && it != p.Transfers.rend(); ++it) {
        if (TfrmWaitAMoment::CancelRequested() || !self) break;
        TfrmWaitAMoment::ProgressTick();
        const TDataPumpTransfer& t = **it;
        bool restored = false;
        try {
            restored = m_links.RestoreTransfer(t);
        } catch (const std::exception& e) {
            Prompter().MessageDlg(MessageOf(e), mtError, mbOK, this);
            break;
        }
        if (!restored) notRestored.prepend((t.SrcTable.isEmpty() ? t.SrcName : t.SrcTable) + QStringLiteral(" -> ") + t.DestTable);
    }
    if (!self) {
        lookups->Abandon();
        return;
    }
    lookups.reset();
    FillDestTree();
    RefreshTrees();
    for (int i = 0; i < m_dest.tree->topLevelItemCount(); ++i)
        if (DestRootOf(m_dest.tree->topLevelItem(i))->Data.SourceItem) m_dest.tree->topLevelItem(i)->setExpanded(true);
    TfrmWaitAMoment::HideForm();
    // Custom sources need the source connection: without one they are named here too
    for (const QString& q : skipped) notRestored << QStringLiteral("SQL: ") + q;
    if (!notRestored.isEmpty())
        Prompter().MessageDlg(Text("TfrmDatapump.TransfersNotRestored") + QLatin1Char('\n') + notRestored.join(QLatin1Char('\n')),
                              mtWarning, mbOK, this);
}

// ---------------------------------------------------------------------------------------------
// Running

void TfrmDatapump::SetActionsForRun(bool running) {
    btnLoad->setEnabled(!running);
    btnSave->setEnabled(!running);
    btnRun->setEnabled(!running);
    aAutoMap->setEnabled(!running && m_src.Connection && m_dest.Connection);
    aSourceCustomSQL->setEnabled(!running && m_src.Connection);
    btnCancel->setEnabled(running);
    UpdateMoveActions();
}

void TfrmDatapump::RunClick(bool lowPriority) {
    if (m_transferring) return;
    if (!m_src.Schema || !m_dest.Schema) {
        Prompter().MessageDlg(Text("TfrmDatapump.CannotStartWithoutConnections"), mtInformation, mbOK, this);
        return;
    }
    BuildProject();
    if (m_project->Transfers.empty()) {
        Prompter().MessageDlg(Text("TfrmDatapump.CannotStartWithoutMappings"), mtInformation, mbOK, this);
        return;
    }
    // A linked table without a linked column would insert nothing but empty rows
    if (const QStringList empty = m_project->TransfersWithoutColumns(); !empty.isEmpty()) {
        Prompter().MessageDlg(Text("TfrmDatapump.CannotStartWithoutColumns") + QStringLiteral("\n") + empty.join(QStringLiteral("\n")),
                              mtInformation, mbOK, this);
        return;
    }
    pcDatapump->setCurrentWidget(tsResult);
    // The run keeps its own project: the message tabs read it until the next run
    m_runProject = std::move(m_project);
    auto* engine = new TDataPumpEngine;
    // The window frees the engine once it has read the run's result: an engine freeing itself
    // could be gone before the window hears that it finished, and the result with it
    engine->SetFreeOnTerminate(false);
    m_engine = engine;
    connect(engine, &QThread::finished, this, [this] { EngineTerminate(); }, Qt::QueuedConnection);
    engine->RowsPerCommit = edPumpRecordsPerTransaction->value();
    engine->TruncateLargeValues = cbPumpTruncateLargeValues->isChecked();
    engine->SetOptions(m_runProject->Options);
    setCursor(Qt::WaitCursor);
    m_transferring = true;
    SetActionsForRun(true);
    memResult->clear();
    m_savedMessages.clear();
    while (tsMessageTabs->count() > 1) tsMessageTabs->removeTab(1);
    QPointer<TfrmDatapump> self(this);
    auto progress = [self](TDataPumpEngine*, TDataPumpProject*, const QString& srcTable, const QString& destTable, qint64 recCnt,
                           qint64 recErrors, bool) {
        QMetaObject::invokeMethod(self.data(), [self, srcTable, destTable, recCnt, recErrors] {
            if (!self) return;
            self->statusPanels[0]->setText(srcTable);
            self->statusPanels[1]->setText(destTable);
            QString text = self->Text("TfrmDatapump.ProgressNrOfRows");
            const int first = text.indexOf(QLatin1String("%d"));
            if (first >= 0) text.replace(first, 2, QString::number(recCnt));
            const int second = text.indexOf(QLatin1String("%d"));
            if (second >= 0) text.replace(second, 2, QString::number(recErrors));
            self->statusPanels[2]->setText(text);
        }, Qt::QueuedConnection);
    };
    auto log = [self](const QString& line) {
        QMetaObject::invokeMethod(self.data(), [self, line] {
            if (self) self->memResult->appendPlainText(line);
        }, Qt::QueuedConnection);
    };
    engine->RunProject(m_src.Connection.get(), m_dest.Connection.get(), m_runProject.get(), progress, log, lowPriority);
    if (IKLR_OpenWindowsFrame* frame = GetOpenWindowsFrame()) frame->UpdateForm(this);
}

void TfrmDatapump::CancelClick() {
    if (!m_engine || !m_transferring || m_cancelAsked) return;
    m_cancelAsked = true;
    btnCancel->setEnabled(false);
    // The question comes once the run holds at its next checkpoint, so that the answer acts on a
    // run that still goes on; a run that ends first is not asked about
    QPointer<TfrmDatapump> self(this);
    m_engine->Hold([self] {
        QMetaObject::invokeMethod(self.data(), [self] {
            if (self) self->AskCancel();
        }, Qt::QueuedConnection);
    });
}

void TfrmDatapump::AskCancel() {
    if (!m_engine || !m_transferring) return;
    QPointer<TfrmDatapump> self(this);
    const QPointer<TDataPumpEngine> engine = m_engine;
    const int answer = Prompter().MessageDlg(Text("TfrmDatapump.ConfirmCancelTransfer"), mtConfirmation, mbYesNoCancel, this);
    // (a window freed meanwhile ended the run itself)
    if (!self || !engine) return;
    try {
        if (answer == mrYes) {
            engine->Terminate();
            return;
        }
        engine->Resume();
    } catch (...) {
    }
    m_cancelAsked = false;
    btnCancel->setEnabled(m_transferring);
}

void TfrmDatapump::EngineTerminate() {
    // The log lines the engine queued before it ended are delivered first (same queue, in
    // order): make sure none is still waiting
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    QString fatal;
    QString summary;
    if (m_engine) {
        fatal = m_engine->FatalException();
        // the rows committed and those rolled back, not the last progress
        const TDataPumpResult result = m_engine->Result();
        if (!result.Transfers.empty()) summary = result.Summary();
        if (m_engine->isRunning()) m_engine->wait();
        m_engine->deleteLater();
    }
    m_transferring = false;
    m_cancelAsked = false;
    m_engine = nullptr;
    if (IKLR_OpenWindowsFrame* frame = GetOpenWindowsFrame()) frame->UpdateForm(this);
    unsetCursor();
    SetActionsForRun(false);
    if (!fatal.isEmpty()) memResult->appendPlainText(QStringLiteral("Error: ") + fatal);
    if (!summary.isEmpty()) statusPanels[2]->setText(summary);
    m_savedMessages = memResult->toPlainText().split(QLatin1Char('\n'));
    if (m_savedMessages.size() == 1 && m_savedMessages.front().isEmpty()) m_savedMessages.clear();
    if (!m_runProject) return;
    for (size_t i = 0; i < m_runProject->Transfers.size(); ++i) {
        const TDataPumpTransfer& t = *m_runProject->Transfers[i];
        const int tab = tsMessageTabs->addTab(t.SrcTable + QStringLiteral(" -> ") + t.DestTable);
        tsMessageTabs->setTabData(tab, qulonglong(i));
    }
    tsMessageTabs->update();
}

void TfrmDatapump::MessageTabChanged(int index) {
    if (index <= 0) {
        memResult->setPlainText(m_savedMessages.join(QLatin1Char('\n')));
        return;
    }
    const size_t i = size_t(tsMessageTabs->tabData(index).toULongLong());
    if (m_runProject && i < m_runProject->Transfers.size())
        memResult->setPlainText(m_runProject->Transfers[i]->Messages.Text());
}
