/*
 * Shows the messages of a migration as a tree with a detail memo below it, and prints them through
 * a report template. The model holds the nodes, levels and filter; the window passes user actions
 * to it and reads back roles for colours, icons and detail text. Both a new current line and a
 * model reset end in tvReportChange, which keeps the memo in step. The window deletes itself on
 * close, so a caller that keeps a pointer needs one that notices this, such as a QPointer.
 */
#include "fSchemaMigrationReport.h"

#include <QtCore/QMetaObject>
#include <QtGui/QAction>
#include <QtGui/QPalette>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "fMessage.h"
#include "uKLR_Exceptions.h"
#include "uModuleManager.h"
#include "uPrinting.h"
#include "uReport.h"
#include "uSchemaMigrationReportModel.h"

namespace {

// Pairs a language key with the English text that Text() falls back to.
struct TText {
    const char* Key;
    const char* Text;
};
// The window's English texts; the language file may replace them
constexpr TText kTexts[] = {
    {"TfrmSchemaMigrationReport.Caption", "Schema Migration Report"},
    {"TfrmSchemaMigrationReport.aPrintReport.Caption", "Print Report"},
    {"TfrmSchemaMigrationReport.lblFilter.Caption", "Filter"},
    {"TfrmSchemaMigrationReport.FilterAllItems", "[all items]"},
    {"TfrmSchemaMigrationReport.FilterMessages", "Messages"},
    {"TfrmSchemaMigrationReport.FilterWarnings", "Warnings"},
    {"TfrmSchemaMigrationReport.FilterErrors", "Errors"},
    {"TfrmSchemaMigrationReport.FilterErrorsAndWarnings", "Errors & Warnings"},
    {"TfrmSchemaMigrationReport.TypeItems", " (%d items)"},
    {"TfrmSchemaMigrationReport.Totals", "Created: %1, skipped: %2, failed: %3"},
    {"TfrmSchemaMigrationReport.NotTried", ", not tried (the connection was lost): %1"},
};

constexpr int kPrintImage = 44;

// A missing image list or an index outside it gives a null icon, which callers can test or set as
// it is.
QIcon ImageOf(TImageList* images, int index) {
    return images && index >= 0 && index < images->Count() ? images->Icon(index) : QIcon();
}

// Type and object nodes with an error bold and red, with a warning bold; error lines red
// unless focused
class TReportDelegate : public QStyledItemDelegate {
public:
    TReportDelegate(QTreeView* view, TImageList* images) : QStyledItemDelegate(view), m_view(view), m_images(images) {}

protected:
    // Level 2 stands for an error and level 1 for a warning. A type node at level 2 becomes bold
    // and red, and at level 1 only bold. A message node returns before the bold rules, so a
    // warning line keeps its plain look.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int level = index.data(TSchemaMigrationReportModel::LevelRole).toInt();
        const int kind = index.data(TSchemaMigrationReportModel::NodeKindRole).toInt();
        const QIcon icon = ImageOf(m_images, index.data(TSchemaMigrationReportModel::ImageIndexRole).toInt());
        if (!icon.isNull()) {
            option->icon = icon;
            // The base class sets this feature only when the model itself supplies a decoration,
            // and without it the style would not draw the icon.
            option->features |= QStyleOptionViewItem::HasDecoration;
        }
        if (kind == TSchemaMigrationReportModel::nkMessage) {
            // The focused line keeps its normal text colour. This depends on the current index of
            // the view, so a change of focus has to repaint the line that lost it too;
            // tvReportChange does that.
            if (level == 2 && index != m_view->currentIndex())
                option->palette.setColor(QPalette::Text, Qt::red);
            return;
        }
        if (level >= 1) option->font.setBold(true);
        if (level == 2) option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    QTreeView* m_view;
    TImageList* m_images;
};

}  // namespace

