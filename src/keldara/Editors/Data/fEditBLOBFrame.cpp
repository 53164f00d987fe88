/*
 * Shows one BLOB column of a dataset's current row as text, hex, image, OLE or HTML, and writes
 * edits back to the row. The value lives in m_stream: Load fills it from the field, ShowValue
 * renders it on the current tab, and Save posts it when m_modified is set. The pages are views on
 * that stream, so text or hex edits have to be moved into it before another page or the dataset
 * sees them. Callers set the dataset, then the column, then call Load. m_loading marks changes
 * made by the code rather than the user, and m_pageChange keeps the current tab from being
 * switched or handled again.
 */
#include "fEditBLOBFrame.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

#include "KPrompter.h"
#include "fMessage.h"
#include "uBLOBImages.h"
#include "uDCPropStore.h"
#include "uGeneralGUI.h"
#include "uHexEditor.h"
#include "uKLR_DataSet.h"
#include "uKLR_Statement.h"
#include "uTemporaryFileStream.h"

namespace {

// File dialog filters are pairs of label and patterns separated by "|", with ";" between the
// patterns of one pair. LoadFromFile picks the filter by the current page.
const QString kTextFilter = QStringLiteral(
    "Text Files (*.txt, *.log)|*.txt;*.log|Web Files (*.html, *.htm, *.shtm, *.shtml, *.asp, *.php)|"
    "*.htm;*.html;*.shtm;*.shtml;*.asp;*.php|All Files (*.*)|*.*");
const QString kWebFilter =
    QStringLiteral("Web Files (*.html, *.htm, *.shtm, *.shtml, *.asp, *.php)|*.htm;*.html;*.shtm;*.shtml;*.asp;*.php");
const QString kAllFilter = QStringLiteral("All Files (*.*)|*.*");
const QString kSaveFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files(*.*)|*.*");
const QString kPictureFilter = QStringLiteral(
    "All images (*.bmp;*.ico;*.wmf;*.emf;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff;*.pcx;*.psd;*.pdd)|"
    "*.bmp;*.ico;*.wmf;*.emf;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff;*.pcx;*.psd;*.pdd|All Files (*.*)|*.*");
const QString kNoOLE = QStringLiteral("OLE objects are not supported on this system");

// The browser of the HTML page: shows the one file it is given and fetches nothing else
class TOfflineBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // The browser asks here for the page itself and for everything the page refers to. Just the
    // HTML file whose path equals m_allowed is read; an image or style sheet gets an invalid
    // QVariant, shows as missing, and has its URL noted in m_blocked.
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::HtmlResource && name.isLocalFile() && name.toLocalFile() == m_allowed)
            return QTextBrowser::loadResource(type, name);
        m_blocked << name.toString();
        return QVariant();
    }
    QString m_allowed;
    QStringList m_blocked;
};

void EditBLOBFrameShowError(const QString& text) { TfrmMessage::Execute(text, mlError); }

// Throws when the file cannot be opened or read, so an empty result means an empty file.
QByteArray ReadFileBytes(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
    QByteArray data = f.readAll();
    // readAll has no error result of its own and may return partial data, so the file's error
    // state is checked afterwards.
    if (f.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
    return data;
}

void WriteFileBytes(const QString& fileName, const QByteArray& data) {
    QFile f(fileName);
    // The tests run left to right and stop at the first failure. A short write counts as failure,
    // and the flush brings out errors of buffered data, such as a full disk, while they can still
    // be reported.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size() || !f.flush())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
}

}  // namespace

