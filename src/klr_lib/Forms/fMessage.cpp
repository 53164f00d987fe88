#include "fMessage.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "tvSettings.h"
#include "uKLR_DBEvents.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uResources.h"
#include "uSettings.h"

namespace {

const char* const kSetting = "OnlyWarnIfNoMessages";

QIcon LevelIcon(TMessageLevel level, const QStyle* style) {
    const char* name = level == mlError ? "xp-error" : level == mlWarning ? "xp-warning" : "xp-info";
    const QString path = KLR_ResourcePath(QLatin1String(name));
    if (!path.isEmpty()) return QIcon(path);
    return style->standardIcon(level == mlError     ? QStyle::SP_MessageBoxCritical
                               : level == mlWarning ? QStyle::SP_MessageBoxWarning
                                                    : QStyle::SP_MessageBoxInformation);
}

TMessageList* MessagesOf(IKLR_BaseInterface* object) {
    if (auto* s = Supports<IKLR_SchemaObject>(object)) return s->SaveMessages();
    if (auto* d = Supports<IKLR_DatabaseObject>(object)) return d->SaveMessages();
    if (auto* v = Supports<IKLR_ServerObject>(object)) return v->SaveMessages();
    throw Exception(QStringLiteral("Object \"%1\" does not support IKLR_SchemaObject, IKLR_DatabaseObject or "
                                   "IKLR_ServerObject interface.")
                        .arg(object ? object->GetName() : QString()));
}

}  // namespace

TMessageDecision KLR_DecideMessages(const TMessageList& messages, bool onlyWarnIfNoMessages) {
    TMessageDecision d;
    if (messages.IsEmpty()) return d;
    const bool hasError = messages.HasLevel(mlError);
    const bool hasWarning = messages.HasLevel(mlWarning);
    if (onlyWarnIfNoMessages && !hasError && !hasWarning) return d;
    d.Show = true;
    d.ContinueEnabled = !hasError;
    return d;
}

QString KLR_ExceptionDisplayText(const QString& message) {
    const int at = message.indexOf(QLatin1String("STATEMENT:"));
    return (at >= 0 ? message.left(at) : message).trimmed();
}

bool KLR_OnlyWarnIfNoMessages() {
    if (!SettingsAssigned()) return false;
    try {
        return Settings().GetSettingByName(QLatin1String(kSetting)).AsBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

void KLR_SetOnlyWarnIfNoMessages(bool value) {
    if (!SettingsAssigned()) return;
    try {
        Settings().GetSettingByName(QLatin1String(kSetting)).SetAsBoolean(value);
    } catch (const std::exception&) {
        // a program without the setting has nothing to remember
    }
}

TfrmMessage::TfrmMessage(QWidget* parent) : TfrmIBSForm(parent) {
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(QStringLiteral("Messages"));
    setModal(true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    grdMessages = new QTableWidget(0, 2, this);
    grdMessages->setObjectName(QStringLiteral("grdMessages"));
    grdMessages->horizontalHeader()->hide();
    grdMessages->verticalHeader()->hide();
    grdMessages->setShowGrid(false);
    grdMessages->setStyleSheet(QStringLiteral("QTableWidget::item { border-bottom: 1px solid palette(mid); }"));
    grdMessages->setWordWrap(true);
    grdMessages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMessages->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMessages->setIconSize(QSize(32, 32));
    grdMessages->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grdMessages->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdMessages->setColumnWidth(0, 44);
    // Row heights follow the width the text column really gets, which is known only once the
    // header has stretched it
    connect(grdMessages->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int) {
                if (section == 1) AdjustRows();
            });

    chkDontShow = new QCheckBox(QStringLiteral("Don't show this dialog when there are only messages"), this);
    chkDontShow->setObjectName(QStringLiteral("chkDontShow"));

    actCopyToClipboard = new QAction(QStringLiteral("Copy to Clipboard"), this);
    actCopyToClipboard->setObjectName(QStringLiteral("actCopyToClipboard"));
    actCopyToClipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actCopyToClipboard->setShortcutContext(Qt::WindowShortcut);
    addAction(actCopyToClipboard);
    connect(actCopyToClipboard, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(RowsText()); });
    btnCopy = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setFlat(true);
    connect(btnCopy, &QPushButton::clicked, actCopyToClipboard, &QAction::trigger);

    btnContinue = new QPushButton(QStringLiteral("Continue"), this);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    btnContinue->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnContinue, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCopy);
    buttons->addStretch();
    buttons->addWidget(btnContinue);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grdMessages, 1);
    main->addWidget(chkDontShow);
    main->addLayout(buttons);
    resize(480, 260);
}