TfrmSchemaMigrationReport::TfrmSchemaMigrationReport(QWidget* owner, TImageList* images, TKLR_InterfaceList* objects,
                                                     const TMigrationMessageList& messages, const TCreateObjectsTotals* totals)
    : TfrmIBSForm(owner, Qt::Window), m_images(images) {
    setObjectName(QStringLiteral("frmSchemaMigrationReport"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text("TfrmSchemaMigrationReport.Caption"));
    resize(640, 520);

    TMigrationReportTexts texts;
    texts.ItemsSuffix = Text("TfrmSchemaMigrationReport.TypeItems");
    texts.Totals = Text("TfrmSchemaMigrationReport.Totals");
    texts.NotTried = Text("TfrmSchemaMigrationReport.NotTried");
    m_model = std::make_unique<TSchemaMigrationReportModel>(objects, messages, texts);
    // Must come before the label below reads TotalsText and HasTotals. Without totals the label is
    // hidden.
    if (totals) m_model->SetTotals(*totals);
    m_pipelines = std::make_unique<TSchemaMigrationReportPipelines>(m_model.get());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbReport = new QToolBar(this);
    tbReport->setObjectName(QStringLiteral("tbReport"));
    tbReport->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    aPrintReport = new QAction(this);
    aPrintReport->setObjectName(QStringLiteral("aPrintReport"));
    aPrintReport->setText(Text("TfrmSchemaMigrationReport.aPrintReport.Caption"));
    aPrintReport->setIcon(ImageOf(images, kPrintImage));
    tbReport->addAction(aPrintReport);
    tbReport->addSeparator();
    lblFilter = new QLabel(this);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    lblFilter->setText(Text("TfrmSchemaMigrationReport.lblFilter.Caption"));
    lblFilter->setContentsMargins(6, 0, 6, 0);
    tbReport->addWidget(lblFilter);
    cbFilter = new QComboBox(this);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    // The order of these entries is fixed: the combo index goes unchanged to the model's
    // ApplyFilter, so a new or moved entry must match the model's filter values.
    for (const char* key : {"TfrmSchemaMigrationReport.FilterAllItems", "TfrmSchemaMigrationReport.FilterMessages",
                            "TfrmSchemaMigrationReport.FilterWarnings", "TfrmSchemaMigrationReport.FilterErrors",
                            "TfrmSchemaMigrationReport.FilterErrorsAndWarnings"})
        cbFilter->addItem(Text(key));
    cbFilter->setCurrentIndex(TSchemaMigrationReportModel::fAllItems);
    cbFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tbReport->addWidget(cbFilter);
    layout->addWidget(tbReport);
    lblTotals = new QLabel(this);
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    lblTotals->setContentsMargins(6, 4, 6, 4);
    lblTotals->setText(m_model->TotalsText());
    lblTotals->setVisible(m_model->HasTotals());
    layout->addWidget(lblTotals);

    splReport = new QSplitter(Qt::Vertical, this);
    splReport->setObjectName(QStringLiteral("splReport"));
    tvReport = new QTreeView(splReport);
    tvReport->setObjectName(QStringLiteral("tvReport"));
    tvReport->setHeaderHidden(true);
    tvReport->setUniformRowHeights(true);
    tvReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvReport->setItemDelegate(new TReportDelegate(tvReport, images));
    // The view creates its selection model in this call, so the currentChanged connection below
    // has to come later.
    tvReport->setModel(m_model.get());
    memAddErrorInfo = new QPlainTextEdit(splReport);
    memAddErrorInfo->setObjectName(QStringLiteral("memAddErrorInfo"));
    memAddErrorInfo->setReadOnly(true);
    memAddErrorInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memAddErrorInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memAddErrorInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    splReport->addWidget(tvReport);
    splReport->addWidget(memAddErrorInfo);
    splReport->setStretchFactor(0, 3);
    splReport->setStretchFactor(1, 1);
    layout->addWidget(splReport, 1);

    connect(aPrintReport, &QAction::triggered, this, [this] { aPrintReportExecute(); });
    // The activated signal comes only from a choice by the user, so setting the index in code does
    // not rebuild the tree.
    connect(cbFilter, qOverload<int>(&QComboBox::activated), this, [this](int i) { cbFilterChange(i); });
    // This alone does not cover a rebuilt tree, because a selection model that is reset emits no
    // signal; the modelReset connection fills that gap.
    connect(tvReport->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { tvReportChange(); });
    // A rebuilt tree has no focused line: the memo follows
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] { tvReportChange(); });
}