// Builds the five pages. The order of the addTab calls must match the pgText, pgHex, pgImage,
// pgOLE and pgHTML values, because the other methods compare them with the tab index.
TfrmEditBLOBFrame::TfrmEditBLOBFrame(QWidget* owner) : TfrmIBSFrame(owner) {
    setObjectName(QStringLiteral("frmEditBLOBFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcBLOB = new QTabWidget(this);
    pcBLOB->setObjectName(QStringLiteral("pcBLOB"));
    layout->addWidget(pcBLOB);

    tsAsText = new QWidget;
    tsAsText->setObjectName(QStringLiteral("tsAsText"));
    edAsText = new QPlainTextEdit(tsAsText);
    edAsText->setObjectName(QStringLiteral("edAsText"));
    edAsText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edAsText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edAsText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    (new QVBoxLayout(tsAsText))->addWidget(edAsText);
    tsAsText->layout()->setContentsMargins(0, 0, 0, 0);
    pcBLOB->addTab(tsAsText, tr("As Text"));

    tsAsHex = new QWidget;
    tsAsHex->setObjectName(QStringLiteral("tsAsHex"));
    edAsHex = new THexEditor(tsAsHex);
    edAsHex->setObjectName(QStringLiteral("edAsHex"));
    sbAsHex = new QStatusBar(tsAsHex);
    sbAsHex->setObjectName(QStringLiteral("sbAsHex"));
    sbAsHex->setSizeGripEnabled(false);
    sbAsHexMode = new QLabel(sbAsHex);
    sbAsHex->addWidget(sbAsHexMode);
    auto* hexLayout = new QVBoxLayout(tsAsHex);
    hexLayout->setContentsMargins(0, 0, 0, 0);
    hexLayout->setSpacing(0);
    hexLayout->addWidget(edAsHex);
    hexLayout->addWidget(sbAsHex);
    pcBLOB->addTab(tsAsHex, tr("As Hex"));

    tsAsImage = new QWidget;
    tsAsImage->setObjectName(QStringLiteral("tsAsImage"));
    auto* imageLayout = new QVBoxLayout(tsAsImage);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    auto* imageBar = new QHBoxLayout;
    imageBar->setContentsMargins(4, 4, 4, 0);
    imageBar->addWidget(new QLabel(tr("Image type"), tsAsImage));
    cbImageType = new QComboBox(tsAsImage);
    cbImageType->setObjectName(QStringLiteral("cbImageType"));
    cbImageType->setMinimumContentsLength(28);
    imageBar->addWidget(cbImageType);
    cbAsImageStretch = new TStretchCheckBox(tr("Stretch Image"), tsAsImage);
    cbAsImageStretch->setObjectName(QStringLiteral("cbAsImageStretch"));
    imageBar->addWidget(cbAsImageStretch);
    imageBar->addStretch(1);
    imageLayout->addLayout(imageBar);
    sbImage = new QScrollArea(tsAsImage);
    sbImage->setObjectName(QStringLiteral("sbImage"));
    sbImage->setAlignment(Qt::AlignCenter);
    edAsImage = new QLabel;
    edAsImage->setObjectName(QStringLiteral("edAsImage"));
    edAsImage->setAlignment(Qt::AlignCenter);
    // The label was created without a parent; the scroll area takes ownership of it here.
    sbImage->setWidget(edAsImage);
    imageLayout->addWidget(sbImage, 1);
    pcBLOB->addTab(tsAsImage, tr("As Image"));

    tsAsOLE = new QWidget;
    tsAsOLE->setObjectName(QStringLiteral("tsAsOLE"));
    textNoValidOLE = new QLabel(QStringLiteral("[ No valid OLE object available ]"), tsAsOLE);
    textNoValidOLE->setObjectName(QStringLiteral("textNoValidOLE"));
    textNoValidOLE->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(tsAsOLE))->addWidget(textNoValidOLE);
    pcBLOB->addTab(tsAsOLE, tr("As OLE"));

    tsAsHTML = new QWidget;
    tsAsHTML->setObjectName(QStringLiteral("tsAsHTML"));
    // The label is both the fallback text and the container: AfterCreate puts the browser inside
    // it and blanks the text when that succeeds.
    pnlAsHTML = new QLabel(QStringLiteral("[ HTML not supported ]"), tsAsHTML);
    pnlAsHTML->setObjectName(QStringLiteral("pnlAsHTML"));
    static_cast<QLabel*>(pnlAsHTML)->setAlignment(Qt::AlignCenter);
    auto* htmlLayout = new QVBoxLayout(tsAsHTML);
    htmlLayout->setContentsMargins(0, 0, 0, 0);
    htmlLayout->addWidget(pnlAsHTML);
    pcBLOB->addTab(tsAsHTML, tr("As HTML"));

    DCPropStore()->AddProp(QStringLiteral("cbAsImageStretch.Checked"));

    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged, at a time when edAsHex does not exist yet.
    connect(pcBLOB, &QTabWidget::currentChanged, this, [this] { pcBLOBChange(); });
    // activated is emitted for a choice by the user, not for setCurrentIndex, so ShowImage and
    // LoadFromFile can set the type without coming back through cbImageTypeChange.
    connect(cbImageType, &QComboBox::activated, this, [this] { cbImageTypeChange(); });
    connect(cbAsImageStretch, &QCheckBox::clicked, this, [this] { cbAsImageStretchClick(); });
    // textChanged is also emitted for setPlainText, so code that fills the editor sets m_loading
    // first to avoid marking the value as modified.
    connect(edAsText, &QPlainTextEdit::textChanged, this, [this] { edAsTextChange(); });
    connect(edAsHex, &THexEditor::KeyReleased, this, [this] { edAsHexKeyUp(); });
    // The frame stays hidden until ShowValue or cbImageTypeChange has a value to show.
    hide();
}

TfrmEditBLOBFrame::~TfrmEditBLOBFrame() = default;

void TfrmEditBLOBFrame::AfterCreate() {
    // The form's six image types, then the three appended here
    const QStringList names = BLOB_ImageTypeNames();
    // The combo index doubles as the image type number passed to BLOB_DecodeImage and returned by
    // detection, so the names must stay in this order.
    cbImageType->addItems(names.mid(0, 6));
    cbImageType->addItems(names.mid(6));
    // Adding items to an empty combo selects the first one; -1 restores "no type", which ShowImage
    // treats as nothing to draw.
    cbImageType->setCurrentIndex(-1);
    edAsHexKeyUp();
    try {
        auto* b = new TOfflineBrowser(pnlAsHTML);
        b->setObjectName(QStringLiteral("edAsHTML"));
        // With both link options off, a click on a link neither navigates the browser nor starts
        // an external program.
        b->setOpenLinks(false);
        b->setOpenExternalLinks(false);
        auto* l = new QVBoxLayout(pnlAsHTML);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(b);
        static_cast<QLabel*>(pnlAsHTML)->setText(QString());
        browser = b;
    } catch (...) {
        // Without a browser the page keeps its fallback label and ShowHTML returns at once.
        browser = nullptr;
    }
    cbAsImageStretchClick();
}

// A different dataset clears the column, so that a following SetColumn counts as a change even
// when the name is the same, and Load picks the page anew. Null leaves the column name alone.
void TfrmEditBLOBFrame::SetDataset(TKLR_Dataset* dataset) {
    if (dataset && dataset != m_dataset) m_column.clear();
    m_dataset = dataset;
}

void TfrmEditBLOBFrame::SetColumn(const QString& name) {
    // The flag stays set until Load has chosen a page for the column. Moving to another row of the
    // same column does not set it, so type-based page selection is not repeated.
    if (name != m_column) m_columnChanged = true;
    m_column = name;
}

void TfrmEditBLOBFrame::SetModified(bool value) {
    // Setting the flag is ignored while a value is being shown; clearing it is accepted at any
    // time.
    if (m_loading && value) return;
    m_modified = value;
}

int TfrmEditBLOBFrame::CurrentPage() const { return pcBLOB->currentIndex(); }

void TfrmEditBLOBFrame::SetCurrentPage(int page) { pcBLOB->setCurrentIndex(page); }

QStringList TfrmEditBLOBFrame::BlockedResources() const {
    auto* b = dynamic_cast<TOfflineBrowser*>(browser);
    return b ? b->m_blocked : QStringList();
}

// True when there is no row to show or save. A dataset in edit or insert state has a row being
// worked on even if it reports Eof, as when inserting into an empty table. m_dataset must not be
// null.
bool TfrmEditBLOBFrame::AtEof() {
    const TDataSetState state = m_dataset->GetState();
    return m_dataset->GetEof() && state != dsEdit && state != dsInsert;
}

// Reads the field into a new stream and shows it. Edits that were not saved are dropped here, so a
// caller that wants to keep them calls Save first.
void TfrmEditBLOBFrame::Load() {
    m_stream.reset();
    m_textPending = false;
    if (!m_dataset || m_column.isEmpty()) return;
    if (!m_dataset->GetActive() || AtEof()) {
        // The stream is already gone, so the Save inside Clear returns without writing anything.
        Clear();
        return;
    }
    KDataSet* data = m_dataset->GetDataSet();
    KField* field = data ? data->FieldByName(m_column) : nullptr;
    // Without a field object the value is taken as a string and stored as UTF-8 bytes.
    const QByteArray bytes = field ? field->AsBytes() : m_dataset->GetFieldAsStringByName(m_column).toUtf8();
    m_stream = std::make_unique<TTemporaryFileStream>(bytes);
    const bool fixed = m_dataset->FieldIsFixedLength(m_column);
    // A non-empty value of a fixed-length column may only be overwritten, which keeps its length:
    // 16 bytes stay 16. An empty value still allows inserting, as there would be nothing to
    // overwrite.
    edAsHex->SetAllowInsertMode(!(fixed && !bytes.isEmpty()));
    m_stream->Seek(0, soFromBeginning);
    // The field type gives the first page, and ShowValue may still change it by content. A memo
    // column holding a recognised image goes to the text page here and then to the image page; a
    // graphic column with unrecognised bytes goes to the image page and then to hex.
    if (m_columnChanged) {
        const TFieldType type = field ? field->DataType() : m_dataset->GetFieldType(m_dataset->GetFieldIndex(m_column));
        int page = pgHex;
        if (type == ftString || type == ftMemo || type == ftFmtMemo || type == ftFixedChar) page = pgText;
        else if (type == ftGraphic) page = pgImage;
        m_pageChange = true;
        pcBLOB->setCurrentIndex(page);
        // Must be cleared before ShowValue, which skips the switch by content while the flag is
        // set.
        m_pageChange = false;
        m_columnChanged = false;
    }
    ShowValue();
    m_modified = false;
}

// Renders the stream on the current page, after choosing that page by content unless m_pageChange
// is set.
void TfrmEditBLOBFrame::ShowValue() {
    if (!m_stream) return;
    TScreenWaitScope wait;
    m_loading = true;
    // Clears m_loading and rewinds the stream on every way out, exceptions included.
    struct TDone {
        TfrmEditBLOBFrame* f;
        ~TDone() {
            f->m_loading = false;
            if (f->m_stream) f->m_stream->Seek(0, soFromBeginning);
        }
    } done{this};
    // Typed text has to reach the stream before the first bytes are read, or both detection and
    // the new page would work on the old value.
    FlushText();
    QByteArray head(100, '\0');
    m_stream->Seek(0, soFromBeginning);
    const qint64 got = m_stream->Read(head.data(), 100);
    // A value shorter than 100 bytes gives a shorter head, so 12 bytes are tested as 12 without
    // padding; a negative read result becomes an empty head.
    head.truncate(std::max<qint64>(0, got));
    m_stream->Seek(0, soFromBeginning);
    m_detectedType = BLOB_DetectImageType(head);
    if (!m_pageChange) {
        const bool was = m_pageChange;
        m_pageChange = true;
        if (m_detectedType >= 0) pcBLOB->setCurrentIndex(pgImage);
        else if (pcBLOB->currentIndex() == pgImage) pcBLOB->setCurrentIndex(pgHex);
        m_pageChange = was;
    }
    switch (pcBLOB->currentIndex()) {
    case pgText:
        // Decoding may replace bytes that are not valid UTF-8. The stream keeps the originals,
        // since the editor's text is written back only after an edit.
        edAsText->setPlainText(QString::fromUtf8(m_stream->GetDataString()));
        edAsText->moveCursor(QTextCursor::Start);
        break;
    case pgHex:
        edAsHex->SetData(m_stream->GetDataString());
        break;
    case pgImage:
        if (m_dataset) ShowImage();
        break;
    case pgOLE:
        textNoValidOLE->show();
        break;
    case pgHTML:
        ShowHTML();
        break;
    default:
        break;
    }
    show();
}

void TfrmEditBLOBFrame::ShowImage() {
    // A detected type overrides the combo; otherwise the type selected there stays in use, even
    // from an earlier row.
    if (m_detectedType >= 0) cbImageType->setCurrentIndex(m_detectedType);
    const int type = cbImageType->currentIndex();
    // Without a type or with a null field the label is emptied and shrunk, so that no picture of
    // another row remains.
    if (type < 0 || (m_dataset && !m_column.isEmpty() && m_dataset->FieldIsNullByName(m_column))) {
        edAsImage->clear();
        edAsImage->adjustSize();
        return;
    }
    QString error;
    // The decoder reads straight from the stream's file, hence the rewind before it and again
    // after it.
    m_stream->Seek(0, soFromBeginning);
    const QImage image = BLOB_DecodeImage(type, &m_stream->File(), &error);
    m_stream->Seek(0, soFromBeginning);
    if (image.isNull()) {
        edAsImage->clear();
        edAsImage->adjustSize();
        EditBLOBFrameShowError(QStringLiteral("Graphic format invalid, error message: ") + QLatin1Char('\n') + error);
        return;
    }
    edAsImage->setPixmap(QPixmap::fromImage(image));
    // A new pixmap does not resize the label by itself; this fits it to the picture or to the
    // scroll area.
    cbAsImageStretchClick();
}

// Writes the value to a temporary file and points the browser at it.
void TfrmEditBLOBFrame::ShowHTML() {
    auto* b = dynamic_cast<TOfflineBrowser*>(browser);
    if (!b || m_stream->Size() == 0) return;
    b->m_blocked.clear();
    const QByteArray value = m_stream->GetDataString();
    // The search ignores case. A fragment such as "<b>x</b>" is written as
    // "<HTML><b>x</b></HTML>", while a value containing "<html>" is written unchanged.
    const bool wrap = !QString::fromUtf8(value).toUpper().contains(QLatin1String("<HTML>"));
    // One directory serves all pages shown by this frame; QTemporaryDir deletes it with its files
    // when m_htmlDir is destroyed.
    if (!m_htmlDir) {
        m_htmlDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/klr-html-XXXXXX"));
        if (!m_htmlDir->isValid()) {
            m_htmlDir.reset();
            return;
        }
    }
    QTemporaryFile file(m_htmlDir->path() + QStringLiteral("/klrXXXXXX.html"));
    // The file must outlive this local object because the browser refers to it by URL; it goes
    // away with the directory.
    file.setAutoRemove(false);
    if (!file.open()) return;
    if (wrap) file.write("<HTML>");
    // Written in blocks of at most 10240 bytes: 25000 bytes go out as 10240, 10240 and 4520.
    for (qsizetype at = 0; at < value.size(); at += 10240) file.write(value.constData() + at, std::min<qsizetype>(10240, value.size() - at));
    if (wrap) file.write("</HTML>");
    // Closing writes out buffered data, so the browser finds the complete file.
    file.close();
    m_htmlFile = file.fileName();
    // Must be set before setSource, which calls loadResource; with the previous path the new page
    // would be refused.
    b->m_allowed = m_htmlFile;
    b->setSource(QUrl::fromLocalFile(m_htmlFile), QTextDocument::HtmlResource);
}

// Moves typed text into the stream as UTF-8. It does nothing unless the user has typed since the
// last flush, which spares untouched values a conversion.
void TfrmEditBLOBFrame::FlushText() {
    if (!m_textPending || !m_stream) return;
    m_textPending = false;
    ReplaceValue(edAsText->toPlainText().toUtf8());
}

// Replaces the whole content and rewinds. The stream must exist, and setting m_modified is left to
// the caller.
void TfrmEditBLOBFrame::ReplaceValue(const QByteArray& bytes) {
    m_stream->ClearContents();
    m_stream->SetDataString(bytes);
    m_stream->Seek(0, soFromBeginning);
}

QByteArray TfrmEditBLOBFrame::Value() {
    if (!m_stream) return QByteArray();
    FlushText();
    // Hex edits are returned without being moved into the stream, so asking for the value leaves
    // the editor's modified state as it was.
    if (pcBLOB->currentIndex() == pgHex && edAsHex->Modified()) return edAsHex->Data();
    return m_stream->GetDataString();
}

// Counts bytes, not characters: typing "é" on the text page adds 2.
qint64 TfrmEditBLOBFrame::GetSize() {
    if (!m_stream) return 0;
    FlushText();
    return m_stream->Size();
}

// Writes the value to the current row and posts it. It returns quietly without a dataset, column,
// stream, active row or change, and throws when there is a change but no dataset object to edit.
void TfrmEditBLOBFrame::Save() {
    if (!m_dataset || m_column.isEmpty() || !m_stream) return;
    if (!m_dataset->GetActive() || AtEof()) return;
    FlushText();
    // Typing in the hex editor does not set m_modified by itself, so this has to come before the
    // test of that flag.
    if (pcBLOB->currentIndex() == pgHex && edAsHex->Modified()) {
        m_modified = true;
        ReplaceValue(edAsHex->Data());
        edAsHex->SetModified(false);
    }
    if (!m_modified) return;
    KDataSet* data = m_dataset->GetDataSet();
    if (!data) throw Exception(QStringLiteral("The dataset cannot be edited"));
    // A dataset already in edit or insert state is used as it is; otherwise it has to enter edit
    // state before the field can be set.
    if (data->State() != dsEdit && data->State() != dsInsert) data->Edit();
    data->FieldByName(m_column)->SetAsBytes(m_stream->GetDataString());
    data->Post();
}

void TfrmEditBLOBFrame::Clear() {
    // Comes first because Save needs the stream and the column name; if it throws, nothing has
    // been cleared.
    Save();
    m_stream.reset();
    m_textPending = false;
    // With the name empty, Load does nothing until SetColumn names a column, which also makes it
    // choose the page again.
    m_column.clear();
    hide();
}

// Replaces the value with a file's content, read according to the current page. The row itself
// changes only at the next Save. Cancelling the dialog or failing to read leaves the value as it
// was.
void TfrmEditBLOBFrame::LoadFromFile() {
    if (!m_stream) return;
    struct TRewind {
        TfrmEditBLOBFrame* f;
        ~TRewind() {
            if (f->m_stream) f->m_stream->Seek(0, soFromBeginning);
        }
    } rewind{this};
    const int page = pcBLOB->currentIndex();
    QString filter = kAllFilter;
    if (page == pgText) filter = kTextFilter;
    else if (page == pgImage) filter = kPictureFilter;
    else if (page == pgHTML) filter = kWebFilter;
    const QString fileName = Prompter().GetOpenFileName(tr("Open"), QString(), filter, this);
    if (fileName.isEmpty()) return;
    if (page == pgOLE) {
        EditBLOBFrameShowError(QStringLiteral("Unable to load OLE object, error message: ") + QLatin1Char('\n') + kNoOLE);
        return;
    }
    QByteArray bytes;
    try {
        bytes = ReadFileBytes(fileName);
    } catch (const std::exception& e) {
        EditBLOBFrameShowError(QString::fromUtf8(e.what()));
        return;
    }
    switch (page) {
    case pgText: {
        // Keeps edAsTextChange quiet during the fill; the flags are set by hand below.
        m_loading = true;
        edAsText->setPlainText(QString::fromUtf8(bytes));
        m_loading = false;
        // Stores what the editor returns rather than the file's bytes, so the value equals the
        // text shown; CRLF line ends, for instance, become LF.
        ReplaceValue(edAsText->toPlainText().toUtf8());
        m_textPending = false;
        m_modified = true;
        break;
    }
    case pgHex:
        edAsHex->SetData(bytes);
        edAsHex->SetModified(true);
        ReplaceValue(bytes);
        m_modified = true;
        break;
    case pgImage: {
        // The type comes from the file extension, not from the content. The picture is decoded
        // before ReplaceValue, so a file that cannot be shown leaves the current value in place.
        const int type = BLOB_ImageTypeFromExtension(fileName);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QString error;
        const QImage image = type >= 0 ? BLOB_DecodeImage(type, &buffer, &error) : QImage();
        if (image.isNull()) {
            EditBLOBFrameShowError(QStringLiteral("Graphic format invalid, error message: ") + QLatin1Char('\n') +
                      (type < 0 ? QStringLiteral("Unknown picture file extension") : error));
            return;
        }
        ReplaceValue(bytes);
        cbImageType->setCurrentIndex(type);
        edAsImage->setPixmap(QPixmap::fromImage(image));
        cbAsImageStretchClick();
        m_modified = true;
        break;
    }
    case pgHTML: {
        TScreenWaitScope wait;
        ReplaceValue(bytes);
        m_modified = true;
        // Keeps ShowValue on the HTML page even if the loaded bytes look like an image.
        m_pageChange = true;
        ShowValue();
        m_pageChange = false;
        break;
    }
    default:
        break;
    }
}

// Exports what the current page holds, including edits not yet saved, and does not touch the row.
// The image page writes the stored bytes without encoding them again; the HTML page returns before
// any dialog opens.
void TfrmEditBLOBFrame::SaveToFile() {
    if (!m_stream) return;
    struct TRewind {
        TfrmEditBLOBFrame* f;
        ~TRewind() {
            if (f->m_stream) f->m_stream->Seek(0, soFromBeginning);
        }
    } rewind{this};
    const int page = pcBLOB->currentIndex();
    if (page == pgHTML) return;
    const QString fileName =
        Prompter().GetSaveFileName(tr("Save As"), QString(), page == pgText ? kSaveFilter : kAllFilter, QString(), this);
    if (fileName.isEmpty()) return;
    if (page == pgOLE) {
        EditBLOBFrameShowError(QStringLiteral("Unable to load OLE object, error message: ") + QLatin1Char('\n') + kNoOLE);
        return;
    }
    try {
        if (page == pgText) WriteFileBytes(fileName, edAsText->toPlainText().toUtf8());
        else if (page == pgHex) WriteFileBytes(fileName, edAsHex->Data());
        else WriteFileBytes(fileName, m_stream->GetDataString());
    } catch (const std::exception& e) {
        EditBLOBFrameShowError(QString::fromUtf8(e.what()));
    }
}

// Runs when the user changes the tab. Changes made by the code are ignored, as ShowValue is
// already running or about to run.
void TfrmEditBLOBFrame::pcBLOBChange() {
    if (m_pageChange || m_loading) return;
    // Hex edits that are not yet saved travel with the value to the new page
    if (edAsHex->Modified()) {
        if (m_stream) ReplaceValue(edAsHex->Data());
        edAsHex->SetModified(false);
        m_modified = true;
    }
    // The user chose this page, so ShowValue must not move to another one by content. It also
    // flushes text typed on the page just left.
    m_pageChange = true;
    ShowValue();
    m_pageChange = false;
}

void TfrmEditBLOBFrame::cbImageTypeChange() {
    if (m_loading) return;
    m_pageChange = true;
    // Otherwise ShowImage would put the detected type back into the combo. ShowImage is called
    // directly for the same reason, since ShowValue would detect again.
    m_detectedType = -1;
    const int chosen = cbImageType->currentIndex();
    // The user's type stands over detection while the value is shown again
    if (m_stream && m_dataset) {
        TScreenWaitScope wait;
        m_loading = true;
        m_stream->Seek(0, soFromBeginning);
        const int keep = chosen;
        cbImageType->setCurrentIndex(keep);
        ShowImage();
        m_loading = false;
        show();
    }
    m_pageChange = false;
}

// Stretching needs both settings: the scroll area sizes the label to its viewport and the label
// scales the picture to itself, without keeping proportions. With stretching off, a 2000x1500
// picture in a 400x300 viewport keeps its size and gets scroll bars.
void TfrmEditBLOBFrame::cbAsImageStretchClick() {
    const bool stretch = cbAsImageStretch->isChecked();
    edAsImage->setScaledContents(stretch);
    sbImage->setWidgetResizable(stretch);
    if (!stretch) edAsImage->adjustSize();
}

// m_modified tells Save there is something to write; m_textPending tells FlushText that the editor
// is newer than the stream. Converting the text is put off until the value is needed, not done at
// each keystroke.
void TfrmEditBLOBFrame::edAsTextChange() {
    if (m_loading) return;
    m_modified = true;
    m_textPending = true;
}

// Called after each key release because a key may have toggled the mode, and once from AfterCreate
// for the initial text.
void TfrmEditBLOBFrame::edAsHexKeyUp() {
    sbAsHexMode->setText(edAsHex->InsertMode() ? QStringLiteral("Insert") : QStringLiteral("Overwrite"));
}
