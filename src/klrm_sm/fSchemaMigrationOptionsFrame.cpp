/*
 * Builds a check list from kMigrationOptionItems, fits it to a target schema and turns its marks
 * into an option set and an owner line. The row number ties the parts together: row i of the list
 * shows entry i of the table, and the TItem positions name such rows. Marks changed in code go
 * through SetChecked and SetItemEnabled, which block the list's signals, while a user's click
 * reaches lbOptionsClickCheck, which settles the excluding pairs. SetOptions ignores both greying
 * and exclusions, so a caller with a target calls DoShowHeadersAndDefaults after it.
 */
#include "fSchemaMigrationOptionsFrame.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QFont>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include "tvLFormLanguage.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_StringList.h"

namespace {
const QString kFrame = QStringLiteral("TfrmSchemaMigrationOptionsFrame.");
constexpr int kItemCount = int(std::size(kMigrationOptionItems));
}  // namespace

TfrmSchemaMigrationOptionsFrame::TfrmSchemaMigrationOptionsFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    setObjectName(QStringLiteral("frmSchemaMigrationOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    lblTargetOwner = new QLabel(this);
    lblTargetOwner->setObjectName(QStringLiteral("lblTargetOwner"));
    lblTargetOwner->setText(Text(QStringLiteral("lblTargetOwner.Caption"), "Target owner"));
    layout->addWidget(lblTargetOwner);
    cbTargetOwner = new QComboBox(this);
    cbTargetOwner->setObjectName(QStringLiteral("cbTargetOwner"));
    cbTargetOwner->addItem(Text(QStringLiteral("OwnerDefault"), "[default]"));
    cbTargetOwner->addItem(Text(QStringLiteral("OwnerKeepExisting"), "[keep existing]"));
    cbTargetOwner->setCurrentIndex(oeDefault);
    cbTargetOwner->setEnabled(false);
    lblTargetOwner->setBuddy(cbTargetOwner);
    layout->addWidget(cbTargetOwner);
    lbOptions = new QListWidget(this);
    lbOptions->setObjectName(QStringLiteral("lbOptions"));
    // Headers take a row too, and the TItem positions count them: itUpperCase is 1 because "Object
    // Names" takes row 0. The itemChanged signal is connected after this loop, so filling the list
    // does not run the exclusion rules.
    for (const TMigrationOptionItem& entry : kMigrationOptionItems) {
        auto* item = new QListWidgetItem(Text(QLatin1String(entry.Key), entry.Text), lbOptions);
        if (entry.Option < 0) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            // With no check state set, a header shows no box and Checked reads it as unchecked.
            item->setFlags(Qt::ItemIsEnabled);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    layout->addWidget(lbOptions, 1);
    // Marks set by the frame itself do not come back here: only the user's changes do
    connect(lbOptions, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { lbOptionsClickCheck(); });
}

TfrmSchemaMigrationOptionsFrame::~TfrmSchemaMigrationOptionsFrame() = default;

QString TfrmSchemaMigrationOptionsFrame::Text(const QString& key, const char* fallback) const {
    const QString t = tvFormLanguage() ? tvFormLanguage()->GetText(kFrame + key) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

QListWidgetItem* TfrmSchemaMigrationOptionsFrame::Item(int i) const { return lbOptions->item(i); }

bool TfrmSchemaMigrationOptionsFrame::Checked(int i) const { return Item(i)->checkState() == Qt::Checked; }

void TfrmSchemaMigrationOptionsFrame::SetChecked(int i, bool checked) {
    // Unblocked, setCheckState would emit itemChanged and start lbOptionsClickCheck again while it
    // is still applying its rules.
    const QSignalBlocker block(lbOptions);
    Item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    lbOptions->viewport()->update();
}

// Enabling a row again does not bring back the mark that greying it took away.
void TfrmSchemaMigrationOptionsFrame::SetItemEnabled(int i, bool enabled) {
    const QSignalBlocker block(lbOptions);
    QListWidgetItem* item = Item(i);
    item->setFlags(enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    // A greyed item cannot be unchecked by the user, so it takes no option to the run
    if (!enabled) item->setCheckState(Qt::Unchecked);
}

// Adds the three default marks to those already set, for example by SetOptions. Owner names of an
// earlier target are cut off first, so repeated calls do not pile them up.
void TfrmSchemaMigrationOptionsFrame::DoShowHeadersAndDefaults(IKLR_Schema* schema) {
    for (int i : {itNormalizeName, itReplaceSpace, itDefaultPKNaming}) SetChecked(i, true);
    while (cbTargetOwner->count() > 2) cbTargetOwner->removeItem(cbTargetOwner->count() - 1);
    cbTargetOwner->setEnabled(false);
    if (!schema) return;
    IKLR_SchemaOptions* options = schema->GetSchemaOptions();
    if (options) {
        // Without domain support the copy row is greyed and loses its mark, then the raw datatype
        // row gets one. That keeps the pair exclusive, although lbOptionsClickCheck does not run
        // for changes made here.
        const bool domains = options->SupportsObjectType(otDomain);
        SetItemEnabled(itCopyDomains, domains);
        if (!domains) SetChecked(itNoDomains, true);
        SetItemEnabled(itCopyTriggers, options->SupportsObjectType(otTrigger));
        SetItemEnabled(itCopyValue, options->SupportsObjectType(otSequence));
    }
    if (IKLR_DatabaseSession* session = schema->GetSession()) {
        if (IKLR_Database* database = session->GetDatabase()) {
            if (KStringList* owners = database->GetPossibleOwnerNames()) {
                for (int i = 0; i < owners->Count(); ++i) cbTargetOwner->addItem(owners->At(i));
            }
        }
    }
    cbTargetOwner->setEnabled(options && (options->SupportsGeneralFeature(feOwnerInObjectName) ||
                                          options->SupportsGeneralFeature(feMultipleSchemas)));
}

TMigrationOptions TfrmSchemaMigrationOptionsFrame::GetMigrationOptions() const {
    TMigrationOptions result;
    for (int i = 0; i < kItemCount; ++i)
        if (kMigrationOptionItems[i].Option >= 0 && Checked(i))
            result.Include(TMigrationOption(kMigrationOptionItems[i].Option));
    return result;
}

void TfrmSchemaMigrationOptionsFrame::SetOptions(TMigrationOptions options) {
    for (int i = 0; i < kItemCount; ++i)
        if (kMigrationOptionItems[i].Option >= 0)
            SetChecked(i, options.Contains(TMigrationOption(kMigrationOptionItems[i].Option)));
}

// The first two entries are told by position, since their captions may be translated. With the
// owners SALES and HR added, HR has index 3 and gives the MIG_OWNER_NEWNAME line with the value
// HR.
std::unique_ptr<KStringList> TfrmSchemaMigrationOptionsFrame::GetAdditionalOptions() const {
    auto list = std::make_unique<KStringList>();
    switch (cbTargetOwner->currentIndex()) {
    case oeDefault: list->Add(MIG_OWNER_DEFAULT + QStringLiteral("=1")); break;
    case oeKeepExisting: list->Add(MIG_OWNER_EXISTING + QStringLiteral("=1")); break;
    default: list->Add(MIG_OWNER_NEWNAME + QLatin1Char('=') + cbTargetOwner->currentText()); break;
    }
    return list;
}

// The current row tells which of two marked items is the newer one. If itCopyDomains is marked and
// the user ticks itNoDomains (row 9), the first test is skipped and the second clears
// itCopyDomains. The other way round, row 8 is current, so the first test clears itNoDomains and
// the second finds nothing to do.
void TfrmSchemaMigrationOptionsFrame::lbOptionsClickCheck() {
    const int selected = lbOptions->currentRow();
    if (Checked(itCopyDomains) && selected != itNoDomains) SetChecked(itNoDomains, false);
    if (Checked(itNoDomains)) SetChecked(itCopyDomains, false);
    if (Checked(itUpperCase) && selected != itLowerCase) SetChecked(itLowerCase, false);
    if (Checked(itLowerCase) && selected != itUpperCase) SetChecked(itUpperCase, false);
}