void TfrmMessage::Fill(const TMessageList& messages) {
    grdMessages->setRowCount(messages.Count());
    for (int i = 0; i < messages.Count(); ++i) {
        auto* picture = new QTableWidgetItem(LevelIcon(messages.Level(i), style()), QString());
        picture->setData(Qt::UserRole, int(messages.Level(i)));
        grdMessages->setItem(i, 0, picture);
        grdMessages->setItem(i, 1, new QTableWidgetItem(messages.Strings(i)));
    }
    AdjustRows();
}

void TfrmMessage::AdjustRows() {
    grdMessages->resizeRowsToContents();
    for (int i = 0; i < grdMessages->rowCount(); ++i)
        if (grdMessages->rowHeight(i) < 42) grdMessages->setRowHeight(i, 42);
}

void TfrmMessage::resizeEvent(QResizeEvent* e) {
    TfrmIBSForm::resizeEvent(e);
    AdjustRows();
}

QString TfrmMessage::RowsText() const {
    QStringList rows;
    for (int i = 0; i < grdMessages->rowCount(); ++i)
        if (QTableWidgetItem* it = grdMessages->item(i, 1)) rows << it->text();
    return rows.join(QLatin1Char('\n'));
}

void TfrmMessage::showEvent(QShowEvent* e) {
    TfrmIBSForm::showEvent(e);
    raise();
    activateWindow();
}

int TfrmMessage::ExecuteList(const TMessageList& messages) {
    const TMessageDecision d = KLR_DecideMessages(messages, KLR_OnlyWarnIfNoMessages());
    if (!d.Show) return mrOk;
    KModalDialog<TfrmMessage> dlg(KLR_CreateForm<TfrmMessage>(QApplication::activeWindow()));
    dlg->Fill(messages);
    dlg->btnContinue->setEnabled(d.ContinueEnabled);
    dlg->chkDontShow->setChecked(KLR_OnlyWarnIfNoMessages());
    const int result = Prompter().ExecDialog(*dlg);
    if (dlg) KLR_SetOnlyWarnIfNoMessages(dlg->chkDontShow->isChecked());
    return result;
}

int TfrmMessage::Execute(IKLR_BaseInterface* object) {
    TMessageList* list = MessagesOf(object);
    return list ? ExecuteList(*list) : mrOk;
}

int TfrmMessage::Execute(IKLR_BaseInterface* object, const std::vector<TKLR_InterfaceList*>& lists) {
    TMessageList all;
    auto take = [&all](IKLR_BaseInterface* o) {
        if (auto* s = Supports<IKLR_SchemaObject>(o))
            if (TMessageList* m = s->SaveMessages()) all.AddStrings(*m);
    };
    take(object);
    for (TKLR_InterfaceList* list : lists) {
        if (!list) continue;
        for (int i = 0; i < list->Count(); ++i) {
            IKLR_BaseInterface* item = (*list)[i];
            if (item && (item->IsNew() || item->IsChanged())) take(item);
        }
    }
    return ExecuteList(all);
}

int TfrmMessage::ExecuteSingle(const QString& text, TMessageLevel level) {
    TMessageList one;
    one.Add(level, text);
    KModalDialog<TfrmMessage> dlg(KLR_CreateForm<TfrmMessage>(QApplication::activeWindow()));
    dlg->Fill(one);
    dlg->chkDontShow->hide();
    return Prompter().ExecDialog(*dlg);
}

int TfrmMessage::Execute(const QStringList& lines, TMessageLevel level) {
    return ExecuteSingle(lines.join(QLatin1Char('\n')), level);
}

int TfrmMessage::Execute(const std::exception& e) {
    QString message;
    if (auto* k = dynamic_cast<const Exception*>(&e)) message = k->Message();
    else message = QString::fromUtf8(e.what());
    // A server's error carries its messages in its list, not in the text
    if (auto* d = dynamic_cast<const EKLR_DatabaseException*>(&e); d && message.isEmpty())
        message = d->Messages().Lines().join(QLatin1Char('\n'));
    return ExecuteSingle(KLR_ExceptionDisplayText(message), mlError);
}

int TfrmMessage::Execute(const QString& text, TMessageLevel level) { return ExecuteSingle(text, level); }