// The model is a member and is destroyed before QWidget deletes the child widgets. Without this
// step the tree would outlive the model it shows.
TfrmSchemaMigrationReport::~TfrmSchemaMigrationReport() {
    // The view lets go of the model before the model goes
    tvReport->setModel(nullptr);
}

// The owner is asked by method name, so this window needs no knowledge of the navigator's class.
// The signature string must match the owner's declaration exactly and the method must be known to
// Qt's meta-object system; otherwise the lookup gives -1 and the step is skipped. The direct call
// finishes before the window is shown.
TfrmSchemaMigrationReport* TfrmSchemaMigrationReport::ShowReport(QWidget* owner, TImageList* images,
                                                                 TKLR_InterfaceList* objects,
                                                                 const TMigrationMessageList& messages,
                                                                 const TCreateObjectsTotals* totals) {
    auto* w = KLR_CreateForm<TfrmSchemaMigrationReport>(owner, images, objects, messages, totals);
    // The sub-window takes the window from its owner: a navigator that owns it closes it when
    // it closes itself
    if (owner && owner->metaObject()->indexOfMethod("InsertOwnedWindow(QWidget*)") >= 0)
        QMetaObject::invokeMethod(owner, "InsertOwnedWindow", Qt::DirectConnection, Q_ARG(QWidget*, w));
    KLR_ShowAsMDIChild(w);
    return w;
}

// The file name is appended without a separator, so the folder has to end with one.
QString TfrmSchemaMigrationReport::DefaultTemplateFile() {
    return PRINT_ShippedReportFolder() + QStringLiteral("sm_report.rtm");
}

// A text from the language file wins over the English table. A key found in neither gives an empty
// string, so a new caption needs an entry in kTexts to show up without a translation.
QString TfrmSchemaMigrationReport::Text(const char* key) const {
    const QString k = QString::fromLatin1(key);
    const QString t = LanguageText(k);
    if (!t.isEmpty()) return t;
    for (const TText& e : kTexts)
        if (qstrcmp(e.Key, key) == 0) return QString::fromUtf8(e.Text);
    return QString();
}

void TfrmSchemaMigrationReport::DisplayItems() { m_model->DisplayItems(); }

void TfrmSchemaMigrationReport::ClearItems() { m_model->ClearItems(); }

void TfrmSchemaMigrationReport::FilterTo(TMessageLevels levels) { m_model->FilterTo(levels); }

void TfrmSchemaMigrationReport::cbFilterChange(int index) { m_model->ApplyFilter(index); }

// Without a valid current line the memo is emptied. The whole viewport is repainted because the
// delegate colours error lines by focus: the line left behind has to turn red again.
void TfrmSchemaMigrationReport::tvReportChange() {
    const QModelIndex current = tvReport->currentIndex();
    memAddErrorInfo->setPlainText(current.isValid() ? current.data(TSchemaMigrationReportModel::DetailRole).toString()
                                                    : QString());
    tvReport->viewport()->update();
}

void TfrmSchemaMigrationReport::aPrintReportExecute() {
    // Declared outside the try block, so it outlives the report object inside: the pipelines stay
    // registered until the report has been destroyed, also when loading or printing raises.
    TSchemaMigrationReportPipelines::TRegistration registration(*m_pipelines);
    try {
        TKLR_Report report;
        report.Parent = this;
        // An empty TemplateFile means the shipped template; a set one replaces it.
        report.LoadFromFile(m_seams.TemplateFile.isEmpty() ? DefaultTemplateFile() : m_seams.TemplateFile);
        // The preview opens on the screen; the pipelines close when the registration ends
        report.DeviceType = m_seams.DeviceType;
        report.ArchiveFileName = m_seams.ArchiveFileName;
        // Printing to an archive is allowed only when an archive file name was given.
        report.AllowPrintToArchive = !m_seams.ArchiveFileName.isEmpty();
        report.Print();
        report.ClosePipelines();
    } catch (const Exception& e) {
        // Only errors of the Exception type are shown to the user here; any other type passes on
        // to the caller.
        TfrmMessage::Execute(e);
    }
}
